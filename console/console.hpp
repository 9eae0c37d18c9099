// The console conventions of all nine programs: checked reads of integers,
// words, characters and lines from standard input, output that is gathered in
// a buffer yet always visible before the program waits for input, arrays
// whose size is read at run time, and one answer to every failure.
//
// The programs use the free functions of standard.hpp and the arrays of
// array.hpp. Reader and Writer are the same machinery over any source or
// sink, so that it can be tested on in-memory input.
#pragma once

#include "array.hpp"
#include "reader.hpp"
#include "standard.hpp"
#include "writer.hpp"

namespace console {

// Remainder of truncating division, with the sign of the dividend. It is
// defined for every pair: nothing but 0 is a multiple of 0, and -1 divides
// everything (INT_MIN % -1 would trap).
constexpr int remainder(int a, int b)
{
    if (b == 0)
        return a;
    if (b == -1)
        return 0;
    return a % b;
}

} // namespace console
