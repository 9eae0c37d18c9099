// The console module's calls to the operating system on Windows, through the
// C runtime's descriptors in their text mode, as the platform's own streams
// use them: a CRLF reads as LF, a Ctrl-Z ends the input, and each LF is
// written as CRLF.
#include "console/system.hpp"

#include <climits>
#include <cstddef>
#include <cstdlib>

#include <io.h>

namespace console::system {

namespace {

// The C runtime counts in int.
unsigned int count_of(std::size_t size)
{
    return static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX);
}

} // namespace

void prepare() {}

bool read_input(char* buf, std::size_t cap, std::size_t& got)
{
    const int n = ::_read(0, buf, count_of(cap));
    if (n < 0)
        return false;
    got = static_cast<std::size_t>(n);
    return true;
}

// Text mode hides how the bytes map to offsets: input is neither peeked at
// nor handed back.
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
    const int fd = stream == Stream::output ? 1 : 2;
    while (size > 0) {
        const int n = ::_write(fd, data, count_of(size));
        if (n <= 0)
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
