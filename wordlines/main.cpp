// Reads a line and writes it cut after each blank, one piece per line.
#include "console/console.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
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
    std::string_view eredm;
    for (std::size_t i = 0; i < a.length(); i++) {
        // Taken a run at a time, up to the next separator or to the last
        // character, and seen in place: a line with no blank costs no copy.
        const std::size_t j = std::min(a.find(c, i), a.length() - 1);
        eredm = std::string_view(a).substr(i, j - i + 1);
        i = j;
        if (a[i] == c) {
            console::line(eredm);
            eredm = {};
        }
        if (i == a.length() - 1)
            console::line(eredm);
    }
}
