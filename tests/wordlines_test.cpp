// wordlines, run end to end.
#include "harness.hpp"

#include <string>

using harness::Passing;

namespace {

const std::string ask = "szo: \n";
const std::string& hello = harness::hello;

TEST(Wordlines, CutsTheLineAfterEachBlank)
{
    // A line with n blanks gives n + 1 pieces, the last one empty if the line ends with a blank;
    // an empty line is the exception and gives none. The case with a NUL passes its lengths, 5 and
    // 6 bytes, because a string built from the bare literal would stop at the NUL.
    const Passing cases[] = {
        {"the worked example", "one two\n", ask + "one \ntwo\n" + hello},
        {"an empty line", "\n", ask + hello},
        {"one word", "apple\n", ask + "apple\n" + hello},
        {"three words", "one two three\n", ask + "one \ntwo \nthree\n" + hello},
        {"a blank at the end gives an empty last line", "one \n", ask + "one \n\n" + hello},
        {"a doubled blank gives a line holding one blank", "one  two\n",
         ask + "one \n \ntwo\n" + hello},
        {"a blank at the start", " one\n", ask + " \none\n" + hello},
        {"a single blank", " \n", ask + " \n\n" + hello},
        {"a tab does not cut", "one\ttwo\n", ask + "one\ttwo\n" + hello},
        // On Windows, as its own streams read text, the CR is the first half of the line end.
        {"a carriage return stays in the line", "one two\r\n",
         ask + (harness::windows() ? "one \ntwo\n" : "one \ntwo\r\n") + hello},
        {"no newline at the end", "one two", ask + "one \ntwo\n" + hello},
        {"no input at all", "", ask + hello},
        {"only one line is read", "one\ntwo three\n", ask + "one\n" + hello},
        {"bytes above 127 and NUL are plain bytes", std::string("\xe1\0 b\n", 5),
         ask + std::string("\xe1\0 \nb\n", 6) + hello},
    };
    for (const auto& d : cases)
        harness::expect_dialogue("wordlines", d);
}

TEST(Wordlines, ALineOfAHundredMegabytes)
{
    // Ten bytes with the blank at the end, so 10,000,000 copies make a line of 100,000,000 bytes
    // that ends with a separator.
    const std::string piece = "abcdefghi ";
    std::string line;
    for (int k = 0; k < 10'000'000; ++k)
        line += piece;
    const auto r = harness::run("wordlines", line + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Each of the 10,000,000 pieces gains a newline, and the empty piece after the final blank
    // adds one more. This is an ASSERT because the comparison of the tail below counts back from
    // the end and would throw on an output shorter than 25 bytes.
    ASSERT_EQ(r.out.size(), ask.size() + line.size() + 10'000'000 + 1 + hello.size());
    // Only the two ends are compared, the size standing for the middle. The 22 is two lines of 11
    // bytes.
    EXPECT_EQ(r.out.compare(0, ask.size() + 22, ask + "abcdefghi \nabcdefghi \n"), 0);
    // The 25 is one line of 11 bytes, the newline of the empty piece and the 13 bytes of the
    // closing line.
    EXPECT_EQ(r.out.compare(r.out.size() - 25, 25, "abcdefghi \n\n" + hello), 0);
}

TEST(Wordlines, MemoryThatRunsOutIsReported)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    // The line is 64 MiB and the address space 48 MiB, so the line cannot be held whatever way its
    // buffer grows. The prompt is still expected, since it is written before the read, and the
    // closing line is not.
    const auto r =
        harness::run("wordlines", std::string(64 << 20, 'x') + "\n", harness::Stdout::pipe,
                     {.seconds = 60, .address_space_kib = 48 << 10});
    EXPECT_EQ(r.out, ask);
    EXPECT_EQ(r.err, harness::no_memory);
    EXPECT_EQ(r.status, 1);
}

} // namespace
