// How the checker shows bytes, differences and results: below the runner,
// which judges with it.
#pragma once

#include "konzol-check/cases.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// Bytes as a C string literal that makes them: in quotes, with \n, \t,
// \r, \v, \f, \\, \" and \xNN for every byte that is no printable
// ASCII; the expected line is then the literal that writes it.
std::string visible(std::string_view bytes);

// The text, one line of it per row, indented, each row at most a few
// hundred bytes; beyond head lines only the last tail, with how many more
// there were.
std::string shown_lines(std::string_view text, std::size_t head, std::size_t tail);

// A case's input, as shown_lines shows it.
std::string shown_input(std::string_view input);

// Expected against actual from the first line that differs, a few lines on,
// or empty where they are equal; a long line from near its first difference.
std::string difference(std::string_view expected, std::string_view actual);

// How a case went.
struct Verdict
{
    bool passed = false;
    std::string why;    // one line: what failed
    std::string detail; // the input, and expected against actual
    double seconds = 0;
    bool by_cr_alone = false; // the output differs by a CR before each line end alone
};

struct Checked
{
    std::string command; // as the shell would show it
    std::vector<Case> cases;
    std::vector<Verdict> verdicts;
    std::string error; // where it could not be started
};

// How many of a command's cases passed: none where it could not start.
std::size_t passed(const Checked& c);

// A share in whole percent, rounded down, so that 100 % is a whole pass.
std::size_t percent(std::size_t part, std::size_t whole);

// What a class's commands come to together: their cases passed of all, and
// how many passed every case.
struct Totals
{
    std::size_t passed = 0;
    std::size_t cases = 0;
    std::size_t whole = 0;
};
Totals totals(const std::vector<Checked>& checked);

// JUnit XML: a test suite per command, a test case per case.
void write_junit(std::FILE* file, std::string_view program, const std::vector<Checked>& checked);

// One page that holds all it needs: a row per command, a cell per case, each
// failed cell opening what the text report says of it, sortable by score.
void write_html(std::FILE* file, std::string_view program, const std::vector<Checked>& checked);

} // namespace check
