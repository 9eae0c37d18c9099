// What the nine programs call: checked reads from standard input, output
// gathered in a buffer yet always visible before the program waits for
// input, arrays whose size is read at run time, and the remainder of a
// division. Input that ends where a value must come, and every other
// failure, ends the program as standard.hpp says.
#pragma once

#include "console/array.hpp"
#include "console/standard.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace console {

// False when the token was no 32-bit integer; it is then discarded.
[[nodiscard]] bool read_integer(int& x);
void read_character(char& c);
// At the end of input the line holds what came before it.
void read_line(std::string& s);

// An array filled from standard input.
template <class T> class Array : public InputArray<T>
{
  public:
    explicit Array(int size) : InputArray<T>(size, standard_input) {}
};

// At the end of input the word stays empty.
void read_word(Array<std::string>::Element w);

// Writes the pieces (texts, characters, integers) and an end-of-line.
template <class... Pieces> CONSOLE_INLINE void line(const Pieces&... pieces)
{
    standard_output.put(pieces..., '\n');
}

// Writes the pieces with no end-of-line.
template <class... Pieces> CONSOLE_INLINE void write(const Pieces&... pieces)
{
    standard_output.put(pieces...);
}

// Texts, characters and integers made into one text once, for a line that is
// said again and again: it is then copied as it stands, a short one as one
// block, with nothing to make.
class Text
{
  public:
    template <class... Parts> explicit Text(const Parts&... parts)
    {
        Writer made([this](const char* data, std::size_t size) { text_.append(data, size); },
                    Writer::min_capacity);
        made.put(parts...);
        made.flush();
        size_ = text_.size();
        // What the writer may read past the end, when it copies it as a block.
        text_.resize(size_ + Writer::block);
    }
    operator Piece() const { return {{text_.data(), size_}, text_.size()}; }

  private:
    std::string text_;
    std::size_t size_ = 0;
};

namespace detail {
// Bit i set where p[i] is c, for the n <= 64 bytes at p.
std::uint64_t separators(const char* p, std::size_t n, char c);
} // namespace detail

// The pieces of a text cut after each separator, in order: each piece but
// the last ends with the separator, and a text that ends with it has an
// empty last piece; an empty text has none.
class Pieces
{
  public:
    class iterator
    {
      public:
        Piece operator*() const { return {{text_ + start_, stop_ - start_}, size_ - start_}; }
        iterator& operator++()
        {
            start_ = stop_;
            if (mask_ != 0)
                cut();
            else
                next_window();
            return *this;
        }
        // Past the last piece, start_ is past the text.
        bool operator==(std::default_sentinel_t) const { return start_ > size_; }

      private:
        friend class Pieces;
        iterator(std::string_view text, char separator)
            : text_(text.data()), size_(text.size()), separator_(separator)
        {
            if (size_ == 0)
                start_ = 1;
            else
                next_window();
        }

        // The separators are found 64 bytes at a time, as a mask; each piece
        // then costs one bit of it, so the pieces of a line go by at the
        // speed of the bytes, however short they are.
        void cut()
        {
            stop_ = window_ + static_cast<std::size_t>(std::countr_zero(mask_)) + 1;
            mask_ &= mask_ - 1;
        }
        // Past the last separator comes the rest of the text, which may be
        // empty, and then nothing.
        void next_window()
        {
            for (;;) {
                if (window_ + 64 >= size_) {
                    if (last_)
                        start_ = size_ + 1;
                    stop_ = size_;
                    last_ = true;
                    return;
                }
                window_ += 64;
                const std::size_t n = size_ - window_ < 64 ? size_ - window_ : 64;
                mask_ = detail::separators(text_ + window_, n, separator_);
                if (mask_ != 0)
                    return cut();
            }
        }

        const char* text_;
        std::size_t size_;
        char separator_;
        // The piece is [start_, stop_).
        std::size_t start_ = 0;
        std::size_t stop_ = 0;
        bool last_ = false; // the piece that runs to the end of the text is given
        // The separators not yet cut at in the 64 bytes from window_, which
        // starts one window before the text (wrapping round), so that the
        // first step is to the text's first window.
        std::uint64_t mask_ = 0;
        std::size_t window_ = std::size_t{0} - 64;
    };

    Pieces(std::string_view text, char separator) : text_(text), separator_(separator) {}
    iterator begin() const { return {text_, separator_}; }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::string_view text_;
    char separator_;
};

// Remainder of truncating division, with the sign of the dividend. It is
// defined for every pair: nothing but 0 is a multiple of 0, and -1 divides
// everything (INT_MIN % -1 would trap).
constexpr int remainder(int a, int b)
{
    if (b == 0)
        return a;
    if (b == -1)
        return 0;
    return a % b;
}

} // namespace console
