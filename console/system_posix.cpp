// The console module's calls to the operating system on POSIX systems.
#include "console/system.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console::system {

namespace {

// False when the descriptor cannot be waited on: then it cannot be used at
// all, and trying it again would only spin.
bool wait_for(int fd, short events)
{
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Direct I/O reads only at offsets aligned to the device's blocks (a page is
// a multiple of them); a program before this one may have left the offset
// anywhere. Such a read starts at the aligned offset below, and the bytes
// before the offset are dropped; buf and cap are aligned as the reads are.
bool read_direct(char* buf, std::size_t cap, std::size_t& got)
{
#if defined(O_DIRECT)
    constexpr off_t alignment = 4096;
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (flags < 0 || (flags & O_DIRECT) == 0 || at < 0 || at % alignment == 0)
        return false;
    const off_t skip = at % alignment;
    ssize_t n = 0;
    do
        n = ::pread(STDIN_FILENO, buf, cap, at - skip);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    const std::size_t kept = n > skip ? static_cast<std::size_t>(n - skip) : 0;
    std::memmove(buf, buf + skip, kept);
    if (::lseek(STDIN_FILENO, at + static_cast<off_t>(kept), SEEK_SET) < 0)
        return false;
    got = kept;
    return true;
#else
    (void)buf, (void)cap, (void)got;
    return false;
#endif
}

} // namespace

void prepare()
{
    // A file-size limit fails the write (EFBIG) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool read_input(char* buf, std::size_t cap, std::size_t& got)
{
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, cap);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return true;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_for(STDIN_FILENO, POLLIN))
                return false;
        } else if (errno == EINVAL) {
            return read_direct(buf, cap, got);
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// Read at the offset, which does not move; a pipe or a terminal has none.
std::size_t peek_input(char* buf, std::size_t cap, std::size_t skip)
{
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at < 0 || skip > static_cast<std::size_t>(std::numeric_limits<off_t>::max() - at))
        return 0;
    for (;;) {
        const ssize_t n = ::pread(STDIN_FILENO, buf, cap, at + static_cast<off_t>(skip));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return 0;
    }
}

std::size_t input_left()
{
    struct stat file;
    if (::fstat(STDIN_FILENO, &file) != 0 || !S_ISREG(file.st_mode))
        return 0;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at < 0 || file.st_size <= at)
        return 0;
    const auto left = static_cast<std::uintmax_t>(file.st_size - at);
    return static_cast<std::size_t>(std::min<std::uintmax_t>(left, SIZE_MAX));
}

// An input that can seek (a regular file, a block device) is left just past
// what was used, as command-line tools leave it, so that the next command
// reading it goes on from there. A pipe or a terminal refuses, and nothing
// is lost by asking.
void hand_back_input(std::size_t unread)
{
    if (unread > 0)
        (void)::lseek(STDIN_FILENO, -static_cast<off_t>(unread), SEEK_CUR);
}

// Through short writes, interruptions and a descriptor that is not ready yet.
bool write_all(Stream stream, const char* data, std::size_t size)
{
    const int fd = stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_for(fd, POLLOUT))
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// Linux 5.14 and later make the pages writable at once; a kernel without it
// refuses, and the pages come one fault at a time as before. Only whole pages
// within the memory are asked for.
void prepare_memory(char* data, std::size_t size)
{
#if defined(MADV_POPULATE_WRITE)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void exit(int status)
{
    std::_Exit(status);
}

} // namespace console::system
