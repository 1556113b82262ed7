// SPDX-License-Identifier: MIT
// Secrets at rest: what the registry does so that a password or a security
// code outlives neither its use nor the process.
#pragma once

#include <cstddef>
#include <type_traits>

namespace registry {

// Overwrites `count` bytes with zeros in a way the compiler may not drop,
// though the memory is never read again.
void wipe(void* bytes, std::size_t count);

// A field, a line buffer or a whole account.
template <typename Record>
void wipe(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    wipe(&record, sizeof record);
}

// For the rest of the run no core file is written; where the system says so
// with one setting (Linux's PR_SET_DUMPABLE), no other process of the same
// user can read the registry's memory either. Does nothing on Windows.
void keep_memory_private();

}  // namespace registry
