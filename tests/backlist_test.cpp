// backlist, run end to end.
#include "harness.hpp"

#include <string>

using harness::Failing;
using harness::Passing;

namespace {

const std::string& count = harness::count_prompt;
const std::string& hello = harness::hello;

// Called with the first and last element number: prompts(2, 2) is the second element's prompt
// alone.
const auto prompts = harness::element_prompts;

TEST(Backlist, ListsFromTheLastElementToTheFirst)
{
    const Passing cases[] = {
        {"the worked example", "3\n10\n20\n30\n",
         count + prompts(1, 3) + "3. elem: 30\n2. elem: 20\n1. elem: 10\n" + hello},
        {"count 0: no prompt, no listing", "0\n", count + hello},
        {"count 1", "1\n42\n", count + prompts(1, 1) + "1. elem: 42\n" + hello},
        {"count 2 with 5 and -5", "2\n5\n-5\n",
         count + prompts(1, 2) + "2. elem: -5\n1. elem: 5\n" + hello},
        {"the range ends are listed unchanged", "2 -2147483648 2147483647",
         count + prompts(1, 2) + "2. elem: 2147483647\n1. elem: -2147483648\n" + hello},
        {"the same value twice, each under its own number", "2 7 7\n",
         count + prompts(1, 2) + "2. elem: 7\n1. elem: 7\n" + hello},
        {"everything typed ahead on one line", "3 10 20 30\n",
         count + prompts(1, 3) + "3. elem: 30\n2. elem: 20\n1. elem: 10\n" + hello},
        {"blank lines, blanks and tabs before a number", "\n 2\n\n\t1\n \t 2\n",
         count + prompts(1, 2) + "2. elem: 2\n1. elem: 1\n" + hello},
        {"input after the last element is never read", "1 5 6 x\n",
         count + prompts(1, 1) + "1. elem: 5\n" + hello},
        {"prompts and listing count past 9", "12 1 2 3 4 5 6 7 8 9 10 11 12\n",
         count + prompts(1, 12) + "12. elem: 12\n11. elem: 11\n10. elem: 10\n9. elem: 9\n" +
             "8. elem: 8\n7. elem: 7\n6. elem: 6\n5. elem: 5\n4. elem: 4\n3. elem: 3\n" +
             "2. elem: 2\n1. elem: 1\n" + hello},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("backlist", d);
}

TEST(Backlist, UnreadableAndNegativeCountsAreAskedForAgain)
{
    const Passing cases[] = {
        {"letters as the count", "abc 1 9\n",
         count + count + prompts(1, 1) + "1. elem: 9\n" + hello},
        {"a negative count", "-1 -2147483648 0\n", count + count + count + hello},
        {"a count out of range", "2147483648 0\n", count + count + hello},
        {"an unreadable element is asked for again under the same number", "2 1 x 99999999999 2\n",
         count + prompts(1, 2) + prompts(2, 2) + prompts(2, 2) + "2. elem: 2\n1. elem: 1\n" +
             hello},
        {"a value followed by letters, the letters are a bad next element", "2 5abc 6\n",
         count + prompts(1, 2) + prompts(2, 2) + "2. elem: 6\n1. elem: 5\n" + hello},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("backlist", d);
}

TEST(Backlist, EndOfInputBeforeTheListingIsAnError)
{
    const Failing cases[] = {
        {"nothing at all", "", count},
        {"end after an unreadable count", "many", count + count},
        {"end among the elements: nothing is listed", "3 1 2\n", count + prompts(1, 3)},
    };
    for (const auto& f : cases)
        harness::expect_failure("backlist", f);
}

TEST(Backlist, MemoryFollowsTheValuesGivenNotTheCountTold)
{
    // Room for two billion ints taken up front would be about 8 GB. Only three values come, so the
    // fourth prompt is the last output, and the peak must stay under 64 MiB where it can be
    // measured.
    const auto r = harness::run("backlist", "2000000000 1 2 3\n");
    EXPECT_EQ(r.out, count + prompts(1, 4));
    EXPECT_EQ(r.err, harness::no_input);
    EXPECT_EQ(r.status, 1);
    if (!harness::lacks(harness::Capability::peak_memory)) {
        EXPECT_LT(r.peak_kib, 64 * 1024);
    }
}

TEST(Backlist, StepByStepEachPromptArrivesBeforeTheNextValue)
{
    // Nothing is sent until the prompt before it has shown, so a program that holds its prompts
    // back until it ends fails here, though it could pass the typed-ahead rows.
    harness::Session s("backlist");
    EXPECT_TRUE(s.shows(count));
    s.send("2\n");
    EXPECT_TRUE(s.shows(prompts(1, 1)));
    s.send("x\n");
    EXPECT_TRUE(s.shows(prompts(1, 1)));
    s.send("-7\n");
    EXPECT_TRUE(s.shows(prompts(2, 2)));
    s.send("8\n");
    const auto r = s.finish();
    // The prompts matched by shows are already used up, which leaves only the listing and the
    // closing text.
    EXPECT_EQ(r.out, "2. elem: 8\n1. elem: -7\n" + hello);
    EXPECT_EQ(r.status, 0);
}

} // namespace
