// SPDX-License-Identifier: MIT
// Where a secret lives while the registry waits at a prompt, read from the
// running program's own memory (/proc/<pid>/mem): a stored password or
// security code once, in its account's slot, in code page 1252, and nowhere
// else in any form it passed through on the way (the terminal's UTF-8, the
// UTF-32 of the conversion, the page's bytes in the library's buffers); a
// secret replaced, or a code that found nothing, nowhere at all.
#include "tests/support/latin1_locale.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using test_support::PtySession;
using test_support::visible;

const std::string program = REGISTRY_PROGRAM;

// ---- The program's memory -------------------------------------------------------

struct Region {
    std::uintptr_t start = 0;
    std::string name;  // the mapping's path, [heap], [stack], or blank
    std::string bytes;
};

// One mapping of /proc/<pid>/smaps.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    bool dumped = true;
    std::string name;
};

std::vector<Mapping> mappings_of(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::vector<Mapping> mappings;
    std::string line;
    while (std::getline(smaps, line)) {
        if (line.starts_with("VmFlags:")) {
            if (!mappings.empty()) mappings.back().dumped = (line + " ").find(" dd ") == std::string::npos;
            continue;
        }
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        if (!(fields >> range >> permissions >> offset >> device >> inode)) continue;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos || permissions.size() != 4) continue;
        std::getline(fields >> std::ws, name);
        mappings.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                            std::stoull(range.substr(dash + 1), nullptr, 16),
                            permissions[0] == 'r' && permissions[1] == 'w', true, name});
    }
    return mappings;
}

// What the program can write to, the only memory typed text can reach.
// Mappings kept out of core files (a sanitizer's shadow, terabytes of it
// reserved) are left out, as a core file leaves them. Empty, with `why`
// said, when the system lets nobody here read it: the registry makes itself
// undumpable, which takes CAP_SYS_PTRACE to get past.
std::vector<Region> writable_memory(pid_t pid, std::string& why) {
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    const int memory = open(path.c_str(), O_RDONLY);
    if (memory < 0) {
        why = "cannot open " + path +
              " (the registry makes itself undumpable: reading it takes CAP_SYS_PTRACE): " + std::strerror(errno);
        return {};
    }
    std::vector<Region> regions;
    for (const Mapping& mapping : mappings_of(pid)) {
        if (!mapping.writable || !mapping.dumped) continue;
        Region region{mapping.start, mapping.name, std::string(mapping.end - mapping.start, '\0')};
        const ssize_t got = pread(memory, region.bytes.data(), region.bytes.size(), static_cast<off_t>(mapping.start));
        if (got <= 0) continue;
        region.bytes.resize(static_cast<std::size_t>(got));
        // Mappings that follow each other are one stretch of memory: a
        // field may lie across the two (the program's own data and the
        // rest of its zeroed data, say).
        Region* last = regions.empty() ? nullptr : &regions.back();
        if (last != nullptr && last->start + last->bytes.size() == region.start) {
            last->bytes += region.bytes;
            continue;
        }
        regions.push_back(std::move(region));
    }
    close(memory);
    if (regions.empty()) why = "nothing of " + path + " could be read";
    return regions;
}

// After the prompt shows, the program still has to get to its wait for the
// next key: the memory is looked at once it sleeps in that poll (false if
// it has not within about ten seconds).
bool waits_for_a_key(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    for (int look = 0; look < 10000; ++look) {
        std::ifstream stat(proc + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t after_name = line.rfind(')');
        const bool sleeping = after_name != std::string::npos && line.substr(after_name + 2, 1) == "S";
        long number = -1;
        std::ifstream(proc + "/syscall") >> number;
#ifdef SYS_poll
        if (sleeping && number == SYS_poll) return true;
#endif
        if (sleeping && number == SYS_ppoll) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// ---- The forms a secret takes ---------------------------------------------------

// Written out here from the secret's bytes, which are all ASCII or Latin-1
// letters (0xA0 to 0xFF), where code page 1252 and Unicode agree.
std::string utf32le(std::string_view cp1252) {
    std::string out;
    for (char c : cp1252) out += std::string{c, '\0', '\0', '\0'};
    return out;
}

struct Form {
    const char* name;
    std::size_t bytes_per_character;  // 0: as UTF-8 gives them
};

constexpr Form forms[] = {{"code page 1252", 1}, {"UTF-8", 0}, {"UTF-32", 4}};

std::string in_form(const Form& form, std::string_view cp1252) {
    if (form.bytes_per_character == 0) return registry_texts::utf8(cp1252);
    return form.bytes_per_character == 4 ? utf32le(cp1252) : std::string(cp1252);
}

// A piece this many characters long (or the whole of a shorter secret) is
// taken as a copy of it: long enough to turn up nowhere by chance, short
// enough to catch the tail a shorter text left behind.
constexpr std::size_t piece_length = 6;

// A run of bytes where pieces of a secret lie next to one another.
struct Found {
    std::uintptr_t address;
    std::size_t size;
    const char* form;
    const Region* region;
};

std::vector<std::uintptr_t> places_of(const std::vector<Region>& memory, std::string_view bytes) {
    std::vector<std::uintptr_t> places;
    for (const Region& region : memory) {
        const char* at = region.bytes.data();
        const char* end = at + region.bytes.size();
        while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), bytes.data(), bytes.size())) {
            at = static_cast<const char*>(hit);
            places.push_back(region.start + static_cast<std::uintptr_t>(at - region.bytes.data()));
            ++at;
        }
    }
    return places;
}

// A piece of one of the secrets, in one of its forms.
struct Piece {
    std::string bytes;
    const Form* form;
    std::size_t secret;
};

void add_pieces(std::vector<Piece>& pieces, std::string_view secret, std::size_t owner) {
    const std::size_t length = std::min(piece_length, secret.size());
    for (const Form& form : forms) {
        for (std::size_t first = 0; first + length <= secret.size(); ++first) {
            std::string piece = in_form(form, secret.substr(first, length));
            // An ASCII piece is the same bytes in UTF-8: found once, as the page's.
            if (form.bytes_per_character == 0 && piece == secret.substr(first, length)) continue;
            pieces.push_back({std::move(piece), &form, owner});
        }
    }
}

// Where each piece lies, in one pass over the memory: each position's
// first three bytes, looked up in a table of the pieces' own, pick the few
// pieces worth comparing there. No piece starts with a zero byte, so runs
// of zeros (most of what is mapped) are stepped over eight bytes at a time.
std::vector<std::vector<std::uintptr_t>> places_of_each(const std::vector<Region>& memory,
                                                        const std::vector<Piece>& pieces) {
    auto start_of = [](const char* bytes) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
               static_cast<unsigned char>(bytes[2]);
    };
    std::vector<bool> starts(std::size_t{1} << 24);
    std::unordered_multimap<std::uint32_t, std::size_t> pieces_by_start;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        starts[start_of(pieces[i].bytes.data())] = true;
        pieces_by_start.emplace(start_of(pieces[i].bytes.data()), i);
    }
    std::vector<std::vector<std::uintptr_t>> places(pieces.size());
    for (const Region& region : memory) {
        const std::string_view bytes = region.bytes;
        for (std::size_t at = 0; at + 3 <= bytes.size(); ++at) {
            std::uint64_t word = 1;
            while (at + 8 <= bytes.size() && (std::memcpy(&word, bytes.data() + at, 8), word == 0)) at += 8;
            if (at + 3 > bytes.size() || bytes[at] == '\0') continue;
            const std::uint32_t start = start_of(bytes.data() + at);
            if (!starts[start]) continue;
            const auto [first, last] = pieces_by_start.equal_range(start);
            for (auto candidate = first; candidate != last; ++candidate)
                if (bytes.substr(at).starts_with(pieces[candidate->second].bytes))
                    places[candidate->second].push_back(region.start + at);
        }
    }
    return places;
}

const Region* region_at(const std::vector<Region>& memory, std::uintptr_t address) {
    for (const Region& region : memory)
        if (address >= region.start && address - region.start < region.bytes.size()) return &region;
    return nullptr;
}

// Every run of memory holding pieces of one secret, form by form.
std::vector<Found> runs_of(const std::vector<Region>& memory, const std::vector<Piece>& pieces,
                           const std::vector<std::vector<std::uintptr_t>>& places, std::size_t secret) {
    std::vector<Found> found;
    for (const Form& form : forms) {
        std::vector<Found> runs;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].secret == secret && pieces[i].form == &form)
                for (std::uintptr_t address : places[i])
                    runs.push_back({address, pieces[i].bytes.size(), form.name, region_at(memory, address)});
        std::sort(runs.begin(), runs.end(), [](const Found& a, const Found& b) { return a.address < b.address; });
        for (const Found& run : runs) {
            if (!found.empty() && found.back().form == run.form &&
                run.address <= found.back().address + found.back().size)
                found.back().size = std::max(found.back().size, run.address + run.size - found.back().address);
            else
                found.push_back(run);
        }
    }
    return found;
}

std::string describe(const Found& found) {
    std::ostringstream out;
    out << "  " << found.size << " bytes in " << found.form << " at 0x" << std::hex << found.address;
    if (found.region != nullptr)
        out << " (" << (found.region->name.empty() ? "anonymous" : found.region->name) << " +0x"
            << found.address - found.region->start << ")";
    out << "\n";
    return out.str();
}

struct Secret {
    const char* name;  // for the report: what the secret was
    std::string_view text;
};

// What is wrong with where the secrets lie; empty when nothing is. A stored
// one lies once, whole, in code page 1252, and no piece of it lies outside
// that copy; a gone one lies nowhere.
std::string misplaced(const std::vector<Region>& memory, const std::vector<Secret>& stored,
                      const std::vector<Secret>& gone) {
    std::vector<Secret> secrets = stored;
    secrets.insert(secrets.end(), gone.begin(), gone.end());
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < secrets.size(); ++i) add_pieces(pieces, secrets[i].text, i);
    const std::vector<std::vector<std::uintptr_t>> places = places_of_each(memory, pieces);
    std::string faults;
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        const Secret& secret = secrets[i];
        const bool is_stored = i < stored.size();
        const std::vector<std::uintptr_t> whole =
            is_stored ? places_of(memory, secret.text) : std::vector<std::uintptr_t>{};
        if (is_stored && whole.size() != 1)
            faults += std::string(secret.name) + " lies whole " + std::to_string(whole.size()) + " times\n";
        for (const Found& found : runs_of(memory, pieces, places, i)) {
            if (!is_stored)
                faults += std::string(secret.name) + ", no longer stored, still lies in memory:\n" + describe(found);
            else if (whole.size() != 1 || found.address < whole[0] || found.address - whole[0] >= secret.text.size())
                faults += std::string(secret.name) + ", stored, also lies elsewhere:\n" + describe(found);
        }
    }
    return faults;
}

// ---- The cases ------------------------------------------------------------------

enum class Codeset { utf8, latin1 };

struct Case {
    const char* name;
    Codeset codeset;
    std::string password;
    std::string code;
    std::string guess;  // a code no account has
    std::string new_password;
    std::string new_code;
    std::size_t password_split = 0;  // the password's typed bytes go in two reads, cut here
};

// Text no other secret shares a piece with, from a fixed seed: letters,
// digits and Latin-1's accented letters.
std::string made_up(std::size_t length, std::uint32_t seed) {
    constexpr std::string_view letters =
        "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"
        "\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF3\xF4\xF5\xFA\xFC\xC0\xC1\xC3\xC7\xC9\xD3\xD5\xDA";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += letters[(seed >> 16) % letters.size()];
    }
    return text;
}

// Each old secret longer than its replacement by more than a piece, so a
// tail left behind shows. The accented letters come both inside a run of
// ASCII and at the ends.
const Case cases[] = {
    {"AsciiInUtf8", Codeset::utf8, "Kv8qZt3wXm2p", "Hy4dLq9sBf7c", "Nq3vTb8yPz1k", "Rj5n", "Wg2e"},
    {"AccentedInUtf8", Codeset::utf8,
     "p\xEAssego\xC7"
     "aju\xE3nis7",
     "c\xF3"
     "d\xEDgo\xDF\xE6r9\xFCx",
     "gu\xEAss\xF5w4", "\xF1o\xF1o", "\xE9t\xE9"},
    {"LongInUtf8", Codeset::utf8, made_up(200, 1), made_up(180, 2), made_up(90, 3), made_up(20, 4), made_up(12, 5)},
    {"AccentedAcrossTwoReadsInUtf8", Codeset::utf8, "ma\xE7\xE3Verde8qTz4Lw\xF5Np2Hk", "Xb7\xF5kLm2\xE1zp",
     "Yt6\xE9wQs", "\xD5lh", "n\xFAp", 3},
    {"AsciiInLatin1", Codeset::latin1, "Kv8qZt3wXm2p", "Hy4dLq9sBf7c", "Nq3vTb8yPz1k", "Rj5n", "Wg2e"},
    {"AccentedInLatin1", Codeset::latin1,
     "p\xEAssego\xC7"
     "aju\xE3nis7",
     "c\xF3"
     "d\xEDgo\xDF\xE6r9\xFCx",
     "gu\xEAss\xF5w4", "\xF1o\xF1o", "\xE9t\xE9"},
};

// Its name, not its bytes, in the test's report.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SecretsInMemory : public testing::TestWithParam<Case> {};

// ASCII tails of the prompts: the same bytes in either codeset.
constexpr char main_prompt[] = "ES E PRESSIONE ENTER PARA CONFIRMAR: ";
constexpr char edit_prompt[] = "ES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";

TEST_P(SecretsInMemory, EachStoredSecretLiesOnceInItsSlot) {
    const Case& c = GetParam();
    // Not MALLOC_PERTURB_, which would wipe freed blocks for the program.
    std::vector<std::string> environment{"MALLOC_PERTURB_", "LANG=C.UTF-8"};
    if (c.codeset == Codeset::latin1) {
        if (!test_support::latin1_locale().why_not.empty()) GTEST_SKIP() << test_support::latin1_locale().why_not;
        environment.back() = "LC_ALL=pt_BR.ISO-8859-1";
        environment.push_back("LOCPATH=" + test_support::latin1_locale().folder.string());
    }
    auto typed = [&c](const std::string& text) {
        return c.codeset == Codeset::utf8 ? registry_texts::utf8(text) : text;
    };
    PtySession session(program, {}, environment);
    ASSERT_TRUE(session.wait_for(main_prompt)) << visible(session.output());
    // The registry speaks the codeset asked for: its menu's accented letters.
    ASSERT_NE(session.output().find(typed("OPERA\xC7\xD5"
                                          "ES")),
              std::string::npos)
        << visible(session.output());

    std::string why_not;
    if (writable_memory(session.pid(), why_not).empty()) GTEST_SKIP() << why_not;
    auto check = [&](const char* step, const std::vector<Secret>& stored, const std::vector<Secret>& gone) {
        ASSERT_TRUE(waits_for_a_key(session.pid())) << step;
        std::string why;
        const std::vector<Region> memory = writable_memory(session.pid(), why);
        ASSERT_FALSE(memory.empty()) << why;
        const std::string faults = misplaced(memory, stored, gone);
        EXPECT_TRUE(faults.empty()) << "after " << step << ":\n" << faults;
    };
    // Each answer waits for its prompt, then goes in as one write, Enter
    // and all; the password may go in two.
    auto answer = [&session](std::string_view prompt, const std::string& text, std::size_t split = 0) {
        if (!session.wait_for(prompt)) return false;
        if (split > 0) {
            session.type(text.substr(0, split));
            if (!waits_for_a_key(session.pid())) return false;
        }
        session.type(text.substr(split) + "\r");
        return true;
    };
    auto output = [&session] { return visible(session.output()); };

    const Secret password{"the password", c.password};
    const Secret code{"the security code", c.code};
    const Secret guess{"the code that found nothing", c.guess};
    const Secret new_password{"the new password", c.new_password};
    const Secret new_code{"the new security code", c.new_code};

    session.type("1\r");
    ASSERT_TRUE(answer("LOGIN: ", "maria.silva")) << output();
    ASSERT_TRUE(answer("PASSWORD: ", typed(c.password), c.password_split)) << output();
    ASSERT_TRUE(answer("SECURITY CODE: ", typed(c.code))) << output();
    ASSERT_TRUE(session.wait_for(main_prompt)) << output();
    check("creating the account", {password, code}, {});

    session.type("2\r");
    ASSERT_TRUE(answer("MODIFICAR: ", typed(c.guess))) << output();
    ASSERT_TRUE(session.wait_for(main_prompt)) << output();
    check("a code that finds nothing", {password, code}, {guess});

    session.type("2\r");
    ASSERT_TRUE(answer("MODIFICAR: ", typed(c.code))) << output();
    ASSERT_TRUE(session.wait_for(edit_prompt)) << output();
    check("finding the account", {password, code}, {guess});

    session.type("2\r");
    ASSERT_TRUE(answer("NOVO PASSWORD: ", typed(c.new_password))) << output();
    ASSERT_TRUE(session.wait_for(edit_prompt)) << output();
    check("a shorter password", {new_password, code}, {password, guess});

    session.type("3\r");
    ASSERT_TRUE(answer("NOVO SECURITY CODE: ", typed(c.new_code))) << output();
    ASSERT_TRUE(session.wait_for(edit_prompt)) << output();
    check("a shorter security code", {new_password, new_code}, {password, code, guess});
}

INSTANTIATE_TEST_SUITE_P(Cases, SecretsInMemory, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
