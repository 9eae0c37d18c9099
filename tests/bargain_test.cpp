// bargain, run end to end.
#include "harness.hpp"

#include <string>

using harness::Failing;
using harness::Passing;

namespace {

// The only text expected on standard output; the other outcome is no output at all.
const std::string worth = "megeri\n";

TEST(Bargain, SaysMegeriAboveFiftyPercentOnly)
{
    const Passing cases[] = {
        {"the worked example", "0\n-3\n250\n150\n-1\n75\n", worth},
        {"price 0 is dropped: 60 is the price, 40 the percentage", "0 60 40\n", ""},
        {"price 1 is accepted", "1 51\n", worth},
        {"the largest price", "2147483647 100\n", worth},
        {"50 percent writes nothing at all", "10 50\n", ""},
        {"0 percent writes nothing", "10 0\n", ""},
        {"-1 and 101 are dropped as percentages", "10 -1 101 0\n", ""},
        {"101 dropped, then 100", "10 101 100\n", worth},
        {"60 then 30: price 60, percentage 30", "60\n30\n", ""},
        {"30 then 60: price 30, percentage 60", "30\n60\n", worth},
        {"a value dropped as a price is not offered as a percentage", "-75 10 20\n", ""},
        {"both on one line, blanks and empty lines before", "\n  \t7 \n\n 99", worth},
        {"values after the percentage are not read", "5 75 x y\n", worth},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("bargain", d);
}

TEST(Bargain, UnreadableValuesAreDroppedSilently)
{
    const Passing cases[] = {
        {"letters as the price", "abc 5 60\n", worth},
        {"a price out of range", "2147483648 5 60\n", worth},
        {"letters and a lone sign as the percentage", "5 sok - 60\n", worth},
        {"a percentage followed by letters", "5 60%\n", worth},
        {"a point after the price is a dropped value", "5.5 40\n", ""},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("bargain", d);
}

TEST(Bargain, EndOfInputBeforeThePercentageIsAnError)
{
    const Failing cases[] = {
        {"nothing at all", "", ""},
        {"only prices that are dropped", "0 -1 x", ""},
        {"a price and no percentage", "5\n", ""},
        {"a price and only dropped percentages", "5 101 -1 abc", ""},
    };
    for (const auto& f : cases)
        harness::expect_failure("bargain", f);
}

} // namespace
