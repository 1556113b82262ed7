// SPDX-License-Identifier: MIT
// The one loop for ordinary writes: a descriptor made non-blocking is waited
// for while full, never failed, and nothing is lost or reordered.
#include "console/posix/write_waiting.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A pipe far smaller than what is written, its writing end non-blocking, and
// a reader that starts late: the writer meets EAGAIN many times over.
TEST(WriteWaiting, WaitsOnAFullNonBlockingPipeAndDeliversEveryByteInOrder) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);

    std::string sent(1 << 20, ' ');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    std::string received;
    std::thread reader([&received, from = ends[0]] {
        usleep(20000);
        char chunk[1000];  // smaller than the pipe, so the writer is held back often
        for (;;) {
            ssize_t got = read(from, chunk, sizeof chunk);
            if (got > 0)
                received.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                return;
        }
    });
    EXPECT_TRUE(console::posix::write_waiting(ends[1], sent));
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes arrived";
}

TEST(WriteWaiting, AnyOtherErrorIsAFailureWithItsErrno) {
    errno = 0;
    EXPECT_FALSE(console::posix::write_waiting(-1, "x"));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(console::posix::write_waiting(-1, "")) << "nothing to write is done at once";
}

}  // namespace
