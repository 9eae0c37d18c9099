// Process limits and unusual descriptors meet the same failure policy as any
// other failure: what could be written is kept, one line goes to standard
// error, and the status is 1; never a signal or a runtime's message.
#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileSizeLimit : public harness::Requiring
{
  protected:
    FileSizeLimit() : Requiring({harness::Capability::file_size_limit}) {}
};

// Output past a file-size limit is cut at the limit and answered like a full disk.
TEST_F(FileSizeLimit, CutsTheOutputThereAndIsAnOutputError)
{
    for (const auto& c : harness::complete_runs) {
        SCOPED_TRACE(c.program);
        const auto whole = harness::run(c.program, c.input, harness::Stdout::file);
        ASSERT_EQ(whole.status, 0);
        const auto limit = whole.out.size() / 2;
        const auto r = harness::run(c.program, c.input, harness::Stdout::file,
                                    {.file_size_limit = static_cast<long>(limit)});
        EXPECT_EQ(r.out, whole.out.substr(0, limit));
        EXPECT_EQ(r.err, harness::bad_output);
        EXPECT_EQ(r.status, 1);
    }
}

// `ulimit -f 1` under a listing of 300 values, flushed in one piece at the end.
TEST_F(FileSizeLimit, OneKibibyteOfALongListing)
{
    std::string input = "300\n";
    for (int k = 1; k <= 300; ++k)
        input += std::to_string(k) + "\n";
    const auto whole = harness::run("backlist", input, harness::Stdout::file);
    ASSERT_GT(whole.out.size(), 1024u);
    const auto r =
        harness::run("backlist", input, harness::Stdout::file, {.file_size_limit = 1024});
    EXPECT_EQ(r.out, whole.out.substr(0, 1024));
    EXPECT_EQ(r.err, harness::bad_output);
    EXPECT_EQ(r.status, 1);
}

// Under limits from where the loader cannot start a program to where it runs,
// each run works, fails in the loader before any code of ours, or reports the
// memory it lacks: the buffers it takes at start-up are answered like any other.
class AddressSpace : public ::testing::TestWithParam<harness::Complete>
{
};

TEST_P(AddressSpace, EveryLimitEndsWellOrWithTheMemoryLine)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const auto& c = GetParam();
    const auto whole = harness::run(c.program, c.input);
    ASSERT_EQ(whole.status, 0);
    const auto under = [&c](long kib) {
        return harness::run(c.program, c.input, harness::Stdout::pipe,
                            {.seconds = 30, .address_space_kib = kib});
    };
    const auto works = [&whole](const harness::Result& r) {
        return r.status == 0 && r.out == whole.out && r.err.empty();
    };

    constexpr long step = 8;
    const long high = harness::lowest_address_space(c.program, c.input);
    ASSERT_GT(high, 0);

    int out_of_memory = 0;
    for (long kib = std::max(256L, high - 2048); kib <= high + 256; kib += step) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        const auto r = under(kib);
        if (works(r))
            continue;
        // The loader's own failure: status 127 and a line of its own.
        if (r.status == 127 && r.out.empty() && !r.err.empty() && r.err.find("hiba") == r.err.npos)
            continue;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, harness::no_memory);
        EXPECT_EQ(whole.out.compare(0, r.out.size(), r.out), 0) << r.out;
        ++out_of_memory;
    }
    EXPECT_GT(out_of_memory, 0) << "no limit fell where the program's own allocations fail";
}

INSTANTIATE_TEST_SUITE_P(Programs, AddressSpace, ::testing::ValuesIn(harness::complete_runs),
                         [](const auto& info) { return std::string(info.param.program); });

class DirectInput : public harness::Requiring
{
  protected:
    DirectInput() : Requiring({harness::Capability::direct_io}) {}
};

// Input opened for direct I/O (O_DIRECT) is read as any other: short input,
// input of many buffers, and a line longer than the buffer.
TEST_F(DirectInput, ReadsAsAnyOtherInput)
{
    std::string line(300'000, 'x');
    line += " tail\nmore\n";
    std::string values = "100000\n";
    for (int k = 0; k < 100000; ++k)
        values += std::to_string(k * 7) + (k % 10 ? " " : "\n");
    struct
    {
        const char* program;
        std::string input;
    } const cases[] = {
        {"evenread", "3 5\n8\n"},
        {"backlist", values},
        {"wordlines", line},
        {"charhits", "3 apple pear plum p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const harness::TempFile file(c.input);
        const int fd = ::open(file.path(), O_RDONLY | O_DIRECT);
        if (fd < 0)
            GTEST_SKIP() << "the temporary folder does not support direct I/O: "
                         << std::strerror(errno);
        ::close(fd);
        const auto want = harness::run(c.program, c.input);
        ASSERT_EQ(want.status, 0);
        const auto r = harness::run(c.program, "", harness::Stdout::pipe,
                                    {.stdin_path = file.path(), .stdin_flags = O_DIRECT});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == want.out) << "the output differs from the same input read plainly";
    }
}

// Direct I/O reads only at aligned offsets, and a program handed back the
// offset just past its dialogue: the next program on the same descriptor reads
// on from there all the same.
TEST_F(DirectInput, TwoProgramsInTurnOnOneDescriptor)
{
    KONZOL_REQUIRE(harness::Capability::hand_back);
    std::string values = "4000\n";
    for (int k = 0; k < 4000; ++k)
        values += std::to_string(k) + "\n";
    const struct
    {
        const char* first;
        const char* second;
        std::string input;
        std::size_t used;
    } cases[] = {
        {"evenread", "tripleread", "3 4 5 6\n", 3},
        {"backlist", "evenread", values + "7 8\n", values.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        const harness::TempFile file(c.input);
        const int fd = ::open(file.path(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (fd < 0)
            GTEST_SKIP() << "the temporary folder does not support direct I/O: "
                         << std::strerror(errno);
        const auto first = harness::run(c.first, "", harness::Stdout::pipe, {.stdin_fd = fd});
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.used));
        const auto second = harness::run(c.second, "", harness::Stdout::pipe, {.stdin_fd = fd});
        ::close(fd);
        const auto rest = harness::run(c.second, c.input.substr(c.used));
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(second.err, "");
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.out, rest.out);
    }
}

// A wait for input whose poll fails, as strace makes it fail here, is an
// input that cannot be read: the one line and status 1, never a wait that
// spins until it is killed.
class FailedPoll : public harness::Requiring
{
  protected:
    FailedPoll() : Requiring({harness::Capability::poll}) {}
};

TEST_F(FailedPoll, IsAnUnreadableInput)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    // A non-blocking pipe that stays open and empty: every read must wait.
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
    const harness::TempFile err("");
    const std::string command =
        "timeout -s KILL 20 strace -f -qq -o /dev/null -e inject=poll,ppoll:error=EINVAL '" +
        harness::path_of("evenread") + "' <&" + std::to_string(in[0]) + " >/dev/null 2>'" +
        err.path() + "'";
    const int status = std::system(command.c_str());
    ::close(in[0]);
    ::close(in[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "137 is a program killed as it spun";
    std::FILE* said = std::fopen(err.path(), "r");
    ASSERT_NE(said, nullptr);
    char line[128] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, said);
    std::fclose(said);
    EXPECT_EQ(std::string(line, n), harness::bad_input);
}

class FullStandardError : public harness::Requiring
{
  protected:
    FullStandardError() : Requiring({harness::Capability::nonblocking}) {}
};

// A non-blocking standard error that is full when the program fails: the line
// waits until the pipe is drained and then arrives whole.
TEST_F(FullStandardError, TheErrorLineWaitsAndArrivesWhole)
{
    for (const auto& c : harness::complete_runs) {
        SCOPED_TRACE(c.program);
        const auto r = harness::run(c.program, "", harness::Stdout::pipe,
                                    {.stdin_path = "/", .stderr_full = true});
        EXPECT_EQ(r.err, harness::bad_input);
        EXPECT_EQ(r.status, 1);
    }
}

} // namespace

namespace {

class LongLine : public harness::Requiring
{
  protected:
    LongLine() : Requiring({harness::Capability::peeking}) {}
};

// A long first line in a sparse file that claims exabytes costs what the same
// line costs through a pipe: what follows the line is never held.
TEST_F(LongLine, CostsTheLineNotWhatTheFileClaims)
{
    const std::string line(200'000, 'x');
    const harness::TempFile file(line + "\n");
    bool grown = false;
    for (const off_t size :
         {std::numeric_limits<off_t>::max(), off_t{1} << 44, off_t{1} << 40, off_t{30} << 30})
        if (::truncate(file.path(), size) == 0) {
            grown = true;
            SCOPED_TRACE("a file of " + std::to_string(size) + " bytes");
            break;
        }
    ASSERT_TRUE(grown) << "the temporary folder takes no sparse file of 30 GiB";

    // The sanitizers reserve terabytes of address space at start-up: there only the output counts.
    const harness::Options limited{.address_space_kib = harness::sanitized() ? 0 : 64 << 10};
    auto piped = limited;
    piped.stdin_pipe = true;
    const auto through_pipe = harness::run("wordlines", line + "\n", harness::Stdout::pipe, piped);
    ASSERT_EQ(through_pipe.status, 0) << through_pipe.err;
    auto from_file = limited;
    from_file.stdin_path = file.path();
    const auto r = harness::run("wordlines", "", harness::Stdout::pipe, from_file);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == through_pipe.out);
}

// What wordlines writes for a line of `size` bytes that is `unit` over and
// over and holds no blank: the prompt, the line as one piece, "Hello world!".
harness::Digest one_piece(std::size_t size, std::string_view unit)
{
    std::string chunk;
    while (chunk.size() < (1 << 20))
        chunk += unit;
    chunk.resize((1 << 20) / unit.size() * unit.size());
    harness::Digest d;
    d.add("szo: \n");
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        d.add(std::string_view(chunk).substr(0, n));
        left -= n;
    }
    d.add("\n");
    d.add(harness::hello);
    return d;
}

// A file that holds a line of `size` bytes, "abcdefghi " over and over where
// it has blanks, else a hole, which reads as NULs; then its newline, if it
// has one, and a hole of `after` bytes.
void write_line_file(const char* path, std::size_t size, bool blanks, bool newline,
                     std::size_t after)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (blanks) {
        std::string chunk;
        while (chunk.size() < 1'000'000)
            chunk += "abcdefghi ";
        for (std::size_t at = 0; at < size; at += chunk.size()) {
            ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        }
    }
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    if (newline) {
        ASSERT_EQ(::pwrite(fd, "\n", 1, static_cast<off_t>(size)), 1);
    }
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size + newline + after)), 0);
    ::close(fd);
}

// wordlines' output for a line of "abcdefghi " over and over: each piece on a
// line of its own, the empty one after the last blank too.
harness::Digest with_blanks(std::size_t size)
{
    std::string chunk;
    while (chunk.size() < 1'100'000)
        chunk += "abcdefghi \n";
    harness::Digest d;
    d.add("szo: \n");
    for (std::size_t left = size / 10; left > 0;) {
        const std::size_t n = std::min(left, chunk.size() / 11);
        d.add(std::string_view(chunk).substr(0, n * 11));
        left -= n;
    }
    d.add("\n");
    d.add(harness::hello);
    return d;
}

// The lowest address space wordlines runs a short line in, in KiB.
long wordlines_base()
{
    static const long base = harness::lowest_address_space("wordlines", "x\n");
    return base;
}

// The programs are 32-bit, whose strings hold no 2 GiB.
bool thirty_two_bit()
{
    std::FILE* f = std::fopen(harness::path_of("wordlines").c_str(), "rb");
    unsigned char ident[5] = {};
    const bool read = f && std::fread(ident, 1, sizeof ident, f) == sizeof ident;
    if (f)
        std::fclose(f);
    return read && ident[4] == 1; // ELFCLASS32
}

// A long line from a file is held once, at its own size, and comes out whole:
// with blanks or without, ending in a newline or at the end of the file, and
// past 1 GiB. Through a pipe it is gathered as it comes, which the same limit
// does not hold, but within twice its size, past 1 GiB too, where a string
// grown as it comes would need three times.
TEST_F(LongLine, FromAFileCostsTheLineAlone)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const long base = wordlines_base();
    ASSERT_GT(base, 0);
    // 1.2 times the line and 4 MiB over what the program needs for a short one.
    const auto limit_for = [base](std::size_t line) {
        return base + static_cast<long>(line / 1024 * 12 / 10) + 4096;
    };
    const struct
    {
        const char* shows;
        std::size_t size;
        bool blanks;
        bool newline;
        std::size_t after = 0; // bytes of the file after the line's newline
    } cases[] = {
        {"100 MB with blanks", 100'000'000, true, true},
        {"100 MiB with no blank", std::size_t{100} << 20, false, true},
        {"100 MiB that ends the file", std::size_t{100} << 20, false, false},
        {"1.1 GiB", std::size_t{1100} << 20, false, true},
        {"100 MiB and 1 GiB after it", std::size_t{100} << 20, false, true, std::size_t{1} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        const harness::TempFile file("");
        write_line_file(file.path(), c.size, c.blanks, c.newline, c.after);
        const auto r = harness::run(
            "wordlines", "", harness::Stdout::digested,
            {.seconds = 120, .address_space_kib = limit_for(c.size), .stdin_path = file.path()});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.digest,
                  c.blanks ? with_blanks(c.size) : one_piece(c.size, std::string(1, '\0')));
    }
    const std::size_t piped = std::size_t{100} << 20;
    const auto r =
        harness::run("wordlines", std::string(piped, 'x') + "\n", harness::Stdout::discarded,
                     {.seconds = 60, .address_space_kib = limit_for(piped), .stdin_pipe = true});
    EXPECT_EQ(r.err, harness::no_memory);
    EXPECT_EQ(r.status, 1);

    const std::size_t long_piped = std::size_t{1100} << 20;
    const auto twice =
        harness::run("wordlines", std::string(long_piped, 'x') + "\n", harness::Stdout::digested,
                     {.seconds = 120,
                      .address_space_kib = base + static_cast<long>(long_piped / 1024 * 2) + 8192,
                      .stdin_pipe = true});
    EXPECT_EQ(twice.err, "");
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.digest, one_piece(long_piped, "x"));
}

// A line that the file holds more after than the reader will give room for
// is measured first, under a limit of the line and a little more: each room
// taken while measuring is let go before the line's own, and the takes are
// few, so that none is made while a large one is held.
TEST_F(LongLine, MeasuredFirstWhereTheRestIsTooMuchToReserve)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const long base = wordlines_base();
    ASSERT_GT(base, 0);
    const struct
    {
        const char* shows;
        std::size_t size;
        std::size_t after;
    } cases[] = {
        {"129 MiB and 1 GiB after it", std::size_t{129} << 20, std::size_t{1} << 30},
        {"1,200 MiB and 4 GiB after it", std::size_t{1200} << 20, std::size_t{4} << 30},
        {"2,100 MiB and 1 GiB after it", std::size_t{2100} << 20, std::size_t{1} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        const harness::TempFile file("");
        write_line_file(file.path(), c.size, false, true, c.after);
        const auto r =
            harness::run("wordlines", "", harness::Stdout::digested,
                         {.seconds = 180,
                          .address_space_kib = base + static_cast<long>(c.size / 1024) + (16 << 10),
                          .stdin_path = file.path()});
        // A 32-bit string holds no 2 GiB: there the line is the memory failure, never a crash.
        if (c.size > (std::size_t{1} << 31) && thirty_two_bit()) {
            EXPECT_EQ(r.err, harness::no_memory);
            EXPECT_EQ(r.status, 1);
            continue;
        }
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.digest, one_piece(c.size, std::string(1, '\0')));
    }
}

// A line that runs to the end of a block device, which says nothing of its
// size but can be peeked at, is measured to that end and held once.
TEST_F(LongLine, ToTheEndOfABlockDeviceIsHeldOnce)
{
    KONZOL_REQUIRE(harness::Capability::address_space_limit);
    const long base = wordlines_base();
    ASSERT_GT(base, 0);
    const std::size_t size = std::size_t{100} << 20;
    const harness::TempFile file("");
    {
        const int fd = ::open(file.path(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string chunk(1 << 20, 'x');
        for (std::size_t at = 0; at < size; at += chunk.size()) {
            ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        }
        ::close(fd);
    }
    const harness::LoopDevice device(file.path());
    if (!device.made())
        GTEST_SKIP() << "no loop device can be made here (losetup needs root)";
    const auto r =
        harness::run("wordlines", "", harness::Stdout::digested,
                     {.seconds = 120,
                      .address_space_kib = base + static_cast<long>(size / 1024) + (16 << 10),
                      .stdin_path = device.path()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.digest, one_piece(size, "x"));
}

// A line through a pipe comes in pieces, joined at its end: whole and in
// order over several pieces, and each piece let go as it is copied, so that
// the program's memory stays at about the line's own size.
TEST_F(LongLine, FromAPipeComesOutWholeAndHeldOnce)
{
    for (const std::size_t size : {std::size_t{2'500'000}, std::size_t{7} << 20,
                                   (std::size_t{5} << 20) + 1, std::size_t{256} << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        std::string line;
        line.reserve(size + 1);
        while (line.size() < size)
            line += "0123456789";
        line.resize(size);
        line += "\n";
        const auto r = harness::run("wordlines", line, harness::Stdout::digested,
                                    {.seconds = 120, .stdin_pipe = true});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.digest, one_piece(size, "0123456789"));
        if (size > (std::size_t{64} << 20) && !harness::sanitized()) {
            EXPECT_LT(r.peak_kib, static_cast<long>(size / 1024) + (32 << 10))
                << "the pieces are held beside the line";
        }
    }
}

class ShortWrites : public harness::Requiring
{
  protected:
    ShortWrites() : Requiring({harness::Capability::nonblocking}) {}
};

// A pipe that takes only part of a write, as a non-blocking one does when it
// is nearly full: every byte still arrives once, in order.
TEST_F(ShortWrites, EveryByteArrivesOnce)
{
    std::string input = "100000\n";
    for (int k = 0; k < 100'000; ++k)
        input += std::to_string(k) + "\n";
    const auto whole = harness::run("backlist", input);
    ASSERT_EQ(whole.status, 0);
    const auto r =
        harness::run("backlist", input, harness::Stdout::pipe, {.stdout_nonblocking = true});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), whole.out.size());
    EXPECT_TRUE(r.out == whole.out);
}

} // namespace
