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

namespace console {

class Writer
{
  public:
    // Takes every byte it is given, or ends the program.
    using Sink = std::function<void(const char* data, std::size_t size)>;

    explicit Writer(Sink sink, std::size_t capacity = std::size_t{1} << 17);

    // Writes texts, characters and integers, with one check for room for them all.
    template <class... Pieces> void put(const Pieces&... pieces)
    {
        const std::size_t most = (most_size(pieces) + ...);
        if (most > capacity_ - used_) {
            flush();
            if (most > capacity_)
                return (put_long(pieces), ...);
        }
        char* p = buf_.get() + used_;
        ((p = copy_to(p, pieces)), ...);
        used_ = static_cast<std::size_t>(p - buf_.get());
    }
    void flush();

    static constexpr std::size_t min_capacity = 16;
    // A short piece is copied as one block of this many bytes, of which its own count.
    static constexpr std::size_t block = 16;

  private:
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
                const auto shown = static_cast<std::uint16_t>(pair(high) >> (8 * (2 - first)));
                std::memcpy(out, &shown, 2);
                out += first;
                digits = eight_digit_text(u % 100000000);
            } else {
                n = digit_count(u);
                digits = eight_digit_text(u) >> (8 * (8 - n));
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
    // The eight digits of v < 10^8, leading zeros too, the first in the
    // lowest byte: four pairs from the table, each found by a
    // multiplication and a shift (exact below 10^4).
    static std::uint64_t eight_digit_text(std::uint32_t v)
    {
        const std::uint32_t high = v / 10000;
        const std::uint32_t low = v % 10000;
        const std::uint32_t a = (high * 5243) >> 19;
        const std::uint32_t b = (low * 5243) >> 19;
        return pair(a) | pair(high - a * 100) << 16 | pair(b) << 32 | pair(low - b * 100) << 48;
    }
    static std::uint64_t pair(std::uint32_t k)
    {
        std::uint16_t two;
        std::memcpy(&two, pairs + 2 * k, 2);
        return two;
    }
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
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
