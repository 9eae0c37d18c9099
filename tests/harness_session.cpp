// A program talked to step by step, over pipes or on a pseudo-terminal.
#include "harness.hpp"
#include "harness_process.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

using process::check;
using process::Clock;
using process::drain;
using process::exec;
using process::status_of;

Session::Session(std::string_view program, Over over) : terminal_(over == Over::terminal)
{
    const std::string path = path_of(program);
    if (terminal_) {
        int master = -1;
        pid_ = ::forkpty(&master, nullptr, nullptr, nullptr);
        check(pid_ >= 0, "forkpty");
        if (pid_ == 0)
            exec(path);
        // One descriptor serves both directions, and err_ stays -1 because standard error arrives
        // on the terminal too.
        in_ = out_ = master;
        return;
    }
    int in[2];
    int out[2];
    int err[2];
    // The copies dup2 makes lose O_CLOEXEC, while the originals close at exec. Otherwise the
    // program would hold the writing end of its own input and never see it end.
    check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 &&
              ::pipe2(err, O_CLOEXEC) == 0,
          "pipe");
    pid_ = ::fork();
    check(pid_ >= 0, "fork");
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        exec(path);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
}

Session::~Session()
{
    // finish() sets pid_ to -1 once it has waited, so a process number that may since have been
    // reused is not signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // On a terminal in_ and out_ are the same descriptor, which must be closed only once.
    for (int fd : {in_ == out_ ? -1 : in_, out_, err_})
        if (fd >= 0)
            ::close(fd);
}

bool Session::take()
{
    const bool more = drain(out_, raw_);
    // A CR at the end may be the first half of a Windows line end still to come.
    const std::size_t whole =
        windows() && more && !raw_.empty() && raw_.back() == '\r' ? raw_.size() - 1 : raw_.size();
    // This view points into raw_, so it must be used up before the erase below. A CR held back
    // stays in raw_ for the next call; at the end of output it is let through.
    const std::string_view part(raw_.data(), whole);
    if (terminal_) {
        for (const char c : part)
            if (c != '\r')
                pending_ += c;
    } else {
        pending_ += windows() ? from_windows_text(part) : std::string(part);
    }
    raw_.erase(0, whole);
    return more;
}

::testing::AssertionResult Session::shows(std::string_view text)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Stops as soon as enough bytes are there, so surplus output is noticed only if it has already
    // arrived. Empty text waits for nothing and passes only if nothing is pending.
    while (pending_.size() < text.size() && Clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && !take())
            break;
    }
    if (pending_.compare(0, text.size(), text) != 0 || pending_.size() > text.size())
        return ::testing::AssertionFailure()
               << "waited for \"" << text << "\", got \"" << pending_ << "\"";
    pending_.clear();
    return ::testing::AssertionSuccess();
}

void Session::send(std::string_view text)
{
    // The text must go out in a single write; a partial one fails the check.
    const ssize_t n = ::write(in_, text.data(), text.size());
    check(n == static_cast<ssize_t>(text.size()), "send");
}

Result Session::finish()
{
    if (!terminal_) {
        ::close(in_);
        in_ = -1;
    }
    // Reads until the output ends. A program on a terminal gets no end of input from here, so it
    // must be finishing by itself.
    while (take()) {
    }
    Result result;
    result.out = std::move(pending_);
    pending_.clear();
    while (err_ >= 0 && drain(err_, result.err)) {
    }
    if (windows())
        result.err = from_windows_text(result.err);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // Tells the destructor that no process is left to kill or wait for.
    pid_ = -1;
    result.status = status_of(raw);
    return result;
}

} // namespace harness
