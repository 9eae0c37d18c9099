// Output gathered in a buffer and handed to a sink in large pieces.
#pragma once

#include "console/bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace console {

class Writer
{
  public:
    // Takes every byte it is given, or ends the program.
    using Sink = std::function<void(const char* data, std::size_t size)>;

    explicit Writer(Sink sink, std::size_t capacity = std::size_t{1} << 17);

    // Writes texts, characters and integers, with one check for room for them all.
    template <class... Pieces> CONSOLE_INLINE void put(const Pieces&... pieces)
    {
        const std::size_t most = (most_size(pieces) + ...);
        if (most > capacity_ - used_) {
            flush();
            if (most > capacity_)
                return (put_long(pieces), ...);
        }
        char* const end =
            copy_all(buf_.get() + used_, std::index_sequence_for<Pieces...>{}, pieces...);
        used_ = static_cast<std::size_t>(end - buf_.get());
    }
    void flush();

    static constexpr std::size_t min_capacity = 16;
    // A short piece is copied as one block of this many bytes, of which its own count.
    static constexpr std::size_t block = 16;

  private:
    // The integer last written in one place of a put (the Ith piece, I
    // counted modulo four), with its text where that is kept (0 to
    // 10^8 - 1). A count written line after line, one more or one less each
    // time (tomb[1]=, tomb[2]=, ...), then has the last digit of its text
    // stepped, in a register, nine times in ten, and the text stored as it
    // stands: a digit stored and then read back as a block would wait on the
    // store. Puts that write other integers in the same place cost a count
    // its next step alone: the text is made again, never wrong.
    struct Counted
    {
        int value = 0;
        std::size_t size = 0;   // of the text kept; 0 for none
        std::uint64_t text = 0; // the first digit in the lowest byte
    };
    Counted counted_[4];

    template <std::size_t... I, class... Pieces>
    CONSOLE_INLINE char* copy_all(char* p, std::index_sequence<I...>, const Pieces&... pieces)
    {
        ((p = copy_at<I>(p, pieces)), ...);
        return p;
    }
    template <std::size_t I, class Piece> CONSOLE_INLINE char* copy_at(char* p, const Piece& piece)
    {
        if constexpr (std::is_same_v<Piece, int>)
            return copy_to(p, piece, counted_[I % std::size(counted_)]);
        else
            return copy_to(p, piece);
    }
    static char* copy_to(char* out, int v, Counted& c)
    {
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint32_t step =
                static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(c.value);
            if (c.size != 0 && (step == 1 || step == ~std::uint32_t{0})) {
                const std::size_t last = 8 * (c.size - 1);
                // Nothing to carry from the last digit, or to borrow.
                if (static_cast<char>(c.text >> last) != (step == 1 ? '9' : '0')) {
                    const std::uint64_t one = std::uint64_t{1} << last;
                    c.value = v;
                    c.text = step == 1 ? c.text + one : c.text - one;
                    std::memcpy(out, &c.text, 8);
                    return out + c.size;
                }
            }
            return made(out, v, c);
        }
        return copy_to(out, v);
    }
    // Out of line: a count's text made again, in a loop that writes the
    // same count until a read succeeds, would be made once before the loop,
    // both ways, and stepped in vain.
    CONSOLE_NOINLINE static char* made(char* out, int v, Counted& c)
    {
        char* const end = copy_to(out, v);
        c.value = v;
        c.size = 0;
        // Read back only where they are the digits alone, as one store left
        // them: eight bytes across the sign and the first digits would wait
        // for all three stores.
        if (v >= 0 && v < 100000000) {
            c.size = static_cast<std::size_t>(end - out);
            std::memcpy(&c.text, out, 8);
        }
        return end;
    }
    static std::size_t most_size(std::string_view s) { return s.size(); }
    static std::size_t most_size(char) { return 1; }
    // A sign, two digits and a block of eight.
    static std::size_t most_size(int) { return 11; }
    static char* copy_to(char* p, std::string_view s)
    {
        detail::copy_bytes(p, s.data(), s.size());
        return p + s.size();
    }
    // Room for the text and for the block copied in its place: their sum
    // covers the longer of the two with no comparison.
    static std::size_t most_size(const Piece& s) { return s.text.size() + block; }
    static char* copy_to(char* p, const Piece& s)
    {
        if (s.text.size() > block || s.readable < block)
            return copy_to(p, s.text);
        std::memcpy(p, s.text.data(), block);
        return p + s.text.size();
    }
    static char* copy_to(char* p, char c)
    {
        *p = c;
        return p + 1;
    }
    // An integer below 10^8 is its eight digits made at once, shifted past
    // its leading zeros and stored as one block of eight bytes, of which the
    // digits count; one above has its first one or two digits in front, made
    // the same way. Signs and lengths that vary from number to number are no
    // guess for a branch: the sign is stored always and counted if it is one.
    static char* copy_to(char* out, int v)
    {
        const bool negative = v < 0;
        auto u = static_cast<std::uint32_t>(v);
        u = negative ? 0u - u : u;
        *out = '-';
        out += negative;
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t digits = 0;
            std::size_t n = 8;
            if (u >= 100000000) {
                const std::uint32_t high = u / 100000000; // 1 to 42
                const std::size_t first = high >= 10 ? 2 : 1;
                const std::uint32_t tens = high * 103 >> 10;
                const auto shown = static_cast<std::uint16_t>(
                    (tens | (high - tens * 10) << 8 | 0x3030) >> (8 * (2 - first)));
                std::memcpy(out, &shown, 2);
                out += first;
                digits = eight_digit_values(u % 100000000) | zeros_text;
            } else {
                // Counted from u, not from its digits, so that where the
                // next piece goes is known before they are made.
                n = digit_count(u);
                digits = (eight_digit_values(u) | zeros_text) >> (8 * (8 - n));
            }
            std::memcpy(out, &digits, 8);
            return out + n;
        }
        char* const end = out + digit_count(u);
        char* p = end;
        do
            *--p = static_cast<char>('0' + u % 10);
        while ((u /= 10) != 0);
        return end;
    }
    // The eight digits of v < 10^8 as the values 0 to 9, leading zeros too,
    // the first in the lowest byte. v is cut into halves of four digits, the
    // halves into pairs, the pairs into digits, each cut made in every part
    // at once by one multiplication and a shift, which divide exactly in
    // these ranges (x / 100 as x * 10486 >> 20 below 10^4, x / 10 as
    // x * 103 >> 10 below 100); no part's product reaches the next part.
    static std::uint64_t eight_digit_values(std::uint32_t v)
    {
        const std::uint64_t halves = v / 10000 | std::uint64_t{v % 10000} << 32;
        const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Fu;
        const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
        const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Fu;
        return tens | (pairs - tens * 10) << 8;
    }
    static constexpr std::uint64_t zeros_text = 0x3030303030303030u;
    static std::size_t digit_count(std::uint32_t u)
    {
        static constexpr std::uint32_t powers[] = {
            1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
        // A multiple of ten is never one less than a power of ten: u | 1
        // has the digits of u, and 0 has one.
        const std::uint32_t w = u | 1;
        // log10(2) is about 1233 / 4096: this is the count, or one less.
        const auto t = static_cast<std::size_t>(std::bit_width(w)) * 1233 >> 12;
        return t + (w >= powers[t]);
    }

    void put_long(std::string_view s);
    void put_long(const Piece& s) { put_long(s.text); }
    void put_long(char c) { put(c); }
    void put_long(int v) { put(v); }

    Sink sink_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
};

} // namespace console
