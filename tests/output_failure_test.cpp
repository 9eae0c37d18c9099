// Output that cannot be written, and input that cannot be read, end every program with one
// line on standard error and status 1.
#include "harness.hpp"

namespace {

struct Complete
{
    const char* program;
    const char* input;
};

// A whole dialogue for each program, one that writes something.
const Complete complete[] = {
    {"evenread", "3 4\n"},     {"tripleread", "1 3\n"},          {"posdivread", "2 4\n"},
    {"divread", "2 4\n"},      {"backlist", "2 1 2\n"},          {"bargain", "5 75\n"},
    {"yearday", "2000 3 1\n"}, {"charhits", "2 apple pear p\n"}, {"wordlines", "one two\n"},
};

void expect_output_error_everywhere(harness::Stdout where)
{
    for (const auto& c : complete) {
        SCOPED_TRACE(c.program);
        const auto r = harness::run(c.program, c.input, where);
        EXPECT_EQ(r.err, harness::bad_output);
        EXPECT_EQ(r.status, 1);
    }
}

TEST(OutputFailure, StandardOutputFull)
{
    expect_output_error_everywhere(harness::Stdout::full);
}

TEST(OutputFailure, StandardOutputClosed)
{
    expect_output_error_everywhere(harness::Stdout::closed);
}

TEST(OutputFailure, ReaderOfThePipeGone)
{
    expect_output_error_everywhere(harness::Stdout::broken);
}

TEST(OutputFailure, OutputLostBeforeTheEndOfInputIsStillAnOutputError)
{
    const auto r = harness::run("evenread", "1 3 5", harness::Stdout::full);
    EXPECT_EQ(r.err, harness::bad_output);
    EXPECT_EQ(r.status, 1);
}

TEST(OutputFailure, ARunThatWritesNothingLosesNothing)
{
    const auto r = harness::run("bargain", "5 50\n", harness::Stdout::full);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(InputFailure, StandardInputUnreadable)
{
    for (const auto& c : complete) {
        SCOPED_TRACE(c.program);
        // A folder opens for reading, but reading it fails.
        const auto r = harness::run(c.program, "", harness::Stdout::pipe, {.stdin_path = "/"});
        EXPECT_EQ(r.err, harness::bad_input);
        EXPECT_EQ(r.status, 1);
    }
}

} // namespace
