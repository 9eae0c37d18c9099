// konzol-check: runs a command (someone's own evenread, say) as one of the
// nine dialogues, case after case, and compares what it writes with what the
// project's program writes for the same input.
#include "konzol-check/cases.hpp"
#include "konzol-check/child.hpp"
#include "konzol-check/dialogues.hpp"
#include "konzol-check/reference.hpp"
#include "konzol-check/report.hpp"
#include "konzol-check/runner.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What parse makes of the command line. cases_of may later fill in the seed, which is why run
// takes the whole by a reference it can change; the rest stays as parse left it.
struct Options
{
    check::Settings settings;
    // How many generated cases follow the fixed suite; at 0 no seed is drawn or printed.
    int random = 0;
    // Empty until --seed gives one or cases_of draws one. Once random is above 0 and cases_of has
    // run, it holds a value, and run counts on that when it prints it.
    std::optional<std::uint64_t> seed;
    bool konzol = false;
    // A single command still gets its summary line; with several, the table stands in for their
    // reports.
    bool quiet = false;
    bool each = false;
    bool list = false;
    const char* only = nullptr; // --case: this case alone, shown whole
    // Like only and html, this points into argv, which lasts as long as the process, so nothing is
    // copied. Null means that no such file is wanted.
    const char* junit = nullptr;
    const char* html = nullptr;
    std::string program;
    // One list of arguments per command to check. It stays empty under --list, since parse returns
    // before it looks for a command.
    std::vector<std::vector<std::string>> commands;
};

// The status where nothing was judged: a usage error, or a check the
// checker itself could not make.
constexpr int no_verdict = 2;

// parse and cases_of go on after a call to usage as if the check before it had held, so neither of
// these two may ever return.
[[noreturn]] void usage(const std::string& message);
[[noreturn]] void fail(const std::string& message);
void help();
Options parse(int argc, char** argv);
std::vector<std::vector<std::string>> commands_of(const std::vector<std::string>& operands,
                                                  bool each);
std::vector<check::Case> cases_of(Options& options);
std::string shown_command(const std::vector<std::string>& command);
std::string program_names();
void print_report(const check::Checked& c, const std::vector<check::Expected>& expected,
                  const Options& options);
void print_table(const std::vector<check::Checked>& checked, const std::string& program);
int run(Options& options);
void write_file(const char* path, const std::string& program,
                const std::vector<check::Checked>& checked,
                void (*write)(std::FILE*, std::string_view, const std::vector<check::Checked>&));

} // namespace

int main(int argc, char** argv)
{
    // The console module answers a failed allocation as a program does, with
    // its message and an exit; here it is the checker's own, and ends it.
    std::set_new_handler(nullptr);
    // Both handlers end with status 2, which leaves status 1 to mean that a case failed or that
    // one command of several did not start.
    try {
        // usage ends the process from within parse, so the Options that come back name a known
        // program and, unless --list is set, at least one command.
        Options options = parse(argc, argv);
        return run(options);
    } catch (const check::CheckerFault& e) {
        fail(e.what());
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    }
}

namespace {

// Makes the cases, takes the reference's answers, checks each command against them, and only then
// writes the files and settles the status. The cases, the expected results and each command's
// verdicts go by the same index, so none of the three may be sorted or filtered alone.
int run(Options& options)
{
    const std::vector<check::Case> cases = cases_of(options);
    // The list holds what the other options select, --konzol, --random and --case included.
    // Nothing is run for it, not even the reference.
    if (options.list) {
        for (const check::Case& c : cases)
            std::printf("%s\n", c.name.c_str());
        // printf may only have filled a buffer, so a full disk can show first at the flush; ferror
        // catches a write that failed before it.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            fail("cannot write the list");
        return 0;
    }
    // Made once, before any command starts, and used for all of them.
    std::vector<check::Expected> expected;
    for (const check::Case& c : cases)
        expected.push_back(check::reference(options.program, c.input));

    std::vector<check::Checked> checked;
    // Decides what a command that cannot start means: alone, it ends the checker with status 2, as
    // nothing was judged; among several, it counts as failed and the others still run.
    const bool one = options.commands.size() == 1;
    for (const std::vector<std::string>& command : options.commands) {
        check::Checked c{shown_command(command), cases, {}, {}};
        // An error left empty means that the command started; the reports then count on one
        // verdict for each case, in the order of the cases.
        c.verdicts = check::run_cases(command, cases, expected, options.settings, c.error);
        if (one && !c.error.empty())
            fail("cannot start " + c.command + ": " + c.error);
        // A single command is reported even under --quiet, because print_report then cuts itself
        // down to the summary line. With several, --quiet leaves the reports out and the table
        // gives the scores.
        if (one || !options.quiet)
            print_report(c, expected, options);
        // Shows this command's report before the next one begins; where standard output is a file
        // or a pipe, the C library would otherwise hold it back in its buffer.
        std::fflush(stdout);
        checked.push_back(std::move(c));
    }
    // cases_of has drawn a seed by now where none was given, so the optional can be read without a
    // test.
    if (options.random > 0 && !options.quiet)
        std::printf("random cases from seed %llu (--seed %llu makes them again)\n",
                    static_cast<unsigned long long>(*options.seed),
                    static_cast<unsigned long long>(*options.seed));
    if (!one)
        print_table(checked, options.program);
    // Opened only now: no command ran with them open, and one that could not
    // start leaves an earlier file as it was.
    write_file(options.junit, options.program, checked, check::write_junit);
    write_file(options.html, options.program, checked, check::write_html);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail("cannot write the report");
    // A command of several that cannot start fails as its cases would; it is
    // named on standard error besides its row.
    bool failed = false;
    // Standard output was flushed just above, so these messages come out after the table where
    // both streams go to the same terminal.
    for (const check::Checked& c : checked) {
        if (!c.error.empty())
            std::fprintf(stderr, "konzol-check: cannot start %s: %s\n", c.command.c_str(),
                         c.error.c_str());
        // The error is tested apart from the score: with no cases at all, 0 passed of 0 would not
        // count as a failure.
        failed |= !c.error.empty() || check::passed(c) < c.cases.size();
    }
    return failed ? 1 : 0;
}

// Serves both formats: write is check::write_junit or check::write_html, and neither reports an
// error of its own, so the stream is examined here once it returns. A null path means that the
// option was not given.
void write_file(const char* path, const std::string& program,
                const std::vector<check::Checked>& checked,
                void (*write)(std::FILE*, std::string_view, const std::vector<check::Checked>&))
{
    if (path == nullptr)
        return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        fail(std::string("cannot write ") + path + ": " + std::strerror(errno));
    write(file, program, checked);
    // fclose writes out what is still buffered, so its result matters as much as ferror's: a short
    // report on a full disk may fail only at this point.
    if (std::ferror(file) || std::fclose(file) != 0)
        fail(std::string("cannot write ") + path + ": " + std::strerror(errno));
}

// Sends the message and the short form to standard error, so that neither mixes with results
// someone may be reading from standard output, and exits with status 2.
void usage(const std::string& message)
{
    std::fprintf(stderr, "konzol-check: %s\n", message.c_str());
    std::fprintf(stderr, "usage: konzol-check [options] PROGRAM COMMAND [ARG...]\n"
                         "(konzol-check --help says more)\n");
    std::exit(no_verdict);
}

// Flushes standard output first, so that the results printed so far come ahead of the message on a
// shared terminal. The flush's own result is not needed, since the status is 2 either way.
void fail(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "konzol-check: %s\n", message.c_str());
    std::exit(no_verdict);
}

void help()
{
    std::printf("usage: konzol-check [options] PROGRAM COMMAND [ARG...]\n"
                "       konzol-check [options] --each PROGRAM COMMAND...\n"
                "\n"
                "Runs COMMAND (your own build of one of the nine exercises) as the dialogue\n"
                "PROGRAM, case after case, and compares its standard output and exit status\n"
                "with what the konzol program of that name does with the same input. With\n"
                "--each, every COMMAND is checked on its own, and a table gives their scores.\n"
                "The programs:");
    // The width of "The programs:", which the line already holds. The names are wrapped by hand
    // from there, so that no line goes past column 76.
    std::size_t column = 13;
    for (const dialogues::Dialogue& d : dialogues::all) {
        // The place in the list is told by address, so d has to refer to the array's own element,
        // not to a copy. The last name gets "and " before it and a full stop after it, and the one
        // before it no comma, as in "a, b and c."
        const bool last = &d == std::end(dialogues::all) - 1;
        const bool before_last = &d == std::end(dialogues::all) - 2;
        const std::string name = std::string(last ? "and " : "") + std::string(d.name) +
                                 (last          ? "."
                                  : before_last ? ""
                                                : ",");
        // The 1 is the space before the name. At column 70, a name of 6 characters, comma
        // included, makes 77, so it opens a new line and column starts again at 6.
        column += name.size() + 1;
        if (column > 76) {
            std::printf("\n");
            column = name.size();
        } else {
            std::printf(" ");
        }
        std::printf("%s", name.c_str());
    }
    std::printf("\n\n"
                "  --random N      add N generated cases\n"
                "  --seed S        make the generated cases from S (printed with them)\n"
                "  --konzol        add the cases the exercise leaves open (letters where a\n"
                "                  number is read, the end of input too early, a divisor of 0),\n"
                "                  as konzol answers them: konzol's choices, not the exercise's\n"
                "  --pipe          hand each case's input over through a pipe, a line once what\n"
                "                  is due before it has shown; without it, a case runs at a\n"
                "                  terminal of its own (Linux and POSIX), and through a pipe\n"
                "                  only where it fails there\n"
                "  --batch         hand each case's input over through a pipe at once\n"
                "  --crlf          take CRLF in the output as LF (a program writing Windows text)\n"
                "  --timeout SECS  how long a case, and a prompt, may take (default 5)\n"
                "  --cpu SECS      the CPU time a case may take (default 10)\n"
                "  --memory MIB    the memory a case's data may take (default 4096; 0, none)\n"
                "  --file-size MIB the largest file a case may write (default 16)\n"
                "  --processes N   the processes and threads a case may run (default 256)\n"
                "  --jobs N        how many cases run at once (default 4)\n"
                "  --junit FILE    also write the results to FILE as JUnit XML\n"
                "  --html FILE     also write the results to FILE as a web page: a row per\n"
                "                  command, a cell per case, each failure opening to its\n"
                "                  difference\n"
                "  --each          check each COMMAND on its own (students/*/evenread); a\n"
                "                  COMMAND with {} and a -- after it is one command for each\n"
                "                  operand after the --, put for the {} (python3 {} -- *.py)\n"
                "  --list          print the names of the cases and exit\n"
                "  --case NAME     run the case NAME alone, and show its input and expected\n"
                "                  output even where it passes\n"
                "  --quiet         print the summary alone\n"
                "  --help, -h, --version, -V\n"
                "\n"
                "Exit status: 0 when every case passed; 1 when one failed, or one COMMAND of\n"
                "several cannot be started; 2 for a usage error, the only COMMAND not\n"
                "started, or a failure of the checker's own.\n");
}

// Reads the whole of text as a number from low to high, both included. value is written even where
// the result is false. Any form strtod knows is taken, so 1e2 passes as 100, while nan fails the
// comparisons and is refused.
bool number(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    // The empty string needs its own test: strtod stops at its start, where *end is the
    // terminating zero, just as after a full read. errno, cleared above, catches a number too
    // large for a double.
    return *text != '\0' && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// Takes the options first, then PROGRAM, then the command or commands, with i moving through argv
// for all three. A mistake at any step ends in usage, so the later steps can take the earlier ones
// as met.
Options parse(int argc, char** argv)
{
    Options o;
    int i = 1;
    // Moves i onto the option's value, and the loop's own i++ then goes past it. The value may
    // itself begin with a dash: --case --list asks for a case named --list.
    auto value = [&](const char* option) -> const char* {
        if (i + 1 >= argc)
            usage(std::string(option) + " needs a value");
        return argv[++i];
    };
    // A size in whole MiB, as bytes.
    auto mib = [&](const char* option, int least) {
        double n = 0;
        // The range is tested first, so the cast to int cannot overflow; the comparison after it
        // refuses fractions such as 1.5. The other whole-number options below keep the same order.
        if (!number(value(option), least, 1 << 20, n) || n != static_cast<int>(n))
            usage(std::string(option) + " takes whole MiB from " + std::to_string(least) +
                  " to 1048576");
        // Shifting by 20 multiplies by 1048576, so 16 MiB become 16777216 bytes. The cast to 64
        // bits has to come first: the largest size allowed is 2 to the power 40.
        return static_cast<std::uint64_t>(n) << 20;
    };
    // Stops at the first operand, so options written after PROGRAM belong to the command and reach
    // it untouched. A lone - counts as an operand.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const std::string_view a = argv[i];
        double n = 0;
        if (a == "--") {
            // break skips the loop's own step, so the -- itself is passed over here.
            i++;
            break;
        } else if (a == "--help" || a == "--version" || a == "-h" || a == "-V") {
            if (a == "--help" || a == "-h")
                help();
            else
                std::printf("konzol-check %s\n", KONZOL_VERSION);
            if (std::fflush(stdout) != 0 || std::ferror(stdout))
                fail(std::string("cannot write ") +
                     (a == "--help" || a == "-h" ? "help" : "version") + ": " +
                     std::strerror(errno));
            // Options before this one have already been checked; those after it are never looked
            // at.
            std::exit(0);
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--case") {
            o.only = value("--case");
        } else if (a == "--konzol") {
            o.konzol = true;
        } else if (a == "--batch") {
            o.settings.batch = true;
        } else if (a == "--pipe") {
            o.settings.terminal = false;
        } else if (a == "--crlf") {
            o.settings.crlf = true;
        } else if (a == "--each") {
            o.each = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--junit") {
            o.junit = value("--junit");
        } else if (a == "--html") {
            o.html = value("--html");
        } else if (a == "--random") {
            if (!number(value("--random"), 0, 100000, n) || n != static_cast<int>(n))
                usage("--random takes a whole number from 0 to 100000");
            o.random = static_cast<int>(n);
        } else if (a == "--seed") {
            const char* s = value("--seed");
            char* end = nullptr;
            errno = 0;
            const unsigned long long seed = std::strtoull(s, &end, 10);
            // strtoull by itself would skip leading spaces and take a sign, turning -1 into a huge
            // number, so the first character has to be a digit. errno catches a seed too large for
            // the type.
            if (*s < '0' || *s > '9' || *end != '\0' || errno != 0)
                usage("--seed takes a whole number");
            o.seed = seed;
        } else if (a == "--timeout") {
            if (!number(value("--timeout"), 0.001, 3600, n))
                usage("--timeout takes seconds, more than 0 and at most 3600");
            // Rounds to the nearest millisecond: 1.2346 seconds become 1235. The lower bound of
            // 0.001 keeps the result from reaching 0.
            o.settings.timeout = std::chrono::milliseconds(static_cast<long long>(n * 1000 + 0.5));
        } else if (a == "--cpu") {
            if (!number(value("--cpu"), 1, 3600, n) || n != static_cast<int>(n))
                usage("--cpu takes whole seconds from 1 to 3600");
            o.settings.limits.cpu_seconds = static_cast<long>(n);
        } else if (a == "--memory") {
            // 0 for a program built with a sanitizer, whose shadow memory no
            // limit on data leaves room for.
            o.settings.limits.memory = mib("--memory", 0);
        } else if (a == "--file-size") {
            o.settings.limits.file_size = mib("--file-size", 1);
        } else if (a == "--processes") {
            if (!number(value("--processes"), 1, 100000, n) || n != static_cast<int>(n))
                usage("--processes takes a whole number from 1 to 100000");
            o.settings.limits.processes = static_cast<long>(n);
        } else if (a == "--jobs") {
            if (!number(value("--jobs"), 1, 64, n) || n != static_cast<int>(n))
                usage("--jobs takes a whole number from 1 to 64");
            o.settings.jobs = static_cast<int>(n);
        } else {
            usage("no option " + std::string(a));
        }
    }
    if (i >= argc)
        usage("no program named: the dialogue to check against is one of " + program_names());
    o.program = argv[i++];
    // Has to come before the name is used: check::reference looks the program up and calls its
    // main without testing that one was found.
    if (!check::knows(o.program))
        usage("no program is named " + o.program + "; the nine are " + program_names());
    // --list needs the program, whose cases it names, but no command. Operands after the program
    // are then ignored.
    if (o.list)
        return o;
    if (i >= argc)
        usage("no command to check");
    // The test above leaves at least one operand, so commands_of gives back at least one command.
    o.commands = commands_of({argv + i, argv + argc}, o.each);
    return o;
}

// With --each every operand is a command; otherwise the first is the command
// and the rest its arguments (python3 evenread.py). Arguments that are all
// programs themselves, files that can be run and no scripts an interpreter
// is given, were more likely meant as commands of their own.
std::vector<std::vector<std::string>> commands_of(const std::vector<std::string>& operands,
                                                  bool each)
{
    if (!each) {
        // A single operand cannot be several commands, so the note needs two or more. One operand
        // that fails a test settles it for all: in python3 ./evenread.py, python3 has no slash.
        bool programs = operands.size() > 1;
        constexpr std::string_view scripts[] = {".py",  ".js",    ".rb",  ".pl", ".sh",
                                                ".jar", ".class", ".php", ".lua"};
        for (const std::string& o : operands) {
            namespace fs = std::filesystem;
            // With an error_code, status does not throw for a missing file; its result is then no
            // regular file, and the operand counts as an ordinary argument.
            std::error_code error;
            const fs::file_status status = fs::status(o, error);
            const std::string type = fs::path(o).extension().string();
            programs = programs && o.find_first_of("/\\") != std::string::npos &&
                       fs::is_regular_file(status) &&
                       (status.permissions() & fs::perms::owner_exec) != fs::perms::none &&
                       std::find(std::begin(scripts), std::end(scripts), type) == std::end(scripts);
        }
        // No more than a note: the operands are still checked as one command, and the exit status
        // is not touched.
        if (programs)
            std::fprintf(stderr,
                         "konzol-check: note: %s is checked as one command, with the others as "
                         "its arguments; --each checks each as a command of its own\n",
                         operands[0].c_str());
        return {operands};
    }
    // A command with {} in it and, after --, what stands for the {}: one
    // command for each (python3 {} -- a.py b.py).
    const auto dashes = std::find(operands.begin(), operands.end(), "--");
    // Only a {} ahead of the -- makes a pattern to fill. Without one, each operand becomes a
    // command by itself, with no arguments.
    const bool filled =
        dashes != operands.end() && std::any_of(operands.begin(), dashes, [](const std::string& o) {
            return o.find("{}") != std::string::npos;
        });
    std::vector<std::vector<std::string>> commands;
    if (!filled) {
        for (const std::string& o : operands)
            commands.push_back({o});
        return commands;
    }
    if (dashes + 1 == operands.end())
        usage("nothing after -- to put in the command's {}");
    for (auto each = dashes + 1; each != operands.end(); ++each) {
        std::vector<std::string> command(operands.begin(), dashes);
        for (std::string& a : command) {
            // The search goes on behind the text just put in, so an operand that itself contains
            // {} is not filled again and again without end. With a.py, x{}y{} becomes xa.pyya.py.
            for (std::size_t at = a.find("{}"); at != a.npos; at = a.find("{}", at + each->size()))
                a.replace(at, 2, *each);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

// For people to read, in reports and messages; run_cases is given the vector itself. An empty
// argument is shown as '', so s is no longer empty after the first one and the space before the
// next is not lost.
std::string shown_command(const std::vector<std::string>& command)
{
    std::string s;
    for (const std::string& a : command) {
        if (!s.empty())
            s += ' ';
        const bool plain = !a.empty() && a.find_first_of(" \t\n'\"\\$`*?;&|<>()") == a.npos;
        s += plain ? a : "'" + a + "'";
    }
    return s;
}

// The fixed suite, and the generated cases after it, from a seed made now
// where none was given.
std::vector<check::Case> cases_of(Options& options)
{
    std::vector<check::Case> cases = check::suite(options.program, options.konzol);
    if (options.random > 0) {
        // Two draws, the first moved up by 32 bits, make a 64-bit seed. It is kept in options
        // because run prints it later.
        if (!options.seed)
            options.seed = std::random_device{}() * 0x100000000ull + std::random_device{}();
        for (check::Case& c : check::generated(options.program, options.random, *options.seed))
            cases.push_back(std::move(c));
    }
    if (options.only == nullptr)
        return cases;
    // Filters only after the generated cases are in, so --case can pick one of those as well.
    std::erase_if(cases, [&](const check::Case& c) { return c.name != options.only; });
    if (cases.empty())
        usage(std::string("no case of ") + options.program + " is named " + options.only +
              " (--list names them)");
    return cases;
}

std::string program_names()
{
    std::string s;
    for (const dialogues::Dialogue& d : dialogues::all) {
        if (!s.empty())
            s += &d == std::end(dialogues::all) - 1 ? " and " : ", ";
        s += d.name;
    }
    return s;
}

// A row per command with its score and share, and a line for them all, where
// one that cannot start counts as its cases failed.
void print_table(const std::vector<check::Checked>& checked, const std::string& program)
{
    using check::percent;
    std::printf("%s: %zu commands\n  passed           command\n", program.c_str(), checked.size());
    for (const check::Checked& c : checked) {
        const std::size_t p = check::passed(c);
        if (c.error.empty())
            std::printf("  %3zu/%-4zu %3zu %%  %s\n", p, c.cases.size(), percent(p, c.cases.size()),
                        c.command.c_str());
        else
            std::printf("  -                %s (cannot be started: %s)\n", c.command.c_str(),
                        c.error.c_str());
    }
    // Counted over the cases of all commands together, so one that did not start lowers this share
    // although its own row shows no score.
    const check::Totals all = check::totals(checked);
    std::printf("  all: %zu of %zu cases passed (%zu %%); %zu of %zu commands passed every case\n",
                all.passed, all.cases, percent(all.passed, all.cases), all.whole, checked.size());
}

void print_report(const check::Checked& c, const std::vector<check::Expected>& expected,
                  const Options& options)
{
    const std::string& program = options.program;
    const bool quiet = options.quiet;
    // No verdicts go with the cases here, and the loop below would read past their end. The table
    // and run's message on standard error give the reason instead.
    if (!c.error.empty())
        return;
    if (!quiet)
        std::printf("%s: %s\n", program.c_str(), c.command.c_str());
    // --quiet is part of the loop's condition rather than a reason to return early, since the
    // summary line at the end still has to print.
    for (std::size_t i = 0; i < c.cases.size() && !quiet; i++) {
        const check::Verdict& v = c.verdicts[i];
        // The detail is printed as it stands, with nothing after it, so it has to bring its own
        // line ends.
        if (v.passed)
            std::printf("  passed  %s\n", c.cases[i].name.c_str());
        else
            std::printf("  FAILED  %s: %s\n%s", c.cases[i].name.c_str(), v.why.c_str(),
                        v.detail.c_str());
        // One case asked for is shown whole, passed or not.
        if (options.only != nullptr && v.passed)
            std::printf("    input:\n%s    expected output:\n%s",
                        check::shown_input(c.cases[i].input).c_str(),
                        check::shown_lines(expected[i].out, 12, 2).c_str());
    }
    // Said once below the cases, however many of them carry the mark.
    if (!quiet && std::any_of(c.verdicts.begin(), c.verdicts.end(),
                              [](const check::Verdict& v) { return v.by_cr_alone; }))
        std::printf("  (output that differs by a CR before each line end alone is a Windows "
                    "program's: --crlf takes CRLF as LF)\n");
    std::printf("%s: %zu of %zu cases passed\n", program.c_str(), check::passed(c), c.cases.size());
}

} // namespace
