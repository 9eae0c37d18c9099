#include "konzol-check/runner.hpp"

#include "konzol-check/child.hpp"
#include "konzol-check/report.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace check {

namespace {

// The output as it is compared: with --crlf each CRLF as LF, made in made,
// where a CR at the end waits for what follows it unless the output is whole.
std::string_view normal(std::string_view out, bool crlf, bool whole, std::string& made)
{
    if (!crlf)
        return out;
    made.clear();
    for (std::size_t i = 0; i < out.size(); i++) {
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')
            continue;
        if (out[i] == '\r' && i + 1 == out.size() && !whole)
            break;
        made += out[i];
    }
    return made;
}

std::string seconds_text(std::chrono::milliseconds ms)
{
    const long long t = ms.count();
    return t % 1000 == 0 ? std::to_string(t / 1000) + " s" : std::to_string(t) + " ms";
}

// One case on its way: the command's child, fed a line at a time where the
// step-by-step check is on. A line is handed over once what the program
// shows before it waits for that line has shown; where it does not show
// within the time, the rest goes at once and the case fails for it.
struct Running
{
    std::size_t index = 0;
    bool again = false; // through a pipe, after it failed at a terminal
    std::unique_ptr<Child> child;
    std::vector<std::string_view> lines;
    const Expected* expected = nullptr;
    Clock::time_point started;
    Clock::time_point deadline;
    std::size_t next = 0; // lines handed over
    bool input_ended = false;
    std::optional<std::size_t> late; // the line whose prompt did not show in time
    std::string shown_then;          // what had shown instead
    bool timed_out = false;
};

void hand_rest(Running& r)
{
    for (; r.next < r.lines.size(); r.next++)
        r.child->give(r.lines[r.next]);
    r.child->end_input();
    r.input_ended = true;
}

void step(Running& r, const Settings& settings, Clock::time_point now)
{
    if (r.input_ended)
        return;
    if (settings.batch) {
        hand_rest(r);
        return;
    }
    while (r.next <= r.lines.size()) {
        // Past the waits the program makes: typed ahead, never read by it.
        if (r.next >= r.expected->shown.size()) {
            hand_rest(r);
            return;
        }
        // Output that already differs is judged at the end: no use waiting.
        std::string made;
        const std::string_view shown = normal(r.child->out(), settings.crlf, false, made);
        const std::string_view due =
            std::string_view(r.expected->out).substr(0, r.expected->shown[r.next]);
        if (shown.size() < due.size() && due.starts_with(shown) && !r.child->ended()) {
            if (now < r.deadline)
                return;
            r.late = r.next;
            r.shown_then = std::string(shown);
            // The case has failed; a moment more for the rest of its output,
            // to show the whole of what differs.
            r.deadline = now + std::clamp<std::chrono::milliseconds>(
                                   settings.timeout / 10, std::chrono::milliseconds(50),
                                   std::chrono::milliseconds(500));
            hand_rest(r);
            return;
        }
        if (r.next == r.lines.size()) {
            hand_rest(r);
            return;
        }
        r.child->give(r.lines[r.next++]);
        // A last line without its end: a program that reads whole lines
        // cannot know it is whole before the input ends, as at a terminal
        // after Ctrl-D; what it writes then is judged at the end.
        if (r.next == r.lines.size() && !r.lines.back().ends_with('\n')) {
            hand_rest(r);
            return;
        }
    }
}

std::string crlf_as_lf(std::string_view out)
{
    std::string made;
    normal(out, true, true, made);
    return made;
}

Verdict judge(const Running& r, const Case& c, const Settings& settings)
{
    Verdict v;
    v.seconds = std::chrono::duration<double>(Clock::now() - r.started).count();
    const Expected& e = *r.expected;
    std::string made;
    const std::string_view out = normal(r.child->out(), settings.crlf, true, made);
    const std::string input = "    input:\n" + shown_input(c.input);
    const std::string diff = difference(e.out, out);
    // How it ended, where that is not how the program ends: beside any
    // other reason, since a crash often comes after the output matched.
    const bool ended_right = r.child->ending() == Ending{false, e.status};
    const std::string ending =
        ended_right || r.timed_out ? std::string() : "; " + describe(r.child->ending());
    auto with_output = [&](std::string why) {
        v.why = std::move(why);
        v.detail = input + (diff.empty() ? std::string() : "    standard output:\n" + diff);
        if (!r.child->err().empty())
            v.detail += "    standard error:\n" + shown_lines(r.child->err(), 6, 6);
    };
    const std::string mib = std::to_string(settings.output_limit >> 20) + " MiB";
    if (r.child->out().size() > settings.output_limit) {
        with_output("wrote more than " + mib + " without end");
    } else if (r.child->err().size() > settings.output_limit) {
        with_output("wrote more than " + mib + " to standard error without end");
    } else if (r.timed_out) {
        with_output("did not end within " + seconds_text(settings.timeout));
    } else if (!diff.empty()) {
        const auto same = std::mismatch(e.out.begin(), e.out.end(), out.begin(), out.end());
        const auto first = std::count(e.out.begin(), same.first, '\n') + 1;
        with_output("standard output differs from line " + std::to_string(first) + ending);
        v.by_cr_alone = !settings.crlf && e.out == crlf_as_lf(out);
    } else if (!ended_right) {
        with_output(describe(r.child->ending()) + ", not exit status " + std::to_string(e.status));
    } else if (r.late) {
        const std::size_t k = *r.late;
        const std::string before =
            k == r.lines.size() ? "the end of the input" : "line " + std::to_string(k + 1);
        v.why = "the output due before " + before + " did not show within " +
                seconds_text(settings.timeout) +
                " (is it flushed before each read? --batch does not ask)";
        v.detail = input + "    shown before " + before + ":\n" +
                   difference(e.out.substr(0, e.shown[k]), r.shown_then);
    } else {
        v.passed = true;
    }
    return v;
}

// How a case is started: at a terminal whose end-of-file character is a
// byte its input lacks, or where none is left, or a terminal is not asked
// for, through pipes.
Setup setup_for(const Case& c, bool terminal, const Settings& settings)
{
    Setup s;
    s.limits = settings.limits;
    bool present[256] = {};
    for (const char b : c.input)
        present[static_cast<unsigned char>(b)] = true;
    // A line end is never the end-of-file character.
    present[static_cast<unsigned char>('\n')] = true;
    // Ctrl-D first, which a program that reads the keys itself knows, then
    // the bytes after it, then those before.
    for (int i = 0; terminal && i < 255; i++) {
        const int b = (i + 3) % 255 + 1;
        if (!present[b]) {
            s.terminal = true;
            s.end_of_file = static_cast<char>(b);
            break;
        }
    }
    return s;
}

// A case that failed at a terminal runs once more through a pipe, but one
// that ran out of time or wrote without end, which would only do it again;
// a program that edits its lines itself waits at a terminal as no pipe
// makes it wait (Ctrl-D ends no line begun there).
bool worth_a_pipe(const Running& r, const Verdict& v, const Settings& settings)
{
    return r.child->at_terminal() && !v.passed && (!r.timed_out || r.child->edits_its_lines()) &&
           r.child->out().size() <= settings.output_limit &&
           r.child->err().size() <= settings.output_limit;
}

// The longest a turn of the loop below takes while the checker runs: a wait
// of at most 50 ms and some work, with room for a busy machine.
constexpr auto longest_turn = std::chrono::milliseconds(250);

} // namespace

std::vector<Verdict> run_cases(const std::vector<std::string>& command,
                               const std::vector<Case>& cases,
                               const std::vector<Expected>& expected, const Settings& settings,
                               std::string& error)
{
    std::vector<Verdict> verdicts(cases.size());
    std::vector<Running> running;
    // Each case, and whether it runs again.
    const bool terminal = settings.terminal && !settings.batch && terminals();
    std::deque<std::pair<std::size_t, bool>> todo;
    for (std::size_t i = 0; i < cases.size(); i++)
        todo.emplace_back(i, false);
    Clock::time_point last = Clock::now();
    while (!todo.empty() || !running.empty()) {
        // A longer turn after the checker was stopped (Ctrl-Z) is a time no
        // case is charged for.
        Clock::time_point now = Clock::now();
        const auto stalled = now - last - longest_turn;
        if (resumed() && stalled > Clock::duration::zero()) {
            for (Running& r : running) {
                r.started += stalled;
                r.deadline += stalled;
            }
        }
        last = now;
        while (!todo.empty() && running.size() < static_cast<std::size_t>(settings.jobs)) {
            const auto [next, again] = todo.front();
            todo.pop_front();
            const Setup setup = setup_for(cases[next], terminal && !again, settings);
            auto child = Child::start(command, setup, error);
            if (!child) {
                running.clear();
                end_leftovers();
                return {};
            }
            Running& r = running.emplace_back();
            r.index = next;
            r.again = again;
            r.child = std::move(child);
            r.lines = lines_of(cases[next].input);
            r.expected = &expected[next];
            r.started = now = Clock::now();
            r.deadline = r.started + settings.timeout;
        }
        for (Running& r : running) {
            r.child->take(settings.output_limit);
            step(r, settings, now);
            if (r.child->out().size() > settings.output_limit ||
                r.child->err().size() > settings.output_limit) {
                r.child->kill();
            } else if (r.input_ended && !r.child->done() && now >= r.deadline) {
                // Past its time; or ended, with something it started still
                // holding its output. (A deadline met while a prompt is
                // awaited has ended the input and given the rest a time.)
                r.timed_out = true;
                r.child->kill();
            }
        }
        for (auto it = running.begin(); it != running.end();) {
            if (it->child->done() || (it->child->ended() && it->timed_out)) {
                // Where it fails through the pipe too, the terminal's verdict
                // stands.
                Verdict v = judge(*it, cases[it->index], settings);
                if (worth_a_pipe(*it, v, settings))
                    todo.emplace_front(it->index, true);
                if (!it->again || v.passed)
                    verdicts[it->index] = std::move(v);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Child*> children;
        Clock::time_point until = Clock::now() + std::chrono::milliseconds(50);
        for (const Running& r : running) {
            children.push_back(r.child.get());
            until = std::min(until, r.deadline);
        }
        if (!running.empty())
            wait_for(children, until);
    }
    end_leftovers();
    return verdicts;
}

} // namespace check
