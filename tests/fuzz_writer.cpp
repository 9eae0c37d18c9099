// Fuzzes the writer: any sequence of texts, characters and integers, alone or
// several in one call, and flushes, into a buffer of any size. What reaches
// the sink must be exactly what a plain model writes: all of it at the end,
// or, where the sink fails at a given byte (and so ends the program, here by
// throwing), exactly the model's bytes up to that one.
//
// The first byte picks the buffer's size, the next two the byte the sink
// fails at (0 for none); then each operation is a byte and its data.
#include "console/writer.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct SinkFailed
{
};

class Bytes
{
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ == end_; }
    std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    int integer()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = v << 8 | byte();
        return static_cast<int>(v);
    }
    std::string_view text()
    {
        // Mostly short, now and then longer than any buffer.
        const std::uint8_t b = byte();
        const std::size_t want = b & 0x80 ? std::size_t{byte()} << 4 : b & 0x3Fu;
        const auto n = std::min(want, static_cast<std::size_t>(end_ - p_));
        const std::string_view s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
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
    if (size < 3)
        return 0;
    const std::size_t capacity = std::size_t{1} << (data[0] % 18);
    const std::size_t fail_at = std::size_t{data[1]} << 8 | data[2];
    Bytes in(data + 3, size - 3);

    std::string out;
    console::Writer w(
        [&](const char* bytes, std::size_t n) {
            if (fail_at > 0 && out.size() + n >= fail_at) {
                out.append(bytes, fail_at - out.size());
                throw SinkFailed{};
            }
            out.append(bytes, n);
        },
        capacity);
    std::string model;
    try {
        while (!in.empty()) {
            switch (in.byte() % 7) {
            case 0: {
                const std::string_view s = in.text();
                model += s;
                w.put(s);
                break;
            }
            case 1: {
                const char c = static_cast<char>(in.byte());
                model += c;
                w.put(c);
                break;
            }
            case 2: {
                const int v = in.integer();
                model += std::to_string(v);
                w.put(v);
                break;
            }
            // Several pieces in one call, a long text among them or not.
            case 3: {
                const std::string_view s = in.text();
                const int v = in.integer();
                const char c = static_cast<char>(in.byte());
                model += std::string(s) + std::to_string(v) + c;
                w.put(s, v, c);
                break;
            }
            case 4: {
                const char c = static_cast<char>(in.byte());
                const std::string_view s = in.text();
                const int v = in.integer();
                model += c + std::string(s) + std::to_string(v);
                w.put(c, s, v);
                break;
            }
            case 5: {
                const int v = in.integer();
                const std::string_view s = in.text();
                const std::string_view t = in.text();
                model += std::to_string(v) + std::string(s) + std::string(t);
                w.put(v, s, t);
                break;
            }
            default:
                w.flush();
                if (out != model.substr(0, out.size()) || out.size() != model.size())
                    fail("a flush left bytes behind or wrote others");
                break;
            }
        }
        w.flush();
    } catch (const SinkFailed&) {
        if (out.size() != fail_at || model.size() < fail_at)
            fail("the sink failed at another byte than it was told");
        if (out != model.substr(0, fail_at))
            fail("the bytes before the failure are not the model's");
        return 0;
    }
    if (out != model)
        fail("the bytes written are not the model's");
    return 0;
}
