// Runs the built programs as a user or a script would: whole runs on given
// input, and step-by-step sessions over pipes.
#pragma once

#include "program_list.hpp"
#include "sanitized.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace harness {

inline constexpr std::string_view no_input = "hiba: varatlanul veget ert a bemenet\n";
inline constexpr std::string_view bad_input = "hiba: a bemenet nem olvashato\n";
inline constexpr std::string_view bad_output = "hiba: a kimenet nem irhato\n";
inline constexpr std::string_view no_memory = "hiba: nincs eleg memoria\n";

// Texts that several tests expect: the closing line of backlist, yearday and
// wordlines; evenread's complaint; the count prompt, the character prompt and
// the element prompts tomb[from]= to tomb[to]=, of backlist and charhits.
inline const std::string hello = "Hello world!\n";
inline const std::string not_even = "Ez a progi csak paros szamokat enged beolvasni\n";
inline const std::string count_prompt = "adja meg hany elemu legyen a tomb\n";
inline const std::string character_prompt = "adja meg a vizsgalando karaktert\n";
std::string element_prompts(int from, int to);

// A whole dialogue for each program, one that writes something.
struct Complete
{
    const char* program;
    const char* input;
};
inline constexpr Complete complete_runs[] = {
    {"evenread", "3 4\n"},     {"tripleread", "1 3\n"},          {"posdivread", "2 4\n"},
    {"divread", "2 4\n"},      {"backlist", "2 1 2\n"},          {"bargain", "5 75\n"},
    {"yearday", "2000 3 1\n"}, {"charhits", "2 apple pear p\n"}, {"wordlines", "one two\n"},
};
static_assert(names_every_program(complete_runs, [](const Complete& c) { return c.program; }),
              "complete_runs must hold a run of every program in PROGRAMS, in its order");
inline void PrintTo(const Complete& c, std::ostream* os)
{
    *os << c.program;
}

// A named file in the temporary folder that holds text, removed with the object.
class TempFile
{
  public:
    explicit TempFile(std::string_view text);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

// A read-only loop device over a file, detached with the object; made only
// where the machine lets the test (losetup needs root).
class LoopDevice
{
  public:
    explicit LoopDevice(const char* file);
    ~LoopDevice();
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    bool made() const { return !path_.empty(); }
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

// The programs are Windows programs, started through Wine: KONZOL_WINDOWS_PROGRAMS
// names their folder and KONZOL_WINE the launcher. What they write is read as
// Windows text, each CRLF as one LF; an LF without its CR shows as "<LF>".
bool windows();
std::string from_windows_text(std::string_view raw);

// What groff says of a manual page with its warnings on, rendered for this
// machine and for Windows (-rwindows=1), with a failed status said too;
// nullopt where groff is not installed.
std::optional<std::string> groff_warnings(const std::string& page);

// The programs are WebAssembly modules run by node: KONZOL_WEB_PROGRAMS names
// their folder and KONZOL_NODE the launcher.
bool web();

// KONZOL_PROGRAM_DIR names the folder of POSIX programs other than those
// beside the tests: a 32-bit build's.
std::string path_of(std::string_view program);

// What the programs under test may be given or asked that not every platform
// has. Which platform lacks which, and why, is said once: lacks().
enum class Capability {
    terminal,            // a pseudo-terminal
    file_size_limit,     // a file-size limit that the program meets
    address_space_limit, // an address-space limit that the program itself meets
    peak_memory,         // the program's own peak memory, measured
    direct_io,           // input opened for direct I/O
    hand_back,           // a seekable input handed back at the end
    peeking,             // input peeked at before it is read
    nonblocking,         // non-blocking descriptors
    poll,                // a wait in poll, which strace can make fail
    sigpipe,             // a broken pipe's SIGPIPE, ending the program
    closed_output,       // a closed standard output, seen closed
    windows_text,        // CRLF and Ctrl-Z read as Windows text
};

// Why the programs under test lack the capability; nullptr where they have it.
const char* lacks(Capability capability);

// Skips the test, saying why, where a capability it needs is missing.
#define KONZOL_REQUIRE(...)                                                                        \
    do {                                                                                           \
        for (const ::harness::Capability needed : {__VA_ARGS__}) {                                 \
            if (const char* why = ::harness::lacks(needed))                                        \
                GTEST_SKIP() << why;                                                               \
        }                                                                                          \
    } while (false)

// A suite whose every test needs the capabilities.
class Requiring : public ::testing::Test
{
  protected:
    explicit Requiring(std::initializer_list<Capability> needs) : needs_(needs) {}
    void SetUp() override
    {
        for (const Capability needed : needs_) {
            if (const char* why = lacks(needed))
                GTEST_SKIP() << why;
        }
    }

  private:
    std::vector<Capability> needs_;
};

// Where standard output goes: a pipe the test reads, a regular file the test reads
// afterwards, /dev/full, nowhere (closed), a pipe whose reader has gone,
// /dev/null, or a pipe the test reads into a digest, for output too large to keep.
enum class Stdout { pipe, file, full, closed, broken, discarded, digested };

// Bytes as they come, summed up (64-bit FNV-1a) with their count: a long
// output compared without being kept.
class Digest
{
  public:
    void add(std::string_view bytes);
    bool operator==(const Digest&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Digest& d)
    {
        return os << d.size_ << " bytes, digest " << std::hex << d.value_ << std::dec;
    }

  private:
    std::uint64_t value_ = 14695981039346656037u;
    std::size_t size_ = 0;
};

struct Options
{
    int seconds = 10;                 // then it is killed: a hang fails its test in seconds
    long address_space_kib = 0;       // 0: no limit
    long file_size_limit = 0;         // in bytes; 0: no limit
    const char* stdin_path = nullptr; // read this file instead of the input given
    int stdin_flags = 0;              // more flags to open it with, O_DIRECT say
    int stdin_fd = -1;                // read this open file instead, sharing its offset
    bool stdin_pipe = false;          // the input given comes through a pipe, not a file
    bool stdout_nonblocking = false;  // a pipe that takes writes only as far as it has room
    bool sigpipe_ignored = false;     // as whoever starts the program may leave it
    // Standard error a non-blocking pipe that is full when the program starts
    // and is drained only a while later.
    bool stderr_full = false;
    // The program built for this machine, beside the tests, whichever build is under test.
    bool native = false;
    // Its command line after its name (konzol-check's; the nine take none).
    std::vector<std::string> arguments{};
};

struct Result
{
    std::string out;
    std::string err;
    int status = -1;   // exit status, or 128 + signal
    bool hung = false; // killed after the time limit
    long peak_kib = 0; // largest resident set
    Digest digest;     // of standard output, where it is digested
};

Result run(std::string_view program, std::string_view input, Stdout where = Stdout::pipe,
           Options options = {});

// The lowest address-space limit, in KiB to within 8, under which the program
// writes what it writes without one and ends with status 0.
long lowest_address_space(std::string_view program, std::string_view input);

// A run of a dialogue that ends well: whole output, nothing on standard error, status 0.
struct Passing
{
    const char* shows;
    std::string input;
    std::string output;
};
void expect_dialogue(std::string_view program, const Passing& d);

// A run that must fail: output so far, one line on standard error, status 1.
struct Failing
{
    const char* shows;
    std::string input;
    std::string output;
    std::string_view error = no_input;
};
void expect_failure(std::string_view program, const Failing& f);

// A program talked to step by step: each answer must arrive before the next
// input is sent. Over pipes, or on a pseudo-terminal, which echoes what is
// typed and shows standard error too; its carriage returns are left out of
// what it shows.
enum class Over { pipes, terminal };

class Session
{
  public:
    explicit Session(std::string_view program, Over over = Over::pipes);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Waits for exactly this output, and no more, to arrive.
    ::testing::AssertionResult shows(std::string_view text);
    void send(std::string_view text);
    // Waits for the end (over pipes, standard input is closed first): the
    // output still to come, and the status.
    Result finish();

  private:
    // Reads what is there into pending_; false at the end.
    bool take();

    bool terminal_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string raw_;     // read, not yet taken into pending_
    std::string pending_; // shown, not yet asked for
};

} // namespace harness
