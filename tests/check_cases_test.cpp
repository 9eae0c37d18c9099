// konzol-check's cases and the way its report shows bytes, in process: each
// fixed suite and what a fixed seed makes held to a digest, so that a change
// to a case is a deliberate one, made with its digest beside it.
#include "konzol-check/cases.hpp"
#include "konzol-check/report.hpp"
#include "program_list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 64-bit FNV-1a over each case's name and input, each ended by its length.
std::uint64_t digest(const std::vector<check::Case>& cases)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    auto add = [&](std::string_view bytes) {
        for (const char c : bytes)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        for (std::size_t n = bytes.size(), i = 0; i < 8; i++, n >>= 8)
            h = (h ^ (n & 0xff)) * 0x100000001b3u;
    };
    for (const check::Case& c : cases) {
        add(c.name);
        add(c.input);
    }
    return h;
}

struct Digests
{
    const char* program;
    std::uint64_t suite;     // the exercise's cases
    std::uint64_t konzol;    // the exercise's and konzol's
    std::uint64_t generated; // 300 from the seed 2027
};

// A change to a case changes its digest here, which the test prints.
constexpr Digests digests[] = {
    {"evenread", 3603738117077161679u, 11686145250374140972u, 1675605980890768583u},
    {"tripleread", 12168196512011454005u, 3189355129936783756u, 12282763728283661137u},
    {"posdivread", 16598263682070330733u, 15168393534492029699u, 18178206374392820281u},
    {"divread", 2703192509121851282u, 5820743651629211u, 6504091077596539564u},
    {"backlist", 12179601279139583119u, 12003203337080852174u, 10359867571180305579u},
    {"bargain", 8733936188826655760u, 10226041785222844766u, 6161031082002374631u},
    {"yearday", 12203066655969715049u, 7656570730684193394u, 5747615354732952479u},
    {"charhits", 3544328420738998529u, 2752732071515924490u, 4458239655731251059u},
    {"wordlines", 2370105051965576789u, 2370105051965576789u, 7918377152071003142u},
};
static_assert(harness::names_every_program(digests, [](const Digests& d) { return d.program; }),
              "every program's cases are held to digests");

// The bytes a C string literal makes, as a compiler reads it; nullopt-like
// empty with ok false where it is no literal.
std::string literal_bytes(std::string_view s, bool& ok)
{
    std::string bytes;
    ok = s.size() >= 2 && s.front() == '"' && s.back() == '"';
    for (std::size_t i = 1; ok && i + 1 < s.size(); i++) {
        const char c = s[i];
        ok = c >= 0x20 && c < 0x7f && c != '"';
        if (c != '\\') {
            bytes += c;
            continue;
        }
        const char e = s[++i];
        const std::string_view simple = "n\nt\tr\rv\vf\f\\\\\"\"";
        const std::size_t at = simple.find(e);
        if (e == 'x' && i + 2 < s.size()) {
            bytes += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            // A hex escape takes every hex digit after it: none may follow.
            ok = ok && std::string_view("0123456789abcdefABCDEF").find(s[i + 1]) ==
                           std::string_view::npos;
        } else if (at != std::string_view::npos && at % 2 == 0) {
            bytes += simple[at + 1];
        } else {
            ok = false;
        }
    }
    return bytes;
}

} // namespace

TEST(CheckCases, AreHeldToTheirDigests)
{
    for (const Digests& d : digests) {
        SCOPED_TRACE(d.program);
        EXPECT_EQ(digest(check::suite(d.program, false)), d.suite);
        EXPECT_EQ(digest(check::suite(d.program, true)), d.konzol);
        EXPECT_EQ(digest(check::generated(d.program, 300, 2027)), d.generated);
    }
}

// A program that is not one of the nine has no cases, rather than another's.
TEST(CheckCases, AnUnknownProgramHasNone)
{
    EXPECT_THROW(check::suite("oddread", false), std::invalid_argument);
    EXPECT_THROW(check::generated("oddread", 1, 1), std::invalid_argument);
}

// Every byte, alone and before a hex digit, shows as a literal of printable
// ASCII that makes it again.
TEST(CheckReport, EveryByteShowsAsTheLiteralThatMakesIt)
{
    for (int b = 0; b < 256; b++) {
        SCOPED_TRACE(b);
        for (const std::string_view after : {"", "a", "7", "\n"}) {
            const std::string bytes = std::string(1, static_cast<char>(b)) + std::string(after);
            const std::string shown = check::visible(bytes);
            bool ok = false;
            EXPECT_EQ(literal_bytes(shown, ok), bytes) << shown;
            EXPECT_TRUE(ok) << shown;
        }
    }
}
