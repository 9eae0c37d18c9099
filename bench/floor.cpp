// The I/O floor: reads all of standard input and writes the bytes of the file
// it is given to standard output, with no parsing at all.
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: floor OUTPUT-FILE\n", stderr);
        return 2;
    }
    const int output = ::open(argv[1], O_RDONLY);
    if (output < 0 || !copy(STDIN_FILENO, -1) || !copy(output, STDOUT_FILENO)) {
        std::perror("floor");
        return 1;
    }
    return 0;
}
