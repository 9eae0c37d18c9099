// The I/O floor: reads all of standard input and writes the bytes of the file
// it is given to standard output, with no parsing at all.
//
//   floor OUTPUT-FILE [HELD-BYTES]
//
// With HELD-BYTES it first takes that much memory and writes to every page of
// it, as a program must that holds that much data: the floor of I/O together
// with the memory the data needs.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool copy(int from, int to)
{
    static char buf[1 << 17];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        if (to >= 0 && ::write(to, buf, static_cast<size_t>(n)) != n)
            return false;
    }
}

bool hold(size_t bytes)
{
    if (bytes == 0)
        return true;
    auto* const memory = static_cast<volatile char*>(std::malloc(bytes));
    if (!memory)
        return false;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (size_t i = 0; i < bytes; i += page)
        memory[i] = 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: floor OUTPUT-FILE [HELD-BYTES]\n", stderr);
        return 2;
    }
    const auto held = static_cast<size_t>(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 0);
    if (!hold(held)) {
        std::fputs("floor: no memory\n", stderr);
        return 1;
    }
    const int output = ::open(argv[1], O_RDONLY);
    if (output < 0 || !copy(STDIN_FILENO, -1) || !copy(output, STDOUT_FILENO)) {
        std::perror("floor");
        return 1;
    }
    return 0;
}
