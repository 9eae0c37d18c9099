// The build's list of the programs, made from PROGRAMS, and a check that a
// table written by hand names each of them.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace harness {

inline constexpr const char* programs[] = {KONZOL_PROGRAMS};

// Whether a table names every program once, in the list's order: a table
// that misses one fails to compile where it is checked.
template <class Table, class Name> constexpr bool names_every_program(const Table& table, Name name)
{
    if (std::size(table) != std::size(programs))
        return false;
    for (std::size_t i = 0; i < std::size(programs); i++) {
        if (std::string_view(name(table[i])) != programs[i])
            return false;
    }
    return true;
}

} // namespace harness
