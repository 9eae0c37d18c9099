// The programs' reads from standard input, and where the end of input fails them.
#include "console/console.hpp"

namespace console {

bool read_integer(int& x)
{
    switch (standard_input.integer(x)) {
    case Got::value:
        return true;
    case Got::unreadable:
        return false;
    case Got::end:
        break;
    }
    fail(Failure::no_input);
}

void read_character(char& c)
{
    if (standard_input.character(c) == Got::end)
        fail(Failure::no_input);
}

void read_line(std::string& s)
{
    // At the end the line holds what came before it, and the dialogue goes on.
    (void)standard_input.line(s);
}

void read_word(Array<std::string>::Element w)
{
    w.read(standard_input);
}

} // namespace console
