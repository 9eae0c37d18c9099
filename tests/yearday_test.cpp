// yearday, run end to end.
#include "harness.hpp"

#include <string>

using harness::Failing;
using harness::Passing;

namespace {

const std::string intro =
    "ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy megadott nap "
    "hanyadik napja az evnek\n";
// The question comes from main and the range line from bekerdezes, but they always follow each
// other, so the tests treat them as one text.
const std::string ask_year = "kerem adja meg az adott evet\n{1900-2009}-ig\n";
const std::string ask_month = "kerem adja meg a honap sorszamat\n{1-12}-ig\n";
// The upper bound is the length of the month just accepted, so the caller must pass the one that
// fits the month in its input.
std::string ask_day(int last)
{
    return "kerem adja meg a nap sorszamat\n{1-" + std::to_string(last) + "}-ig\n";
}
// One of these is expected for each refused value. The question itself is not repeated, only the
// range, so a refusal is never followed by a second ask_year, ask_month or ask_day.
std::string refused(int x, int y)
{
    return "hibas adat\nbeirhato ertekek:{" + std::to_string(x) + "-" + std::to_string(y) +
           "}-ig\n";
}
// This includes the closing line, so it has to be the last part of an expected output.
std::string result(int day, int year)
{
    return "az igy kapott nap " + std::to_string(day) + ". napja " + std::to_string(year) +
           "-nek\nHello world!\n";
}
// The newline after the day lets a caller append a further value, as the test of one day too many
// does.
std::string date(int year, int month, int day)
{
    return std::to_string(year) + "\n" + std::to_string(month) + "\n" + std::to_string(day) + "\n";
}

TEST(Yearday, FirstAndLastDayOfEveryMonth)
{
    const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Each entry is one more than the sum of the lengths before it: March is 31 + 28 + 1 = 60. The
    // values are written out so that the check does not repeat the summing loop of the program.
    const int first[] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    for (int month = 1; month <= 12; ++month) {
        const int last = length[month - 1];
        const std::string before = intro + ask_year + ask_month + ask_day(last);
        harness::expect_dialogue("yearday", {"first day", date(1999, month, 1),
                                             before + result(first[month - 1], 1999)});
        // The first day counts too, hence the - 1: February ends on 32 + 28 - 1 = 59 and December
        // on 335 + 31 - 1 = 365.
        harness::expect_dialogue("yearday", {"last day", date(1999, month, last),
                                             before + result(first[month - 1] + last - 1, 1999)});
        // The 1 sent after the refused day answers the same question, which shows that a refusal
        // keeps the year and month already given. For February, 29 is refused with the range 1-28
        // and the 1 then gives day 32.
        harness::expect_dialogue("yearday",
                                 {"one past the last day", date(1999, month, last + 1) + "1\n",
                                  before + refused(1, last) + result(first[month - 1], 1999)});
    }
}

TEST(Yearday, RangesAndRefusals)
{
    // This fits only months of 31 days; the cases for February and April spell out their own
    // prompts.
    const std::string upto_day = intro + ask_year + ask_month + ask_day(31);
    // Leap years count as common ones throughout: 1 March 2008 is 31 + 28 + 1 = 60, and 30 April
    // 2008 is 90 + 30 = 120. Values may share a line or be spread over several, because only
    // blanks and line ends separate them.
    const Passing cases[] = {
        {"the worked result line", date(2008, 3, 1),
         intro + ask_year + ask_month + ask_day(31) + result(60, 2008)},
        {"year 1900 is accepted", date(1900, 1, 1), upto_day + result(1, 1900)},
        {"year 2009 is accepted", date(2009, 12, 31), upto_day + result(365, 2009)},
        {"years 1899 and 2010 are refused", "1899\n2010\n2000 1 1\n",
         intro + ask_year + refused(1900, 2009) + refused(1900, 2009) + ask_month + ask_day(31) +
             result(1, 2000)},
        {"months 0, 13 and -1 are refused", "2000\n0 13 -1\n1\n1\n",
         intro + ask_year + ask_month + refused(1, 12) + refused(1, 12) + refused(1, 12) +
             ask_day(31) + result(1, 2000)},
        {"day 0 is refused", "2000 1 0 1\n", upto_day + refused(1, 31) + result(1, 2000)},
        {"29 February is refused in a leap year too", "2000 2 29 28\n",
         intro + ask_year + ask_month + ask_day(28) + refused(1, 28) + result(59, 2000)},
        {"31 April is refused", "2008 4 31 30\n",
         intro + ask_year + ask_month + ask_day(30) + refused(1, 30) + result(120, 2008)},
        {"three refusals in a row", "1 2 3 1950 1 1\n",
         intro + ask_year + refused(1900, 2009) + refused(1900, 2009) + refused(1900, 2009) +
             ask_month + ask_day(31) + result(1, 1950)},
        {"blanks and empty lines before a number", "\n\n  1980\n\t5\n\n 1\n",
         upto_day + result(121, 1980)},
        {"a line end ends a number", "19\n99\n1999 1 1\n",
         intro + ask_year + refused(1900, 2009) + refused(1900, 2009) + ask_month + ask_day(31) +
             result(1, 1999)},
        {"input after the day is never read", "2000 1 1 junk\n", upto_day + result(1, 2000)},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("yearday", d);
}

TEST(Yearday, UnreadableValuesAreRefusedLikeOutOfRange)
{
    const std::string upto_day = intro + ask_year + ask_month + ask_day(31);
    // Each unreadable value costs exactly one refusal and is used up by it, so the next value is
    // read afresh. In the first case the year stops at the point, .5 is refused as the month, and
    // then 3 and 1 give day 60.
    const Passing cases[] = {
        {"2008.5: 2008 is the year, .5 a refused month", "2008.5 3 1\n",
         intro + ask_year + ask_month + refused(1, 12) + ask_day(31) + result(60, 2008)},
        {"letters as the year", "ezer 2000 1 1\n",
         intro + ask_year + refused(1900, 2009) + ask_month + ask_day(31) + result(1, 2000)},
        {"an overflowing day", "2000 1 99999999999 1\n",
         upto_day + refused(1, 31) + result(1, 2000)},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("yearday", d);
}

TEST(Yearday, EndOfInputIsAnError)
{
    // The output stops at the last prompt or refusal, with no result after it. The 1800 has no
    // line end and is still read and refused before the end is noticed.
    const Failing cases[] = {
        {"nothing at all", "", intro + ask_year},
        {"end after a refused year", "1800", intro + ask_year + refused(1900, 2009)},
        {"end before the day", "2000 2\n", intro + ask_year + ask_month + ask_day(28)},
    };
    for (const auto& f : cases)
        harness::expect_failure("yearday", f);
}

TEST(Yearday, StepByStepEachPromptAndRangeArrivesBeforeTheNextValue)
{
    // Each value is sent only after the text before it has been seen, so a prompt held back in a
    // buffer until more input came would fail here, though the tests that supply all input at once
    // would pass.
    harness::Session s("yearday");
    EXPECT_TRUE(s.shows(intro + ask_year));
    s.send("2010\n");
    EXPECT_TRUE(s.shows(refused(1900, 2009)));
    s.send("2001\n");
    EXPECT_TRUE(s.shows(ask_month));
    s.send("11\n");
    EXPECT_TRUE(s.shows(ask_day(30)));
    s.send("31\n");
    EXPECT_TRUE(s.shows(refused(1, 30)));
    s.send("30\n");
    const auto r = s.finish();
    // Only the result is left at this point, as the earlier text was already taken by the calls to
    // shows. November starts at day 305, so its 30th is 305 + 29 = 334.
    EXPECT_EQ(r.out, result(334, 2001));
    EXPECT_EQ(r.status, 0);
}

} // namespace
