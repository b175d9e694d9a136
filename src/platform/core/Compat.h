#pragma once
// What the two standard libraries the game is built with do not share: the native one is
// C++20's, the browser build's (libc++ 13) lacks parts of it. The game uses these names.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace platform::compat
#else
#include <experimental/coroutine>
namespace platform::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace platform::compat
#endif

namespace platform::compat {
// Whether the program can start threads. A browser build without shared memory (a page served
// over plain HTTP, as to a phone on the same network) cannot: work that would go to a thread is
// done on the main thread there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif
}  // namespace platform::compat

// Text to numbers and back without the locale: std::from_chars and std::to_chars. libc++
// before 20 reads no floating-point numbers and before 14 writes none; there the C library
// does it (its locale is always "C" in such a build), keeping the standard's contract: no
// leading space or '+', no hexadecimal, the shortest text that reads back as the same value.
namespace platform::compat::detail {
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    // "0x..." is the number 0 followed by other text, as in the standard's general format.
    const bool hex = p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const std::string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    const T read = std::is_same_v<T, float> ? T(std::strtof(text.c_str(), &end)) : T(std::strtod(text.c_str(), &end));
    const std::ptrdiff_t used = end - text.c_str();
    if (used == 0) return {first, std::errc::invalid_argument};
    // The C library also flags results that are only denormal; those are numbers like any other.
    if (errno == ERANGE && (read == 0 || std::isinf(read))) return {first + used, std::errc::result_out_of_range};
    value = read;
    return {first + used, std::errc()};
}

template <class T>
std::to_chars_result FloatToChars(char* first, char* last, T value) {
    char text[64];
    int length = 0;
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, double(value));
        if (std::isnan(value)) break;
        const T back = std::is_same_v<T, float> ? T(std::strtof(text, nullptr)) : T(std::strtod(text, nullptr));
        if (back == value) break;
    }
    if (length < 0 || last - first < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size_t(length));
    return {first + length, std::errc()};
}
}  // namespace platform::compat::detail

namespace platform::compat {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 20000
template <class T>
    requires std::is_integral_v<T>
std::from_chars_result from_chars(const char* first, const char* last, T& value, int base = 10) {
    return std::from_chars(first, last, value, base);
}
template <class T>
    requires std::is_integral_v<T>
std::to_chars_result to_chars(char* first, char* last, T value, int base = 10) {
    return std::to_chars(first, last, value, base);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return detail::FloatFromChars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return detail::FloatFromChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return detail::FloatToChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return detail::FloatToChars(first, last, value);
}
#else
using std::from_chars;
using std::to_chars;
#endif
}  // namespace platform::compat
