// Runs the programs with the input, limits and descriptors a test names, and
// reads what they write, whole; Wine's failed starts made again.
#include "harness.hpp"
#include "harness_process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace harness {

using process::check;
using process::Clock;
using process::drain;
using process::exec;
using process::Launcher;
using process::launcher;
using process::status_of;
using process::write_whole;

namespace {

// A file of its own that nobody else can open.
int unnamed_file()
{
    char name[] = "/tmp/konzol-XXXXXX";
    const int fd = ::mkostemp(name, O_CLOEXEC);
    check(fd >= 0, "mkostemp");
    ::unlink(name);
    return fd;
}

// Input from a file, as from a shell redirection: the whole of it is there at once.
int input_file(std::string_view input)
{
    const int fd = unnamed_file();
    write_whole(fd, input);
    check(::lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return fd;
}

// Input through a pipe, written by a process of its own so that neither side waits on the other.
int input_pipe(std::string_view input, pid_t& writer)
{
    int p[2];
    check(::pipe2(p, O_CLOEXEC) == 0, "pipe");
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        ::close(p[0]);
        ::signal(SIGPIPE, SIG_IGN);
        for (std::size_t done = 0; done < input.size();) {
            const ssize_t n = ::write(p[1], input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    writer = pid;
    ::close(p[1]);
    return p[0];
}

// Fills a non-blocking pipe until it takes no more; returns how much it took.
std::size_t fill_up(int fd)
{
    check(::fcntl(fd, F_SETFL, O_NONBLOCK) == 0, "fcntl");
    const std::string filler(4096, '#');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = ::write(fd, filler.data(), filler.size());
        if (n < 0 && errno == EAGAIN)
            return filled;
        check(n > 0, "fill pipe");
        filled += static_cast<std::size_t>(n);
    }
}

} // namespace

void Digest::add(std::string_view bytes)
{
    for (const char c : bytes) {
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 1099511628211u;
    }
    size_ += bytes.size();
}

namespace {

// Standard input as the options name it: an open file shared with the test,
// a named file, the input given through a pipe, or the input given in a file.
int open_input(std::string_view input, const Options& options, pid_t& writer)
{
    const int in = options.stdin_fd >= 0 ? ::fcntl(options.stdin_fd, F_DUPFD_CLOEXEC, 0)
                   : options.stdin_path
                       ? ::open(options.stdin_path, O_RDONLY | O_CLOEXEC | options.stdin_flags)
                   : options.stdin_pipe ? input_pipe(input, writer)
                                        : input_file(input);
    check(in >= 0, "open input");
    return in;
}

// The descriptors the program's output and error go to, and the test's ends of them.
struct Outputs
{
    int out[2];
    int err[2];
    int gone[2];            // a pipe whose reader is closed at once
    int file = -1;          // standard output, where it is a file
    std::size_t filler = 0; // what fills standard error before the program starts
};

Outputs make_outputs(Stdout where, const Options& options)
{
    Outputs o;
    check(::pipe2(o.out, O_CLOEXEC) == 0 && ::pipe2(o.err, O_CLOEXEC) == 0 &&
              ::pipe2(o.gone, O_CLOEXEC) == 0,
          "pipe");
    ::close(o.gone[0]);
    if (where == Stdout::file)
        o.file = unnamed_file();
    if (options.stderr_full)
        o.filler = fill_up(o.err[1]);
    if (options.stdout_nonblocking)
        check(::fcntl(o.out[1], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    return o;
}

// In the child: the descriptors, the signal and the limits, then the program.
[[noreturn]] void become(const std::string& path, int in, Stdout where, const Outputs& o,
                         const Options& options)
{
    ::dup2(in, STDIN_FILENO);
    if (where == Stdout::pipe || where == Stdout::digested)
        ::dup2(o.out[1], STDOUT_FILENO);
    else if (where == Stdout::file)
        ::dup2(o.file, STDOUT_FILENO);
    else if (where == Stdout::full)
        ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
    else if (where == Stdout::broken)
        ::dup2(o.gone[1], STDOUT_FILENO);
    else if (where == Stdout::discarded)
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    else
        ::close(STDOUT_FILENO);
    ::dup2(o.err[1], STDERR_FILENO);
    ::signal(SIGPIPE, options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    if (options.address_space_kib > 0) {
        const rlim_t bytes = static_cast<rlim_t>(options.address_space_kib) << 10;
        const rlimit r{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &r);
    }
    if (options.file_size_limit > 0) {
        const auto bytes = static_cast<rlim_t>(options.file_size_limit);
        const rlimit r{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    exec(path, options.native, options.arguments);
}

// Reads standard output and error until both close, or kills the program at
// the deadline; standard output into its digest, where it is digested.
void collect(pid_t pid, int out, int err, bool digested, int seconds, Result& result)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_fds = 2;
    while (open_fds > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.hung = true;
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd >= 0 && fds[k].revents != 0 && !drain(fds[k].fd, *texts[k])) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open_fds;
            }
            if (k == 0 && digested) {
                result.digest.add(result.out);
                result.out.clear();
            }
        }
    }
    for (const auto& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
}

// The status and peak memory of the program, and the end of the input's writer.
void reap(pid_t pid, pid_t writer, Result& result)
{
    int raw = 0;
    rusage usage{};
    while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
    }
    result.status = status_of(raw);
    result.peak_kib = usage.ru_maxrss;
    if (writer > 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
}

Result run_once(std::string_view program, std::string_view input, Stdout where,
                const Options& options)
{
    const std::string path =
        options.native ? std::string(PROGRAM_DIR) + "/" + std::string(program) : path_of(program);
    pid_t writer = -1;
    const int in = open_input(input, options, writer);
    const Outputs o = make_outputs(where, options);
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0)
        become(path, in, where, o, options);
    // The program starts with standard error full; it is drained a while later.
    if (options.stderr_full)
        ::usleep(300'000);
    ::close(in);
    ::close(o.out[1]);
    ::close(o.err[1]);
    ::close(o.gone[1]);

    Result result;
    collect(pid, o.out[0], o.err[0], where == Stdout::digested, options.seconds, result);
    reap(pid, writer, result);
    result.err.erase(0, o.filler);
    if (o.file >= 0) {
        check(::lseek(o.file, 0, SEEK_SET) == 0, "lseek");
        while (drain(o.file, result.out)) {
        }
        ::close(o.file);
    }
    if (windows() && !options.native) {
        result.out = from_windows_text(result.out);
        result.err = from_windows_text(result.err);
    }
    return result;
}

} // namespace

namespace {

// Kept in the file KONZOL_RESTARTS names, so that the run as a whole can
// tell how many of its starts Wine failed: one line for each start, and for
// each start made again the line that says why.
void log_start(std::string_view line)
{
    if (const char* log = std::getenv("KONZOL_RESTARTS")) {
        const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            write_whole(fd, line);
            ::close(fd);
        }
    }
}

void note_restart(std::string_view program, std::string_view what)
{
    const std::string line = "harness: Wine " + std::string(what) + " " + std::string(program) +
                             "; it is started again\n";
    std::fputs(line.c_str(), stderr);
    log_start(line);
}

// Wine now and then fails to start a program: status 1 with nothing written.
// A program of ours ends so only where it cannot write to standard error
// either, which the harness's pipes always take. Once in a few thousand runs
// Wine's own loader fails as the process ends, and says so. Such a run is made
// again, at most twice, and said and counted.
Result run_under_wine(std::string_view program, std::string_view input, Stdout where,
                      const Options& options)
{
    log_start("start\n");
    Result r = run_once(program, input, where, options);
    const auto wine_failed = [](const Result& r) -> const char* {
        if (r.status == 1 && r.out.empty() && r.err.empty())
            return "did not start (status 1, nothing written)";
        if (r.status == 127 && r.err.find("Inconsistency detected by ld.so") != std::string::npos)
            return "failed in its loader (status 127)";
        return nullptr;
    };
    for (int tries = 1; tries < 3; ++tries) {
        const char* what = wine_failed(r);
        if (!what)
            break;
        note_restart(program, what);
        r = run_once(program, input, where, options);
    }
    return r;
}

} // namespace

Result run(std::string_view program, std::string_view input, Stdout where, Options options)
{
    if (launcher(options.native) == Launcher::wine)
        return run_under_wine(program, input, where, options);
    return run_once(program, input, where, options);
}

namespace {

// The inputs a case is run on: as given, and for Windows, where a CRLF reads
// as LF, with CRLF line ends too, unless it holds a CR of its own.
std::vector<std::string> inputs_of(const std::string& input)
{
    std::vector<std::string> inputs{input};
    if (windows() && input.find('\n') != input.npos && input.find('\r') == input.npos) {
        std::string crlf;
        for (const char c : input)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        inputs.push_back(crlf);
    }
    return inputs;
}

} // namespace

long lowest_address_space(std::string_view program, std::string_view input)
{
    const auto whole = run(program, input);
    const auto works = [&](long kib) {
        const auto r = run(program, input, Stdout::pipe, {.seconds = 30, .address_space_kib = kib});
        return r.status == 0 && r.out == whole.out && r.err.empty();
    };
    long low = 256;
    long high = 1 << 20;
    if (whole.status != 0 || !works(high))
        return -1;
    while (high - low > 8) {
        const long mid = (low + high) / 2;
        (works(mid) ? high : low) = mid;
    }
    return high;
}

namespace {

// A run of each input the case is run on, held to its whole output, its
// standard error and its status.
void expect_run(std::string_view program, const char* shows, const std::string& given,
                const std::string& output, std::string_view error, int status)
{
    for (const auto& input : inputs_of(given)) {
        SCOPED_TRACE(std::string(program) + ": " + shows +
                     (input == given ? "" : ", with CRLF line ends"));
        const Result r = run(program, input);
        EXPECT_EQ(r.out, output);
        EXPECT_EQ(r.err, error);
        EXPECT_EQ(r.status, status);
    }
}

} // namespace

void expect_dialogue(std::string_view program, const Passing& d)
{
    expect_run(program, d.shows, d.input, d.output, "", 0);
}

void expect_failure(std::string_view program, const Failing& f)
{
    expect_run(program, f.shows, f.input, f.output, f.error, 1);
}

} // namespace harness
