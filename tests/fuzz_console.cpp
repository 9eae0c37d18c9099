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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Outcome
{
    console::Got got;
    long long value;  // integer or character
    std::string text; // word or line
    bool operator==(const Outcome&) const = default;
};

// The same rules, written as plainly as possible over the whole input.
class Model
{
  public:
    explicit Model(std::string text) : s_(std::move(text)) {}

    Outcome integer()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        std::size_t j = i_;
        const bool negative = s_[j] == '-';
        if (s_[j] == '-' || s_[j] == '+')
            ++j;
        std::size_t k = j;
        while (k < s_.size() && s_[k] >= '0' && s_[k] <= '9')
            ++k;
        std::string digits = s_.substr(j, k - j);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        long long value = digits.size() <= 10 && k > j ? std::stoll("0" + digits) : -1;
        if (negative)
            value = -value;
        const bool fits =
            k > j && digits.size() <= 10 && value >= -2147483648LL && value <= 2147483647LL;
        if (!fits) {
            while (i_ < s_.size() && !console::is_whitespace(s_[i_]))
                ++i_;
            return {console::Got::unreadable, 0, {}};
        }
        i_ = k;
        return {console::Got::value, value, {}};
    }

    Outcome word()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        const std::size_t start = i_;
        while (i_ < s_.size() && !console::is_whitespace(s_[i_]))
            ++i_;
        return {console::Got::value, 0, s_.substr(start, i_ - start)};
    }

    Outcome character()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        return {console::Got::value, static_cast<unsigned char>(s_[i_++]), {}};
    }

    Outcome line()
    {
        if (i_ == s_.size())
            return {console::Got::end, 0, {}};
        const std::size_t nl = std::min(s_.find('\n', i_), s_.size());
        std::string text = s_.substr(i_, nl - i_);
        i_ = std::min(nl + 1, s_.size());
        return {console::Got::value, 0, text};
    }

    bool at_end() const { return i_ == s_.size(); }
    std::size_t used() const { return i_; }

  private:
    bool skip()
    {
        while (i_ < s_.size() && console::is_whitespace(s_[i_]))
            ++i_;
        return i_ < s_.size();
    }

    std::string s_;
    std::size_t i_ = 0;
};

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
        data[0] & 4 ? console::Reader::Peek(peek) : console::Reader::Peek{});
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
