// The POSIX system seam's paths that only a failing or unusual system call
// takes: waits on non-blocking descriptors, direct I/O at any offset, calls
// interrupted or failing (made so by strace), the reads a long line costs,
// and input that arrives in pieces. Each result is held to the same program
// on plain input, where that is what it must match.
#include "harness.hpp"
#include "sanitized.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Ran
{
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
    double cpu_seconds = 0; // user and system, its children's included
};

// Runs argv with standard input from in, standard output into a pipe read
// whole (or onto out, where given) and standard error into a file.
Ran spawn(const std::vector<std::string>& argv, int in, int out = -1)
{
    const harness::TempFile err("");
    int pipe[2] = {-1, -1};
    if (out < 0) {
        EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        out = pipe[1];
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, err.path(), O_WRONLY | O_TRUNC, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Ran r;
    if (pipe[1] >= 0)
        ::close(pipe[1]);
    EXPECT_EQ(failed, 0) << std::strerror(failed);
    if (failed != 0)
        return r;
    char buf[1 << 16];
    for (ssize_t n; pipe[0] >= 0 && (n = ::read(pipe[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            r.out.append(buf, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    if (pipe[0] >= 0)
        ::close(pipe[0]);
    int raw = 0;
    rusage usage{};
    while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream said(err.path());
    std::stringstream text;
    text << said.rdbuf();
    r.err = text.str();
    return r;
}

bool have_strace()
{
    return std::system("strace -V >/dev/null 2>&1") == 0;
}

constexpr const char* no_leak_check = "ASAN_OPTIONS=detect_leaks=0";

// The program, under an address-space limit where one is given.
std::vector<std::string> command(std::string_view program, long address_space_kib = 0)
{
    if (address_space_kib == 0)
        return {harness::path_of(program)};
    return {"prlimit", "--as=" + std::to_string(address_space_kib * 1024),
            harness::path_of(program)};
}

// The command under strace, its trace into the file named and what the
// expression names traced or made to fail. LeakSanitizer cannot work under
// ptrace, so a sanitized build runs without it there.
std::vector<std::string> under_strace(const std::string& trace, const std::string& expression,
                                      const std::vector<std::string>& run)
{
    std::vector<std::string> argv = {"strace", "-f",  "-qq", "-E",      no_leak_check,
                                     "-o",     trace, "-e",  expression};
    argv.insert(argv.end(), run.begin(), run.end());
    return argv;
}

// The command with the calls that inject names failing. A call retried for
// ever is a hang: ended, it fails the test.
std::vector<std::string> straced(const std::vector<std::string>& run, const std::string& inject)
{
    std::vector<std::string> argv = {"timeout", "-s", "KILL", "20"};
    for (std::string& a : under_strace("/dev/null", inject, run))
        argv.push_back(std::move(a));
    return argv;
}

// How many times the command calls pread: on its input, and on anything
// before its input's first (the loader reads the libraries so).
struct Preads
{
    int input = 0;
    int before = 0;
};
Preads preads(const std::vector<std::string>& run, int in)
{
    const off_t at = ::lseek(in, 0, SEEK_CUR);
    const harness::TempFile trace("");
    spawn(under_strace(trace.path(), "trace=pread64", run), in);
    ::lseek(in, at, SEEK_SET);
    std::ifstream text(trace.path());
    Preads n;
    for (std::string line; std::getline(text, line);) {
        if (line.find("pread64(0,") != std::string::npos)
            n.input++;
        else if (n.input == 0 && line.find("pread64(") != std::string::npos)
            n.before++;
    }
    return n;
}

// A strace "when" of the input's first pread, and of those after it too.
std::string first_input_pread(const std::vector<std::string>& run, int in, bool on)
{
    return std::to_string(preads(run, in).before + 1) + (on ? "+" : "");
}

// A file of the text, opened with the flags and left at the offset, and
// closed with this.
class Opened
{
  public:
    Opened(const harness::TempFile& file, int flags, off_t at)
        : fd_(::open(file.path(), O_RDONLY | O_CLOEXEC | flags))
    {
        if (fd_ >= 0)
            ::lseek(fd_, at, SEEK_SET);
    }
    ~Opened()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    operator int() const { return fd_; }

  private:
    int fd_;
};

class DirectOffsets : public harness::Requiring
{
  protected:
    DirectOffsets() : Requiring({harness::Capability::direct_io, harness::Capability::hand_back}) {}
};

// Input opened for direct I/O and left at any offset by whatever read it
// before: each offset of the first block and those at the file's end read
// and hand back as the same file read plainly does, with no byte before the
// offset or past the end taken in.
TEST_F(DirectOffsets, EveryOffsetReadsAsAPlainFile)
{
    // Odd numbers, each of whose tails is odd too, then an even one and more.
    std::string text;
    for (int k = 1; text.size() < 5000; k += 2)
        text += std::to_string(k * 37 % 1000 | 1) + (k % 9 == 0 ? "\n" : " ");
    text += "\n 8 9 10\n";
    const harness::TempFile file(text);
    const Opened probe(file, O_DIRECT, 0);
    if (probe < 0)
        GTEST_SKIP() << "the temporary folder does not support direct I/O: "
                     << std::strerror(errno);
    // The first block's offsets: each of its first and last, and a spread between.
    std::vector<off_t> offsets;
    for (off_t at = 0; at <= 4097; at += at < 64 || at >= 4088 ? 1 : 17)
        offsets.push_back(at);
    for (off_t at = static_cast<off_t>(text.size()) - 10; at <= static_cast<off_t>(text.size());
         at++)
        offsets.push_back(at);
    for (const off_t at : offsets) {
        SCOPED_TRACE(at);
        const Opened plain(file, 0, at), direct(file, O_DIRECT, at);
        const Ran want = spawn({harness::path_of("evenread")}, plain);
        const Ran got = spawn({harness::path_of("evenread")}, direct);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.err, want.err);
        EXPECT_TRUE(got.out == want.out) << got.out.size() << " bytes against " << want.out.size();
        EXPECT_EQ(::lseek(direct, 0, SEEK_CUR), ::lseek(plain, 0, SEEK_CUR));
        if (HasFailure())
            break;
    }
}

// A direct read interrupted by a signal is made again; one that fails is an
// input that cannot be read.
TEST_F(DirectOffsets, AnInterruptedDirectReadIsMadeAgain)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const harness::TempFile file(" 3 4\n");
    const Opened probe(file, O_DIRECT, 0);
    if (probe < 0)
        GTEST_SKIP() << "the temporary folder does not support direct I/O";
    const Ran want = spawn({harness::path_of("evenread")}, Opened(file, 0, 1));
    ASSERT_EQ(want.status, 0);
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "the first three" : "the first");
        const Opened fd(file, O_DIRECT, 1);
        std::string when = first_input_pread(command("evenread"), fd, false);
        if (again)
            when += ".." + std::to_string(std::stoi(when) + 2);
        const Ran r =
            spawn(straced(command("evenread"), "inject=pread64:error=EINTR:when=" + when), fd);
        EXPECT_EQ(r.out, want.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    const Opened fd(file, O_DIRECT, 1);
    const std::string every = first_input_pread(command("evenread"), fd, true);
    const Ran r = spawn(straced(command("evenread"), "inject=pread64:error=EIO:when=" + every), fd);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, harness::bad_input);
    EXPECT_EQ(r.status, 1);
}

class Waits : public harness::Requiring
{
  protected:
    Waits() : Requiring({harness::Capability::nonblocking, harness::Capability::poll}) {}
};

// A non-blocking input that stays empty for a second is waited on, not spun
// on: the program takes a small part of that second's processor time.
TEST_F(Waits, AnEmptyNonBlockingInputIsWaitedOn)
{
    if (harness::sanitized())
        GTEST_SKIP() << "the sanitizers' own start-up takes processor time of its own";
    int in[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(::write(in[1], "2\n", 2), 2);
        ::close(in[1]);
    });
    const Ran r = spawn({harness::path_of("evenread")}, in[0]);
    later.join();
    ::close(in[0]);
    EXPECT_EQ(r.out, "A bekerdezett paros szam: 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.cpu_seconds, 0.3);
}

// A non-blocking output that is full, whose wait fails: the output that
// could not be written is an output error, not a run that ends well.
TEST_F(Waits, AFullOutputWhoseWaitFailsIsAnOutputError)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const harness::TempFile line(std::string(200000, 'x') + "\n");
    const Opened in(line, 0, 0);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
    // Nobody reads: the pipe fills, and every wait for room fails.
    const Ran r =
        spawn(straced(command("wordlines"), "inject=poll,ppoll:error=EINVAL"), in, out[1]);
    ::close(out[0]);
    ::close(out[1]);
    EXPECT_EQ(r.err, harness::bad_output);
    EXPECT_EQ(r.status, 1);
}

// A write interrupted by a signal is made again: the whole output, status 0.
TEST_F(Waits, AnInterruptedWriteIsMadeAgain)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const harness::TempFile input("3\n5 8\n");
    const Ran want = spawn({harness::path_of("evenread")}, Opened(input, 0, 0));
    for (const char* when : {"1", "2", "1..3"}) {
        SCOPED_TRACE(when);
        const Opened in(input, 0, 0);
        const Ran r = spawn(
            straced(command("evenread"), std::string("inject=write:error=EINTR:when=") + when), in);
        EXPECT_EQ(r.out, want.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

class Peeks : public harness::Requiring
{
  protected:
    Peeks() : Requiring({harness::Capability::peeking}) {}
};

// A long line in a file is measured once and read once: a few preads of
// the input in all, however long it is.
TEST_F(Peeks, ALongLineIsMeasuredOnce)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const std::string line = std::string(10 << 20, 'a') + " b\n";
    const harness::TempFile file(line + "rest\n");
    const Ran want = spawn({harness::path_of("wordlines")}, Opened(file, 0, 0));
    ASSERT_EQ(want.status, 0);
    const Opened in(file, 0, 0);
    EXPECT_LE(preads(command("wordlines"), in).input, 4);
}

// A peek that fails is no failure: a long line before a hole that claims
// far more than the address space has room for is measured by peeking, and
// where every peek fails it is read all the same, never a peek made again
// and again.
TEST_F(Peeks, AFailingPeekIsReadPast)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const std::string line = std::string(300 << 10, 'a') + " b\n";
    const harness::TempFile file(line);
    ASSERT_EQ(::truncate(file.path(), (off_t{1} << 30) + static_cast<off_t>(line.size())), 0);
    const std::vector<std::string> limited = command("wordlines", 200000);
    const Opened in(file, 0, 0);
    const Ran want = spawn(limited, in);
    ASSERT_EQ(want.status, 0) << want.err;
    ::lseek(in, 0, SEEK_SET);
    ASSERT_GT(preads(limited, in).input, 0) << "the line is not measured by peeking";
    const std::string every = first_input_pread(limited, in, true);
    const Ran r = spawn(straced(limited, "inject=pread64:error=EIO:when=" + every), in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == want.out) << r.out.size() << " bytes against " << want.out.size();
}

// The advice that makes an array's fresh pages at once, refused as a kernel
// older than Linux 5.14 refuses it: the same dialogue. The words fill several
// blocks of letters, so the advice is asked for.
TEST(MemoryAdvice, RefusedChangesNothing)
{
    if (!have_strace())
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    // AddressSanitizer gives memory advice of its own, which must not fail.
    if (harness::sanitized())
        GTEST_SKIP() << "AddressSanitizer's own advice would fail too";
    std::string words = "30000\n";
    for (int k = 0; k < 30000; ++k)
        words += "word" + std::to_string(k % 977) + "\n";
    const harness::TempFile input(words + "7\n");
    const Ran want = spawn({harness::path_of("charhits")}, Opened(input, 0, 0));
    ASSERT_EQ(want.status, 0);

    const harness::TempFile trace("");
    spawn(under_strace(trace.path(), "trace=madvise", command("charhits")), Opened(input, 0, 0));
    std::ifstream text(trace.path());
    int asked = 0;
    for (std::string line; std::getline(text, line);)
        asked += line.find("MADV_POPULATE_WRITE") != std::string::npos;
    EXPECT_GE(asked, 3);

    const Ran r =
        spawn(straced(command("charhits"), "inject=madvise:error=EINVAL"), Opened(input, 0, 0));
    EXPECT_EQ(r.out, want.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Input through a pipe in two pieces, the first ending in blanks after a
// number and the second bringing a number and blanks: read as the same
// input in one piece, no byte of the first piece taken twice.
TEST(PipePieces, ReadAsTheWholeInput)
{
    const struct
    {
        std::string first, second;
    } cases[] = {
        {"1" + std::string(24, ' ') + "3\n", "5" + std::string(20, ' ')},
        {"7 9" + std::string(61, ' '), "11" + std::string(60, ' ') + "\n13 6\n"},
        {"1 2", "3\n"},
        {"-", "5 4\n"},
        {"3" + std::string(100, '\t'), "5\n" + std::string(4000, ' ') + "4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + "|" + c.second);
        const harness::TempFile whole(c.first + c.second);
        const Ran want = spawn({harness::path_of("evenread")}, Opened(whole, 0, 0));
        int in[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        std::thread feed([&] {
            ASSERT_EQ(::write(in[1], c.first.data(), c.first.size()),
                      static_cast<ssize_t>(c.first.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_EQ(::write(in[1], c.second.data(), c.second.size()),
                      static_cast<ssize_t>(c.second.size()));
            ::close(in[1]);
        });
        const Ran r = spawn({harness::path_of("evenread")}, in[0]);
        feed.join();
        ::close(in[0]);
        EXPECT_EQ(r.out, want.out);
        EXPECT_EQ(r.err, want.err);
        EXPECT_EQ(r.status, want.status);
    }
}

} // namespace
