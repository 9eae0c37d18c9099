// The console module's calls to the operating system in WebAssembly, built
// with Emscripten: standard input and output are whatever the JavaScript side
// (system_web.js) makes of them, the process's descriptors under node, a
// terminal in a web page.
#include "console/system.hpp"

#include <climits>
#include <cstddef>
#include <cstdlib>

extern "C" {
// Waits for input as the page's terminal hands it over (the program sleeps
// meanwhile): the count of bytes, 0 at the end, -1 if reading failed.
int konzol_read(char* buf, int cap);
// 1 when every byte was taken, 0 when writing failed.
int konzol_write(int stream, const char* data, int size);
}

namespace console::system {

namespace {

// The JavaScript side counts in int.
int count_of(std::size_t size)
{
    return static_cast<int>(size < INT_MAX ? size : INT_MAX);
}

} // namespace

void prepare() {}

bool read_input(char* buf, std::size_t cap, std::size_t& got)
{
    const int n = konzol_read(buf, count_of(cap));
    if (n < 0)
        return false;
    got = static_cast<std::size_t>(n);
    return true;
}

// Neither a terminal in a page nor node's descriptors are read at an offset.
std::size_t peek_input(char*, std::size_t, std::size_t)
{
    return 0;
}

std::size_t input_left()
{
    return 0;
}

void hand_back_input(std::size_t) {}

bool write_all(Stream stream, const char* data, std::size_t size)
{
    while (size > 0) {
        const int n = count_of(size);
        if (konzol_write(stream == Stream::output ? 1 : 2, data, n) == 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void prepare_memory(char*, std::size_t) {}

void exit(int status)
{
    std::_Exit(status);
}

} // namespace console::system
