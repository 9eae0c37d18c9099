// Standard input and output as the process's one Reader and one Writer, and
// the answer to every failure.
#pragma once

#include "console/reader.hpp"
#include "console/writer.hpp"

namespace console {

// Standard input is tied to standard output: the writer is flushed before
// each wait for input, and once more at exit. At exit a regular file is left
// just past what the reads used.
extern Reader standard_input;
extern Writer standard_output;

enum class Failure {
    no_input,   // the input ended where a value must come
    bad_input,  // reading it failed
    bad_output, // writing failed
    no_memory,  // an allocation failed
};

// Ends the program: what was written so far is flushed, the input handed
// back, the failure's one line goes to standard error, and the status is 1.
[[noreturn]] void fail(Failure failure);

} // namespace console
