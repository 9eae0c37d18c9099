// Output that cannot be written, and input that cannot be read, end every program with one
// line on standard error and status 1.
#include "harness.hpp"

#include <csignal>

namespace {

void expect_output_error_everywhere(harness::Stdout where)
{
    for (const auto& c : harness::complete_runs) {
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
    KONZOL_REQUIRE(harness::Capability::closed_output);
    expect_output_error_everywhere(harness::Stdout::closed);
}

// As with any command-line tool: when the reader has gone, the signal ends the
// program quietly. Windows has no such signal, and node ignores it: there the
// write fails.
TEST(OutputFailure, ReaderOfThePipeGoneEndsTheProgramBySignal)
{
    for (const auto& c : harness::complete_runs) {
        SCOPED_TRACE(c.program);
        const auto r = harness::run(c.program, c.input, harness::Stdout::broken);
        const bool fails = harness::lacks(harness::Capability::sigpipe) != nullptr;
        EXPECT_EQ(r.err, fails ? harness::bad_output : "");
        EXPECT_EQ(r.status, fails ? 1 : 128 + SIGPIPE);
    }
}

// Started with the signal ignored, the program gets the failed write and says so.
TEST(OutputFailure, ReaderOfThePipeGoneWithTheSignalIgnored)
{
    for (const auto& c : harness::complete_runs) {
        SCOPED_TRACE(c.program);
        const auto r =
            harness::run(c.program, c.input, harness::Stdout::broken, {.sigpipe_ignored = true});
        EXPECT_EQ(r.err, harness::bad_output);
        EXPECT_EQ(r.status, 1);
    }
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
    for (const auto& c : harness::complete_runs) {
        SCOPED_TRACE(c.program);
        // A folder opens for reading, but reading it fails.
        const auto r = harness::run(c.program, "", harness::Stdout::pipe, {.stdin_path = "/"});
        EXPECT_EQ(r.err, harness::bad_input);
        EXPECT_EQ(r.status, 1);
    }
}

} // namespace
