// SPDX-License-Identifier: MIT
// Secrets at rest: the registry's wiping, and its one setting that keeps its
// memory out of core files, on whichever path this system's build takes.
#include "registry/secrets.hpp"

#include <algorithm>
#include <array>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <gtest/gtest.h>

namespace {

TEST(Secrets, WipeZeroesTheWholeRecord) {
    struct Record {
        char login[16];
        char password[16];
    };
    Record record;
    std::fill(std::begin(record.login), std::end(record.login), 'l');
    std::fill(std::begin(record.password), std::end(record.password), 'p');
    registry::wipe(record);
    EXPECT_TRUE(std::all_of(std::begin(record.login), std::end(record.login), [](char c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(record.password), std::end(record.password), [](char c) { return c == 0; }));
}

// In a child, as the setting lasts for the rest of the process: afterwards
// no core file can be written, by either of the two ways the system has.
TEST(Secrets, KeepMemoryPrivateLeavesNoCoreFile) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        registry::keep_memory_private();
        rlimit core{};
        bool core_limit_zero = getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0;
        bool undumpable = false;
#if defined(__linux__)
        undumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
#endif
        _exit(core_limit_zero || undumpable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
