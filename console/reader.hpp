// Reads integers, words, characters and lines from any source of bytes,
// through one buffer, by the rules of formatted extraction.
#pragma once

#include "console/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace console {

// Blank, horizontal tab, line feed, vertical tab, form feed, carriage return.
// Most bytes lie above the blank, so the first comparison settles them.
constexpr bool is_whitespace(char c)
{
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
}

enum class Got { value, unreadable, end };

namespace detail {
// The standard input's source (standard.cpp).
std::size_t read_standard_input(char* buf, std::size_t cap);
} // namespace detail

class Reader
{
  public:
    // Fills buf with at most cap bytes and returns how many; 0 at the end.
    // An empty source is the process's standard input, called directly: a
    // program on the web page sleeps in that read, and only functions that
    // reach it along direct calls are built to sleep (Asyncify).
    using Source = std::function<std::size_t(char* buf, std::size_t cap)>;
    // Fills buf with at most cap bytes that lie skip bytes past those the
    // source has handed out, without handing them out; 0 where it cannot.
    using Peek = std::function<std::size_t(char* buf, std::size_t cap, std::size_t skip)>;
    // How many bytes the source holds past those it has handed out, where it
    // knows (a file); 0 where it does not.
    using Left = std::function<std::size_t()>;

    // Every read lands at the start of the buffer and asks for all of it; with
    // an alignment, both are multiples of it, as direct I/O wants.
    explicit Reader(Source source, std::size_t capacity = std::size_t{1} << 17,
                    std::size_t alignment = 1, Peek peek = {}, Left left = {});

    // Optional sign and decimal digits, after skipped whitespace; the number
    // ends before the first byte that cannot continue it. A token that is no
    // 32-bit number is discarded up to the next whitespace: unreadable.
    [[nodiscard]] Got integer(int& x);
    // A run of non-whitespace after skipped whitespace; empty at the end.
    [[nodiscard]] Got word(std::string& w);
    // The same, as a view that lasts until the next read: into the buffer
    // where the word lies there whole, and then readable past its end for
    // `spare` bytes at least; else into spill, where it is gathered.
    [[nodiscard]] Got word(Piece& w, std::string& spill);

    // Bytes the buffer keeps after its end, so that any byte in it can be
    // read on for as many.
    static constexpr std::size_t spare = 16;
    // The first byte after skipped whitespace.
    [[nodiscard]] Got character(char& c);
    // Everything up to the next newline, which is consumed and not stored.
    // At the end the line holds what came before it; end if that is nothing.
    // A line longer than the buffer is gathered in s itself: given room at
    // once for all the source holds, where it says how much and that room can
    // be had, the part past the line only reserved, never touched; else sized
    // once to the line where the source can be peeked at; elsewhere in pieces
    // joined at its end, so that it costs at most twice its size on the way.
    [[nodiscard]] Got line(std::string& s);

    bool ended() const { return ended_; }
    // Bytes taken from the source but not consumed by a read.
    std::size_t unread() const { return static_cast<std::size_t>(end_ - pos_); }

  private:
    struct Free
    {
        std::size_t alignment;
        void operator()(char* p) const;
    };

    bool more() { return pos_ < end_ || fill(); }
    // integer's whole path: whitespace across refills, a number at the
    // buffer's end, a token that is no number.
    CONSOLE_NOINLINE Got any_integer(int& x);
    bool fill();
    bool skip_whitespace();
    // The skip across refills.
    CONSOLE_NOINLINE bool skip_whitespace_on();
    static bool sign(const char*& p);
    bool digits(std::uint64_t& value, std::uint64_t limit);
    template <class Test> void skip_while(Test test);
    bool room_for_the_rest(std::string& s);
    std::size_t line_ahead(std::string& s);
    void gather_line(std::string& s);

    Source source_;
    Peek peek_;
    Left left_;
    std::size_t capacity_;
    std::unique_ptr<char, Free> buf_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool ended_ = false;
};

} // namespace console
