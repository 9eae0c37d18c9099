// Each manual page renders without a warning, its example is the program's
// real dialogue, and every text it quotes is one the program writes.
//
// The pages keep to a few conventions that make this checkable: texts the
// program writes are quoted with \(lq and \(rq on one source line; the
// example stands between .EX and .EE, with typed lines in bold behind the
// string \*[typed] (empty, or "> " for Windows).
#include "harness.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string page_path(const std::string& program)
{
    return std::string(PAGE_DIR) + "/" + program + ".1";
}

std::vector<std::string> page_lines(const std::string& program)
{
    std::ifstream f(page_path(program));
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}

// The text a reader sees for the few escapes the pages use.
std::string unescaped(const std::string& s)
{
    static const std::array<std::pair<std::string_view, std::string_view>, 11> escapes = {{
        {"\\*[typed]", ""},
        {"\\fB", ""},
        {"\\fR", ""},
        {"\\fI", ""},
        {"\\fP", ""},
        {"\\&", ""},
        {"\\-", "-"},
        {"\\e", "\\"},
        {"\\ ", " "},
        {"\\(lq", "\""},
        {"\\(rq", "\""},
    }};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (const auto& [from, to] : escapes) {
            if (s.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += s[i++];
    }
    return out;
}

struct Example
{
    std::string input;
    std::string output;
};

Example example_of(const std::vector<std::string>& lines)
{
    Example e;
    bool inside = false;
    for (const auto& line : lines) {
        if (line == ".EX" || line == ".EE") {
            inside = line == ".EX";
            continue;
        }
        if (!inside)
            continue;
        const bool typed = line.starts_with("\\*[typed]\\fB") && line.ends_with("\\fR");
        (typed ? e.input : e.output) += unescaped(line) + "\n";
    }
    return e;
}

std::vector<std::string> quoted_texts(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        for (std::size_t at = line.find("\\(lq"); at != line.npos; at = line.find("\\(lq", at)) {
            const std::size_t end = line.find("\\(rq", at);
            if (end == line.npos)
                break;
            texts.push_back(unescaped(line.substr(at + 4, end - at - 4)));
            at = end;
        }
    }
    return texts;
}

std::string without_last_newline(std::string s)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

const std::string error_lines[] = {
    without_last_newline(std::string(harness::no_input)),
    without_last_newline(std::string(harness::bad_input)),
    without_last_newline(std::string(harness::bad_output)),
    without_last_newline(std::string(harness::no_memory)),
};

class ManualPage : public ::testing::TestWithParam<const char*>
{
};

// Both renderings, this machine's and Windows' (-rwindows=1).
TEST_P(ManualPage, RendersWithoutWarnings)
{
    const auto said = harness::groff_warnings(page_path(GetParam()));
    if (!said)
        GTEST_SKIP() << "groff is not installed (Debian package groff-base)";
    EXPECT_EQ(*said, "");
}

// The whole example session, typed lines in, the other lines out (the last
// one with or without its end-of-line: charhits ends on a bare number).
TEST_P(ManualPage, ExampleIsTheProgramsDialogue)
{
    const Example e = example_of(page_lines(GetParam()));
    ASSERT_FALSE(e.output.empty()) << "the page has no example";
    const auto r = harness::run(GetParam(), e.input);
    EXPECT_EQ(without_last_newline(r.out), without_last_newline(e.output));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_P(ManualPage, QuotesOnlyTextsTheProgramWrites)
{
    const auto lines = page_lines(GetParam());
    const auto dialogue = harness::run(GetParam(), example_of(lines).input).out;
    const auto texts = quoted_texts(lines);
    for (const auto& text : texts) {
        const bool error_line = std::find(std::begin(error_lines), std::end(error_lines), text) !=
                                std::end(error_lines);
        EXPECT_TRUE(error_line || dialogue.find(text) != dialogue.npos)
            << "\"" << text << "\" is neither in the dialogue nor an error line";
    }
    for (const auto& line : error_lines)
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end())
            << "the diagnostics leave out \"" << line << "\"";
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, ::testing::ValuesIn(harness::programs),
                         [](const auto& info) { return std::string(info.param); });

std::vector<std::string> readme_lines()
{
    std::ifstream f(README_PATH);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}

// The README's sessions: a paragraph that names a program in backquotes,
// then a block whose lines after "> " are typed and whose others it writes.
struct Session
{
    std::string program;
    Example dialogue;
};

std::vector<Session> readme_sessions(const std::vector<std::string>& lines)
{
    std::vector<Session> sessions;
    std::string named;
    bool in_sessions = false, inside = false, paragraph_starts = false;
    for (const std::string& line : lines) {
        const bool starts = paragraph_starts;
        paragraph_starts = line.empty();
        if (line.starts_with("## "))
            in_sessions = line == "## Sessions";
        if (!in_sessions)
            continue;
        if (line == "```") {
            inside = !inside;
            if (inside)
                sessions.push_back({named, {}});
            continue;
        }
        if (inside) {
            const bool typed = line.starts_with("> ");
            (typed ? sessions.back().dialogue.input : sessions.back().dialogue.output) +=
                (typed ? line.substr(2) : line) + "\n";
        } else if (starts && line.starts_with("`")) {
            named = line.substr(1, line.find('`', 1) - 1);
        }
    }
    return sessions;
}

// Each session in the README is the program's own dialogue, byte for byte.
TEST(Readme, EachSessionIsTheProgramsDialogue)
{
    if (harness::windows())
        GTEST_SKIP() << "the README's sessions are this machine's; README.txt's are Windows'";
    const std::vector<Session> sessions = readme_sessions(readme_lines());
    EXPECT_EQ(sessions.size(), std::size(harness::programs));
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.program);
        ASSERT_NE(std::find(std::begin(harness::programs), std::end(harness::programs), s.program),
                  std::end(harness::programs));
        const auto r = harness::run(s.program, s.dialogue.input);
        EXPECT_EQ(without_last_newline(r.out), without_last_newline(s.dialogue.output));
        EXPECT_EQ(r.status, 0);
    }
}

// The Windows README.txt's session, the block after "In this session of
// <program>", is that program's dialogue.
TEST(Readme, TheWindowsReadmesSessionIsTheProgramsDialogue)
{
    std::ifstream f(WINDOWS_README_PATH);
    std::string program;
    Example e;
    bool inside = false;
    for (std::string line; std::getline(f, line);) {
        const std::size_t named = line.find("In this session of ");
        if (named != line.npos) {
            program = line.substr(named + 19, line.find(',', named) - named - 19);
            continue;
        }
        if (program.empty())
            continue;
        if (line.starts_with("  ")) {
            inside = true;
            const bool typed = line.starts_with("  > ");
            (typed ? e.input : e.output) += line.substr(typed ? 4 : 2) + "\n";
        } else if (inside) {
            break;
        }
    }
    ASSERT_FALSE(e.output.empty()) << "README.txt has no session";
    const auto r = harness::run(program, e.input);
    EXPECT_EQ(r.out, e.output);
    EXPECT_EQ(r.status, 0);
}

// The README's diagnostics (`hiba: ...`) are the programs' own lines, each of
// them said, and the expected lines of the konzol-check examples, in the
// README and in konzol-check's manual page, are lines evenread writes for
// that example's input.
TEST(Readme, QuotesOnlyTextsTheProgramsWrite)
{
    std::vector<std::string> errors;
    std::string expected;
    auto expected_of = [&](const std::string& line) {
        const std::size_t e = line.find("expected: \"");
        if (e != line.npos)
            expected += line.substr(e + 11, line.rfind("\\n\"") - e - 11) + "\n";
    };
    for (const std::string& line : readme_lines()) {
        for (std::size_t at = line.find("`hiba: "); at != line.npos;
             at = line.find("`hiba: ", at + 1))
            errors.push_back(line.substr(at + 1, line.find('`', at + 1) - at - 1));
        expected_of(line);
    }
    for (const std::string& line : page_lines("konzol-check"))
        expected_of(unescaped(line));
    for (const std::string& text : errors)
        EXPECT_NE(std::find(std::begin(error_lines), std::end(error_lines), text),
                  std::end(error_lines))
            << "\"" << text << "\" is no error line";
    for (const std::string& line : error_lines)
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end())
            << "the README leaves out \"" << line << "\"";
    ASSERT_FALSE(expected.empty()) << "no konzol-check example";
    const std::string said = harness::run("evenread", "7\n-3\n12\n").out;
    for (std::size_t at = 0, end; (end = expected.find('\n', at)) != expected.npos; at = end + 1)
        EXPECT_NE(said.find(expected.substr(at, end - at + 1)), said.npos)
            << expected.substr(at, end - at) << " is not a line evenread writes";
}

} // namespace
