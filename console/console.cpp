// The programs' reads from standard input, where the end of input fails them,
// and a text cut into pieces.
#include "console/console.hpp"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace detail {

std::uint64_t separators(const char* p, std::size_t n, char c)
{
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    if (n == 64) {
        const __m128i wanted = _mm_set1_epi8(c);
        for (int k = 0; k < 4; ++k) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, wanted)));
            mask |= static_cast<std::uint64_t>(hits) << (16 * k);
        }
        return mask;
    }
#endif
    for (std::size_t i = 0; i < n; ++i)
        mask |= static_cast<std::uint64_t>(p[i] == c) << i;
    return mask;
}

} // namespace detail

} // namespace console
