// The console module's calls to the operating system on POSIX systems.
#include "console/system.hpp"

#include <cerrno>
#include <csignal>
#include <limits>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console::system {

namespace {

void wait_for(int fd, short events)
{
    pollfd p{fd, events, 0};
    ::poll(&p, 1, -1);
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
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            wait_for(STDIN_FILENO, POLLIN);
        else if (errno != EINTR)
            return false;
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

// A regular file is left just past what was used, as command-line tools
// leave it, so that the next command reading it goes on from there.
void hand_back_input(std::size_t unread)
{
    struct stat st;
    if (unread > 0 && ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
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
            wait_for(fd, POLLOUT);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

} // namespace console::system
