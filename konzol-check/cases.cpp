/*
 * Builds the input texts for nine small dialogue programs, from fixed tables and from random
 * draws. One row of programs ties a program's name to its two tables and its make function, and
 * both suite and generated look that row up first. suite copies the tables into cases, calling a
 * builder where an input is too long to write out; generated gives a fresh Maker to the make
 * function, which appends numbers, words or characters to the Maker's text. No expected output is
 * kept here, just inputs and names. The rows must stand in the order of dialogues::all, which is
 * checked at compile time.
 */
#include "konzol-check/cases.hpp"

#include "konzol-check/dialogues.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <iterator>
#include <random>
#include <span>
#include <stdexcept>

using namespace std::literals;

namespace check {

namespace {

// One row of a table. Where made is set, suite calls it and ignores input. That holds for the
// exercise tables alone: the konzol rows are copied from input, so they have to be written out in
// full.
struct Entry
{
    const char* name;
    // A plain literal converts to a view that stops at its first NUL, so the rows with a NUL
    // inside carry the sv suffix, which keeps the literal's full length.
    std::string_view input;
    std::string (*made)() = nullptr; // an input too long to write out
};

// Declared ahead of the tables, which store the addresses of these builders; the bodies follow
// after the last table.
std::string thousand_elements();
std::string elements_past(int count);
// made takes no arguments, so each count that a table wants needs a small function of its own
// around elements_past or words_past.
std::string two_thousand_elements()
{
    return elements_past(2000);
}
std::string twenty_thousand_elements()
{
    return elements_past(20000);
}
std::string thousand_words();
std::string words_past(int count);
std::string two_thousand_words()
{
    return words_past(2000);
}
std::string twenty_thousand_words()
{
    return words_past(20000);
}
std::string long_word();
std::string long_line();

// What every number read may meet: whitespace of each kind before it, a
// sign, leading zeros, and text after it that ends it.
const Entry evenread_cases[] = {
    {"odd values, then an even one", "7\n-3\n12\n"},
    {"0 is even", "0\n"},
    {"a negative even value", "-4\n"},
    {"1, 7, -1 and -3 are odd", "1\n7\n-1\n-3\n2\n"},
    {"the smallest integer is even", "-2147483648\n"},
    {"the largest integer is odd", "2147483647\n2147483646\n"},
    {"several values on one line", "3 -5 8\n"},
    {"the rest of the line is not read", "8 9\n"},
    {"every kind of whitespace", "\n\n \t 3\t5\v7\f9\r11\n   \t4\n"},
    {"a sign and leading zeros", "+7\n-007\n+6\n"},
    {"010 is ten", "010\n"},
    {"a number ends where a digit does", "12abc\n"},
    {"4.5 is read as 4", "4.5\n"},
    {"many odd values", "1 3 5 7 9 11 13 15 17 19 21 23 25 27 -1 -3 -5 -7 2\n"},
    {"the last value without a line end", "3 4"},
};

const Entry tripleread_cases[] = {
    {"a value, then a multiple of 3", "4\n9\n"},
    {"0 is a multiple of 3", "0\n"},
    {"3, 9, -3 and -6 are accepted", "-6\n"},
    {"1, 2, 4, -1, -2 and -4 are refused", "1\n2\n4\n-1\n-2\n-4\n3\n"},
    {"the largest and smallest integers are refused", "2147483647\n-2147483648\n2147483646\n"},
    {"-2147483646 is accepted", "-2147483646\n"},
    {"several values on one line", "4 -5 6\n"},
    {"the rest of the line is not read", "9 10\n"},
    {"every kind of whitespace", "\r\n \t1\t2\v4\f5\r7\n\n 12\n"},
    {"a sign and leading zeros", "+12\n"},
    {"012 is twelve", "012\n"},
    {"a number ends where a digit does", "12abc\n"},
    {"6.5 is read as 6", "6.5\n"},
    {"the last value without a line end", "1 2 3"},
};

// In C++ the remainder has the sign of the number: 7 % 5 is 2 and -7 % 5 is -2, and both must be
// refused before -10 is taken. For the divisor 2147483647 the smallest integer leaves -1, so it is
// refused too.
const Entry posdivread_cases[] = {
    {"a divisor refused, then numbers", "0\n5\n12\n15\n"},
    {"0 and -5 are no divisors", "0\n-5\n3\n9\n"},
    {"the smallest integer is no divisor", "-2147483648\n7\n14\n"},
    {"the divisor 1 takes anything", "1\n-7\n"},
    {"0 is a multiple of every divisor", "7\n0\n"},
    {"the remainder takes the sign of the number", "5\n7\n-7\n-10\n"},
    {"the divisor 2147483647", "2147483647\n1\n-1\n2147483646\n-2147483648\n-2147483647\n"},
    {"the divisor 2 and the smallest integer", "2\n-2147483648\n"},
    {"divisor and numbers on one line", "0 5 12 15\n"},
    {"the rest of the line is not read", "3 9 4\n"},
    {"every kind of whitespace", "\n\t-1\v0\f 4\r\n \t6\r10\n8\n"},
    {"+012 is twelve", "+012\n18\n24\n"},
    {"a number ends where a digit does", "5\n15abc\n"},
    {"the last value without a line end", "4 6 8"},
};

const Entry divread_cases[] = {
    {"a divisor, then numbers", "4\n6\n8\n"},
    {"6 and -6 are no multiples of 4", "4\n6\n-6\n-8\n"},
    {"a negative divisor", "-4\n6\n-6\n8\n"},
    {"the remainder takes the sign of the number", "-3\n-7\n7\n-9\n"},
    {"the divisor 1", "1\n2147483647\n"},
    {"the divisor -1", "-1\n-7\n"},
    {"the divisor 2147483647", "2147483647\n1\n-2147483648\n-2147483647\n"},
    {"the divisor -2147483648", "-2147483648\n2147483647\n-2\n-2147483648\n"},
    {"0 is a multiple of the smallest integer", "-2147483648\n0\n"},
    {"divisor and numbers on one line", "3 4 5 6\n"},
    {"the rest of the line is not read", "3\n9 4\n"},
    {"every kind of whitespace", "\r\n\t5\v1\f2\r3 \n\n 10\n"},
    {"+010 is ten", "+010\n15\n20\n"},
    {"a number ends where a digit does", "4\n12abc\n"},
    {"the last value without a line end", "2 3 4"},
};

const Entry backlist_cases[] = {
    {"three values listed backwards", "3\n10\n20\n30\n"},
    {"no elements", "0\n"},
    {"one element", "1\n42\n"},
    {"5 and -5", "2\n5\n-5\n"},
    {"the largest and smallest integers", "2\n-2147483648\n2147483647\n"},
    {"the same value twice", "3\n7\n7\n1\n"},
    {"the count and the values on one line", "3 10 20 30\n"},
    {"every kind of whitespace", "\n \t2\n\n\t-1 \v\f 0012\r\n"},
    {"signs and leading zeros", "2\n+0005\n-0\n"},
    {"numbers from 9 to 10", "10\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"},
    {"a thousand elements", {}, thousand_elements},
    // Past the fixed arrays learners declare (1000, 1024, a static 10000).
    {"two thousand elements", {}, two_thousand_elements},
    {"twenty thousand elements", {}, twenty_thousand_elements},
    {"the last value without a line end", "2\n1\n2"},
};

// The two large-price rows differ from their wrapped products in sign: modulo 2^32, 2147483647 *
// 22 comes out as -22 and 2147483647 * 76 as -76.
const Entry bargain_cases[] = {
    {"values out of bounds dropped", "-3\n250\n150\n75\n"},
    {"the worked example", "0\n-3\n250\n150\n-1\n75\n"},
    {"price 1", "1\n51\n"},
    {"percentage 0", "5\n0\n"},
    {"percentage 50 is not worth it", "5\n50\n"},
    {"percentage 51 is worth it", "5\n51\n"},
    {"percentage 100", "5\n100\n"},
    {"-1 and 101 are dropped", "5\n-1\n101\n60\n"},
    // After each refused value one that answers otherwise were it taken.
    {"-1 dropped, then a percentage worth it", "5\n-1\n60\n"},
    {"101 dropped, then a percentage not worth it", "5\n101\n50\n"},
    {"price 0 dropped, then a price", "0\n60\n40\n"},
    {"the largest price", "2147483647\n75\n"},
    // Price times percentage past an int: the answer differs where it wraps.
    {"the largest price, not worth it", "2147483647\n22\n"},
    {"the largest price, worth it", "2147483647\n76\n"},
    {"the smallest integer is no price or percentage", "-2147483648\n1\n-2147483648\n99\n"},
    {"price first, then percentage", "60\n30\n"},
    {"percentage second", "30\n60\n"},
    {"a dropped price is not a percentage", "-75\n10\n20\n"},
    {"price and percentage on one line", "100 75\n"},
    {"the rest of the line is not read", "100 75 3 4\n"},
    {"every kind of whitespace", "\n\t0\v7\f\r\n 101 \t80\n"},
    {"signs and leading zeros", "+010\n-0\n"},
    {"the last value without a line end", "5 90"},
};

// February has 28 days in all years here, so 29 February 2000 is refused and 1 March 2008 is day
// 31 + 28 + 1 = 60, though both are leap years.
const Entry yearday_cases[] = {
    {"a day refused, then taken", "2008\n2\n29\n1\n"},
    {"1 January 1900", "1900\n1\n1\n"},
    {"31 December 2009", "2009\n12\n31\n"},
    {"1899 and 2010 are refused", "1899\n2010\n2000\n1\n1\n"},
    {"months 0, 13 and -1 are refused", "2000\n0\n13\n-1\n12\n1\n"},
    {"day 0 is refused", "2000\n5\n0\n5\n"},
    {"31 April is refused", "2000\n4\n31\n30\n"},
    {"29 February is refused in a leap year", "2000\n2\n29\n28\n"},
    {"1 February is day 32", "1950\n2\n1\n"},
    {"1 March is day 60", "2008\n3\n1\n"},
    {"30 April is day 120", "1901\n4\n30\n"},
    {"1 May is day 121", "1902\n5\n1\n"},
    {"30 June", "1903\n6\n30\n"},
    {"31 July", "1904\n7\n31\n"},
    {"31 August", "1905\n8\n31\n"},
    {"30 September", "1906\n9\n30\n"},
    {"31 October", "1907\n10\n31\n"},
    {"30 November", "1908\n11\n30\n"},
    {"1 December is day 335", "1909\n12\n1\n"},
    {"31 January", "1910\n1\n31\n"},
    {"28 February", "1911\n2\n28\n"},
    {"31 March", "1912\n3\n31\n"},
    {"the three values on one line", "2000 3 1\n"},
    {"refused and taken values on one line", "2000\n0 13 5\n1\n"},
    {"a line end ends a number", "19\n99\n1999\n5\n5\n"},
    {"the largest and smallest integers are refused", "-2147483648\n2147483647\n1950\n6\n30\n"},
    {"every kind of whitespace", "\n\t1950\v\f0\r 7 \n\n\t32 31\n"},
    {"signs and leading zeros", "+02000\n+03\n01\n"},
    {"the last value without a line end", "2001 6 6"},
};

// Words and the character are compared as bytes. The lone \xc3 in the row above 127 is the first
// byte of several accented letters in UTF-8, so it occurs in the first two words and not in alma.
const Entry charhits_cases[] = {
    {"three words, the character a", "3\napple\npear\nplum\na\n"},
    {"the character p", "3\napple\npear\nplum\np\n"},
    {"letter case counts", "3\napple\npear\nplum\nA\n"},
    {"no words", "0\nx\n"},
    {"a word counts once", "3\npepper\npepper\nsalt\np\n"},
    {"several words on one line", "3\napple pear plum\np\n"},
    {"words on the count's line", "2 ab cd\nc\n"},
    {"a word beyond the count is the character", "2\nab cd bx\n"},
    {"the first of several characters", "1\nxyz\nyq\n"},
    {"whitespace before the character", "1\nab\n \t\n\v\f\r b\n"},
    {"every kind of whitespace between words", "4\tone\vtwo\fthree\r\n \tfour\no\n"},
    {"digits and signs", "3\n-1\n+2\n12\n1\n"},
    {"twelve words", "12\na\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nab\nb\n"},
    {"a long word", {}, long_word},
    {"a thousand words", {}, thousand_words},
    {"two thousand words", {}, two_thousand_words},
    {"twenty thousand words", {}, twenty_thousand_words},
    {"the character NUL", "2\nab\nc\0d\n\0\n"sv},
    {"bytes above 127", "3\n\xc3\xa1rv\xc3\xadz\nt\xc3\xbck\xc3\xb6r\nalma\n\xc3\n"},
    {"the character without a line end", "1\nq\nq"},
};

// Only the blank separates words here, unlike in the other programs, where any whitespace does.
// Hence the rows in which a tab, a CR or a NUL stays inside a word.
const Entry wordlines_cases[] = {
    {"two blanks between words", "one  two\n"},
    {"an empty line", "\n"},
    {"one word", "apple\n"},
    {"three words", "one two three\n"},
    {"a blank at the end", "one \n"},
    {"a blank at the start", " one\n"},
    {"a single blank", " \n"},
    {"blanks only", "   \n"},
    {"a tab does not cut", "one\ttwo\n"},
    {"other whitespace does not cut", "a\vb\fc d\n"},
    {"only one line is read", "one two\nthree four\n"},
    {"a line without a line end", "one two"},
    {"no input at all", ""},
    {"a NUL in the line", "a\0b c\n"sv},
    {"a CR in the line and before its end", "a\rb c\r\n"},
    {"bytes above 127", "\xc3\xa1rv\xc3\xadz t\xc3\xbck\xc3\xb6r\n"},
    {"a long line", {}, long_line},
};

// This project's answers to what the exercise leaves open.
const Entry evenread_konzol[] = {
    {"letters where a number goes", "abc\n3 x 4\n"},
    {"a number out of range", "2147483648\n-2147483649\n6\n"},
    {"the end of input before an even value", "3\n"},
};
const Entry tripleread_konzol[] = {
    {"letters where a number goes", "-\n+\nx9\n9\n"},
    {"the end of input before a multiple", "1 2"},
};
const Entry posdivread_konzol[] = {
    {"letters where the divisor goes", "five\n5\n10\n"},
    {"the end of input after the divisor", "5\n"},
};
// Zero as divisor, and -2147483648 divided by -1, are the two spots where the % of C++ has no
// defined result. make_divread draws neither, so these rows alone cover them.
const Entry divread_konzol[] = {
    {"letters where the divisor goes", "four\n4\n8\n"},
    {"0 divides only 0", "0\n5\n0\n"},
    {"-2147483648 is a multiple of -1", "-1\n-2147483648\n"},
    {"the end of input before the divisor", ""},
};
const Entry backlist_konzol[] = {
    {"a negative count is asked for again", "-1\n2\n3\n4\n"},
    {"letters where an element goes", "2\n1\nx\n2\n"},
    {"the end of input among the elements", "3\n1\n"},
};
const Entry bargain_konzol[] = {
    {"letters where the price goes", "x\n5\n75\n"},
    {"the end of input before the percentage", "5\n"},
};
const Entry yearday_konzol[] = {
    {"letters where the year goes", "ezer\n2000\n1\n1\n"},
    {"the end of input before the day", "2000\n1\n"},
};
const Entry charhits_konzol[] = {
    {"a negative count is asked for again", "-2\n1\nab\na\n"},
    {"the end of input among the words", "3\nab\n"},
};

std::string thousand_elements()
{
    std::string s = "1000\n";
    // 7919 and 2003 have no common factor, so the thousand values are all different, scattered
    // over -1001 to 1001: the first three are -1001, 909 and 816. A wrong order or a lost element
    // therefore shows.
    for (int i = 0; i < 1000; i++)
        s += std::to_string(i * 7919 % 2003 - 1001) + "\n";
    return s;
}

// Ten values to a line, so that a long case takes few steps.
std::string elements_past(int count)
{
    std::string s = std::to_string(count) + "\n";
    // The values are distinct as long as count is at most 20011, and lie in -10005 to 10005; they
    // start -10005, -2086, 5833. The product i * 7919 is an int, which holds up to i = 271181, far
    // above the 20000 used.
    for (int i = 0; i < count; i++)
        s += std::to_string(i * 7919 % 20011 - 10005) + (i % 10 == 9 ? "\n" : " ");
    // Ends the last line when count is no multiple of ten. For the counts in the tables that line
    // is ended already, and this adds an empty one.
    return s + "\n";
}

// One letter of each word is the character searched for: a count that a
// word too many or too few changes.
std::string thousand_words()
{
    std::string s = "1000\n";
    // A word holds x if i is a multiple of 3 (334 words) or if its first letter is x, at i % 26 ==
    // 23 (38 words). Twelve are both, such as "xx" at i = 75, and count once, so the answer is 334
    // + 38 - 12 = 360. The last word, i = 999, is among them, so stopping one short gives 359.
    for (int i = 0; i < 1000; i++) {
        s += static_cast<char>('a' + i % 26);
        s += i % 3 == 0 ? "x" : "yy";
        s += i % 10 == 9 ? "\n" : " ";
    }
    return s + "x\n";
}

// Built like thousand_words, with q as the character and 7 as the step. For 2000 words, 286 have q
// in second place, 77 begin with it and 11 do both, which makes 352.
std::string words_past(int count)
{
    std::string s = std::to_string(count) + "\n";
    for (int i = 0; i < count; i++) {
        s += static_cast<char>('a' + i % 26);
        s += i % 7 == 0 ? "q" : "rr";
        s += i % 10 == 9 ? "\n" : " ";
    }
    return s + "q\n";
}

// The long word runs through the alphabet for 300 letters and so contains z, first at its 26th
// letter. The second word is a capital Z, which must not match: one word counts.
std::string long_word()
{
    std::string s = "2\n";
    for (int i = 0; i < 300; i++)
        s += static_cast<char>('a' + i % 26);
    return s + "\nZ\nz\n";
}

// A thousand words, as no fixed buffer a learner declares holds them.
std::string long_line()
{
    std::string s;
    // Each seventh round, from i = 0 on, adds two blanks in place of a word. The line thus opens
    // with blanks and later has three in a row, the first of them left by the word before. With
    // "vege" it is 3147 characters long.
    for (int i = 0; i < 1000; i++)
        s += i % 7 == 0 ? "  " : i % 3 == 0 ? "szo " : "ab ";
    return s + "vege\n";
}

// A case made from its seed, value by value.
class Maker
{
  public:
    // A case depends on the seed and on the order of the draws. An added, dropped or moved draw in
    // any method or make function changes what an old seed gives from that point on. The standard
    // leaves the distribution's algorithm open, so another standard library may also give another
    // case for the same seed.
    explicit Maker(std::uint64_t seed) : random_(seed) {}

    // Both ends are included, and low must not be above high. The bounds are long long, but must
    // lie within int for the cast to keep the value.
    int between(long long low, long long high)
    {
        return static_cast<int>(std::uniform_int_distribution<long long>(low, high)(random_));
    }
    bool one_in(int n) { return between(1, n) == 1; }

    // Small values most often, then the range's ends, then any.
    int any()
    {
        // Four draws in six fall to the default, one to the whole range and one to the three
        // values at either end of it.
        switch (between(0, 5)) {
        case 0:
            return between(INT_MIN, INT_MAX);
        case 1:
            return one_in(2) ? INT_MIN + between(0, 2) : INT_MAX - between(0, 2);
        default:
            return between(-30, 30);
        }
    }
    // At least 1 and at most INT_MAX, so callers may negate the result without overflow; INT_MIN
    // cannot come out that way.
    int positive() { return one_in(4) ? between(1, INT_MAX) : between(1, 12); }
    // A few elements most often, now and then more than a fixed array holds.
    int count() { return one_in(20) ? between(100, 1500) : between(0, 12); }

    // The number as a person may type it, and what comes after it.
    void number(long long n)
    {
        if (n >= 0 && one_in(6))
            text_ += '+';
        if (n < 0) {
            text_ += '-';
            // Safe from overflow because n is long long: -2147483648 becomes 2147483648, which an
            // int cannot hold.
            n = -n;
        }
        // The zeros go between the sign and the digits, so -5 may come out as -005.
        if (one_in(8))
            text_.append(static_cast<std::size_t>(between(1, 3)), '0');
        text_ += std::to_string(n);
        separator();
    }
    void word(int length)
    {
        // Any byte but whitespace: NUL and those above 127 too.
        for (int i = 0; i < length; i++) {
            const int c = one_in(10) ? between(0, 255) : between('!', '~');
            // Tested as an int from 0 to 255, the range std::isspace accepts; a char above 127
            // could be negative. A whitespace byte is replaced by w, since it would cut the word
            // in two and shift all that is read after it.
            text_ += std::isspace(c) ? 'w' : static_cast<char>(c);
        }
        separator();
    }
    void separator()
    {
        // Five kinds at indexes 0 to 4; the literal's closing NUL at index 5 is left out of the
        // draw. Two separators in three are a line end instead.
        static const char kinds[] = " \t\v\f\r";
        if (!one_in(3))
            text_ += '\n';
        else
            text_ += kinds[between(0, 4)];
    }
    void append(std::string_view s) { text_ += s; }

    std::string text() const { return text_; }

  private:
    // The one source of chance for the whole case, advanced by each draw.
    std::mt19937_64 random_;
    std::string text_;
};

// Refused values, then one that is taken.
template <class Refused, class Taken> void checked(Maker& m, Refused refused, Taken taken)
{
    // Zero to four refused values; the number is drawn once, before the loop.
    for (int i = m.between(0, 4); i > 0; i--)
        m.number(refused());
    // taken runs exactly once, after all refused values. make_posdivread and make_yearday rely on
    // this: their taken lambdas also store the value in a local variable of the caller, which the
    // next step reads.
    m.number(taken());
}

int multiple_of(Maker& m, int d)
{
    // The + 1 keeps the product within int for negative d: with d = -2, q = -1073741824 would give
    // 2147483648, while the lowest q drawn, -1073741823, gives 2147483646. d must be neither 0 nor
    // INT_MIN, which has no positive counterpart in int.
    const long long q = m.between(INT_MIN / (d < 0 ? -d : d) + 1, INT_MAX / (d < 0 ? -d : d));
    return static_cast<int>(q * d);
}

// by must be greater than 1: with 1 every value is a multiple, and the loop that looks for a
// refused one would not end. The accepted value is rounded towards zero, so it stays within int:
// -7 / 3 * 3 is -6.
void divisible(Maker& m, int by)
{
    checked(
        m,
        [&] {
            int v = m.any();
            while (v % by == 0)
                v = m.any();
            return v;
        },
        [&] { return m.any() / by * by; });
}

// d is the divisor already written to the text, and must not be 0 or INT_MIN. What follows it is
// up to four values that d does not divide, then one that it does.
void multiples(Maker& m, int d)
{
    const int ad = d < 0 ? -d : d;
    auto refused = [&] {
        int v = m.any();
        while (v % d == 0 && ad > 1)
            v = m.any();
        return v;
    };
    // Everything is a multiple of 1 and -1, so there is nothing to refuse and one number suffices.
    // For -1 the smallest integer is left out: its quotient does not fit an int, and
    // divread_konzol has that input as a row of its own.
    if (ad > 1)
        checked(m, refused, [&] { return multiple_of(m, d); });
    else
        m.number(d == -1 ? m.between(INT_MIN + 1, INT_MAX) : m.any());
}

void make_evenread(Maker& m)
{
    divisible(m, 2);
}

void make_tripleread(Maker& m)
{
    divisible(m, 3);
}

void make_posdivread(Maker& m)
{
    int d = 0;
    // The refused divisors are 0 or negative. The accepted one is stored in d as it is written, so
    // multiples must come after this call.
    checked(
        m, [&] { return m.one_in(3) ? 0 : -m.positive(); }, [&] { return d = m.positive(); });
    multiples(m, d);
}

void make_divread(Maker& m)
{
    // Either sign, but not 0: what a zero divisor does is a matter for divread_konzol.
    const int d = m.one_in(2) ? m.positive() : -m.positive();
    m.number(d);
    multiples(m, d);
}

void make_backlist(Maker& m)
{
    const int count = m.count();
    m.number(count);
    for (int i = 0; i < count; i++)
        m.number(m.any());
}

void make_bargain(Maker& m)
{
    // The price comes first, and its refused values are 0 and below; the percentage follows with
    // its own refused values, on both sides of 0 to 100.
    checked(
        m, [&] { return m.one_in(3) ? 0 : -m.positive(); }, [&] { return m.positive(); });
    checked(
        m, [&] { return m.one_in(2) ? m.between(101, INT_MAX) : m.between(INT_MIN, -1); },
        [&] { return m.between(0, 100); });
}

void make_yearday(Maker& m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A value below low or above high, with even chances. low - 1 and high + 1 must fit an int, as
    // they do for the years, months and days passed here.
    auto outside = [&](int low, int high) {
        return m.one_in(2) ? m.between(INT_MIN, low - 1) : m.between(high + 1, INT_MAX);
    };
    checked(
        m, [&] { return outside(1900, 2009); }, [&] { return m.between(1900, 2009); });
    int month = 0;
    // Half of the refused months are the near misses -1 and 0, which a draw over the whole int
    // range would hardly meet.
    checked(
        m, [&] { return m.one_in(2) ? m.between(-1, 0) : outside(1, 12); },
        [&] { return month = m.between(1, 12); });
    // month has its value only once the call above has written the accepted month; before that it
    // is 0, and the index would be -1.
    const int last = days[month - 1];
    // Half of the refused days are the first one past the month's end: 31 for April, 29 for
    // February.
    checked(
        m, [&] { return m.one_in(2) ? last + 1 : outside(1, last); },
        [&] { return m.between(1, last); });
}

void make_charhits(Maker& m)
{
    const int count = m.count();
    m.number(count);
    for (int i = 0; i < count; i++)
        m.word(m.between(1, 10));
    // The character to search for is a word of length one, so it too may be NUL or a byte above
    // 127, but not whitespace.
    m.word(1);
}

void make_wordlines(Maker& m)
{
    // Blanks stand in twice, to be drawn twice as often as any other character. There is no line
    // end among them, so the text stays one line. NUL is one of the choices, and the index stops
    // at sizeof letters - 2 to pass over the literal's own closing NUL.
    static const char letters[] = "ab  c\t.-xyz\0\r\xc3";
    for (int i = m.one_in(20) ? m.between(100, 2000) : m.between(0, 40); i > 0; i--)
        m.append(std::string(1, letters[m.between(0, sizeof letters - 2)]));
    // One case in five has no line end. Together with a length of 0 that gives an entirely empty
    // input.
    if (!m.one_in(5))
        m.append("\n");
}

// An empty konzol span is allowed, as wordlines has: suite then adds nothing for it.
struct Program
{
    std::string_view name;
    std::span<const Entry> exercise;
    std::span<const Entry> konzol; // this project's answers to what the exercise leaves open
    void (*make)(Maker&);
};

// wordlines leaves nothing open: a line ends at its newline or at the end of input.
constexpr Program programs[] = {
    {"evenread", evenread_cases, evenread_konzol, make_evenread},
    {"tripleread", tripleread_cases, tripleread_konzol, make_tripleread},
    {"posdivread", posdivread_cases, posdivread_konzol, make_posdivread},
    {"divread", divread_cases, divread_konzol, make_divread},
    {"backlist", backlist_cases, backlist_konzol, make_backlist},
    {"bargain", bargain_cases, bargain_konzol, make_bargain},
    {"yearday", yearday_cases, yearday_konzol, make_yearday},
    {"charhits", charhits_cases, charhits_konzol, make_charhits},
    {"wordlines", wordlines_cases, {}, make_wordlines},
};

constexpr bool names_every_dialogue()
{
    // The sizes are compared first, so that the loop below cannot index past the end of the
    // shorter list.
    if (std::size(programs) != std::size(dialogues::all))
        return false;
    for (std::size_t i = 0; i < std::size(programs); i++) {
        if (programs[i].name != dialogues::all[i].name)
            return false;
    }
    return true;
}
static_assert(names_every_dialogue(), "every program has its cases, in the list's order");

// The reference is to an element of the static table, so it stays valid for the whole run. An
// unknown name throws, and neither suite nor generated returns an empty list for it.
const Program& program_named(std::string_view name)
{
    for (const Program& p : programs) {
        if (p.name == name)
            return p;
    }
    throw std::invalid_argument("no cases for a program named " + std::string(name));
}

} // namespace

// The result holds views, not copies: the characters behind text must outlive it.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (Lines each(text); each.more();)
        lines.push_back(each.next());
    return lines;
}

std::vector<Case> suite(std::string_view program, bool konzol)
{
    const Program& p = program_named(program);
    std::vector<Case> cases;
    for (const Entry& e : p.exercise)
        cases.push_back({e.name, e.made ? e.made() : std::string(e.input), false});
    if (konzol) {
        // These follow the exercise's cases, and are told apart by the prefix in the name and by
        // the true in the last place.
        for (const Entry& e : p.konzol)
            cases.push_back({std::string("konzol: ") + e.name, std::string(e.input), true});
    }
    return cases;
}

std::vector<Case> generated(std::string_view program, int count, std::uint64_t seed)
{
    const Program& p = program_named(program);
    std::vector<Case> cases;
    // Yields the seeds of the second and later cases. Since a case's name shows its own seed,
    // calling generated with that seed and a count of 1 makes the same case again, wherever it
    // stood in the run.
    std::mt19937_64 seeds(seed);
    for (int i = 0; i < count; i++) {
        // The first case's seed is the one given, so that it makes that case again.
        const std::uint64_t own = i == 0 ? seed : seeds();
        // A new Maker for each case, so that no case depends on how many draws the ones before it
        // took.
        Maker m(own);
        p.make(m);
        cases.push_back({"random, seed " + std::to_string(own), m.text(), false});
    }
    return cases;
}

} // namespace check
