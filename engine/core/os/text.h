// Texts as bytes, with no locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Has the compiler check a printf format; the positions count from 1, and `this` is one of them.
#ifdef __clang__
#define TAVO_PRINTF(formatAt, argumentsAt) __attribute__((format(printf, formatAt, argumentsAt)))
#else
#define TAVO_PRINTF(formatAt, argumentsAt) __attribute__((format(gnu_printf, formatAt, argumentsAt)))
#endif

namespace tavo {

// Copy and append. They return the buffer, or null when the text did not fit and was cut; it is always terminated.
char* OsStrCopy(char* buffer, size_t capacity, const char* text);
char* OsStrCat(char* buffer, size_t capacity, const char* text);

// Returns the length written, or -1 with an empty buffer when the text does not fit.
int OsFormat(char* buffer, size_t capacity, const char* format, ...) TAVO_PRINTF(3, 4);
int OsFormatV(char* buffer, size_t capacity, const char* format, va_list arguments) TAVO_PRINTF(3, 0);

// Formats a text of any length. Throws std::bad_alloc.
std::string Format(const char* format, ...) TAVO_PRINTF(1, 2);
std::string FormatV(const char* format, va_list arguments) TAVO_PRINTF(1, 0);

// 0 and the length when the terminator lies within the first `max` bytes; otherwise -1 and a length of 0.
int OsStrLen(const char* text, size_t* length, size_t max);
// -1, 0 or 1, comparing unsigned bytes.
int OsStrCompare(const char* a, const char* b);
// The leading decimal number, or 0. One that does not fit gives the nearest that does.
int32_t OsAtoi(const char* text);

// Appends the text's 16-bit units. False when it ends in or right behind stray continuation bytes. Throws
// std::bad_alloc.
bool OsUtf8ToUtf16(std::string_view text, std::vector<uint16_t>& units);

}  // namespace tavo
