// Runs a command on cases, several at once, and judges each against what the
// project's program does with the same input.
#pragma once

#include "konzol-check/cases.hpp"
#include "konzol-check/child.hpp"
#include "konzol-check/reference.hpp"
#include "konzol-check/report.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace check {

struct Settings
{
    std::chrono::milliseconds timeout{5000};
    // Each case at a terminal, where the system has one, and one that fails
    // there once more through a pipe: a program right either way is right.
    bool terminal = true;
    bool batch = false; // through a pipe, all input at once, not a line at a time
    bool crlf = false;  // CRLF in the output reads as LF
    int jobs = 4;       // cases run at once
    std::size_t output_limit = std::size_t{1} << 20;
    Limits limits;
};

// One verdict per case, in the cases' order; none, with the reason in error,
// where the command cannot be started.
std::vector<Verdict> run_cases(const std::vector<std::string>& command,
                               const std::vector<Case>& cases,
                               const std::vector<Expected>& expected, const Settings& settings,
                               std::string& error);

} // namespace check
