// Output gathered in a buffer and handed to a sink in large pieces.
#pragma once

#include <cstddef>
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

  private:
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";

    static std::size_t most_size(std::string_view s) { return s.size(); }
    static std::size_t most_size(char) { return 1; }
    // An integer is copied as one block of 16 bytes, of which at most 11 count.
    static std::size_t most_size(int) { return 16; }

    static char* copy_to(char* p, std::string_view s)
    {
        std::char_traits<char>::copy(p, s.data(), s.size());
        return p + s.size();
    }
    static char* copy_to(char* p, char c)
    {
        *p = c;
        return p + 1;
    }
    static char* copy_to(char* out, int v)
    {
        // Digits two at a time from the right, then one fixed-size copy.
        char text[32] = {};
        char* const end = text + 16;
        char* p = end;
        auto u = static_cast<unsigned>(v);
        if (v < 0)
            u = 0u - u;
        while (u >= 100) {
            p -= 2;
            std::char_traits<char>::copy(p, pairs + 2 * (u % 100), 2);
            u /= 100;
        }
        if (u >= 10) {
            p -= 2;
            std::char_traits<char>::copy(p, pairs + 2 * u, 2);
        } else {
            *--p = static_cast<char>('0' + u);
        }
        if (v < 0)
            *--p = '-';
        std::char_traits<char>::copy(out, p, 16);
        return out + (end - p);
    }

    void put_long(std::string_view s);
    void put_long(char c) { put(c); }
    void put_long(int v) { put(v); }

    Sink sink_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
};

} // namespace console
