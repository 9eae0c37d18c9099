// evenread, tripleread, posdivread and divread, run end to end.
#include "harness.hpp"

#include <string>

using harness::Failing;
using harness::Passing;

namespace {

// The expected output adds this once per rejected value, in input order, so a missing, extra or
// misplaced complaint changes the text.
const std::string& odd = harness::not_even;
// The value is passed as the text the program should print, not as it was typed: input +006 is
// expected back as even("6").
std::string even(const std::string& v)
{
    return "A bekerdezett paros szam: " + v + "\n";
}

// Each row gives a title, the whole input and the exact output up to the accepted value. The rows
// cover two things at once: which numbers count as even, and how the input is cut into tokens.
TEST(Evenread, AcceptsTheFirstEvenValue)
{
    // The negative odd values matter because -1 % 2 is -1 in C++, so a check for a remainder of 1
    // would let -1 and -3 through. A number ends at the first byte that cannot continue it: in
    // "7abc 6" the 7 is rejected, then abc is a second rejected token, then 6 is accepted. A
    // number out of range is dropped whole, with one complaint. The row with NUL passes its
    // length, 6, because a string built from the bare literal would stop at the NUL.
    const Passing cases[] = {
        {"0 is accepted at once", "0\n", even("0")},
        {"a negative even value", "-4\n", even("-4")},
        {"odd values of both signs, one complaint each", "1\n7\n-1\n-3\n2\n",
         odd + odd + odd + odd + even("2")},
        {"the smallest value is even, the largest odd", "2147483647\n-2147483648\n",
         odd + even("-2147483648")},
        {"several values on one line", "3 -5 8\n", odd + odd + even("8")},
        {"input after the accepted value is never read", "8 9\n", even("8")},
        {"empty lines, blanks and tabs before a value", "\n\n  \t 6\n", even("6")},
        {"a sign and leading zeros", "+006\n", even("6")},
        {"010 is ten, not octal", "010\n", even("10")},
        {"-0 is 0", "-0\n", even("0")},
        {"a value followed by letters or a point", "12abc\n", even("12")},
        {"4.5 is read as 4", "4.5\n", even("4")},
        {"7 then 4 on the next line", "7\n4\n", odd + even("4")},
        {"no newline after the last value", "5 4", odd + even("4")},
        {"letters after an odd value are a rejected value too", "7abc 6", odd + odd + even("6")},
        {"a number outside the range is rejected once", "2147483648 4\n", odd + even("4")},
        {"a sign without digits is rejected", "- +\n-2\n", odd + odd + even("-2")},
        {"hundreds of digits are one rejected value", std::string(400, '7') + " 2\n",
         odd + even("2")},
        {"bytes above 127 and NUL are rejected values", std::string("\xc3\xa9 \0 2", 6),
         odd + odd + even("2")},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("evenread", d);
}

TEST(Evenread, EndOfInputIsAnError)
{
    // Running out of input adds no complaint of its own: "1 3" gives two, one for each value read.
    // Letters that end the input with no whitespace after them still count as a rejected value
    // before the end is met.
    const Failing cases[] = {
        {"nothing at all", "", ""},
        {"only whitespace", " \n\t\n", ""},
        {"only odd values", "1 3\n", odd + odd},
        {"only letters", "abc", odd},
    };
    for (const auto& f : cases)
        harness::expect_failure("evenread", f);
}

// The line ends are part of these texts, so expected output is made by joining them with nothing
// between.
const std::string not_triple = "Ez a progi csak harommal oszthato szamokat enged beolvasni\n";
std::string triple(const std::string& v)
{
    return "A bekerdezett harommal oszthato szam: " + v + "\n";
}

TEST(Tripleread, AcceptsTheFirstMultipleOfThree)
{
    // In C++ the remainder takes the sign of the number, so rejected values can leave 1, 2, -1 or
    // -2, and only a comparison with 0 covers them all. At the range ends, 2147483647 leaves 1 and
    // -2147483648 leaves -2, while 2147483646 leaves 0.
    const Passing cases[] = {
        {"0 is accepted at once", "0\n", triple("0")},
        {"3 is a multiple", "3\n", triple("3")},
        {"9 is a multiple", "9\n", triple("9")},
        {"-3 is a multiple", "-3\n", triple("-3")},
        {"-6 is a multiple", "-6\n", triple("-6")},
        {"remainders 1, 2, -1, -2 are rejected", "1 2 4 -1 -2 -4 9\n",
         not_triple + not_triple + not_triple + not_triple + not_triple + not_triple + triple("9")},
        {"the range ends are rejected, their neighbours accepted",
         "2147483647 -2147483648 2147483646\n", not_triple + not_triple + triple("2147483646")},
        {"-2147483646 is a multiple", "-2147483646\n", triple("-2147483646")},
        {"several values on one line", "4 -5 6\n", not_triple + not_triple + triple("6")},
        {"input after the accepted value is never read", "9 10\n", triple("9")},
        {"+12 is twelve", "+12\n", triple("12")},
        {"012 is twelve", "012\n", triple("12")},
        {"6.5 is read as 6", "6.5\n", triple("6")},
        {"12abc is read as 12", "12abc\n", triple("12")},
        {"letters are a rejected value", "x 3\n", not_triple + triple("3")},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("tripleread", d);
    harness::expect_failure("tripleread", {"end of input after a rejected value", "1", not_triple});
}

// The divisor and the number have separate complaints, so the expected text also shows which of
// the two the program was reading when it rejected a token.
const std::string not_positive = "Pozitiv szamot adj meg az osztonak\n";
const std::string not_multiple = "Ez a progi csak n-el oszthato szamokat enged beolvasni\n";
std::string multiple(const std::string& v)
{
    return "A bekerdezett n-el oszthato szam: " + v + "\n";
}

TEST(Posdivread, TakesAPositiveDivisorThenAMultiple)
{
    // No prompt is expected here, only complaints and the result. In "0 5 12 15" the 0 is refused
    // as a divisor, 5 is taken, 12 leaves 2 and is refused, and 15 is accepted. With the divisor
    // 2147483647, the number 2147483646 leaves itself and -2147483648 leaves -1, so both are
    // refused. An overflowing divisor is dropped and the next token takes its place: of
    // "99999999999 3 3" the first 3 is the divisor and the second the number.
    const Passing cases[] = {
        {"0 and -5 are rejected as divisors", "0\n-5\n1\n7\n",
         not_positive + not_positive + multiple("7")},
        {"with divisor 1 anything is accepted", "1 -2147483647\n", multiple("-2147483647")},
        {"0 is a multiple of every divisor", "2147483647 0\n", multiple("0")},
        {"remainders 2 and -2 are rejected", "5 7 -7 10\n",
         not_multiple + not_multiple + multiple("10")},
        {"-10 is a multiple of 5", "5 -10\n", multiple("-10")},
        {"with the largest divisor", "2147483647 2147483646 -2147483648 -2147483647\n",
         not_multiple + not_multiple + multiple("-2147483647")},
        {"with divisor 2, the smallest value", "2 -2147483648\n", multiple("-2147483648")},
        {"all on one line", "0 5 12 15\n", not_positive + not_multiple + multiple("15")},
        {"input after the accepted number is never read", "3 9 4\n", multiple("9")},
        {"+012 is twelve", "+012 24\n", multiple("24")},
        {"15abc is read as 15", "5 15abc\n", multiple("15")},
        {"letters as the divisor are a rejected divisor", "abc 2 4\n",
         not_positive + multiple("4")},
        {"letters as the number are a rejected number", "2 x 4\n", not_multiple + multiple("4")},
        {"an overflowing divisor is rejected", "99999999999 3 3\n", not_positive + multiple("3")},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("posdivread", d);
    // One row for each stage at which input can run out. In "4 5" the 4 is taken silently as the
    // divisor, and the 5, which leaves 1, gets the only complaint.
    const Failing failures[] = {
        {"end of input before the divisor", "-1", not_positive},
        {"end of input before the number", "4 5", not_multiple},
    };
    for (const auto& f : failures)
        harness::expect_failure("posdivread", f);
}

// Expected before each attempt to read a divisor, so an unreadable divisor shows up as a repeated
// prompt and not as a complaint.
const std::string ask = "Add meg az osztot: \n";
const std::string not_divisible = "Ez a szam az osztoval kell hogy oszthato legyen\n";
std::string divisible(const std::string& v)
{
    return "A bekerdezett modulussal oszthato szam: " + v + "\n";
}

TEST(Divread, AsksForAnyDivisorThenAMultiple)
{
    // Two kinds of pair here are undefined for the built-in % operator: any number with 0, and
    // -2147483648 with -1, whose quotient does not fit an int. The rows fix the results wanted:
    // with 0 the remainder is the number itself, so 5 and -1 are refused and 0 is accepted; with
    // -1 it is 0. The sign of the divisor makes no difference to what is accepted.
    const Passing cases[] = {
        {"with 4: 6 and -6 rejected, 8 accepted", "4\n6\n-6\n8\n",
         ask + not_divisible + not_divisible + divisible("8")},
        {"with -4: the same numbers as with 4", "-4\n6\n-8\n",
         ask + not_divisible + divisible("-8")},
        {"0 is a multiple of 4", "4 0\n", ask + divisible("0")},
        {"with 1 the first number is accepted", "1\n-2147483648\n", ask + divisible("-2147483648")},
        {"-1 with the smallest value: the remainder is 0", "-1 -2147483648\n",
         ask + divisible("-2147483648")},
        {"-1 with any number", "-1 7\n", ask + divisible("7")},
        {"with the largest divisor", "2147483647 1 -2147483647\n",
         ask + not_divisible + divisible("-2147483647")},
        {"with the smallest divisor", "-2147483648 2147483647 -2147483648\n",
         ask + not_divisible + divisible("-2147483648")},
        {"0 as the divisor accepts only 0", "0 5 -1 0\n",
         ask + not_divisible + not_divisible + divisible("0")},
        {"all on one line", "3 4 5 6\n", ask + not_divisible + not_divisible + divisible("6")},
        {"input after the accepted number is never read", "3 9 4\n", ask + divisible("9")},
        {"+010 is ten", "+010 20\n", ask + divisible("20")},
        {"12abc is read as 12", "4 12abc\n", ask + divisible("12")},
        {"an unreadable divisor is asked for again", "abc 4 8\n", ask + ask + divisible("8")},
        {"an overflowing divisor is asked for again", "-2147483649 3 3\n",
         ask + ask + divisible("3")},
        {"letters as the number are a rejected number", "2 two 2\n",
         ask + not_divisible + divisible("2")},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("divread", d);
    // The prompt comes before the read, so it is expected even on empty input. "x y" gives three:
    // one before x, one before y and one before the read that meets the end.
    const Failing failures[] = {
        {"end of input before the divisor", "", ask},
        {"end of input after unreadable divisors", "x y", ask + ask + ask},
        {"end of input before the number", "3\n", ask},
        {"end of input after rejected numbers", "3 1 2", ask + not_divisible + not_divisible},
    };
    for (const auto& f : failures)
        harness::expect_failure("divread", f);
}

// Each value is sent after the answer to the one before has been seen, where there is an answer.
// Programs that kept their output back until the input ended could pass the tables above but not
// this.
TEST(CheckedEntryStepByStep, EachAnswerArrivesBeforeTheNextValue)
{
    harness::Session even_session("evenread");
    even_session.send("7\n");
    EXPECT_TRUE(even_session.shows(odd));
    even_session.send("3 5\n");
    // Expects the two new complaints only; the one matched above is not repeated.
    EXPECT_TRUE(even_session.shows(odd + odd));
    even_session.send("10\n");
    auto r = even_session.finish();
    // What shows has already matched is not part of r.out, so just the final line is left to
    // compare.
    EXPECT_EQ(r.out, even("10"));
    EXPECT_EQ(r.status, 0);

    harness::Session div_session("divread");
    // Nothing has been sent yet: the prompt has to be out before the program waits for its first
    // value.
    EXPECT_TRUE(div_session.shows(ask));
    div_session.send("x\n");
    EXPECT_TRUE(div_session.shows(ask));
    // An accepted divisor is answered by nothing, so there is no output to wait for before the 6,
    // which leaves 2 and is refused.
    div_session.send("4\n");
    div_session.send("6\n");
    EXPECT_TRUE(div_session.shows(not_divisible));
    div_session.send("8\n");
    r = div_session.finish();
    EXPECT_EQ(r.out, divisible("8"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
