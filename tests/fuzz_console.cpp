// Fuzzes the reader: arbitrary bytes, served in chunks of any size, read as
// integers, words, characters and lines in any order. Each outcome must match
// a plain model that works on the whole input at once, and so must what the
// reads leave unused; every read must end, and the reads must reach the end
// of the input.
//
// The first byte picks the chunk size, the buffer's size, whether reads are
// aligned and whether the source can be peeked at; the second picks the order
// of the reads; the rest is the input.
#include "console/reader.hpp"
#include "reader_model.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Outcome read(console::Reader& in, int kind)
{
    Outcome o{console::Got::end, 0, {}};
    switch (kind) {
    case 0: {
        int x = 0;
        o.got = in.integer(x);
        if (o.got == console::Got::value)
            o.value = x;
        break;
    }
    case 1:
        o.got = in.word(o.text);
        break;
    case 2: {
        char c = 0;
        o.got = in.character(c);
        if (o.got == console::Got::value)
            o.value = static_cast<unsigned char>(c);
        break;
    }
    default:
        o.got = in.line(o.text);
        break;
    }
    if (o.got != console::Got::value)
        o.text.clear();
    return o;
}

void fail(const char* what, std::size_t step)
{
    std::fprintf(stderr, "%s at read %zu\n", what, step);
    std::abort();
}

} // namespace

// Its cases are made for no program in particular.
extern "C" const char* KonzolFuzzProgramOf(const std::uint8_t*, std::size_t)
{
    return nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t chunk = data[0] >= 200 ? std::size_t{1} << 20 : 1u + data[0] % 17u;
    const unsigned order = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::size_t at = 0;
    // Peeked at, as a regular file is; without it, as a pipe that cannot be.
    const auto peek = [&](char* buf, std::size_t cap, std::size_t skip) {
        const std::size_t from = std::min(at + skip, text.size());
        const std::size_t n = std::min(cap, text.size() - from);
        std::memcpy(buf, text.data() + from, n);
        return n;
    };
    console::Reader in(
        [&](char* buf, std::size_t cap) {
            const std::size_t n = std::min({chunk, cap, text.size() - at});
            std::memcpy(buf, text.data() + at, n);
            at += n;
            return n;
        },
        // A small buffer, so that long tokens cross many refills; or one that
        // holds enough for the digits eight at a time and the vector word scan.
        data[0] & 2 ? 64 : 16, data[0] & 1 ? 8 : 1,
        data[0] & 4 ? console::Reader::Peek(peek) : console::Reader::Peek{},
        // Says what it holds, as a regular file does.
        data[0] & 8 ? console::Reader::Left([&] { return text.size() - at; })
                    : console::Reader::Left{});
    Model model(text);

    // Every read but one at the end consumes a byte: more reads than bytes means a loop.
    for (std::size_t step = 0; step <= text.size() + 1; ++step) {
        const int kind = static_cast<int>((order >> (2 * (step % 4))) & 3u);
        const Outcome want = (kind == 0)   ? model.integer()
                             : (kind == 1) ? model.word()
                             : (kind == 2) ? model.character()
                                           : model.line();
        const Outcome got = read(in, kind);
        if (!(got == want))
            fail("the reader and the model disagree", step);
        if (at - in.unread() != model.used())
            fail("the reader holds other bytes unread than the model", step);
        if (got.got == console::Got::end) {
            if (!model.at_end())
                fail("the reader ended before the input did", step);
            return 0;
        }
    }
    fail("the reads did not reach the end of the input", text.size());
    return 0;
}
