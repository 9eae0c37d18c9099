// The console conventions of all nine programs: checked reads of integers,
// words, characters and lines from standard input, and output that is
// gathered in a buffer yet always visible before the program waits for input.
//
// The programs use the free functions at the bottom. Reader and Writer are
// the same machinery over any source or sink, so that it can be tested on
// in-memory input.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Blank, horizontal tab, line feed, vertical tab, form feed, carriage return.
// Most bytes lie above the blank, so the first comparison settles them.
constexpr bool is_whitespace(char c)
{
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
}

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

enum class Got { value, unreadable, end };

class Reader
{
  public:
    // Fills buf with at most cap bytes and returns how many; 0 at the end.
    using Source = std::function<std::size_t(char* buf, std::size_t cap)>;

    // Reads land on a multiple of alignment and ask for a multiple of it, as
    // direct I/O wants; the capacity is rounded up to one too.
    explicit Reader(Source source, std::size_t capacity = std::size_t{1} << 17,
                    std::size_t alignment = 1);

    // Optional sign and decimal digits, after skipped whitespace; the number
    // ends before the first byte that cannot continue it. A token that is no
    // 32-bit number is discarded up to the next whitespace: unreadable.
    Got integer(int& x);
    // A run of non-whitespace after skipped whitespace; empty at the end.
    Got word(std::string& w);
    // The first byte after skipped whitespace.
    Got character(char& c);
    // Everything up to the next newline, which is consumed and not stored.
    // At the end the line holds what came before it; end if that is nothing.
    // A line longer than the buffer grows it for as long as the line lasts.
    Got line(std::string& s);

    bool ended() const { return ended_; }

  private:
    struct Free
    {
        std::size_t alignment;
        void operator()(char* p) const;
    };
    using Buffer = std::unique_ptr<char, Free>;

    bool more() { return pos_ < end_ || fill(); }
    bool fill();
    void shrink();
    Buffer allocate(std::size_t size) const;
    std::size_t aligned(std::size_t n) const
    {
        return (n + alignment_ - 1) / alignment_ * alignment_;
    }
    void place_unread(char* buffer);
    bool skip_whitespace();
    template <class Test> void skip_while(Test test);

    Source source_;
    std::size_t alignment_;
    std::size_t standard_capacity_;
    std::size_t capacity_;
    Buffer buf_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool ended_ = false;
};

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

// ---- Standard input and output ----
//
// A read that finds no more input where a value must come, a read error, an
// output error and a failed allocation each end the program: what was
// written so far is flushed, one line goes to standard error, status 1.

extern Reader standard_input;
extern Writer standard_output;

inline Writer& out()
{
    return standard_output;
}

inline bool input_ended()
{
    return standard_input.ended();
}

// False when the token was no 32-bit integer; it is then discarded.
bool read_integer(int& x);
// At the end of input the word stays empty.
void read_word(std::string& w);
void read_character(char& c);
// At the end of input the line holds what came before it.
void read_line(std::string& s);

// Writes the pieces (texts, characters, integers) and an end-of-line.
template <class... Pieces> void line(const Pieces&... pieces)
{
    out().put(pieces..., '\n');
}

// Writes the pieces with no end-of-line.
template <class... Pieces> void write(const Pieces&... pieces)
{
    out().put(pieces...);
}

// An array with a size read at run time. Its storage is made a block at a
// time as elements are reached while input still arrives, so a large count
// followed by few values, or by the end of input, costs only what came.
template <class T> class Array
{
  public:
    explicit Array(int size) : size_(size) {}

    T& operator[](int i)
    {
        const auto k = static_cast<std::size_t>(i);
        if (k < made_)
            return blocks_[k / block][k % block];
        return make(k);
    }

    int size() const { return size_; }

  private:
    static constexpr std::size_t block = 4096;

    // Out of line, so that the common case above stays small enough to inline.
    [[gnu::noinline]] T& make(std::size_t k)
    {
        const auto b = k / block;
        if (b < blocks_.size() && blocks_[b])
            return blocks_[b][k % block];
        // Once input has ended no element can be given a value any more.
        if (input_ended()) {
            scratch_ = T{};
            return scratch_;
        }
        if (b >= blocks_.size())
            blocks_.resize(b + 1);
        blocks_[b] = std::make_unique<T[]>(block);
        while (made_ / block < blocks_.size() && blocks_[made_ / block])
            made_ += block;
        return blocks_[b][k % block];
    }

    int size_;
    std::vector<std::unique_ptr<T[]>> blocks_;
    // Elements below this index lie in blocks already made.
    std::size_t made_ = 0;
    T scratch_{};
};

} // namespace console
