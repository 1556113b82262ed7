/* SPDX-License-Identifier: MIT */
/** \file
 * CONSOLE_API marks each public function, class and variable of the
 * library: exported from the shared library, imported by its users on
 * Windows, nothing at all where the library is linked statically. */
#ifndef CONSOLE_CONSOLE_EXPORT_H
#define CONSOLE_CONSOLE_EXPORT_H

#if defined(CONSOLE_STATIC)
#define CONSOLE_API
#elif defined(_WIN32)
#if defined(CONSOLE_BUILDING)
#define CONSOLE_API __declspec(dllexport)
#else
#define CONSOLE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define CONSOLE_API __attribute__((visibility("default")))
#else
#define CONSOLE_API
#endif

#endif
