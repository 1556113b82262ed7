// SPDX-License-Identifier: MIT
// Rows of the table that scripts/bench prints: figure, value, floor, ratio,
// tab-separated on the standard output, one row a line. Everything else a
// measurement has to say goes to the standard error.
//
// The ratio is always the floor's cost over the measured cost (time or
// bytes), so 1 means "as cheap as the floor" and 0.1 "ten times the floor".
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

inline void print_row(const std::string& figure, const std::string& value, const std::string& floor, double ratio) {
    std::printf("%s\t%s\t%s\t%.3g\n", figure.c_str(), value.c_str(), floor.c_str(), ratio);
    std::fflush(stdout);
}

// About three significant digits, never in exponent form; whole numbers
// without decimals.
inline std::string number(double value) {
    char text[32];
    const double size = std::fabs(value);
    const bool whole = std::fabs(value - std::round(value)) < 0.005;
    std::snprintf(text, sizeof text, size >= 100 || whole ? "%.0f" : size >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

// With k, M or G for large numbers, then the unit: "318 k lines/s".
inline std::string with_unit(double value, const std::string& unit) {
    const char* prefix = "";
    if (std::fabs(value) >= 1e9) {
        value /= 1e9;
        prefix = "G";
    } else if (std::fabs(value) >= 1e6) {
        value /= 1e6;
        prefix = "M";
    } else if (std::fabs(value) >= 1e4) {
        value /= 1e3;
        prefix = "k";
    }
    return number(value) + " " + prefix + unit;
}

// A duration given in nanoseconds, in the unit that reads best.
inline std::string duration(double nanoseconds) {
    if (nanoseconds >= 1e9) return number(nanoseconds / 1e9) + " s";
    if (nanoseconds >= 1e6) return number(nanoseconds / 1e6) + " ms";
    if (nanoseconds >= 1e3) return number(nanoseconds / 1e3) + " us";
    return number(nanoseconds) + " ns";
}

}  // namespace bench
