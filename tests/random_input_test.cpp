// Every program on many generated inputs ends by itself: status 0 and nothing
// on standard error, or status 1 and one known line there; never a signal, a
// sanitizer report or a hang. The Windows programs and the web build's modules
// must also write every byte, and end with the status, that the programs
// built for this machine do.
//
// KONZOL_SEED replays a run (its seed is in every failure message);
// KONZOL_RANDOM_RUNS sets the number of inputs for each program.
#include "harness.hpp"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

unsigned long setting(const char* name, unsigned long fallback)
{
    const char* v = std::getenv(name);
    return v ? std::strtoul(v, nullptr, 10) : fallback;
}

// Large counts are left out where they would only make a run long: charhits
// writes the prompt of every word that never came.
std::string token(std::mt19937& rng, bool large)
{
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (pick(14)) {
    case 0:
        return std::to_string(pick(2000) - 1000);
    case 1:
        return std::to_string(large ? static_cast<int>(rng()) : -pick(1 << 30));
    case 2:
        return pick(2) ? "2147483648" : "-2147483649";
    case 3:
        return pick(2) && large ? "2147483647" : "-2147483648";
    case 4:
        return std::string(static_cast<std::size_t>(100 + pick(300)),
                           static_cast<char>('0' + pick(10)));
    case 5:
        return pick(2) ? "+" : "-";
    case 6:
        return std::string(1, static_cast<char>('a' + pick(26))) + "xyz";
    case 7:
        return std::string(1, '\0');
    case 8:
        return std::string(1, static_cast<char>(128 + pick(128)));
    case 9:
        return std::to_string(pick(3000) - 3) + "abc";
    case 10:
        return std::to_string(pick(13)) + "." + std::to_string(pick(10));
    case 11:
        return "\n\n";
    case 12:
        return std::to_string(1900 + pick(120));
    default:
        return std::to_string(pick(40));
    }
}

std::string input(std::mt19937& rng, bool large)
{
    const auto tokens = rng() % 40;
    std::string text;
    // A count first, now and then, for the programs that read one.
    if (rng() % 2)
        text += std::to_string(static_cast<int>(rng() % 3004) - 3) + "\n";
    const char* gaps[] = {" ", "\n", "\t", "\r\n", "  ", "\v", "\f"};
    for (unsigned long k = 0; k < tokens; ++k)
        text += token(rng, large) + gaps[rng() % 7];
    if (rng() % 3 == 0 && !text.empty())
        text.pop_back(); // no newline at the end
    return text;
}

std::string escaped(const std::string& s)
{
    std::string e;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127 && c != '\\') {
            e += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            e += hex;
        }
    }
    return e;
}

// The same on every standard library, unlike std::hash: a seed replays anywhere.
unsigned long fnv1a(const std::string& s)
{
    std::uint32_t h = 2166136261u;
    for (const char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

std::string crlf_as_lf(const std::string& s)
{
    std::string text;
    for (std::size_t k = 0; k < s.size(); ++k)
        if (!(s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n'))
            text += s[k];
    return text;
}

class RandomInput : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RandomInput, EndsWellOrWithOneErrorLine)
{
    const std::string program = GetParam();
    const unsigned long base = setting("KONZOL_SEED", 20261220);
    const unsigned long seed = base + fnv1a(program);
    const unsigned long runs = setting("KONZOL_RANDOM_RUNS", 500);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    for (unsigned long k = 0; k < runs; ++k) {
        const std::string in = k == 0 ? "" : input(rng, program != "charhits");
        const auto r = harness::run(program, in, harness::Stdout::pipe, {.seconds = 30});
        SCOPED_TRACE("KONZOL_SEED=" + std::to_string(base) + ", run " + std::to_string(k) +
                     ", input \"" + escaped(in) + "\"");
        ASSERT_FALSE(r.hung);
        if (r.status == 0) {
            ASSERT_EQ(r.err, "");
        } else {
            ASSERT_EQ(r.status, 1) << r.err;
            ASSERT_TRUE(r.err == harness::no_input || r.err == harness::no_memory) << r.err;
        }
        if (harness::windows() || harness::web()) {
            // Every byte as the program built for this machine writes it, from
            // what it reads: on Windows a CRLF reads as LF.
            const auto native = harness::run(program, harness::windows() ? crlf_as_lf(in) : in,
                                             harness::Stdout::pipe, {.native = true});
            ASSERT_EQ(r.out, native.out);
            ASSERT_EQ(r.err, native.err);
            ASSERT_EQ(r.status, native.status);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RandomInput, ::testing::ValuesIn(harness::programs),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
