// The console module on in-memory input and output.
#include "console/array.hpp"
#include "console/console.hpp"
#include "console/reader.hpp"
#include "console/writer.hpp"
#include "sanitized.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Serves text in chunks of at most `chunk` bytes, so that every token also
// meets the edge of the reader's buffer somewhere; and checks that each read
// the reader asks for is aligned as promised.
console::Reader reader_over(const std::string& text, std::size_t chunk, std::size_t capacity,
                            std::size_t alignment = 1)
{
    auto at = std::make_shared<std::size_t>(0);
    return console::Reader(
        [text, chunk, at, alignment](char* buf, std::size_t cap) {
            if (reinterpret_cast<std::uintptr_t>(buf) % alignment != 0 || cap % alignment != 0 ||
                cap == 0)
                ADD_FAILURE() << "a read of " << cap << " bytes at an unaligned place";
            const std::size_t n = std::min({chunk, cap, text.size() - *at});
            std::memcpy(buf, text.data() + *at, n);
            *at += n;
            return n;
        },
        capacity, alignment);
}

std::string shown(console::Got got, const std::string& value)
{
    switch (got) {
    case console::Got::value:
        return value;
    case console::Got::unreadable:
        return "?";
    case console::Got::end:
        return "$";
    }
    return "!";
}

// Runs reads named by letters (i integer, w word, c character, l line) and
// writes each outcome: its value, ? for unreadable, $ for the end.
std::string script(console::Reader& in, const std::string& reads)
{
    std::string log;
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const char r = reads[k];
        if (k > 0)
            log += '|';
        if (r == 'i') {
            int x = 12345;
            const auto got = in.integer(x);
            log += shown(got, std::to_string(x));
            if (got != console::Got::value && x != 12345)
                log += "(changed)";
        } else if (r == 'w') {
            std::string w = "old";
            const auto got = in.word(w);
            log += shown(got, w);
            if (got == console::Got::end && !w.empty())
                log += "(not emptied)";
        } else if (r == 'c') {
            char c = '#';
            const auto got = in.character(c);
            log += shown(got, std::string(1, c));
        } else {
            std::string s = "old";
            const auto got = in.line(s);
            log += shown(got, s);
        }
    }
    return log;
}

struct ReadCase
{
    const char* shows;
    std::string input;
    std::string reads;
    std::string outcomes;
};

const ReadCase read_cases[] = {
    {"integers one at a time, whitespace of every kind skipped", " 1\t-2\n\v\f\r+3 ", "iiii",
     "1|-2|3|$"},
    {"leading zeros are plain digits, -0 is 0", "010 -0 +000 0000000000000000000000000000042",
     "iiii", "10|0|0|42"},
    {"the range ends are read", "2147483647 -2147483648", "ii", "2147483647|-2147483648"},
    {"eight digits and more, at once and one by one",
     "12345678 87654321\n123456789 -00000000000000002147483648 99999999x", "iiiiii",
     "12345678|87654321|123456789|-2147483648|99999999|?"},
    {"leading zeros before eight digits and more",
     "0000000100000000 0000001234567890 00000002147483647", "iii",
     "100000000|1234567890|2147483647"},
    {"the largest value followed by one more digit",
     "21474836470 -21474836480 000000214748364700000000 -000000214748364800000000 1", "iiiii",
     "?|?|?|?|1"},
    {"twelve digits are out of range", "123456789012 1", "ii", "?|1"},
    {"one past either end is unreadable, and discarded whole", "2147483648 -2147483649x 5", "iii",
     "?|?|5"},
    {"hundreds of digits are unreadable and discarded", std::string(300, '9') + "abc 7", "ii",
     "?|7"},
    {"letters are discarded up to the next whitespace", "7abc 6", "iii", "7|?|6"},
    {"a sign without digits is unreadable", "- + +- -x 4", "iiiii", "?|?|?|?|4"},
    {"a number stops before a byte that cannot continue it", "12abc 4.5", "iiii", "12|?|4|?"},
    {"the byte that stops a number stays for the next read", "12abc\n", "il", "12|abc"},
    {"a failed read leaves the integer unchanged", "x 99999999999 -", "iii", "?|?|?"},
    {"the end of input after whitespace", " \n\t ", "i", "$"},
    {"a sign at the very end", "-", "ii", "?|$"},
    {"words are runs of non-whitespace bytes", "  apple\tpe-ar\n\xe1rv\xedz ", "wwww",
     "apple|pe-ar|\xe1rv\xedz|$"},
    {"a word at the end of input without a newline", "plum", "ww", "plum|$"},
    // Each with 16 bytes or more after it, as a short word is found at once.
    {"short words apart by each kind of whitespace",
     "a\tb\nc\vd\fe\rf g\t\n\v\f\r h" + std::string(16, '\n'), "wwwwwwww", "a|b|c|d|e|f|g|h"},
    {"the bytes beside whitespace's belong to short words",
     "\x08\x0e\x1f! \x08x\x0e\x08" + std::string(16, ' ') + "end\n", "www",
     "\x08\x0e\x1f!|\x08x\x0e\x08|end"},
    {"control bytes that are not whitespace belong to long words",
     "ab\x01"
     "cd\x02"
     "ef\x1fgh\x08"
     "ijkl\x0e"
     "mnopqrstu\x7f \x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
     "\x01\x01\x01\x01\x01\x01\x01\n",
     "ww",
     "ab\x01"
     "cd\x02"
     "ef\x1fgh\x08"
     "ijkl\x0e"
     "mnopqrstu\x7f|\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
     "\x01\x01\x01\x01\x01\x01\x01"},
    {"NUL and bytes above 127 belong to words", std::string("a\0b\x80\xff c", 7), "ww",
     std::string("a\0b\x80\xff", 5) + "|c"},
    {"a character skips whitespace and takes the next byte", " \n x y", "cc", "x|y"},
    {"a character may be a digit or a sign", "- 7", "cc", "-|7"},
    {"a character at the end of input", "  ", "c", "$"},
    {"a line keeps its blanks and a carriage return", "  one two \r\nnext", "ll",
     "  one two \r|next"},
    {"an empty line is a value, the end after it is not", "\n", "ll", "|$"},
    {"an integer then the rest of its line", "7 rest\n", "il", "7| rest"},
    {"a word after a number on the same line", "3 apple", "iw", "3|apple"},
};

class ReaderTest : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(ReaderTest, ReadsEveryKindOfValueAcrossChunkEdges)
{
    for (const std::size_t alignment : {std::size_t{1}, std::size_t{16}}) {
        for (const auto& c : read_cases) {
            SCOPED_TRACE(std::string(c.shows) + ", alignment " + std::to_string(alignment));
            auto in = reader_over(c.input, GetParam(), 64, alignment);
            EXPECT_EQ(script(in, c.reads), c.outcomes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, ReaderTest, ::testing::Values(1, 2, 3, 7, 1 << 20));

// Every byte that cannot continue a number, at each place of the eight bytes
// that may be taken at once and right after them: the number ends before it.
// What follows is then read as it begins: whitespace is skipped, a sign
// starts the next number, anything else makes an unreadable token. And a
// token of eight such bytes, which may be taken at once, is no number.
std::vector<ReadCase> stop_byte_cases()
{
    std::vector<ReadCase> cases;
    const std::string digits = "12345678";
    for (int b = 0; b < 256; ++b) {
        const char stop = static_cast<char>(b);
        if (stop >= '0' && stop <= '9')
            continue;
        const std::string after = console::is_whitespace(stop) || stop == '+' ? "87654321|5"
                                  : stop == '-'                               ? "-87654321|5"
                                                                              : "?|5";
        for (std::size_t k = 0; k <= digits.size(); ++k) {
            const std::string before = digits.substr(0, k);
            cases.push_back({"a stop byte after a number", before + stop + "87654321 5",
                             k == 0 ? "ii" : "iii", k == 0 ? after : before + "|" + after});
        }
        const bool blank = console::is_whitespace(stop);
        cases.push_back({"eight bytes that are no digits", std::string(8, stop) + " 5", "ii",
                         blank ? "5|$" : "?|5"});
        cases.push_back({"a sign before them", "-" + std::string(8, stop) + " 5", "ii", "?|5"});
    }
    return cases;
}

TEST_P(ReaderTest, NumbersEndBeforeAByteThatCannotContinueThem)
{
    for (const auto& c : stop_byte_cases()) {
        SCOPED_TRACE(c.input);
        auto in = reader_over(c.input, GetParam(), 64);
        EXPECT_EQ(script(in, c.reads), c.outcomes);
    }
}

// Numbers of every length up to eleven digits, some with leading zeros, of
// each sign, from every place in a 64-byte buffer: whole in it with a byte
// after it, as most are read, and cut by its end. After a letter the number
// is read and the letter is a token of its own; after one that does not fit,
// both go.
TEST(ReaderNumbers, EveryLengthAtEveryPlaceInTheBuffer)
{
    std::vector<std::string> numbers;
    for (std::size_t length = 1; length <= 11; ++length)
        numbers.push_back(std::string("21474836489").substr(0, length));
    numbers.insert(numbers.end(), {"000000000012", "0000000002147483647", "00000000"});
    for (std::size_t before = 0; before < 64; ++before) {
        std::string text(before, ' ');
        std::string want;
        std::size_t reads = 0;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            for (const std::string sign : {"", "-", "+"}) {
                const std::string token = sign + numbers[k];
                const long long v = std::stoll(token);
                const bool letter = k % 2 == 1;
                text += token + (letter ? "x " : "\n");
                const bool fits = v >= INT_MIN && v <= INT_MAX;
                want += fits ? std::to_string(v) + (letter ? "|?|" : "|") : "?|";
                reads += fits && letter ? 2 : 1;
            }
        }
        SCOPED_TRACE(std::to_string(before) + " blanks before");
        auto in = reader_over(text, 1 << 20, 64);
        EXPECT_EQ(script(in, std::string(reads, 'i')) + "|", want);
    }
}

TEST(ReaderEnd, EndIsFinalAndReadsNoMore)
{
    int calls = 0;
    console::Reader in([&calls](char*, std::size_t) {
        ++calls;
        return std::size_t{0};
    });
    int x = 0;
    EXPECT_EQ(in.integer(x), console::Got::end);
    EXPECT_EQ(in.integer(x), console::Got::end);
    EXPECT_TRUE(in.ended());
    EXPECT_EQ(calls, 1);
}

TEST(ReaderLongTokens, WordsAndLinesHaveNoLengthLimit)
{
    const std::string big(1'000'000, 'x');
    auto in = reader_over(big + " " + big + "\n", 4096, 4096);
    std::string w;
    EXPECT_EQ(in.word(w), console::Got::value);
    EXPECT_EQ(w, big);
    std::string s;
    EXPECT_EQ(in.line(s), console::Got::value);
    EXPECT_EQ(s, " " + big);
}

// A line longer than the buffer grows it; what was read in behind the line,
// however much, is still there for the reads that follow, with reads aligned
// or not.
class ReaderLongLine : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(ReaderLongLine, KeepsWhatFollowsIt)
{
    const std::string big(10'000, 'x');
    for (const std::size_t alignment : {std::size_t{1}, std::size_t{8}}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        auto in = reader_over(big + "\n12 word\n" + big + " next\n", GetParam(), 16, alignment);
        EXPECT_EQ(script(in, "liwlll"), big + "|12|word||" + big + " next|$");
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, ReaderLongLine, ::testing::Values(1, 7, 4096, 1 << 20));

// A line from a source that says nothing of its size is gathered in pieces of
// a little under 1 MiB, joined at its end: whole and in order over one piece
// or several, whatever the last one holds, full, short or a single byte.
TEST(ReaderLongLine, PiecesJoinWhateverTheLastHolds)
{
    constexpr std::size_t piece = (std::size_t{1} << 20) - 64;
    constexpr std::size_t buffer = 4096; // the line's first bytes, before any piece
    for (const std::size_t pieces : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        for (const std::size_t last : {piece, piece - 1000, std::size_t{1}}) {
            const std::size_t size = buffer + (pieces - 1) * piece + last;
            SCOPED_TRACE(std::to_string(pieces) + " pieces, the last of " + std::to_string(last));
            std::string line;
            while (line.size() < size)
                line += "0123456789";
            line.resize(size);
            auto in = reader_over(line + "\nnext\n", buffer, buffer);
            std::string s;
            ASSERT_EQ(in.line(s), console::Got::value);
            EXPECT_TRUE(s == line);
            ASSERT_EQ(in.line(s), console::Got::value);
            EXPECT_EQ(s, "next");
        }
    }
}

// While it lives, the process's address space is limited to what it holds
// now and the given bytes more.
class AddressSpaceLeft
{
  public:
    explicit AddressSpaceLeft(std::size_t more)
    {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        EXPECT_EQ(::getrlimit(RLIMIT_AS, &old_), 0);
        const rlimit tight{static_cast<rlim_t>(pages) * 4096 + more, old_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    }
    ~AddressSpaceLeft() { ::setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLeft(const AddressSpaceLeft&) = delete;
    AddressSpaceLeft& operator=(const AddressSpaceLeft&) = delete;

  private:
    rlimit old_{};
};

// A source that can be peeked at, as a regular file can: peek shows what the
// reads will bring, or, where it is given, text of its own. Where holds is
// given, the source says it holds that many bytes in all, rightly or not.
console::Reader peeking_reader(const std::string& text, std::size_t capacity,
                               const std::string* peeked = nullptr, std::size_t holds = 0)
{
    auto at = std::make_shared<std::size_t>(0);
    const std::string shown = peeked ? *peeked : text;
    console::Reader::Left left;
    if (holds > 0)
        left = [holds, at] { return holds > *at ? holds - *at : 0; };
    return console::Reader(
        [text, at](char* buf, std::size_t cap) {
            const std::size_t n = std::min(cap, text.size() - *at);
            std::memcpy(buf, text.data() + *at, n);
            *at += n;
            return n;
        },
        capacity, 1,
        [shown, at](char* buf, std::size_t cap, std::size_t skip) {
            const std::size_t from = std::min(*at + skip, shown.size());
            const std::size_t n = std::min(cap, shown.size() - from);
            std::memcpy(buf, shown.data() + from, n);
            return n;
        },
        left);
}

// A source that says how much it holds gives a long line room for all of it
// at once; what it says only sizes the room, and the line is what the reads
// bring. Where the room cannot be had, the line is sized to itself.
TEST(ReaderLongLine, ASourceThatSaysWhatItHoldsGivesRoomAtOnce)
{
    const std::string big(300'000, 'x');
    const std::string text = big + "\n7\n";
    enum class Room { all_it_says, the_line, any };
    const struct
    {
        const char* says;
        std::size_t holds;
        Room room;
    } cases[] = {
        {"what it holds", text.size(), Room::all_it_says},
        {"less than it holds, as a file that grows", 5'000, Room::any},
        {"more than it holds, as a file cut short", 2 * text.size(), Room::all_it_says},
        {"exabytes, as a sparse file", std::numeric_limits<std::size_t>::max() / 2, Room::the_line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        auto in = peeking_reader(text, 4096, nullptr, c.holds);
        std::string s;
        ASSERT_EQ(in.line(s), console::Got::value);
        EXPECT_TRUE(s == big);
        if (c.room == Room::all_it_says) {
            EXPECT_GE(s.capacity(), c.holds - 4096);
        } else if (c.room == Room::the_line) {
            EXPECT_LT(s.capacity(), big.size() + 2 * 4096);
        }
        int x = 0;
        EXPECT_EQ(in.integer(x), console::Got::value);
        EXPECT_EQ(x, 7);
    }
}

// Room that memory cannot give is not the program's memory failure: the
// answer to a failed allocation is not met, and the line is read all the same.
TEST(ReaderLongLine, RoomThatCannotBeHadIsNoFailure)
{
    if (harness::sanitized())
        GTEST_SKIP() << "an address-space limit cannot be set under the sanitizers";
    const std::string big(300'000, 'x');
    // Says 3 GiB, with room for 64 MiB more than the process holds now.
    auto in = peeking_reader(big + "\n", 4096, nullptr, std::size_t{3} << 30);
    static bool answered = false;
    std::string s;
    console::Got got{};
    {
        const AddressSpaceLeft limit(std::size_t{64} << 20);
        const auto handler = std::set_new_handler([] {
            answered = true;
            throw std::bad_alloc();
        });
        got = in.line(s);
        std::set_new_handler(handler);
    }
    EXPECT_FALSE(answered);
    EXPECT_EQ(got, console::Got::value);
    EXPECT_TRUE(s == big);
}

// A long line is sized to itself, not to what follows it in the source.
TEST(ReaderLongLine, TakesRoomForTheLineNotForTheRest)
{
    const std::string big(300'000, 'x');
    std::string rest;
    for (int k = 0; k < 1'000'000; ++k)
        rest += "7\n";
    auto in = peeking_reader(big + "\n" + rest, 4096);
    std::string s;
    ASSERT_EQ(in.line(s), console::Got::value);
    EXPECT_TRUE(s == big);
    EXPECT_LT(s.capacity(), big.size() + 2 * 4096);
    int x = 0;
    EXPECT_EQ(in.integer(x), console::Got::value);
    EXPECT_EQ(x, 7);
}

// What a peek shows only sizes the line: the line is what the reads bring.
TEST(ReaderLongLine, APeekThatDisagreesChangesNothing)
{
    const std::string big(50'000, 'x');
    const std::string text = big + "\nnext\n";
    const std::string shows[] = {"", std::string(10, '\n'), std::string(200'000, 'y'),
                                 big + big + "\n"};
    for (const auto& peeked : shows) {
        SCOPED_TRACE(peeked.size());
        auto in = peeking_reader(text, 4096, &peeked);
        EXPECT_EQ(script(in, "lll"), big + "|next|$");
    }
}

// A line without end from a source that can be peeked at, as a sparse file of
// exabytes is: the room found is taken on the way, so the scan ends in the
// memory failure and does not go on for ever.
TEST(ReaderLongLine, AnEndlessLineEndsInTheMemoryFailure)
{
    if (harness::sanitized())
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space at start-up";
    const auto endless = [](char* buf, std::size_t cap) {
        std::memset(buf, 'x', cap);
        return cap;
    };
    console::Reader in(
        endless, std::size_t{1} << 20, 1,
        [&endless](char* buf, std::size_t cap, std::size_t) { return endless(buf, cap); });
    const AddressSpaceLeft limit(std::size_t{3} << 30);
    const auto handler = std::set_new_handler(nullptr);
    std::string s;
    EXPECT_THROW((void)in.line(s), std::bad_alloc);
    std::set_new_handler(handler);
}

std::string written(void (*fill)(console::Writer&), std::size_t capacity)
{
    std::string sink;
    console::Writer out([&sink](const char* p, std::size_t n) { sink.append(p, n); }, capacity);
    fill(out);
    out.flush();
    return sink;
}

TEST(Writer, IntegersInPlainDecimal)
{
    const auto text = written(
        [](console::Writer& out) {
            for (int v : {0, 7, -7, 10, -100, INT_MAX, INT_MIN}) {
                out.put(v);
                out.put(' ');
            }
        },
        console::Writer::min_capacity);
    EXPECT_EQ(text, "0 7 -7 10 -100 2147483647 -2147483648 ");
}

// Every count of digits meets its edges: a power of ten and one below it.
TEST(Writer, IntegersAtEveryCountOfDigits)
{
    const auto text = written(
        [](console::Writer& out) {
            for (long long p = 1; p <= 1000000000; p *= 10)
                for (const long long v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)})
                    out.put(static_cast<int>(v), ' ');
            out.put(INT_MAX, ' ', INT_MIN);
        },
        console::Writer::min_capacity);
    std::string want;
    for (long long p = 1; p <= 1000000000; p *= 10)
        for (const long long v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)})
            want += std::to_string(v) + ' ';
    EXPECT_EQ(text, want + "2147483647 -2147483648");
}

// Counts as the prompts and lists write them, one more or one less each
// time: up and down across every carry and borrow, to 10^8 and past it,
// through 0 into the negatives, and at both ends of the range. Between them
// other integers are written in the same places of other puts.
TEST(Writer, CountsSteppedUpAndDown)
{
    std::vector<long long> counts;
    const auto run = [&counts](long long from, long long to) {
        const long long step = from < to ? 1 : -1;
        for (long long v = from; v != to + step; v += step)
            counts.push_back(v);
    };
    run(-12, 1012);
    run(1012, -12);
    run(9999990, 10000010);
    run(100000010, 99999990);
    run(INT_MAX - 3, INT_MAX);
    run(INT_MIN, INT_MIN + 3);
    run(INT_MIN + 3, INT_MIN);
    run(INT_MAX, INT_MAX - 3);
    counts.push_back(INT_MAX);
    counts.push_back(INT_MIN);

    std::string sink;
    console::Writer out([&sink](const char* p, std::size_t n) { sink.append(p, n); }, 100);
    std::string want;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const auto v = static_cast<int>(counts[k]);
        out.put("tomb[", v, "]=", '\n');
        out.put(v, ". elem: ", v / 3);
        want += "tomb[" + std::to_string(v) + "]=\n" + std::to_string(v) +
                ". elem: " + std::to_string(v / 3);
        if (k % 7 == 0) {
            out.put(static_cast<int>(k * 2), "x");
            want += std::to_string(k * 2) + "x";
        }
    }
    out.flush();
    EXPECT_EQ(sink, want);
}

// Texts of every short length, taken from a longer one at several places and
// written one after another, so that each way of copying a short text meets
// every place in the buffer.
TEST(Writer, ShortTextsOfEveryLength)
{
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    const auto text = written(
        [](console::Writer& out) {
            for (std::size_t n = 0; n <= 33; ++n)
                for (std::size_t before = 0; before < console::Writer::min_capacity; ++before)
                    out.put(std::string_view(letters).substr(before % 3, n), '|');
        },
        console::Writer::min_capacity + 5);
    std::string want;
    for (std::size_t n = 0; n <= 33; ++n)
        for (std::size_t before = 0; before < console::Writer::min_capacity; ++before)
            want += letters.substr(before % 3, n) + '|';
    EXPECT_EQ(text, want);
}

// Pieces of a longer text, which the writer may read past their end up to
// the text's: from every start, of every length, some near the text's end.
TEST(Writer, PiecesOfATextAreWrittenAsThemselves)
{
    static const std::string line = "one two three four five six seven eight nine ten";
    const auto text = written(
        [](console::Writer& out) {
            for (std::size_t start = 0; start < line.size(); ++start)
                for (std::size_t n = 0; start + n <= line.size() && n <= 20; ++n)
                    out.put(console::Piece{std::string_view(line).substr(start, n),
                                           line.size() - start},
                            '|');
        },
        console::Writer::min_capacity + 3);
    std::string want;
    for (std::size_t start = 0; start < line.size(); ++start)
        for (std::size_t n = 0; start + n <= line.size() && n <= 20; ++n)
            want += line.substr(start, n) + '|';
    EXPECT_EQ(text, want);
}

TEST(Writer, KeepsOrderAcrossFullBuffersAndLongTexts)
{
    const auto text = written(
        [](console::Writer& out) {
            out.put("abc");
            out.put(std::string(40, 'x'));
            out.put('d');
            out.put(-12345);
            out.put("efg");
        },
        console::Writer::min_capacity);
    EXPECT_EQ(text, "abc" + std::string(40, 'x') + "d-12345efg");
}

// Pieces as long as the buffer, one byte shorter and one longer, each with
// its end-of-line, into an empty buffer and behind a few bytes.
TEST(Writer, PiecesAroundTheSizeOfTheBuffer)
{
    constexpr std::size_t cap = console::Writer::min_capacity;
    for (const std::size_t length : {cap - 1, cap, cap + 1}) {
        for (const std::size_t before : {std::size_t{0}, std::size_t{1}, cap - 1}) {
            SCOPED_TRACE(std::to_string(length) + " bytes behind " + std::to_string(before));
            std::string sink;
            console::Writer out([&sink](const char* p, std::size_t n) { sink.append(p, n); }, cap);
            out.put(std::string(before, '.'));
            out.put(std::string(length, 'x'), '\n');
            out.put(-7, '\n');
            out.flush();
            EXPECT_EQ(sink, std::string(before, '.') + std::string(length, 'x') + "\n-7\n");
        }
    }
}

// One put of several pieces that passes the end of the buffer, from every place in it.
TEST(Writer, SeveralPiecesPastTheEndFromEveryOffset)
{
    constexpr std::size_t cap = console::Writer::min_capacity;
    const std::string longer(cap + 3, 'y');
    for (std::size_t offset = 0; offset <= cap; ++offset) {
        SCOPED_TRACE("from offset " + std::to_string(offset));
        std::string sink;
        console::Writer out([&sink](const char* p, std::size_t n) { sink.append(p, n); }, cap);
        out.put(std::string(offset, '.'));
        out.put("tomb[", 2147483647, "]=", '\n');
        out.put("ab", 'c', -123, longer, '\n', "end");
        out.flush();
        EXPECT_EQ(sink, std::string(offset, '.') + "tomb[2147483647]=\nabc-123" + longer + "\nend");
    }
}

// A text made once writes as its parts do, whatever its length (short ones
// go as one block, long ones past the buffer's size) and wherever the buffer stands.
TEST(Text, WritesAsItsPartsWouldAtEveryPlaceInTheBuffer)
{
    constexpr std::size_t cap = console::Writer::min_capacity;
    struct Case
    {
        console::Text text;
        std::string parts;
    };
    const Case cases[] = {
        {console::Text('{'), "{"},
        {console::Text("{", 1900, "-", 2009, "}-ig"), "{1900-2009}-ig"},
        {console::Text("exactly sixteen!"), "exactly sixteen!"},
        {console::Text("seventeen bytes..", -2147483647 - 1, ' ', std::string(40, 'x')),
         "seventeen bytes..-2147483648 " + std::string(40, 'x')},
    };
    for (const auto& c : cases) {
        for (std::size_t before = 0; before <= cap; ++before) {
            SCOPED_TRACE("\"" + c.parts + "\" behind " + std::to_string(before));
            std::string sink;
            console::Writer out([&sink](const char* p, std::size_t n) { sink.append(p, n); }, cap);
            out.put(std::string(before, '.'));
            out.put("<", c.text, ">");
            out.put(c.text, '\n');
            out.flush();
            EXPECT_EQ(sink, std::string(before, '.') + "<" + c.parts + ">" + c.parts + "\n");
        }
    }
}

std::vector<std::string> cut(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (const std::string_view piece : console::Pieces(text, separator))
        pieces.emplace_back(piece);
    return pieces;
}

TEST(Pieces, CutAfterEachSeparator)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {" ", {" ", ""}},
        {"one two", {"one ", "two"}},
        {"one two ", {"one ", "two ", ""}},
        {"  a", {" ", " ", "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cut(c.text, ' '), c.pieces) << '"' << c.text << '"';
}

// Separators at every place around the 64-byte windows the search takes,
// against the cut made a character at a time.
TEST(Pieces, AcrossTheWindowsOfTheSearch)
{
    for (std::size_t length = 0; length <= 200; ++length) {
        for (const std::size_t every : {1u, 2u, 7u, 63u, 64u, 65u, 1000u}) {
            std::string text(length, 'x');
            for (std::size_t i = every - 1; i < length; i += every)
                text[i] = ' ';
            std::vector<std::string> want;
            std::string piece;
            for (std::size_t i = 0; i < text.size(); ++i) {
                piece += text[i];
                if (text[i] == ' ') {
                    want.push_back(piece);
                    piece.clear();
                }
                if (i + 1 == text.size())
                    want.push_back(piece);
            }
            EXPECT_EQ(cut(text, ' '), want) << length << " bytes, a blank every " << every;
        }
    }
}

TEST(Remainder, TruncatesTowardZeroAndIsDefinedForEveryPair)
{
    struct
    {
        int a, b, r;
    } const cases[] = {
        {7, 3, 1},
        {-7, 3, -1},
        {7, -3, 1},
        {-7, -3, -1},
        {-6, 4, -2},
        {6, -4, 2},
        {0, 5, 0},
        {INT_MIN, 2, 0},
        {INT_MAX, 3, 1},
        {INT_MIN, 3, -2},
        {INT_MIN, -1, 0},
        {INT_MAX, -1, 0},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MIN, INT_MAX},
        {INT_MIN, INT_MAX, -1},
        {5, 0, 5},
        {0, 0, 0},
        {INT_MIN, 0, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console::remainder(c.a, c.b), c.r) << c.a << " % " << c.b;
}

TEST(Whitespace, ExactlyTheSixCharacters)
{
    std::string found;
    for (int c = 0; c < 256; ++c)
        if (console::is_whitespace(static_cast<char>(c)))
            found += static_cast<char>(c);
    EXPECT_EQ(found, "\t\n\v\f\r ");
}

TEST(Array, KeepsValuesAcrossBlocks)
{
    auto in = reader_over("", 1, 64);
    console::InputArray<int> a(20000, in);
    for (int i = 0; i < 20000; ++i)
        a[i] = i * 3;
    long sum = 0;
    for (int i = 19999; i >= 0; --i)
        sum += a[i] == i * 3;
    EXPECT_EQ(sum, 20000);
    EXPECT_EQ(a.size(), 20000);
}

// A block reached ahead of those before it is kept, and so are the earlier ones made after it.
TEST(Array, KeepsValuesReachedOutOfOrder)
{
    auto in = reader_over("", 1, 64);
    console::InputArray<int> a(20000, in);
    a[19999] = 7;
    a[5000] = 5;
    for (int i = 0; i < 20000; i += 1000)
        a[i] += i;
    EXPECT_EQ(a[19999], 7);
    EXPECT_EQ(a[5000], 5005);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[12000], 12000);
}

// Each word, read into an array of words, comes back as the reader reads it:
// empty or of any length, across the edges of the letters' blocks, and where
// input ends before the count is reached.
struct WordsCase
{
    const char* shows;
    std::vector<std::string> words; // written one to a line; "" stands for none
    int count;
};

std::vector<std::string> words_of_lengths(std::vector<std::size_t> lengths)
{
    std::vector<std::string> words;
    for (std::size_t k = 0; k < lengths.size(); ++k)
        words.push_back(std::string(lengths[k], static_cast<char>('a' + k % 26)));
    return words;
}

std::vector<std::string> many_words(int n)
{
    std::vector<std::size_t> lengths;
    for (int k = 0; k < n; ++k)
        lengths.push_back(1 + static_cast<std::size_t>(k * 37 % 300));
    return words_of_lengths(lengths);
}

const WordsCase words_cases[] = {
    {"no words", {}, 0},
    {"one-letter words", {"a", "b", "c"}, 3},
    {"bytes of every kind but whitespace", {std::string("\0\x01\x80\xff!", 5), "x"}, 2},
    {"lengths around one and two bytes of length", words_of_lengths({127, 128, 16383, 16384}), 4},
    {"a word larger than a block, between small ones", words_of_lengths({3, 200'000, 5, 70'000, 2}),
     5},
    {"thousands of words across many blocks", many_words(3000), 3000},
    {"input ends before the count: the rest stay empty", {"apple", "pear"}, 5000},
};

// Read in chunks of each size, with every block of letters numbered and with
// all but the first two far.
class Words : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>>
{
};

TEST_P(Words, ComeBackAsRead)
{
    for (const auto& c : words_cases) {
        SCOPED_TRACE(c.shows);
        std::string input;
        for (const auto& w : c.words)
            input += w + "\n";
        auto in = reader_over(input, std::get<0>(GetParam()), 64);
        console::InputArray<std::string> a(c.count, in, std::get<1>(GetParam()));
        for (int i = 0; i < c.count; ++i)
            a[i].read(in);
        for (int i = 0; i < c.count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::string want = k < c.words.size() ? c.words[k] : "";
            const std::string got = a[i];
            ASSERT_EQ(got.size(), want.size()) << "word " << i;
            ASSERT_TRUE(got == want) << "word " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, Words,
    ::testing::Combine(::testing::Values(1, 7, 64, 1 << 20),
                       ::testing::Values(console::detail::Letters::most_numbered, 2)));

// Short words lie one after another in the letters' blocks: a new block is
// taken only when the last one is full.
TEST(Letters, ShortWordsShareBlocks)
{
    console::detail::Letters letters;
    console::detail::Letters::Place next = 0;
    std::size_t bytes = 0;
    int blocks = 0;
    for (int k = 0; k < 100'000; ++k) {
        const std::string w = "w" + std::to_string(k % 1000);
        const auto at = letters.store({w, w.size()});
        ASSERT_EQ(letters.word_at(at), w);
        blocks += at != next;
        next = at + 1 + static_cast<console::detail::Letters::Place>(w.size());
        bytes += 1 + w.size();
    }
    EXPECT_LE(blocks, static_cast<int>(bytes >> 16) + 1);
}

// Words of every length up to past the fixed block, each lying in a longer
// text that can be read on past it (copied as a block) or not (copied as
// itself): each keeps its own letters, and none spoils the one before it.
TEST(Letters, EachWordKeepsItsLettersHoweverItIsCopied)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyz" + std::string(32, '#');
    console::detail::Letters letters;
    std::vector<std::pair<console::detail::Letters::Place, std::string>> stored;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n = 1; n <= 20; ++n) {
            const std::size_t start = (n * 7 + static_cast<std::size_t>(round)) % 26;
            const std::string_view w = std::string_view(text).substr(start, n);
            const std::size_t readable = round == 1 ? n : text.size() - start;
            stored.emplace_back(letters.store({w, readable}), std::string(w));
        }
    }
    for (const auto& [at, w] : stored)
        EXPECT_EQ(letters.word_at(at), w);
}

// Past the numbered blocks a word's place is far, and the word is where the
// letters say they put it last, whichever way it was stored.
TEST(Letters, PastTheNumberedBlocksWordsLieFar)
{
    console::detail::Letters letters(2);
    // Each word can be read 16 bytes past its end, as in the reader's buffer.
    const std::string small = std::string(100, 's') + std::string(16, '#');
    const std::string large = std::string(20'000, 'L') + std::string(16, '#');
    int far = 0;
    for (int k = 0; k < 2000; ++k) {
        const std::string& text = k % 50 == 7 ? large : small;
        const std::string_view w(text.data(), text.size() - 16);
        const auto at = letters.store({w, text.size()});
        if (at == console::detail::Letters::far) {
            ++far;
            ASSERT_EQ(console::detail::Letters::word_from(letters.last()), w) << "word " << k;
        } else {
            ASSERT_EQ(letters.word_at(at), w) << "word " << k;
            ASSERT_EQ(console::detail::Letters::word_from(letters.last()), w) << "word " << k;
        }
    }
    EXPECT_GT(far, 1500);
}

// An element is made into a string with no memory of its own where the word
// is short enough: the figure the copy relies on is the library's.
TEST(WordsElement, ShortStringIsTheLibrarys)
{
    EXPECT_EQ(std::string().capacity(), console::detail::short_string);
}

// The read that meets the end of input still has its place.
TEST(WordsElement, KeepsAWordThatEndsTheInput)
{
    auto in = reader_over("last", 2, 64);
    console::InputArray<std::string> a(2, in);
    a[0].read(in);
    a[1].read(in);
    EXPECT_TRUE(in.ended());
    EXPECT_EQ(std::string(a[0]), "last");
    EXPECT_EQ(std::string(a[1]), "");
}

TEST(WordsElement, ReadAgainHoldsTheNewWord)
{
    auto in = reader_over("first second", 1 << 20, 64);
    console::InputArray<std::string> a(1, in);
    a[0].read(in);
    a[0].read(in);
    EXPECT_EQ(std::string(a[0]), "second");
    a[0].read(in);
    EXPECT_EQ(std::string(a[0]), "");
}

} // namespace
