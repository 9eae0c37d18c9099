// What the nine programs call: checked reads from standard input, output
// gathered in a buffer yet always visible before the program waits for
// input, arrays whose size is read at run time, and the remainder of a
// division. Input that ends where a value must come, and every other
// failure, ends the program as standard.hpp says.
#pragma once

#include "console/array.hpp"
#include "console/standard.hpp"

#include <string>

namespace console {

// False when the token was no 32-bit integer; it is then discarded.
[[nodiscard]] bool read_integer(int& x);
void read_character(char& c);
// At the end of input the line holds what came before it.
void read_line(std::string& s);

// An array filled from standard input.
template <class T> class Array : public InputArray<T>
{
  public:
    explicit Array(int size) : InputArray<T>(size, standard_input) {}
};

// At the end of input the word stays empty.
void read_word(Array<std::string>::Element w);

// Writes the pieces (texts, characters, integers) and an end-of-line.
template <class... Pieces> void line(const Pieces&... pieces)
{
    standard_output.put(pieces..., '\n');
}

// Writes the pieces with no end-of-line.
template <class... Pieces> void write(const Pieces&... pieces)
{
    standard_output.put(pieces...);
}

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
