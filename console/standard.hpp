// Standard input and output as the process's one Reader and one Writer, and
// the answer to every failure.
#pragma once

#include "console/reader.hpp"
#include "console/writer.hpp"

namespace console {

// Standard input is tied to standard output: the writer is flushed before
// each wait for input, and once more at exit. At exit, and on every failure,
// an input that can seek is left just past what the reads used.
extern Reader standard_input;
extern Writer standard_output;

enum class Failure {
    no_input,   // the input ended where a value must come
    bad_input,  // reading it failed
    bad_output, // writing failed
    no_memory,  // an allocation failed
};

// Ends the program: the input is handed back, what was written so far is
// flushed, the failure's one line goes to standard error, and the status is 1.
[[noreturn]] void fail(Failure failure);

} // namespace console
