// SPDX-License-Identifier: MIT
// The calls not every system has, on whichever path this build takes: the
// system's own where it was found, the portable one where it was not or
// where the build forces it (CONSOLE_FORCE_PORTABLE).
#include "console/posix/system_support.hpp"
#include "console/posix/wipe.hpp"

#include "system_features.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(SystemSupport, WipesEveryByteAndOnlyThose) {
    for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
        std::vector<unsigned char> bytes(count + 2, 0xA5);
        console::posix::wipe(bytes.data() + 1, count);
        EXPECT_EQ(bytes.front(), 0xA5);
        EXPECT_EQ(bytes.back(), 0xA5);
        EXPECT_TRUE(std::all_of(bytes.begin() + 1, bytes.end() - 1, [](unsigned char b) { return b == 0; }))
            << count << " bytes";
    }
    // A text once longer than it is now: the bytes past its size are wiped too.
    std::string text(200, 's');
    const char* buffer = text.data();
    text.resize(3);
    console::posix::wipe(text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(std::all_of(buffer, buffer + 200, [](char c) { return c == 0; }));
}

TEST(SystemSupport, WakePipeEndsAreCloseOnExecNonBlockingAndCarryBytes) {
    int ends[2];
    ASSERT_TRUE(console::posix::make_wake_pipe(ends));
    for (int fd : ends) {
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "fd " << fd;
        EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK) << "fd " << fd;
    }
    char byte = 0;
    errno = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), -1);  // empty: no wait
    EXPECT_EQ(errno, EAGAIN);
    ASSERT_EQ(write(ends[1], "w", 1), 1);
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'w');
    // Full: the writer is refused rather than held.
    std::string block(4096, 'x');
    ssize_t written = 0;
    while ((written = write(ends[1], block.data(), block.size())) > 0) {}
    EXPECT_EQ(written, -1);
    EXPECT_EQ(errno, EAGAIN);
    close(ends[0]);
    close(ends[1]);
}

std::vector<int> fatal_signals_found() {
    console::posix::SignalList list = console::posix::system_fatal_signals();
    return {list.numbers.begin(), list.numbers.begin() + static_cast<std::ptrdiff_t>(list.count)};
}

#if CONSOLE_PORTABLE_FORCED
TEST(SystemSupport, ForcedPortableBuildTakesNoSystemSpecificCall) {
    EXPECT_EQ(CONSOLE_HAVE_EXPLICIT_BZERO + CONSOLE_HAVE_MEMSET_S + CONSOLE_HAVE_PIPE2 + CONSOLE_HAVE_PRCTL, 0);
    EXPECT_TRUE(fatal_signals_found().empty());
}
#elif defined(__linux__)
// Linux's own numbers (signal(7)), written out: power failure 30, stack
// fault 16, pollable event 29, and the real-time ones that the C library
// leaves to programs, up to 64.
TEST(SystemSupport, LinuxFatalSignalsBeyondPosixAreAllThere) {
    std::vector<int> found = fatal_signals_found();
    std::sort(found.begin(), found.end());
    std::vector<int> expected = {16, 29, 30};
    for (int signal_number = SIGRTMIN; signal_number <= 64; ++signal_number) expected.push_back(signal_number);
    EXPECT_EQ(found, expected);
    EXPECT_GE(SIGRTMIN, 34);
}
#endif

}  // namespace
