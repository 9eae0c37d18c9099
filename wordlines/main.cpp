// Reads a line and writes it cut after each blank, one piece per line.
#include "console/console.hpp"

#include <string>
#include <utility>

void feldolgoz(std::string a, char c);

int main()
{
    std::string a;
    console::line("szo: ");
    console::read_line(a);
    // The line is not used again: the function's own copy is the line itself.
    feldolgoz(std::move(a), ' ');
    console::line("Hello world!");
    return 0;
}

void feldolgoz(std::string a, char c)
{
    // Each piece is eredm when it is written: the characters up to and with
    // a separator, or up to the last; a line that ends with the separator
    // ends with an empty piece.
    for (const console::Piece eredm : console::Pieces(a, c))
        console::line(eredm);
}
