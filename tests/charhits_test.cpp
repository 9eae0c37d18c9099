// charhits, run end to end.
#include "harness.hpp"

#include <string>

using harness::Failing;
using harness::Passing;

namespace {

const std::string& count = harness::count_prompt;
const std::string& ask_char = harness::character_prompt;

// Both ends are included: prompts(1, 3) is the run for three words, and prompts(2, 2) the second
// prompt alone.
const auto prompts = harness::element_prompts;

TEST(Charhits, CountsTheWordsThatContainTheCharacter)
{
    const std::string three = count + prompts(1, 3) + ask_char;
    const Passing cases[] = {
        {"the worked example", "3\napple\npear\nplum\np\n", three + "3"},
        {"a occurs in two of them", "3 apple pear plum a", three + "2"},
        {"letter case counts", "3 apple pear plum A", three + "0"},
        {"count 0: the character is still read", "0\nx\n", count + ask_char + "0"},
        {"a word with the character several times counts once", "2 banana kiwi a",
         count + prompts(1, 2) + ask_char + "1"},
        {"two equal words count twice", "2 pear pear r", count + prompts(1, 2) + ask_char + "2"},
        {"words typed after the count on its line", "2 ab cd\nc\n",
         count + prompts(1, 2) + ask_char + "1"},
        {"surplus words supply the character", "1 apple pear\n",
         count + prompts(1, 1) + ask_char + "1"},
        {"only the first of several characters is used", "1 xyz\nzzz\n",
         count + prompts(1, 1) + ask_char + "1"},
        {"whitespace is never the character", "1 a b\n \t\n\r\n b\n",
         count + prompts(1, 1) + ask_char + "0"},
        {"the character may be a digit or a sign", "2 a-1 b2 -",
         count + prompts(1, 2) + ask_char + "1"},
        {"bytes above 127 are compared as bytes", "2 \xc3\xa1rv\xc3\xadz alma \xc3",
         count + prompts(1, 2) + ask_char + "1"},
        {"prompts count from 1 to 12", "12 a b c d e f g h i j k l\nl\n",
         count + prompts(1, 12) + ask_char + "1"},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("charhits", d);
}

TEST(Charhits, UnreadableAndNegativeCountsAreAskedForAgain)
{
    const Passing cases[] = {
        {"letters as the count", "harom 1 a a\n", count + count + prompts(1, 1) + ask_char + "1"},
        {"a negative count", "-3 1 a a\n", count + count + prompts(1, 1) + ask_char + "1"},
        {"a count out of range", "99999999999 0 q\n", count + count + ask_char + "0"},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("charhits", d);
}

TEST(Charhits, EndOfInputIsAnError)
{
    const Failing cases[] = {
        {"nothing at all", "", count},
        {"end before the character", "1 apple\n", count + prompts(1, 1) + ask_char},
        {"end among the words: the rest of the prompts still come", "4 apple pear",
         count + prompts(1, 4) + ask_char},
        {"end after a count of 0", "0", count + ask_char},
    };
    for (const auto& f : cases)
        harness::expect_failure("charhits", f);
}

TEST(Charhits, MemoryFollowsTheWordsGivenNotTheCountTold)
{
    const auto r = harness::run("charhits", "1000000 apple pear plum");
    // Three words against a count of a million: every prompt is still due, then the character
    // prompt, and only then the error.
    EXPECT_EQ(r.out, count + prompts(1, 1000000) + ask_char);
    EXPECT_EQ(r.err, harness::no_input);
    EXPECT_EQ(r.status, 1);
    if (!harness::lacks(harness::Capability::peak_memory)) {
        // The peak is in KiB, so the limit is 64 MiB.
        EXPECT_LT(r.peak_kib, 64 * 1024);
    }
}

TEST(Charhits, StepByStepTheCountArrivesAtTheEndWithoutANewline)
{
    harness::Session s("charhits");
    EXPECT_TRUE(s.shows(count));
    s.send("2\n");
    // Only the first prompt is due here; the second may be waited for only after a word has been
    // sent.
    EXPECT_TRUE(s.shows(prompts(1, 1)));
    s.send("apple\n");
    EXPECT_TRUE(s.shows(prompts(2, 2)));
    s.send("kiwi\n");
    EXPECT_TRUE(s.shows(ask_char));
    s.send("i\n");
    // Only kiwi contains i. The 1 has to show though no newline follows it, and finish() then
    // finds nothing left over.
    EXPECT_TRUE(s.shows("1"));
    const auto r = s.finish();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
