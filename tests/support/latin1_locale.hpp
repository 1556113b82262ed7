// SPDX-License-Identifier: MIT
// A Latin-1 locale (pt_BR.ISO-8859-1) for programs started by a test, as a
// terminal whose codeset is not UTF-8 has it: made once with localedef into
// a folder of its own, which LOCPATH then names, as the system may have
// none. Empty, with the reason, when it cannot be made.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace test_support {

struct Latin1Locale {
    std::filesystem::path folder;
    std::string why_not;

    Latin1Locale() {
        char name[] = "/tmp/latin1-locale-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            why_not = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        folder = name;
        const std::string command =
            "localedef -i pt_BR -f ISO-8859-1 '" + (folder / "pt_BR.ISO-8859-1").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) why_not = "localedef could not make pt_BR.ISO-8859-1";
    }
    ~Latin1Locale() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;
};

// The one locale of the test program, made at its first use.
inline const Latin1Locale& latin1_locale() {
    static const Latin1Locale locale;
    return locale;
}

}  // namespace test_support
