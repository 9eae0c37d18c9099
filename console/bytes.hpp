// Texts that can be read past their end, and a copy of a few bytes, as most
// texts here are, without a call.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

// For a rare path, kept out of the common one so that it costs that one
// nothing: no registers saved for it, no room on the stack.
#if defined(_MSC_VER) && !defined(__clang__)
#define CONSOLE_NOINLINE __declspec(noinline)
#else
#define CONSOLE_NOINLINE [[gnu::noinline]]
#endif

// For the path of each value, made where it is called, so that a text given
// there as a literal has its length known, with no call to count it. Clang
// (the web's modules) leaves such a call out of line unless told; GCC makes
// it inline by itself, and forced, makes the code around it worse.
#if defined(__clang__)
#define CONSOLE_INLINE [[gnu::always_inline]] inline
#else
#define CONSOLE_INLINE inline
#endif

namespace console {

// A text that lies in a longer one, which can be read from the text's start
// up to readable bytes: a copy may take more of it than the text.
struct Piece
{
    std::string_view text;
    std::size_t readable;
    operator std::string_view() const { return text; }
};

} // namespace console

namespace console::detail {

// Up to 16 bytes go as two fixed-size copies that may overlap, each within
// the source and within the place; more go through memcpy.
inline void copy_bytes(char* to, const char* from, std::size_t n)
{
    const auto ends = [&](auto k) {
        std::memcpy(to, from, k);
        std::memcpy(to + n - k, from + n - k, k);
    };
    if (n > 16)
        std::memcpy(to, from, n);
    else if (n >= 8)
        ends(std::integral_constant<std::size_t, 8>{});
    else if (n >= 4)
        ends(std::integral_constant<std::size_t, 4>{});
    else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace console::detail
