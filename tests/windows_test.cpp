// What the Windows programs do as the platform's own streams do in text mode:
// a CRLF in the input reads as LF, and a Ctrl-Z (byte 0x1A) ends the input.
#include "harness.hpp"

#include <string>

namespace {

using harness::Failing;
using harness::Passing;

const std::string& odd = harness::not_even;
const std::string& count = harness::count_prompt;
const std::string& ask_char = harness::character_prompt;
const std::string& hello = harness::hello;

// SetUp runs before each test body, so the requirement stated once here covers each test of the
// fixture, and a new one needs no check of its own.
class WindowsText : public ::testing::Test
{
  protected:
    void SetUp() override { KONZOL_REQUIRE(harness::Capability::windows_text); }
};

TEST_F(WindowsText, CrlfReadsAsLf)
{
    harness::expect_dialogue(
        "evenread", {"numbers on CRLF lines", "3\r\n8\r\n", odd + "A bekerdezett paros szam: 8\n"});
    // Both words hold the p, hence the 2, which ends the output with no newline after it.
    harness::expect_dialogue("charhits", {"words on CRLF lines", "2\r\napple\r\npear\r\np\r\n",
                                          count + harness::element_prompts(1, 2) + ask_char + "2"});
    harness::expect_dialogue("wordlines", {"a line ends before its CR", "one two\r\nnext\r\n",
                                           "szo: \none \ntwo\n" + hello});
    // Only the CR directly before the LF belongs to the line end. The one before it stays, and as
    // it follows the blank it makes a last piece of its own.
    harness::expect_dialogue(
        "wordlines", {"a CR alone stays in the line", "a\rb \r\r\n", "szo: \na\rb \n\r\n" + hello});
}

TEST_F(WindowsText, CtrlZEndsTheInput)
{
    // In the first case 3 is odd, so the program asks again and then meets the end instead of the
    // 8. The literal is split after \x1a because a hex escape takes in each hex digit that
    // follows, and the 8 would become part of it.
    const struct
    {
        const char* program;
        Failing failure;
    } cases[] = {
        {"evenread",
         {"an integer ends there",
          "3\x1a"
          "8\n",
          odd}},
        {"charhits",
         {"a word ends there", "2 apple\x1apear p\n",
          count + harness::element_prompts(1, 2) + ask_char}},
    };
    for (const auto& c : cases)
        harness::expect_failure(c.program, c.failure);
    // For wordlines an end of input in mid-line is no failure: what came before it is cut and
    // written as a whole line.
    harness::expect_dialogue("wordlines", {"the line ends at the Ctrl-Z", "one two\x1amore\n",
                                           "szo: \none \ntwo\n" + hello});
}

} // namespace

namespace {

// Through a pipe the text reads as it does from a file.
TEST_F(WindowsText, APipeReadsAsAFile)
{
    // These inputs are the ones the tests above check against fixed text, so here it is enough
    // that the two ways of feeding them agree.
    const struct
    {
        const char* program;
        const char* input;
    } cases[] = {
        {"evenread", "3\r\n8\r\n"},
        {"wordlines", "one two\r\nnext\r\n"},
        {"evenread", "3\x1a"
                     "8\n"},
        {"charhits", "2 apple\x1apear p\n"},
        {"wordlines", "one two\x1amore\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " on \"" + c.input + "\"");
        const auto from_file = harness::run(c.program, c.input);
        const auto piped =
            harness::run(c.program, c.input, harness::Stdout::pipe, {.stdin_pipe = true});
        // These are EXPECTs, so a difference in one stream does not hide the state of the others.
        EXPECT_EQ(piped.out, from_file.out);
        EXPECT_EQ(piped.err, from_file.err);
        EXPECT_EQ(piped.status, from_file.status);
    }
}

} // namespace
