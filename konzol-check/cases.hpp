// The cases a program is checked on: a fixed suite for each of the nine
// dialogues, and generated ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Case
{
    std::string name;
    std::string input;
    // A dialogue that the exercise leaves to its implementer (no number where
    // one is read, the end of input before the end, a divisor of 0), as the
    // project's programs answer it.
    bool konzol = false;
};

// A text's lines one at a time, each with its newline; the last may lack
// one: how a case's input is handed over, and how outputs are compared,
// with no list of them, whose room a million short lines would make many
// times the text's own.
class Lines
{
  public:
    explicit Lines(std::string_view text) : rest_(text) {}
    bool more() const { return !rest_.empty(); }
    std::string_view next()
    {
        const std::size_t end = std::min(rest_.find('\n'), rest_.size() - 1) + 1;
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return line;
    }

  private:
    std::string_view rest_;
};

// Them all, for a case's input, which is handed over a line at a time.
std::vector<std::string_view> lines_of(std::string_view text);

// The exercise's own cases, and with konzol this project's answers besides.
std::vector<Case> suite(std::string_view program, bool konzol);

// count dialogues that the exercise defines and that reach their end, made
// from the seed: each case's name carries a seed of its own, which alone
// makes it again (--random 1 --seed that).
std::vector<Case> generated(std::string_view program, int count, std::uint64_t seed);

} // namespace check
