// What the project's own program does with a case's input: run in this
// process, on a seam that hands the input over one line at a time.
#pragma once

#include "konzol-check/cases.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Expected
{
    std::string out;
    std::string err;
    int status = 0;
    // How much of out shows each time the program waits for the next line:
    // shown[k] before line k is handed over. Shorter than the lines where
    // the dialogue ends before they are read; one longer where it waits for
    // the end of the input after the last.
    std::vector<std::size_t> shown;
};

// False where no program has the name.
bool knows(std::string_view program);

Expected reference(std::string_view program, std::string_view input);

} // namespace check
