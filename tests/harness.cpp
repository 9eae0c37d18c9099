// Starts the programs with the input, limits and descriptors a test names,
// and reads what they write, whole or step by step.
#include "harness.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A file of its own that nobody else can open.
int unnamed_file()
{
    char name[] = "/tmp/konzol-XXXXXX";
    const int fd = ::mkostemp(name, O_CLOEXEC);
    check(fd >= 0, "mkostemp");
    ::unlink(name);
    return fd;
}

void write_whole(int fd, std::string_view text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        check(n > 0, "write input");
        done += static_cast<std::size_t>(n);
    }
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

int status_of(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    return 128 + WTERMSIG(raw);
}

// How the programs under test start: directly, through Wine (KONZOL_WINE)
// or by node (KONZOL_NODE); the program built for this machine always directly.
enum class Launcher { native, wine, node };

Launcher launcher(bool native)
{
    return native      ? Launcher::native
           : windows() ? Launcher::wine
           : web()     ? Launcher::node
                       : Launcher::native;
}

[[noreturn]] void exec(const std::string& path, bool native = false,
                       const std::vector<std::string>& arguments = {})
{
    std::vector<char*> argv;
    const Launcher how = launcher(native);
    if (how != Launcher::native)
        argv.push_back(std::getenv(how == Launcher::wine ? "KONZOL_WINE" : "KONZOL_NODE"));
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Reads whatever is there on fd into text; false at its end.
bool drain(int fd, std::string& text)
{
    char buf[1 << 16];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0)
        text.append(buf, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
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

LoopDevice::LoopDevice(const char* file)
{
    FILE* p = ::popen(
        ("losetup --find --show --read-only '" + std::string(file) + "' 2>/dev/null").c_str(), "r");
    char device[256] = {};
    if (p && std::fgets(device, sizeof device, p) != nullptr) {
        device[std::strcspn(device, "\n")] = '\0';
        path_ = device;
    }
    if (p)
        ::pclose(p);
}

LoopDevice::~LoopDevice()
{
    if (made() && std::system(("losetup --detach '" + path_ + "'").c_str()) != 0)
        ADD_FAILURE() << "losetup could not detach " << path_;
}

TempFile::TempFile(std::string_view text)
{
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/konzol-XXXXXX";
    const int fd = ::mkstemp(path_.data());
    check(fd >= 0, "mkstemp");
    write_whole(fd, text);
    ::close(fd);
}

TempFile::~TempFile()
{
    ::unlink(path_.c_str());
}

std::string element_prompts(int from, int to)
{
    std::string s;
    for (int k = from; k <= to; ++k)
        s += "tomb[" + std::to_string(k) + "]=\n";
    return s;
}

bool windows()
{
    static const bool set = std::getenv("KONZOL_WINDOWS_PROGRAMS") != nullptr;
    return set;
}

bool web()
{
    static const bool set = std::getenv("KONZOL_WEB_PROGRAMS") != nullptr;
    return set;
}

// Each platform's set: the POSIX programs have all but Windows text (and,
// under the sanitizers, their own address-space limit and memory figure);
// Wine's and node's lack what their hosts take over.
const char* lacks(Capability capability)
{
    using enum Capability;
    if (windows()) {
        switch (capability) {
        case terminal:
            return "pseudo-terminals are POSIX's";
        case file_size_limit:
        case address_space_limit:
            return "process limits are POSIX's";
        case peak_memory:
            return "under Wine the memory figure would be Wine's own";
        case direct_io:
            return "direct I/O (O_DIRECT) is POSIX's";
        case hand_back:
            return "Windows input is not handed back: text mode hides how its bytes map to offsets";
        case peeking:
            return "Windows input is not peeked at";
        case nonblocking:
            return "non-blocking descriptors are POSIX's";
        case poll:
            return "poll is POSIX's";
        case sigpipe:
            return "Windows has no SIGPIPE: the write fails";
        case closed_output:
        case windows_text:
            return nullptr;
        }
    }
    if (web()) {
        switch (capability) {
        case address_space_limit:
            return "under node an address-space limit stops node itself, not the module";
        case hand_back:
            return "web input is not handed back: a page has no offset, and node's descriptors are "
                   "not seeked";
        case peeking:
            return "web input is not peeked at";
        case poll:
            return "the web build waits in its host";
        case sigpipe:
            return "node ignores SIGPIPE: the write fails";
        case closed_output:
            return "node opens a closed standard output on /dev/null before the program starts";
        default:
            break;
        }
    }
    if (capability == windows_text && !windows())
        return "CRLF and Ctrl-Z are Windows' own; elsewhere they are bytes like any other";
    if ((capability == address_space_limit || capability == peak_memory) && sanitized())
        return "the sanitizers reserve terabytes of address space at start-up";
    return nullptr;
}

std::string from_windows_text(std::string_view raw)
{
    std::string text;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] == '\r' && k + 1 < raw.size() && raw[k + 1] == '\n')
            continue;
        if (raw[k] == '\n' && (k == 0 || raw[k - 1] != '\r'))
            text += "<LF>";
        else
            text += raw[k];
    }
    return text;
}

std::optional<std::string> groff_warnings(const std::string& page)
{
    std::string said;
    for (const std::string platform : {"", "-rwindows=1 "}) {
        const std::string command = "groff -man -ww -z " + platform + "'" + page + "' 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        check(p != nullptr, "popen");
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            said.append(buf, n);
        const int status = ::pclose(p);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return std::nullopt;
        if (status != 0)
            said += platform + "groff ended with status " + std::to_string(status) + "\n";
    }
    return said;
}

std::string path_of(std::string_view program)
{
    if (windows())
        return std::string(std::getenv("KONZOL_WINDOWS_PROGRAMS")) + "/" + std::string(program) +
               ".exe";
    if (web())
        return std::string(std::getenv("KONZOL_WEB_PROGRAMS")) + "/" + std::string(program) + ".js";
    if (const char* dir = std::getenv("KONZOL_PROGRAM_DIR"))
        return std::string(dir) + "/" + std::string(program);
    return std::string(PROGRAM_DIR) + "/" + std::string(program);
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

Session::Session(std::string_view program, Over over) : terminal_(over == Over::terminal)
{
    const std::string path = path_of(program);
    if (terminal_) {
        int master = -1;
        pid_ = ::forkpty(&master, nullptr, nullptr, nullptr);
        check(pid_ >= 0, "forkpty");
        if (pid_ == 0)
            exec(path);
        in_ = out_ = master;
        return;
    }
    int in[2];
    int out[2];
    int err[2];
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
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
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
    const ssize_t n = ::write(in_, text.data(), text.size());
    check(n == static_cast<ssize_t>(text.size()), "send");
}

Result Session::finish()
{
    if (!terminal_) {
        ::close(in_);
        in_ = -1;
    }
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
    pid_ = -1;
    result.status = status_of(raw);
    return result;
}

} // namespace harness
