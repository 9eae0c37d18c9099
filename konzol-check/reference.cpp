// The console module's system seam for konzol-check: the only program that
// runs on it is the reference, in process, so standard input is the case's
// lines and standard output and error are kept for the comparison. The
// checker's own output goes through the C library, not through this seam.
#include "konzol-check/reference.hpp"

#include "console/host.hpp"
#include "console/system.hpp"
#include "konzol-check/dialogues.hpp"

#include <algorithm>
#include <cstring>

namespace {

struct Run
{
    std::vector<std::string_view> lines;
    std::size_t line = 0; // the line being handed over
    std::size_t at = 0;   // bytes of it handed over
    check::Expected* expected = nullptr;
} run;

struct Exited
{
    int status;
};

} // namespace

namespace console::system {

void prepare() {}

// A call that finds the line handed over whole is the program waiting for the
// next: what it has written is what shows meanwhile.
bool read_input(char* buf, std::size_t cap, std::size_t& got)
{
    got = 0;
    if (run.expected == nullptr)
        return true;
    if (run.at == 0 && run.expected->shown.size() == run.line)
        run.expected->shown.push_back(run.expected->out.size());
    if (run.line == run.lines.size())
        return true;
    const std::string_view rest = run.lines[run.line].substr(run.at);
    got = std::min(cap, rest.size());
    std::memcpy(buf, rest.data(), got);
    run.at += got;
    if (run.at == run.lines[run.line].size()) {
        run.line++;
        run.at = 0;
    }
    return true;
}

std::size_t peek_input(char*, std::size_t, std::size_t)
{
    return 0;
}

std::size_t input_left()
{
    return 0;
}

void hand_back_input(std::size_t) {}

bool write_all(Stream stream, const char* data, std::size_t size)
{
    if (run.expected != nullptr)
        (stream == Stream::output ? run.expected->out : run.expected->err).append(data, size);
    return true;
}

void prepare_memory(char*, std::size_t) {}

void exit(int status)
{
    throw Exited{status};
}

} // namespace console::system

namespace check {

bool knows(std::string_view program)
{
    return std::any_of(std::begin(dialogues::all), std::end(dialogues::all),
                       [&](const dialogues::Dialogue& d) { return d.name == program; });
}

Expected reference(std::string_view program, std::string_view input)
{
    const auto d = std::find_if(std::begin(dialogues::all), std::end(dialogues::all),
                                [&](const dialogues::Dialogue& d) { return d.name == program; });
    Expected expected;
    run = {lines_of(input), 0, 0, &expected};
    dialogues::restart();
    try {
        expected.status = d->main();
        console::host::finish();
    } catch (const Exited& e) {
        expected.status = e.status;
    }
    run.expected = nullptr;
    return expected;
}

} // namespace check
