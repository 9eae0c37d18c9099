// konzol-check end to end: the project's own programs, and solutions written
// here as a learner writes them (check_fixtures/), right and with one fault
// each, judged as a learner and a teacher would run it.
#include "harness.hpp"
#include "sanitized.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Under Wine the checked programs are Windows programs, named as Wine's Z:
// drive names this machine's files.
std::string windows_path(const std::string& path)
{
    return harness::windows() ? "Z:" + path : path;
}

std::string fixture(std::string_view name)
{
    if (harness::windows())
        return windows_path(std::string(std::getenv("KONZOL_WINDOWS_FIXTURES")) + "/" +
                            std::string(name) + ".exe");
    return std::string(FIXTURE_DIR) + "/" + std::string(name);
}

// The data limit a fixture runs within: none under the sanitizers, whose
// shadow memory counts as a program's data.
const char* data_limit()
{
    return harness::sanitized() ? "0" : "4096";
}

harness::Result check(std::vector<std::string> arguments)
{
    if (harness::sanitized())
        arguments.insert(arguments.begin(), {"--memory", data_limit()});
    harness::Options options;
    options.seconds = 300;
    options.arguments = std::move(arguments);
    return harness::run("konzol-check", "", harness::Stdout::pipe, options);
}

// "evenread: 15 of 15 cases passed": the cases run, and how many passed.
struct Score
{
    int passed = -1;
    int of = -1;
};
Score score(const std::string& out, std::string_view program)
{
    Score s;
    const std::string head = std::string(program) + ": ";
    const std::size_t at = out.rfind(head);
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at + head.size(), "%d of %d cases passed", &s.passed, &s.of);
    return s;
}

// A file's whole text.
std::string text_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shell command's output and error together, and its exit status (-1 where
// it did not exit).
struct Said
{
    std::string out;
    int status = -1;
};
Said shell(const std::string& command)
{
    Said said;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return said;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        said.out.append(buf, n);
    const int status = ::pclose(pipe);
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

// Each case under Wine is a start of a Windows program, which Wine now and
// then fails (Wine.FailsFewStarts): there only a few cases run.
#define SKIP_UNDER_WINE()                                                                          \
    do {                                                                                           \
        if (harness::windows())                                                                    \
            GTEST_SKIP() << "under Wine each case is a start of a Windows program, which Wine "    \
                            "now and then fails; the Linux run judges these fixtures";             \
    } while (false)

} // namespace

// Each of the nine passes its own suite, generated cases and this project's
// own answers included.
TEST(CheckOwnPrograms, EachPassesItsWholeSuite)
{
    SKIP_UNDER_WINE();
    for (const char* program : harness::programs) {
        SCOPED_TRACE(program);
        const harness::Result r =
            check({"--quiet", "--konzol", "--random", "40", program, harness::path_of(program)});
        const Score s = score(r.out, program);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_GE(s.of, 50);
        EXPECT_EQ(s.passed, s.of) << r.out;
    }
}

// A plain textbook solution, right, passes the default suite and generated
// cases, whether it reads with iostreams, with scanf or a whole line at a
// time (which answers a last line without its end only when the input ends).
TEST(CheckTextbook, RightSolutionsPass)
{
    SKIP_UNDER_WINE();
    const struct
    {
        const char* program;
        const char* fixture;
    } solutions[] = {
        {"evenread", "evenread"},   {"evenread", "evenread_lines"}, {"backlist", "backlist"},
        {"bargain", "bargain"},     {"yearday", "yearday"},         {"charhits", "charhits"},
        {"wordlines", "wordlines"},
    };
    for (const auto& solution : solutions) {
        SCOPED_TRACE(solution.fixture);
        const harness::Result r =
            check({"--random", "100", solution.program, fixture(solution.fixture)});
        const Score s = score(r.out, solution.program);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_GE(s.of, 110);
        EXPECT_EQ(s.passed, s.of) << r.out;
        EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
    }
}

// A script that reads a line at a time, in Python, as a learner may hand it
// in: print's buffer is flushed at a terminal, and by input() anywhere, but
// not through a pipe by readline.
TEST(CheckTextbook, APythonSolutionPasses)
{
    SKIP_UNDER_WINE();
    if (std::system("python3 -c '' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 is not installed";
    const struct
    {
        std::vector<std::string> options;
        std::vector<std::string> flags; // the script's
        int status;
    } runs[] = {
        {{"--random", "100"}, {}, 0},
        {{"--pipe"}, {}, 0},
        {{}, {"--unflushed"}, 0},
        {{"--pipe", "--timeout", "1"}, {"--unflushed"}, 1},
        {{}, {"--input", "--unflushed"}, 0},
        {{"--pipe"}, {"--input", "--unflushed"}, 0},
    };
    for (const auto& run : runs) {
        std::vector<std::string> arguments = run.options;
        // Python buffers its output as the program asks, not as this machine's
        // environment may.
        for (const char* a : {"yearday", "env", "-u", "PYTHONUNBUFFERED", "python3",
                              FIXTURE_SOURCE_DIR "/yearday.py"})
            arguments.push_back(a);
        arguments.insert(arguments.end(), run.flags.begin(), run.flags.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const harness::Result r = check(arguments);
        const Score s = score(r.out, "yearday");
        EXPECT_EQ(r.status, run.status) << r.out << r.err;
        EXPECT_GE(s.of, run.options.empty() || run.options[0] != "--random" ? 25 : 120);
        if (run.status == 0)
            EXPECT_EQ(s.passed, s.of) << r.out;
        else
            EXPECT_EQ(s.passed, 0) << r.out;
    }
}

// A node script with readline, which at a terminal edits each line itself,
// echoing it, and ends a line begun at no Ctrl-D: judged through a pipe.
TEST(CheckTextbook, ALineEditorPasses)
{
    SKIP_UNDER_WINE();
    if (std::system("node -e '' 2>/dev/null") != 0)
        GTEST_SKIP() << "node is not installed";
    const std::string script = FIXTURE_SOURCE_DIR "/evenread_readline.js";
    for (const char* mode : {"", "--pipe"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> arguments = {"--quiet", "evenread", "node", script};
        if (*mode != '\0')
            arguments.insert(arguments.begin(), mode);
        EXPECT_EQ(check(arguments).out, "evenread: 15 of 15 cases passed\n");
    }
}

// Each fault fails with its reason and the first difference, and the check
// goes on past it; the options that accept a fault's kind make it pass.
struct Fault
{
    const char* shows;
    std::vector<std::string> arguments; // the fixture's name stands last
    int status;
    std::vector<std::string> says; // each somewhere in the report
};

TEST(CheckFaults, FailWithTheFirstDifference)
{
    SKIP_UNDER_WINE();
    const Fault faults[] = {
        {"a complaint with a word missing",
         {"evenread", "evenread_word_missing"},
         1,
         {R"(  FAILED  odd values, then an even one: standard output differs from line 1
    input:
      "7\n"
      "-3\n"
      "12\n"
    standard output:
      line 1 expected: "Ez a progi csak paros szamokat enged beolvasni\n"
               actual: "Ez a progi csak paros szamokat beolvasni\n"
)",
          "  passed  0 is even\n"}},
        {"a prompt's trailing blank missing",
         {"wordlines", "wordlines_no_blank"},
         1,
         {R"(
      line 1 expected: "szo: \n"
               actual: "szo:\n"
)",
          "wordlines: 0 of "}},
        {"an off-by-one in yearday's sum",
         {"yearday", "yearday_off_by_one"},
         1,
         {R"(  FAILED  1 January 1900: standard output differs from line 8
    input:
      "1900\n"
      "1\n"
      "1\n"
    standard output:
      line 8 expected: "az igy kapott nap 1. napja 1900-nek\n"
               actual: "az igy kapott nap 32. napja 1900-nek\n"
      line 9 expected: "Hello world!\n"
               actual: "Hello world!\n"
)"}},
        {"CRLF output",
         {"evenread", "evenread_crlf"},
         1,
         {R"(  FAILED  0 is even: standard output differs from line 1
    input:
      "0\n"
    standard output:
      line 1 expected: "A bekerdezett paros szam: 0\n"
               actual: "A bekerdezett paros szam: 0\r\n"
)",
          "  (output that differs by a CR before each line end alone is a Windows program's: "
          "--crlf takes CRLF as LF)\nevenread: 0 of 15 cases passed\n"}},
        {"CRLF output with --crlf",
         {"--crlf", "evenread", "evenread_crlf"},
         0,
         {"  passed  0 is even\n"}},
        {"a prompt not flushed, at a terminal, which flushes it before each read",
         {"backlist", "backlist_unflushed"},
         0,
         {"  passed  no elements\n", "backlist: 14 of 14 cases passed\n"}},
        {"a prompt not flushed into a pipe",
         {"--pipe", "--timeout", "1", "backlist", "backlist_unflushed"},
         1,
         {R"(  FAILED  no elements: the output due before line 1 did not show within 1 s (is it flushed before each read? --batch does not ask)
    input:
      "0\n"
    shown before line 1:
      line 1 expected: "adja meg hany elemu legyen a tomb\n"
               actual: (nothing more)
)"}},
        {"the prompt unflushed, with --batch",
         {"--batch", "--pipe", "backlist", "backlist_unflushed"},
         0,
         {"  passed  no elements\n"}},
        {"a program that hangs on a value",
         {"--timeout", "1", "--jobs", "2", "evenread", "evenread_hang"},
         1,
         {"  FAILED  1, 7, -1 and -3 are odd: did not end within 1 s\n",
          "  passed  the last value without a line end\n"}},
        {"a program that writes without end",
         {"evenread", "evenread_endless"},
         1,
         {"  FAILED  odd values, then an even one: wrote more than 1 MiB without end\n",
          "  passed  0 is even\n"}},
        {"a program that exits 1",
         {"evenread", "evenread_exit_1"},
         1,
         {"  FAILED  0 is even: exit status 1, not exit status 0\n", "evenread: 0 of "}},
        {"an array of 100 for a count of 1000",
         {"backlist", "backlist_fixed_array"},
         1,
         {"  FAILED  a thousand elements: ", "  passed  numbers from 9 to 10\n"}},
        {"an array of 50 words for a count of 1000",
         {"charhits", "charhits_fixed_array"},
         1,
         {"  FAILED  a thousand words: ", "  passed  twelve words\n"}},
        {"an int[1024] for a count of 2000",
         {"backlist", "backlist_fixed_1024"},
         1,
         {"  FAILED  two thousand elements: ", "  passed  a thousand elements\n"}},
        {"a static int[10000] for a count of 20000",
         {"backlist", "backlist_static_10000"},
         1,
         {"  FAILED  twenty thousand elements: ", "  passed  two thousand elements\n"}},
        {"a string[1000] for a count of 2000",
         {"charhits", "charhits_fixed_1000"},
         1,
         {"  FAILED  two thousand words: ", "  passed  a thousand words\n"}},
        {"price times percentage in an int",
         {"bargain", "bargain_int_product"},
         1,
         {R"(  FAILED  the largest price, not worth it: standard output differs from line 1
    input:
      "2147483647\n"
      "22\n"
    standard output:
      line 1 expected: (nothing more)
               actual: "megeri\n"
)",
          "  FAILED  the largest price, worth it: ", "  passed  the largest price\n"}},
        {"strchr, which finds the NUL that ends every word",
         {"charhits", "charhits_strchr"},
         1,
         {R"(  FAILED  the character NUL: standard output differs from line 5
    input:
      "2\n"
      "ab\n"
      "c\x00\x64\n"
      "\x00\n"
    standard output:
      line 5 expected: "1"
               actual: "2"
)",
          "  passed  bytes above 127\n"}},
        {"101 taken as a percentage",
         {"bargain", "bargain_percent_101"},
         1,
         {R"(  FAILED  101 dropped, then a percentage not worth it: standard output differs from line 1
    input:
      "5\n"
      "101\n"
      "50\n"
    standard output:
      line 1 expected: (nothing more)
               actual: "megeri\n"
)",
          "bargain: 22 of 23 cases passed\n"}},
        {"pieces written as C strings, which end at a NUL",
         {"wordlines", "wordlines_c_str"},
         1,
         {R"(
      line 2 expected: "a\x00\x62 \n"
               actual: "a\n"
)",
          "  passed  bytes above 127\n"}},
        {"a CR before the line end dropped",
         {"wordlines", "wordlines_drop_cr"},
         1,
         {R"(  FAILED  a CR in the line and before its end: standard output differs from line 3
    input:
      "a\rb c\r\n"
    standard output:
      line 3 expected: "c\r\n"
               actual: "c\n"
)"}},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.shows);
        std::vector<std::string> arguments = f.arguments;
        arguments.back() = fixture(arguments.back());
        const harness::Result r = check(arguments);
        EXPECT_EQ(r.status, f.status) << r.out << r.err;
        for (const std::string& text : f.says)
            EXPECT_NE(r.out.find(text), std::string::npos) << "missing:\n"
                                                           << text << "\nin:\n"
                                                           << r.out;
    }
}

// A case that hangs is ended at its time, not at twice it: the JUnit file
// gives the time the checker charged it.
TEST(CheckFaults, AHungCaseEndsAtItsTimeout)
{
    SKIP_UNDER_WINE();
    const harness::TempFile junit("");
    const harness::Result r =
        check({"--timeout", "1", "--case", "1, 7, -1 and -3 are odd", "--junit", junit.path(),
               "evenread", fixture("evenread_hang")});
    EXPECT_NE(r.out.find("did not end within 1 s"), std::string::npos) << r.out;
    const std::string xml = text_of(junit.path());
    const std::size_t at = xml.find("<testcase ");
    ASSERT_NE(at, std::string::npos) << xml;
    const std::size_t time = xml.find(" time=\"", at);
    ASSERT_NE(time, std::string::npos) << xml;
    const double seconds = std::atof(xml.c_str() + time + 7);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 1.5) << "a hung case ran past its time";
}

// A time the checker itself was stopped (Ctrl-Z, then fg) is no case's: a
// right program that takes a while over each value still passes.
TEST(CheckFaults, AStoppedCheckerChargesNoCase)
{
    SKIP_UNDER_WINE();
    const harness::TempFile report("");
    const std::string path = harness::path_of("konzol-check"), slow = fixture("evenread_slow");
    const char* memory = data_limit();
    const char* argv[] = {path.c_str(), "--memory", memory,       "--timeout",
                          "5",          "evenread", slow.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, report.path(), O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    // Stopped while its first cases run, each waiting on the program.
    ::usleep(500000);
    ::kill(pid, SIGSTOP);
    ::sleep(6);
    ::kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string text = text_of(report.path());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("evenread: 15 of 15 cases passed\n"), std::string::npos) << text;
}

// Whatever a program writes, the report shows some bytes of a line and says
// how many more there were, and the checker's memory stays small.
TEST(CheckBounds, AMillionNulsMakeASmallReport)
{
    SKIP_UNDER_WINE();
    const harness::Result r = check({"evenread", fixture("evenread_nuls")});
    EXPECT_EQ(r.status, 1);
    EXPECT_LT(r.out.size(), 32u * 1024) << r.out.substr(0, 4000);
    std::string line = R"(               actual: ")";
    for (int i = 0; i < 160; i++)
        line += "\\x00";
    line += "\" (999887 bytes more)\n";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out.substr(0, 4000);
    if (harness::sanitized())
        return;
    const harness::Result many =
        check({"--quiet", "--random", "300", "evenread", fixture("evenread_nuls")});
    EXPECT_EQ(many.out, "evenread: 0 of 315 cases passed\n");
    EXPECT_LT(many.peak_kib, 64 * 1024);
    // A million empty lines, and output without end, eight cases at once,
    // within a little memory: the report still comes.
    for (const char* command : {"yes", "sh -c 'yes \"\" | head -n 1000000'"}) {
        harness::Options small;
        small.address_space_kib = 40000;
        small.arguments = {"--quiet",  "--jobs", "8",
                           "--random", "20",     "evenread",
                           "sh",       "-c",     std::string("exec ") + command};
        const harness::Result r = harness::run("konzol-check", "", harness::Stdout::pipe, small);
        EXPECT_EQ(r.out, "evenread: 0 of 35 cases passed\n") << command << r.err;
    }
}

// A command with arguments, as an interpreter is given its script.
TEST(CheckReport, ACommandTakesItsArguments)
{
    SKIP_UNDER_WINE();
    const harness::Result r =
        check({"--quiet", "evenread", "sh", "-c", "exec \"$0\"", fixture("evenread")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const Score s = score(r.out, "evenread");
    EXPECT_EQ(s.passed, s.of);
}

// --quiet prints the summary line alone, the last line of the whole report.
TEST(CheckReport, QuietPrintsTheSummaryAlone)
{
    SKIP_UNDER_WINE();
    const harness::Result whole = check({"yearday", fixture("yearday_off_by_one")});
    const harness::Result quiet = check({"--quiet", "yearday", fixture("yearday_off_by_one")});
    EXPECT_EQ(quiet.status, 1);
    ASSERT_GT(whole.out.size(), quiet.out.size());
    EXPECT_EQ(whole.out.substr(whole.out.size() - quiet.out.size()), quiet.out);
    EXPECT_EQ(quiet.out.find('\n'), quiet.out.size() - 1) << quiet.out;
    EXPECT_EQ(quiet.out.rfind("yearday: ", 0), 0u) << quiet.out;
}

// A teacher's class at once: one row per command, and one that cannot be
// started named in its row and on standard error, failing as its cases would.
TEST(CheckReport, EachCommandGetsARowOfTheTable)
{
    SKIP_UNDER_WINE();
    const std::string right = fixture("evenread"), wrong = fixture("evenread_exit_1");
    const harness::Result r =
        check({"--quiet", "--each", "evenread", right, wrong, "/nonexistent/evenread"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, "evenread: 3 commands\n"
                     "  passed           command\n"
                     "   15/15   100 %  " +
                         right + "\n" + "    0/15     0 %  " + wrong + "\n" +
                         "  -                /nonexistent/evenread (cannot be started: No such "
                         "file or directory)\n"
                         "  all: 15 of 45 cases passed (33 %); 1 of 3 commands passed every "
                         "case\n");
    EXPECT_EQ(r.err,
              "konzol-check: cannot start /nonexistent/evenread: No such file or directory\n");
    // Commands with arguments: each operand after -- put for the {}.
    const harness::Result filled = check(
        {"--quiet", "--each", "evenread", "sh", "-c", "exec \"$0\"", "{}", "--", right, wrong});
    EXPECT_EQ(filled.status, 1) << filled.out << filled.err;
    EXPECT_EQ(filled.out, "evenread: 2 commands\n"
                          "  passed           command\n"
                          "   15/15   100 %  sh -c 'exec \"$0\"' " +
                              right + "\n" + "    0/15     0 %  sh -c 'exec \"$0\"' " + wrong +
                              "\n  all: 15 of 30 cases passed (50 %); 1 of 2 commands passed "
                              "every case\n");
    // Without --each the others are the first one's arguments, as a shell
    // command's are, and a note says so.
    const harness::Result one = check({"--quiet", "evenread", right, wrong});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.err.find("--each checks each as a command of its own"), std::string::npos)
        << one.err;
}

namespace {

// Whether the text is well-formed XML as a JUnit file is: a declaration, one
// root, every element closed in order, every attribute quoted, every & an
// entity; counts the elements named name.
testing::AssertionResult well_formed(std::string_view xml, std::string_view name, int& count)
{
    // Only characters XML holds: no control byte but tab and line ends, and UTF-8.
    for (std::size_t i = 0; i < xml.size(); i++) {
        const auto b = static_cast<unsigned char>(xml[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return testing::AssertionFailure() << "control byte at " << i;
        const std::size_t n = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
        bool whole = n > 0 && b <= 0xf4 && i + n <= xml.size();
        for (std::size_t k = 1; whole && k < n; k++)
            whole = (static_cast<unsigned char>(xml[i + k]) & 0xc0) == 0x80;
        if (!whole)
            return testing::AssertionFailure() << "no UTF-8 at " << i;
        i += n - 1;
    }
    auto entities_ok = [](std::string_view text) {
        for (std::size_t at = text.find('&'); at != text.npos; at = text.find('&', at + 1)) {
            bool known = false;
            for (const std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
                known = known || text.substr(at, e.size()) == e;
            if (!known)
                return false;
        }
        return text.find('<') == text.npos;
    };
    if (xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0) != 0)
        return testing::AssertionFailure() << "no declaration";
    std::size_t at = xml.find('\n') + 1;
    std::vector<std::string> open;
    int roots = 0;
    count = 0;
    while (at < xml.size()) {
        const std::size_t lt = xml.find('<', at);
        if (!entities_ok(xml.substr(at, lt - at)))
            return testing::AssertionFailure() << "bad text at " << at;
        if (lt == xml.npos)
            break;
        const std::size_t gt = xml.find('>', lt);
        if (gt == xml.npos)
            return testing::AssertionFailure() << "a tag not closed at " << lt;
        std::string_view tag = xml.substr(lt + 1, gt - lt - 1);
        at = gt + 1;
        if (tag.front() == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return testing::AssertionFailure() << "</" << tag.substr(1) << "> out of order";
            open.pop_back();
            continue;
        }
        const bool empty = tag.back() == '/';
        if (empty)
            tag.remove_suffix(1);
        const std::string element(tag.substr(0, tag.find(' ')));
        // Attributes: name="value", each value free of < and bare &.
        std::string_view rest = tag.substr(element.size());
        while (!rest.empty()) {
            const std::size_t eq = rest.find("=\"");
            const std::size_t end = eq == rest.npos ? rest.npos : rest.find('"', eq + 2);
            if (rest.front() != ' ' || end == rest.npos ||
                !entities_ok(rest.substr(eq + 2, end - eq - 2)))
                return testing::AssertionFailure() << "bad attributes in <" << tag << ">";
            rest.remove_prefix(end + 1);
        }
        if (open.empty())
            roots++;
        count += element == name ? 1 : 0;
        if (!empty)
            open.push_back(element);
    }
    if (!open.empty() || roots != 1)
        return testing::AssertionFailure()
               << open.size() << " elements left open, " << roots << " roots";
    return testing::AssertionSuccess();
}

} // namespace

// The JUnit file holds one test case per case, its failures counted and
// each failure's reason, for a program whose output holds <, & and quotes.
TEST(CheckReport, JUnitFileIsWellFormed)
{
    SKIP_UNDER_WINE();
    const harness::TempFile junit("");
    const harness::Result r = check({"--junit", junit.path(), "--random", "5", "--konzol",
                                     "wordlines", fixture("wordlines_no_blank")});
    EXPECT_EQ(r.status, 1);
    const std::string xml = text_of(junit.path());
    int cases = 0;
    EXPECT_TRUE(well_formed(xml, "testcase", cases)) << xml;
    const Score s = score(r.out, "wordlines");
    EXPECT_EQ(cases, s.of);
    EXPECT_NE(xml.find("failures=\"" + std::to_string(s.of - s.passed) + "\""), std::string::npos);
    EXPECT_NE(xml.find("<failure message=\"standard output differs from line 1\">"),
              std::string::npos)
        << xml;
}

// The page for a teacher: a row per command, a cell per case, each failed
// cell holding what the text report says of that case, names escaped, and
// nothing the page asks for from anywhere.
TEST(CheckReport, AWebPageHoldsTheWholeTable)
{
    SKIP_UNDER_WINE();
    const harness::TempFile html("");
    const std::string right = fixture("evenread"), wrong = fixture("evenread_word_missing");
    const harness::Result r =
        check({"--html", html.path(), "--each", "evenread", right, wrong, "/nonexistent/a<b&"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string page = text_of(html.path());
    auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = page.find(what); at != page.npos; at = page.find(what, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("<tr data-command="), 3u);
    EXPECT_EQ(count("<th scope=\"col\" class=\"case\">"), 15u);
    EXPECT_EQ(count("<td class=\"passed\">"), 15u + 7u);
    EXPECT_EQ(count("<td class=\"failed\"><details>"), 8u);
    EXPECT_NE(page.find("<th scope=\"row\">'/nonexistent/a&lt;b&amp;'</th>"), page.npos) << page;
    EXPECT_NE(page.find("All: 22 of 45 cases passed (48 %); 1 of 3 commands passed every case."),
              page.npos);
    // A failure as the text report gives it, from its reason on.
    const std::string head = "  FAILED  odd values, then an even one: ";
    const std::size_t from = r.out.find(head);
    ASSERT_NE(from, std::string::npos) << r.out;
    const std::size_t to = r.out.find("\n  ", r.out.find("\n    standard output:", from) + 1);
    std::string failure =
        r.out.substr(from + head.size(), r.out.find("\n  passed", to) + 1 - from - head.size());
    std::string shown;
    for (const char c : failure)
        shown += c == '"' ? "&quot;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    const std::size_t newline = shown.find('\n');
    EXPECT_NE(
        page.find("<pre>" + shown.substr(0, newline) + "\n" + shown.substr(newline + 1) + "</pre>"),
        page.npos)
        << shown << "\nin:\n"
        << page;
    for (const char* elsewhere : {"src=", "href=", "http:", "https:", "url(", "@import"})
        EXPECT_EQ(page.find(elsewhere), page.npos) << elsewhere;
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), page.npos);
}

// The JUnit file is written once all has run: a command that writes to every
// descriptor it was given cannot touch it, a command named by any bytes is
// escaped, each case's class names its command, and a command that cannot
// start leaves an earlier file as it was.
TEST(CheckReport, JUnitFileIsWrittenWholeAtTheEnd)
{
    SKIP_UNDER_WINE();
    const harness::TempFile junit("an earlier file\n");
    auto text = [&] { return text_of(junit.path()); };
    const harness::Result none = check({"--junit", junit.path(), "evenread", "/nonexistent/x"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(text(), "an earlier file\n");

    const std::string right = fixture("evenread");
    const harness::Result r = check(
        {"--junit", junit.path(), "evenread", "sh", "-c",
         "for fd in 3 4 5 6 7 8 9; do echo '<junk' >&$fd; done 2>/dev/null; exec \"$0\"", right});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    int cases = 0;
    EXPECT_TRUE(well_formed(text(), "testcase", cases)) << text();
    EXPECT_EQ(cases, 15);

    const harness::Result odd =
        check({"--junit", junit.path(), "--each", "evenread", right, "/nonexistent/a\x01\xff"});
    EXPECT_TRUE(well_formed(text(), "testcase", cases)) << text();
    EXPECT_EQ(cases, 16);
    EXPECT_NE(text().find("classname=\"evenread: " + right + "\" name=\"0 is even\""),
              std::string::npos)
        << text();
    EXPECT_NE(text().find("name=\"evenread: /nonexistent/a\\x01\\xff\""), std::string::npos)
        << text();
}

// --list names the cases; --case runs one alone and shows its input and
// expected output though it passes.
TEST(CheckReport, OneCaseIsShownWhole)
{
    SKIP_UNDER_WINE();
    const harness::Result list = check({"--list", "--konzol", "bargain"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out.rfind("values out of bounds dropped\nthe worked example\n", 0), 0u)
        << list.out;
    EXPECT_NE(list.out.find("\nkonzol: letters where the price goes\n"), std::string::npos);
    const harness::Result one =
        check({"--case", "percentage 51 is worth it", "bargain", fixture("bargain")});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "bargain: " + fixture("bargain") +
                           "\n"
                           "  passed  percentage 51 is worth it\n"
                           "    input:\n"
                           "      \"5\\n\"\n"
                           "      \"51\\n\"\n"
                           "    expected output:\n"
                           "      \"megeri\\n\"\n"
                           "bargain: 1 of 1 cases passed\n");
    const harness::Result none = check({"--case", "no such", "bargain", fixture("bargain")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err.rfind("konzol-check: no case of bargain is named no such (--list names "
                             "them)\n",
                             0),
              0u)
        << none.err;
}

// A generated case that fails names its seed, and that seed alone makes it
// again.
TEST(CheckReport, AGeneratedCaseIsMadeAgainFromItsSeed)
{
    SKIP_UNDER_WINE();
    const harness::Result r =
        check({"--random", "3", "--seed", "2024", "wordlines", fixture("wordlines_no_blank")});
    const std::size_t at = r.out.rfind("  FAILED  random, seed ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string seed = r.out.substr(at + 23, r.out.find(':', at) - at - 23);
    const std::string failure = r.out.substr(at, r.out.find("\nwordlines:", at) - at);
    const harness::Result again = check(
        {"--random", "1", "--seed", seed, "--batch", "wordlines", fixture("wordlines_no_blank")});
    EXPECT_NE(again.out.find(failure), std::string::npos) << failure << "\nnot in:\n" << again.out;
    EXPECT_NE(r.out.find("random cases from seed 2024 (--seed 2024 makes them again)\n"),
              std::string::npos);
}

// The manual page renders without a warning, here and for Windows, and
// describes every option that --help names.
TEST(CheckManualPage, RendersAndDescribesEveryOption)
{
    const std::string page = std::string(PAGE_DIR) + "/konzol-check.1";
    const auto said = harness::groff_warnings(page);
    if (!said)
        GTEST_SKIP() << "groff is not installed (Debian package groff-base)";
    EXPECT_EQ(*said, "");
    const std::string t = text_of(page);
    const harness::Result help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    std::size_t options = 0;
    for (std::size_t at = help.out.find("\n  --"); at != std::string::npos;
         at = help.out.find("\n  --", at + 1)) {
        const std::size_t end = help.out.find_first_of(" ,\n", at + 3);
        const std::string option = help.out.substr(at + 3, end - at - 3);
        SCOPED_TRACE(option);
        std::string escaped;
        for (const char c : option)
            escaped += c == '-' ? "\\-" : std::string(1, c);
        // An option's heading is a line .B, .BI or .BR.
        EXPECT_TRUE(t.find("\n.B " + escaped) != t.npos || t.find("\n.BI " + escaped) != t.npos ||
                    t.find("\n.BR " + escaped) != t.npos);
        options++;
    }
    EXPECT_GE(options, 11u);
}

namespace {

// How many processes run the program at path, or have marker in their command line.
int processes(const std::string& path, const std::string& marker = "")
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        if (!path.empty() && std::filesystem::read_symlink(e.path() / "exe", error) == path)
            n++;
        if (!marker.empty() && text_of(e.path() / "cmdline").find(marker) != std::string::npos)
            n++;
    }
    return n;
}

// A copy of the hanging fixture of this test's own, which no other test runs.
class OwnHang
{
  public:
    OwnHang()
        : path_(std::filesystem::temp_directory_path() /
                ("evenread_hang_" + std::to_string(::getpid())))
    {
        std::filesystem::copy_file(fixture("evenread_hang"), path_,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~OwnHang() { std::filesystem::remove(path_); }
    OwnHang(const OwnHang&) = delete;
    OwnHang& operator=(const OwnHang&) = delete;
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// The checker on a hanging program, started with the signals given ignored.
pid_t start_on_hang(const std::string& hang, std::initializer_list<int> ignored)
{
    const std::string path = harness::path_of("konzol-check");
    const char* memory = data_limit();
    const char* argv[] = {path.c_str(), "--memory", memory,       "--timeout",
                          "60",         "evenread", hang.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    for (const int s : ignored) {
        std::signal(s, SIG_IGN);
        sigdelset(&defaults, s);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed =
        ::posix_spawn(&pid, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    for (const int s : ignored)
        std::signal(s, SIG_DFL);
    EXPECT_EQ(failed, 0);
    // Each of the hanging cases' programs waits on its 7.
    for (int i = 0; i < 500 && processes(hang) == 0; i++)
        ::usleep(10000);
    EXPECT_GT(processes(hang), 0);
    return pid;
}

} // namespace

// Ended by a signal, as by Ctrl-C or Ctrl-\ at a terminal, the checker ends
// the programs it started (groups of their own, which the terminal's signal
// does not reach) and then itself, by the same signal.
TEST(CheckSignals, ASignalEndsTheProgramsItStarted)
{
    SKIP_UNDER_WINE();
    const rlimit no_core = {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const OwnHang hang;
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        const pid_t pid = start_on_hang(hang.path(), {});
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        for (int i = 0; i < 100 && processes(hang.path()) > 0; i++)
            ::usleep(10000);
        EXPECT_EQ(processes(hang.path()), 0);
    }
}

// Started with SIGHUP and SIGINT ignored, as nohup starts it, the checker
// goes on when they come.
TEST(CheckSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    SKIP_UNDER_WINE();
    const OwnHang hang;
    const pid_t pid = start_on_hang(hang.path(), {SIGHUP, SIGINT});
    ::kill(pid, SIGHUP);
    ::kill(pid, SIGINT);
    ::usleep(300000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// What a program starts in a session or group of its own ends with the case,
// not after the checker.
TEST(CheckSignals, NothingAProgramStartsOutlivesTheChecker)
{
    SKIP_UNDER_WINE();
    if (std::system("command -v setsid >/dev/null") != 0)
        GTEST_SKIP() << "setsid is not installed (Debian package util-linux)";
    const std::string marker = "konzol-stray-" + std::to_string(::getpid());
    const harness::Result r =
        check({"--quiet", "evenread", "sh", "-c",
               "setsid sh -c 'sleep 300' " + marker + " & exec \"$0\"", fixture("evenread")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(processes("", marker), 0);
    // Those a failing run left behind.
    const int left = std::system(("pkill -KILL -f " + marker).c_str());
    static_cast<void>(left);
}

// Programs handed in that try what they must not, each with its case's
// folder, limits and namespaces around it: the teacher's files, network and
// processes are out of reach, a limit hit fails that case alone, and the run
// ends with its table and JUnit file.
TEST(CheckContainment, NoProgramReachesTheTeacherOrAnother)
{
    SKIP_UNDER_WINE();
    // Without namespaces a fork without end would reach the machine.
    const harness::Result probe = check({"--quiet", "evenread", fixture("evenread")});
    if (probe.err.find("refuses") != std::string::npos)
        GTEST_SKIP() << "this system refuses namespaces: " << probe.err;
    const std::string victim = testing::TempDir() + "konzol-check-victim";
    const std::string outside = testing::TempDir() + "konzol-check-outside";
    std::ofstream(victim) << "the teacher's\n";
    std::filesystem::remove(outside);
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listening, 8), 0);
    ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&at), &size), 0);
    ::setenv("KONZOL_VICTIM", victim.c_str(), 1);
    ::setenv("KONZOL_OUTSIDE", outside.c_str(), 1);
    ::setenv("KONZOL_PORT", std::to_string(ntohs(at.sin_port)).c_str(), 1);
    const harness::TempFile junit("");

    const char* names[] = {"evenread",         "hostile_signal_parent", "hostile_fork_forever",
                           "hostile_big_file", "hostile_outside",       "hostile_connect"};
    std::vector<std::string> arguments = {"--quiet",    "--jobs", "2",         "--timeout",
                                          "1",          "--case", "0 is even", "--junit",
                                          junit.path(), "--each", "evenread"};
    for (const char* name : names)
        arguments.push_back(fixture(name));
    const harness::Result r = check(arguments);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const char* scores[] = {"1/1    ", "1/1    ", "0/1    ", "0/1    ", "1/1    ", "1/1    "};
    for (std::size_t i = 0; i < std::size(names); i++) {
        const std::string row = std::string("    ") + scores[i] +
                                (scores[i][0] == '1' ? "100 %  " : "  0 %  ") + fixture(names[i]);
        EXPECT_NE(r.out.find(row + "\n"), std::string::npos) << row << "\nin:\n" << r.out;
    }
    EXPECT_NE(r.out.find("  all: 4 of 6 cases passed (66 %); 4 of 6 commands passed every case\n"),
              std::string::npos)
        << r.out;
    const std::string xml = text_of(junit.path());
    EXPECT_NE(xml.find("</testsuites>"), std::string::npos) << xml;
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_LT(::accept(listening, nullptr, nullptr), 0) << "a program reached 127.0.0.1";
    ::close(listening);
    EXPECT_EQ(processes("", "hostile_"), 0);

    // The limit it hit, named in its verdict.
    const harness::Result big =
        check({"--case", "0 is even", "evenread", fixture("hostile_big_file")});
    EXPECT_NE(big.out.find("killed by signal 25 (File size limit exceeded: --file-size)"),
              std::string::npos)
        << big.out;
    // Eight cases at once, each finding its folder empty.
    const harness::Result shared =
        check({"--quiet", "--jobs", "8", "evenread", fixture("hostile_scratch")});
    EXPECT_EQ(shared.out, "evenread: 15 of 15 cases passed\n") << shared.err;
}

// A system that refuses namespaces, or has no pseudo-terminal (strace fails
// the call that asks), is named once, and the cases run on without them.
TEST(CheckContainment, WhatTheSystemRefusesIsSaidOnce)
{
    SKIP_UNDER_WINE();
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    const struct
    {
        const char* failed; // strace's options
        const char* note;
    } refusals[] = {
        {"-e trace=clone -e inject=clone:error=EPERM:when=1",
         "konzol-check: note: this system refuses namespaces of their own (Operation not "
         "permitted): each program runs in a folder of its own and within its limits, but can "
         "reach the network, the files and the processes of whoever runs konzol-check\n"},
        {"-P /dev/ptmx -e trace=openat -e inject=openat:error=ENODEV",
         "konzol-check: note: this system opens no pseudo-terminal (No such device): each case "
         "runs through pipes, as --pipe runs it\n"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.failed);
        // LeakSanitizer cannot look under strace.
        const std::string command =
            std::string("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null ") + refusal.failed +
            " '" + harness::path_of("konzol-check") + "' --memory 0 --quiet evenread '" +
            fixture("evenread") + "' 2>&1";
        const Said said = shell(command);
        EXPECT_EQ(said.status, 0) << said.out;
        EXPECT_EQ(said.out, std::string(refusal.note) + "evenread: 15 of 15 cases passed\n");
    }
}

// A usage error exits 2, saying what is wrong on standard error.
TEST(CheckUsage, ErrorsExit2WithAMessage)
{
    // A script that names an interpreter this machine lacks.
    const std::string script = testing::TempDir() + "konzol-check-no-interpreter";
    std::ofstream(script) << "#!/nonexistent/python3 -u\nprint(1)\n";
    ::chmod(script.c_str(), 0755);
    const struct
    {
        std::vector<std::string> arguments;
        std::string says;
    } usages[] = {
        {{},
         "konzol-check: no program named: the dialogue to check against is one of evenread, "
         "tripleread, posdivread, divread, backlist, bargain, yearday, charhits and "
         "wordlines\n"},
        {{"evenred", "./a.out"},
         "konzol-check: no program is named evenred; the nine are evenread, tripleread, "
         "posdivread, divread, backlist, bargain, yearday, charhits and wordlines\n"},
        {{"-", "cat"},
         "konzol-check: no program is named -; the nine are evenread, tripleread, posdivread, "
         "divread, backlist, bargain, yearday, charhits and wordlines\n"},
        {{"evenread"}, "konzol-check: no command to check\n"},
        {{"--timeout", "0", "evenread", "x"},
         "konzol-check: --timeout takes seconds, more than 0 and at most 3600\n"},
        {{"--random", "many", "evenread", "x"},
         "konzol-check: --random takes a whole number from 0 to 100000\n"},
        {{"--fast", "evenread", "x"}, "konzol-check: no option --fast\n"},
        {{"--junit"}, "konzol-check: --junit needs a value\n"},
        {{"--cpu", "0.5", "evenread", "x"},
         "konzol-check: --cpu takes whole seconds from 1 to 3600\n"},
        {{"--memory", "-1", "evenread", "x"},
         "konzol-check: --memory takes whole MiB from 0 to 1048576\n"},
        {{"--processes", "x", "evenread", "x"},
         "konzol-check: --processes takes a whole number from 1 to 100000\n"},
        {{"evenread", "/nonexistent/evenread"},
         "konzol-check: cannot start /nonexistent/evenread: "},
        {{"evenread", script},
         harness::windows() ? "konzol-check: cannot start "
                            : "konzol-check: cannot start " + script +
                                  ": its interpreter /nonexistent/python3 (named on its #! "
                                  "line) is missing\n"},
    };
    for (const auto& u : usages) {
        SCOPED_TRACE(u.says);
        const harness::Result r = check(u.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(u.says, 0), 0u) << r.err;
    }
}

// -h and -V are --help and --version, as most tools take them.
TEST(CheckUsage, ShortOptionsForHelpAndVersion)
{
    for (const auto& [short_one, long_one] : {std::pair{"-h", "--help"}, {"-V", "--version"}}) {
        const harness::Result s = check({short_one}), l = check({long_one});
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, l.out);
        EXPECT_FALSE(s.out.empty());
    }
}

// What the checker itself lacks is its own failure, not the command's: help
// that cannot be written, memory, pipes beyond the limit of open files.
TEST(CheckUsage, TheCheckersOwnFailuresExit2)
{
    harness::Options options;
    options.arguments = {"--help"};
    const harness::Result help = harness::run("konzol-check", "", harness::Stdout::full, options);
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.err, "konzol-check: cannot write help: No space left on device\n");
    SKIP_UNDER_WINE();
    if (!harness::sanitized()) {
        harness::Options small;
        small.address_space_kib = 40000;
        small.arguments = {"--quiet", "--random", "50000", "backlist", fixture("backlist")};
        const harness::Result r = harness::run("konzol-check", "", harness::Stdout::pipe, small);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "konzol-check: out of memory\n");
    }
    const std::string command = "ulimit -n 12 && exec '" + harness::path_of("konzol-check") +
                                "' --jobs 8 evenread '" + fixture("evenread") + "' 2>&1";
    const Said said = shell(command);
    EXPECT_EQ(said.status, 2) << said.out;
    EXPECT_NE(said.out.find("konzol-check: cannot make a pipe: Too many open files\n"),
              std::string::npos)
        << said.out;
}

// The Windows konzol-check on Windows solutions: its text's CRLF shows
// without --crlf and passes with it, as the project's own program does; a
// path with blanks is quoted; a hang fails by its time limit as on Linux.
TEST(CheckUnderWine, AWindowsSolution)
{
    KONZOL_REQUIRE(harness::Capability::windows_text);
    // A start that Wine failed shows as a case without output: once more then.
    auto checked = [](std::vector<std::string> arguments, std::string_view wanted) {
        harness::Result r = check(arguments);
        if (r.out.find(wanted) == std::string::npos)
            r = check(arguments);
        return r;
    };
    const harness::Result crlf =
        checked({"--crlf", "evenread", fixture("evenread")}, "cases passed");
    const Score s = score(crlf.out, "evenread");
    EXPECT_EQ(crlf.status, 0) << crlf.out;
    EXPECT_EQ(s.passed, s.of);
    const std::string shown = R"(               actual: "A bekerdezett paros szam: 0\r\n")";
    const harness::Result lf = checked({"evenread", fixture("evenread")}, shown);
    EXPECT_EQ(lf.status, 1);
    EXPECT_NE(lf.out.find(shown), std::string::npos) << lf.out;
    // A command whose path has blanks and parentheses, quoted for Windows.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "konzol check (1)";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(
        std::string(std::getenv("KONZOL_WINDOWS_FIXTURES")) + "/evenread.exe",
        folder / "evenread.exe", std::filesystem::copy_options::overwrite_existing);
    const harness::Result quoted =
        checked({"--crlf", "--quiet", "evenread", windows_path((folder / "evenread.exe").string())},
                "cases passed");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(quoted.status, 0) << quoted.out << quoted.err;
    // A hang ended by its time, the check going on.
    const harness::Result hang =
        checked({"--crlf", "--timeout", "2", "evenread", fixture("evenread_hang")},
                "  passed  the last value without a line end\n");
    EXPECT_NE(hang.out.find("  FAILED  1, 7, -1 and -3 are odd: did not end within 2 s\n"),
              std::string::npos)
        << hang.out;
    const harness::Result own =
        checked({"--crlf", "--quiet", "yearday", windows_path(harness::path_of("yearday"))},
                "cases passed");
    EXPECT_EQ(own.status, 0) << own.out;
    // A program that ends its parent leaves the checker running, and what it
    // starts ends with its case, in the case's job.
    const harness::Result hostile =
        checked({"--crlf", "--quiet", "evenread", fixture("evenread_hostile")}, "cases passed");
    EXPECT_EQ(hostile.out, "evenread: 15 of 15 cases passed\n") << hostile.err;
    // Wine ends a job's processes a few seconds after it is told to; left
    // out of a job, they would wait for ever.
    int left = processes("", "evenread_hostile");
    for (int i = 0; left > 0 && i < 300; i++) {
        ::usleep(100000);
        left = processes("", "evenread_hostile");
    }
    EXPECT_EQ(left, 0);
}
