// Standard input and output, and the answer to every failure.
#pragma once

#include "reader.hpp"
#include "writer.hpp"

#include <string>

namespace console {

// A read that finds no more input where a value must come, a read error, an
// output error and a failed allocation each end the program: what was
// written so far is flushed, one line goes to standard error, status 1.

extern Reader standard_input;
extern Writer standard_output;

inline Writer& out()
{
    return standard_output;
}

// False when the token was no 32-bit integer; it is then discarded.
bool read_integer(int& x);
// At the end of input the word stays empty.
void read_word(std::string& w);
void read_character(char& c);
// At the end of input the line holds what came before it.
void read_line(std::string& s);

// Writes the pieces (texts, characters, integers) and an end-of-line.
template <class... Pieces> void line(const Pieces&... pieces)
{
    out().put(pieces..., '\n');
}

// Writes the pieces with no end-of-line.
template <class... Pieces> void write(const Pieces&... pieces)
{
    out().put(pieces...);
}

} // namespace console
