// The nine programs' own main, each in a namespace of its own, for a host
// that runs them in its process on a system seam of its own: konzol-check's
// reference, and the dialogue fuzzer.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace evenread {
int main();
}
namespace tripleread {
int main();
}
namespace posdivread {
int main();
}
namespace divread {
int main();
}
namespace backlist {
int main();
}
namespace bargain {
extern int ar;
extern int akc;
int main();
} // namespace bargain
namespace yearday {
int main();
}
namespace charhits {
int main();
}
namespace wordlines {
int main();
}

namespace dialogues {

struct Dialogue
{
    std::string_view name;
    int (*main)();
};

// In the order of the project's list of programs, which the build passes in.
inline constexpr Dialogue all[] = {
    {"evenread", evenread::main},     {"tripleread", tripleread::main},
    {"posdivread", posdivread::main}, {"divread", divread::main},
    {"backlist", backlist::main},     {"bargain", bargain::main},
    {"yearday", yearday::main},       {"charhits", charhits::main},
    {"wordlines", wordlines::main},
};

inline constexpr std::string_view listed[] = {KONZOL_PROGRAMS};

constexpr bool follows_the_list()
{
    if (std::size(all) != std::size(listed))
        return false;
    for (std::size_t i = 0; i < std::size(all); i++) {
        if (all[i].name != listed[i])
            return false;
    }
    return true;
}
static_assert(follows_the_list(), "a program is added to or removed from PROGRAMS: here too");

// The state a run starts from in a fresh process: the standard streams new
// and bargain's globals 0.
void restart();

} // namespace dialogues
