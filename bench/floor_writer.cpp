// SPDX-License-Identifier: MIT
// The floor of the registry's throughput: the same bytes the registry wrote,
// written with the same number of write(2) calls of the same sizes, and
// nothing else. The bytes and the sizes are loaded first; only the writing
// is timed.
//
//   floor_writer BYTES SIZES OUTPUT
//
// BYTES is what the registry wrote, SIZES the size of each of its writes
// (native 32-bit numbers, as write_recorder notes them). Prints the seconds
// the writes took.
#include "console/posix/write_waiting.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor_writer BYTES SIZES OUTPUT\n");
        return 2;
    }
    const std::string bytes = read_file(argv[1]);
    const std::string size_bytes = read_file(argv[2]);
    std::vector<std::uint32_t> sizes(size_bytes.size() / sizeof(std::uint32_t));
    size_bytes.copy(reinterpret_cast<char*>(sizes.data()), sizes.size() * sizeof(std::uint32_t));

    const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        std::perror(argv[3]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t position = 0;
    for (std::uint32_t size : sizes) {
        if (position + size > bytes.size()) break;  // the sizes do not fit these bytes
        if (!console::posix::write_waiting(out, bytes.data() + position, size)) return 1;
        position += size;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::close(out);
    if (position != bytes.size()) {
        std::fprintf(stderr, "floor_writer: the sizes cover %zu of %zu bytes\n", position, bytes.size());
        return 1;
    }
    std::printf("%.6f\n", took.count());
    return 0;
}
