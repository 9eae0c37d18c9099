// Programs run one after another on one file, as `{ evenread; tripleread; } < answers`
// runs them: each leaves the offset just past what its dialogue used, so the
// second sees exactly the rest, as two runs on the two parts would.
#include "harness.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct InTurn
{
    const char* shows;
    const char* first;
    const char* second;
    std::string input;
    std::size_t used; // the bytes the first dialogue uses
};

std::string values(int n)
{
    std::string s = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        s += std::to_string(k * 7919 % 100000) + (k % 10 ? " " : "\n");
    return s;
}

class SeekableInput : public harness::Requiring
{
  protected:
    SeekableInput() : Requiring({harness::Capability::hand_back}) {}
};

TEST_F(SeekableInput, EachProgramSeesExactlyItsOwnPart)
{
    const std::string many = values(50'000);
    const std::string line(300'000, 'x');
    const InTurn cases[] = {
        {"a number ends before the blank after it", "evenread", "tripleread", "3 4 5 6\n", 3},
        {"a number ends before the letters after it", "evenread", "wordlines", "7 12abc def\n", 4},
        {"an unreadable token is used up to its whitespace", "evenread", "tripleread", "x 8 9\n",
         3},
        {"a word ends before its whitespace, a character is used", "charhits", "wordlines",
         "2 apple pear p rest\n", 14},
        {"a line's newline is used", "wordlines", "evenread", "one two\n8\n", 8},
        {"a single byte left over", "evenread", "wordlines", "4\n", 1},
        {"a line longer than the buffer", "wordlines", "evenread", line + "\n6\n", line.size() + 1},
        {"values over many buffers", "backlist", "evenread", many + "4\n", many.size() - 1},
        {"three checked reads, then two silent ones", "yearday", "bargain", "2000 3 1 5 75\n", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + ": " + c.shows);
        const harness::TempFile file(c.input);
        const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const auto first = harness::run(c.first, "", harness::Stdout::pipe, {.stdin_fd = fd});
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.used));
        const auto second = harness::run(c.second, "", harness::Stdout::pipe, {.stdin_fd = fd});
        ::close(fd);

        const auto alone = harness::run(c.first, c.input.substr(0, c.used));
        const auto rest = harness::run(c.second, c.input.substr(c.used));
        EXPECT_EQ(first.status, 0);
        EXPECT_TRUE(first.out == alone.out);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.err, "");
        EXPECT_TRUE(second.out == rest.out) << second.out.substr(0, 200);
    }
}

// An input that can seek is handed back whatever it is: a block device here,
// where the machine lets the test make one.
TEST_F(SeekableInput, ABlockDeviceIsHandedBackAsAFileIs)
{
    std::string input = "3 4 5 6\n";
    input.resize(1 << 20, '\n');
    const harness::TempFile file(input);
    const harness::LoopDevice device(file.path());
    if (!device.made())
        GTEST_SKIP() << "no loop device can be made here (losetup needs root)";
    const int fd = ::open(device.path(), O_RDONLY | O_CLOEXEC);
    const auto first = harness::run("evenread", "", harness::Stdout::pipe, {.stdin_fd = fd});
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const auto second = harness::run("tripleread", "", harness::Stdout::pipe, {.stdin_fd = fd});
    ::close(fd);
    EXPECT_EQ(first.out, harness::not_even + "A bekerdezett paros szam: 4\n");
    EXPECT_EQ(at, 3);
    EXPECT_EQ(second.out, "Ez a progi csak harommal oszthato szamokat enged beolvasni\n"
                          "A bekerdezett harommal oszthato szam: 6\n");
}

// Memory runs out among the values, and the output is cut one byte short of
// what the failure flushes: that second failure, met while failing, still
// leaves the input handed back where the first alone leaves it.
TEST_F(SeekableInput, AFailureMetWhileFailingStillHandsBack)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const long base = harness::lowest_address_space("backlist", "1 5\n");
    ASSERT_GT(base, 0);
    std::string input = "4000000\n";
    for (int k = 0; k < 4'000'000; ++k)
        input += "7\n";
    const harness::TempFile file(input);
    const auto run = [&](long file_size_limit) {
        const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC);
        const auto r = harness::run(
            "backlist", "", harness::Stdout::file,
            {.address_space_kib = base + 4096, .file_size_limit = file_size_limit, .stdin_fd = fd});
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        ::close(fd);
        return std::pair{r, at};
    };
    const auto [memory, at] = run(0);
    ASSERT_EQ(memory.err, harness::no_memory);
    ASSERT_GT(at, 0);
    ASSERT_LT(at, static_cast<off_t>(input.size()));
    const auto [both, both_at] = run(static_cast<long>(memory.out.size()) - 1);
    EXPECT_EQ(both.err, harness::bad_output);
    EXPECT_EQ(both.out, memory.out.substr(0, memory.out.size() - 1));
    EXPECT_EQ(both_at, at);
}

// Memory runs out while a long line is gathered: what the line took is used,
// not handed back to the next program, which reads on after it.
TEST_F(SeekableInput, ALineCutShortByMemoryKeepsWhatItTook)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const std::string line(std::size_t{64} << 20, 'x');
    const harness::TempFile file(line + "\nrest\n");
    const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto r = harness::run("wordlines", "", harness::Stdout::pipe,
                                {.address_space_kib = 48 << 10, .stdin_fd = fd});
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    EXPECT_EQ(r.err, harness::no_memory);
    EXPECT_GT(at, 0);
    EXPECT_LE(at, static_cast<off_t>(line.size()));
}

// The last flush meets a pipe whose reader has gone, as in
// `{ evenread | (exec true); tripleread; } < answers`: SIGPIPE ends the
// program there, or, ignored, the flush fails. Either way the input was
// handed back before it, and once.
TEST_F(SeekableInput, ABrokenPipeAtTheEndStillHandsBack)
{
    const harness::TempFile file("7 8\n9\n");
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const auto r = harness::run("evenread", "", harness::Stdout::broken,
                                    {.stdin_fd = fd, .sigpipe_ignored = ignored});
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3);
        ::close(fd);
        EXPECT_EQ(r.status, ignored ? 1 : 128 + SIGPIPE);
        EXPECT_EQ(r.err, ignored ? harness::bad_output : "");
    }
}

// An input left past 2 GiB by whatever read it before, in a sparse file: the
// offset that no 32-bit off_t holds is read from and handed back as any
// other, in a 32-bit build too; with direct I/O, whose reads must first find
// where they are, too.
TEST_F(SeekableInput, PastTwoGibibytesIsHandedBackAsAnyOffset)
{
    const harness::TempFile file("");
    const off_t from = (off_t{1} << 31) + 10;
    const std::string answers = "7 8\n9\n";
    {
        const int fd = ::open(file.path(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, answers.data(), answers.size(), from),
                  static_cast<ssize_t>(answers.size()));
        ::close(fd);
    }
    for (const int flags : {0, O_DIRECT}) {
        SCOPED_TRACE(flags ? "direct I/O" : "plain reads");
        const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC | flags);
        if (fd < 0 && flags)
            GTEST_SKIP() << "the temporary folder does not support direct I/O: "
                         << std::strerror(errno);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::lseek(fd, from, SEEK_SET), from);
        const auto r = harness::run("evenread", "", harness::Stdout::pipe, {.stdin_fd = fd});
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        ::close(fd);
        EXPECT_EQ(r.out, harness::not_even + "A bekerdezett paros szam: 8\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(at, from + 3);
    }
}

// A program that fails leaves the offset where its dialogue stopped too.
TEST_F(SeekableInput, AFailedDialogueHandsBackWhatItDidNotUse)
{
    const harness::TempFile file("2 3 5 7\n");
    const int fd = ::open(file.path(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto r = harness::run("evenread", "", harness::Stdout::full, {.stdin_fd = fd});
    EXPECT_EQ(r.err, harness::bad_output);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1);
    ::close(fd);
}

} // namespace
