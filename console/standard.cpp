// The process's standard streams, the rules it starts under, and its one way
// to fail; what they ask of the operating system is in system.hpp.
#include "console/standard.hpp"

#include "console/host.hpp"
#include "console/system.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

namespace console {

namespace {

constexpr std::string_view message(Failure failure)
{
    switch (failure) {
    case Failure::no_input:
        return "hiba: varatlanul veget ert a bemenet";
    case Failure::bad_input:
        return "hiba: a bemenet nem olvashato";
    case Failure::bad_output:
        return "hiba: a kimenet nem irhato";
    case Failure::no_memory:
        return "hiba: nincs eleg memoria";
    }
    return {};
}

constexpr std::size_t longest_message =
    std::max({message(Failure::no_input).size(), message(Failure::bad_input).size(),
              message(Failure::bad_output).size(), message(Failure::no_memory).size()});

// Set once both streams are made: a failure before that has nothing to flush.
bool streams_made = false;
// Set by the first failure: one met on its way only says its line.
bool failing = false;
// Set once the input is handed back: a second hand-back would give back the
// same bytes again.
bool handed_back = false;

void hand_back_input()
{
    if (handed_back)
        return;
    handed_back = true;
    system::hand_back_input(standard_input.unread());
}

} // namespace

// A failure met on the way, such as the flush's own, only says its line: the
// input is handed back first, so that such a failure cannot keep it.
void fail(Failure failure)
{
    if (streams_made && !failing) {
        failing = true;
        hand_back_input();
        standard_output.flush();
    }
    const std::string_view m = message(failure);
    char text[longest_message + 2];
    const int n = std::snprintf(text, sizeof text, "%.*s\n", static_cast<int>(m.size()), m.data());
    (void)system::write_all(system::Stream::error, text, static_cast<std::size_t>(n));
    system::exit(1);
}

namespace {

// Made before the streams, so that their buffers are taken under these rules.
struct Rules
{
    Rules()
    {
        system::prepare();
        std::set_new_handler([] { fail(Failure::no_memory); });
    }
} rules;

void write_stdout(const char* data, std::size_t size)
{
    if (!system::write_all(system::Stream::output, data, size))
        fail(Failure::bad_output);
}

Writer make_output()
{
    return Writer{write_stdout};
}

// Page-aligned, so that input opened for direct I/O reads as any other.
Reader make_input()
{
    return Reader{{}, std::size_t{1} << 17, 4096, system::peek_input, system::input_left};
}

} // namespace

Writer standard_output = make_output();
Reader standard_input = make_input();

// The wait for input: whatever has been written must show first.
std::size_t detail::read_standard_input(char* buf, std::size_t cap)
{
    standard_output.flush();
    std::size_t got = 0;
    if (!system::read_input(buf, cap, got))
        fail(Failure::bad_input);
    return got;
}

namespace {

// Made after the streams, so destroyed before them: the last flush.
struct Process
{
    Process() { streams_made = true; }
    ~Process() { host::finish(); }
} process;

} // namespace

namespace host {

void restart()
{
    failing = false;
    handed_back = false;
    standard_output = make_output();
    standard_input = make_input();
}

// The input is handed back before the last flush, which a broken pipe's
// SIGPIPE may end the process in.
void finish()
{
    hand_back_input();
    standard_output.flush();
}

} // namespace host

} // namespace console
