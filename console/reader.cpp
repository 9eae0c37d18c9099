// The reader: one buffer refilled from the source, scanned in place for
// numbers, words, characters and lines.
#include "console/reader.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {

namespace {

// The eight bytes at p less '0' each, and a mask with the high bit of each
// byte that is no digit; the first byte must be the lowest, as on a
// little-endian machine. A digit becomes 0 to 9. A byte below '0' wraps to
// 0x80 or more; its borrow reaches only later bytes, so the first bad byte
// shows as it is. 0 to 9 plus 0x76 stays below 0x80, 10 and more reaches
// it; a carry comes only out of a byte that is bad already.
std::uint64_t digit_values(const char* p, std::uint64_t& bad)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    v -= 0x3030303030303030u;
    bad = (v | (v + 0x7676767676767676u)) & 0x8080808080808080u;
    return v;
}

// The number that eight digit values make, the first in the lowest byte:
// pairs of digits, then fours, then all eight.
std::uint64_t eight_digit_value(std::uint64_t v)
{
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
}

// Whether the eight bytes at p are all decimal digits, and if so the number they make.
bool eight_digits(const char* p, std::uint64_t& number)
{
    std::uint64_t bad = 0;
    const std::uint64_t v = digit_values(p, bad);
    if (bad != 0)
        return false;
    number = eight_digit_value(v);
    return true;
}

// The number of one to ten digits at p, of which at least 16 bytes can be
// read, and where its digits end; nullptr where the run of digits is
// empty or longer, or the machine is not little-endian. The first byte that
// is no digit is found in the mask, and the digits before it are made into
// the number together, with no branch on their count.
const char* short_number(const char* p, std::uint64_t& value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t bad = 0;
        const std::uint64_t first = digit_values(p, bad);
        if (bad != 0) {
            const auto n = static_cast<unsigned>(std::countr_zero(bad)) / 8;
            if (n == 0)
                return nullptr;
            // The digits move to the top; the bytes after them fall off it.
            value = eight_digit_value(first << (8 * (8 - n)));
            return p + n;
        }
        const std::uint64_t second = digit_values(p + 8, bad);
        const auto n = static_cast<unsigned>(std::countr_zero(bad | std::uint64_t{1} << 63)) / 8;
        if (n > 2)
            return nullptr;
        // The last digits as a pair, the first in the lower byte, shifted
        // as the first eight are: no digit, one, or two.
        static constexpr std::uint64_t scale[] = {1, 10, 100};
        const std::uint64_t pair = (second << (8 * (2 - n))) & 0xFFFF;
        value = eight_digit_value(first) * scale[n] + (pair & 0xFF) * 10 + (pair >> 8);
        return p + 8 + n;
    }
    return nullptr;
}

// The digits from p on, added to value, which stops growing once past limit,
// so it cannot overflow; eight at a time while eight are there. Returns where
// the digits stop.
inline const char* digits_into(const char* p, const char* end, std::uint64_t& value,
                               std::uint64_t limit)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t eight = 0; end - p >= 8 && eight_digits(p, eight); p += 8)
            value = value <= limit ? value * 100000000 + eight : value;
    }
    for (; p < end; ++p) {
        const auto d = static_cast<unsigned char>(*p - '0');
        if (d > 9)
            break;
        value = value <= limit ? value * 10 + d : value;
    }
    return p;
}

// The most a number's digits may make, with its sign.
constexpr std::uint64_t largest(bool negative)
{
    return 2147483647u + std::uint64_t{negative};
}

// The number that digits no larger than largest(negative) make, with its sign.
int with_sign(std::uint64_t value, bool negative)
{
    return static_cast<int>(negative ? -static_cast<std::int64_t>(value)
                                     : static_cast<std::int64_t>(value));
}

#if defined(__SSE2__)
// Bit i set where p[i] is whitespace, for the 16 bytes at p.
inline std::uint32_t whitespace_mask(const char* p)
{
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blank = _mm_cmpeq_epi8(b, _mm_set1_epi8(' '));
    // Tab to carriage return are 9 to 13: less 9, at most 4.
    const __m128i less = _mm_sub_epi8(b, _mm_set1_epi8('\t'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(4)), less);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(blank, control)));
}
#endif

// The first whitespace byte from p on, or end.
inline const char* word_end(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Only bytes up to the blank can be whitespace; the few such bytes a
    // vector compare finds are then tested one by one.
    const __m128i blank = _mm_set1_epi8(' ');
    for (; end - p >= 16; p += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto low =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(b, blank), blank)));
        for (; low != 0; low &= low - 1) {
            const int i = std::countr_zero(low);
            if (is_whitespace(p[i]))
                return p + i;
        }
    }
#endif
    while (p < end && !is_whitespace(*p))
        ++p;
    return p;
}

// As operator new answers a request it cannot meet.
[[noreturn]] void out_of_memory()
{
    if (const auto handler = std::get_new_handler())
        handler();
    throw std::bad_alloc();
}

// Room in s for n bytes more, or the answer to memory that runs out. A size
// past what a string or its allocator can hold, as a line of gigabytes meets
// on a 32-bit system, is thrown by reserve without asking operator new, and
// would pass that answer by.
void reserve_more(std::string& s, std::size_t n)
{
    if (n > s.max_size() - s.size())
        out_of_memory();
    try {
        s.reserve(s.size() + n);
    } catch (const std::length_error&) {
        out_of_memory();
    } catch (const std::bad_alloc&) {
        out_of_memory();
    }
}

} // namespace

void Reader::Free::operator()(char* p) const
{
    ::operator delete (p, std::align_val_t{alignment});
}

Reader::Reader(Source source, std::size_t capacity, std::size_t alignment, Peek peek, Left left)
    : source_(std::move(source)), peek_(std::move(peek)), left_(std::move(left))
{
    const std::size_t a = std::max(alignment, std::size_t{1});
    capacity_ = (std::max(capacity, std::size_t{1}) + a - 1) / a * a;
    const std::size_t storage = std::max(a, std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__});
    buf_ = {static_cast<char*>(::operator new (capacity_ + spare, std::align_val_t{storage})),
            Free{storage}};
}

// Every read leaves the buffer read to its end before it asks for more, so
// the buffer is filled from its start.
bool Reader::fill()
{
    if (ended_)
        return false;
    const std::size_t n = source_ ? source_(buf_.get(), capacity_)
                                  : detail::read_standard_input(buf_.get(), capacity_);
    pos_ = buf_.get();
    end_ = pos_ + n;
    if (n == 0)
        ended_ = true;
    return n != 0;
}

template <class Test> void Reader::skip_while(Test test)
{
    do {
        const char* p = pos_;
        while (p < end_ && test(*p))
            ++p;
        pos_ = p;
        if (p < end_)
            return;
    } while (fill());
}

bool Reader::skip_whitespace()
{
    // Within the buffer, as nearly every skip ends, it stays inline.
    const char* p = pos_;
    while (p < end_ && is_whitespace(*p))
        ++p;
    pos_ = p;
    if (p < end_)
        return true;
    return skip_whitespace_on();
}

bool Reader::skip_whitespace_on()
{
    skip_while(is_whitespace);
    return pos_ < end_;
}

// Nearly every number lies whole in the buffer, after a byte or two of
// whitespace and with more bytes after it: it is read there, with nothing to
// call, and anything else (a refill on the way, a long or bad token, a number
// out of range) is left to the whole path, which starts again from pos_.
Got Reader::integer(int& x)
{
    // Whitespace, a sign and the 16 bytes that short_number reads.
    constexpr std::ptrdiff_t room = 18;
    if (end_ - pos_ >= room) {
        const char* const last = end_ - room;
        const char* p = pos_;
        while (p < last && is_whitespace(*p))
            ++p;
        const bool negative = sign(p);
        std::uint64_t value = 0;
        // Whitespace still at p is no digit.
        const char* const stop = short_number(p, value);
        if (stop && value <= largest(negative)) {
            pos_ = stop;
            x = with_sign(value, negative);
            return Got::value;
        }
    }
    return any_integer(x);
}

Got Reader::any_integer(int& x)
{
    if (!skip_whitespace())
        return Got::end;
    const bool negative = sign(pos_);
    std::uint64_t value = 0;
    if (!digits(value, largest(negative)) || value > largest(negative)) {
        skip_while([](char c) { return !is_whitespace(c); });
        return Got::unreadable;
    }
    x = with_sign(value, negative);
    return Got::value;
}

// An optional '+' or '-', stepped over; true for '-'. Numbers of either sign
// in turn are no guess for a branch: the sign is stepped over by adding.
bool Reader::sign(const char*& p)
{
    const char c = *p;
    const bool negative = c == '-';
    p += static_cast<int>(negative) | static_cast<int>(c == '+');
    return negative;
}

// The run of digits that follows, across refills; false if there is none.
bool Reader::digits(std::uint64_t& value, std::uint64_t limit)
{
    bool any = false;
    do {
        const char* p = digits_into(pos_, end_, value, limit);
        any = any || p != pos_;
        pos_ = p;
    } while (pos_ == end_ && fill());
    return any;
}

Got Reader::word(Piece& w, std::string& spill)
{
#if defined(__SSE2__)
    // A short word after a little whitespace, as nearly every one comes, is
    // found in one mask of the 16 bytes from pos_: the whitespace it skips
    // are the mask's first bits, its letters the run of zeros after them.
    if (end_ - pos_ >= 16) {
        const auto blanks = whitespace_mask(pos_);
        const auto start = static_cast<unsigned>(std::countr_one(blanks));
        const std::uint32_t after = blanks >> start;
        if (after != 0) {
            const char* const word = pos_ + start;
            const auto n = static_cast<std::size_t>(std::countr_zero(after));
            // The whitespace after the word lies before end_, and the buffer
            // is readable for spare bytes past that.
            w = {{word, n}, n + spare};
            pos_ = word + n;
            return Got::value;
        }
    }
#endif
    if (!skip_whitespace()) {
        w = {};
        return Got::end;
    }
    const char* p = word_end(pos_, end_);
    if (p < end_) {
        const char* const readable_end = buf_.get() + capacity_ + spare;
        w = {{pos_, static_cast<std::size_t>(p - pos_)},
             static_cast<std::size_t>(readable_end - pos_)};
        pos_ = p;
        return Got::value;
    }
    // A word that runs on past the buffer.
    spill.assign(pos_, p);
    pos_ = p;
    while (pos_ == end_ && fill()) {
        p = word_end(pos_, end_);
        spill.append(pos_, p);
        pos_ = p;
    }
    w = {spill, spill.size()};
    return Got::value;
}

Got Reader::word(std::string& w)
{
    Piece v{};
    const Got got = word(v, w);
    if (v.text.data() != w.data())
        w.assign(v.text);
    return got;
}

Got Reader::character(char& c)
{
    if (!skip_whitespace())
        return Got::end;
    c = *pos_++;
    return Got::value;
}

Got Reader::line(std::string& s)
{
    s.clear();
    if (!more())
        return Got::end;
    const auto* nl = static_cast<const char*>(std::memchr(pos_, '\n', unread()));
    if (!nl) {
        // A line that runs on past the buffer.
        s.assign(pos_, end_);
        pos_ = end_;
        if (!room_for_the_rest(s)) {
            const std::size_t ahead = peek_ ? line_ahead(s) : 0;
            if (ahead == 0) {
                gather_line(s);
                return Got::value;
            }
            // Room taken on the way is let go first: a reserve that grows a
            // block keeps the old one until the new is made, and may double it.
            s.shrink_to_fit();
            reserve_more(s, ahead);
        }
        while (!nl && fill()) {
            nl = static_cast<const char*>(std::memchr(pos_, '\n', unread()));
            s.append(pos_, nl ? nl : end_);
            pos_ = nl ? nl + 1 : end_;
        }
        return Got::value;
    }
    s.assign(pos_, nl);
    pos_ = nl + 1;
    return Got::value;
}

// The rest of a line whose length is not known ahead, as it comes: in pieces
// of a fixed size, joined once at its end, each let go as soon as it is
// copied. A string grown as the line comes would hold its old block beside a
// new one of twice the size, three times the line at worst.
void Reader::gather_line(std::string& s)
{
    // Each piece is mapped on its own, and so given back as soon as it is
    // let go; a little under 1 MiB, so that it fills its mapping together
    // with the allocator's few bytes in front, where 1 MiB would take a page more.
    constexpr std::size_t piece = (std::size_t{1} << 20) - 64;
    std::vector<std::unique_ptr<char[]>> pieces;
    std::size_t last = piece; // bytes in the last piece
    std::size_t total = s.size();
    for (const char* nl = nullptr; !nl && fill();) {
        nl = static_cast<const char*>(std::memchr(pos_, '\n', unread()));
        const char* stop = nl ? nl : end_;
        while (pos_ < stop) {
            if (last == piece) {
                pieces.push_back(std::unique_ptr<char[]>(new char[piece]));
                last = 0;
            }
            const std::size_t n = std::min(piece - last, static_cast<std::size_t>(stop - pos_));
            std::memcpy(pieces.back().get() + last, pos_, n);
            last += n;
            total += n;
            pos_ += n;
        }
        if (nl)
            pos_ = nl + 1;
    }
    reserve_more(s, total - s.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        s.append(pieces[k].get(), k + 1 < pieces.size() ? piece : last);
        pieces[k].reset();
    }
}

// Room in s for all the source says it holds, which is at most the rest of
// the line and whatever follows it: the line is then read in with no pass to
// find its end first, and the room past it costs address space alone. Asked
// for only up to a bound and without the program's answer to an allocation
// that fails, which would end it: where the room cannot be had, as under an
// address-space limit or for a sparse file of exabytes, the line's end is
// found first instead.
bool Reader::room_for_the_rest(std::string& s)
{
    constexpr auto most = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::uint64_t{1} << 32, std::numeric_limits<std::size_t>::max()));
    const std::size_t left = left_ ? left_() : 0;
    if (left == 0 || left > most || left > s.max_size() - s.size())
        return false;
    const std::new_handler handler = std::set_new_handler(nullptr);
    bool had = true;
    try {
        s.reserve(s.size() + left);
    } catch (const std::bad_alloc&) {
        had = false;
    }
    std::set_new_handler(handler);
    return had;
}

// How far the line runs on in what the source holds, peeked at through the
// buffer, which has been read to its end. What follows the line costs nothing,
// whatever size the source claims. A line too long to hold must still end in
// the memory failure, not in scanning a sparse file of exabytes: the room
// found so far is taken now and then on the way.
std::size_t Reader::line_ahead(std::string& s)
{
    std::size_t skip = 0;
    std::size_t take_at = std::size_t{1} << 30;
    for (;;) {
        const std::size_t n = peek_(buf_.get(), capacity_, skip);
        if (const void* nl = std::memchr(buf_.get(), '\n', n))
            return skip + static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.get());
        if (n == 0)
            return skip;
        skip += n;
        if (skip >= take_at) {
            reserve_more(s, skip);
            take_at = skip <= std::numeric_limits<std::size_t>::max() / 4
                          ? skip * 4
                          : std::numeric_limits<std::size_t>::max();
        }
    }
}

} // namespace console
