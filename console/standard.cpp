// The process's standard streams over its descriptors, the rules it starts
// under, and its one way to fail.
#include "console/standard.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <new>
#include <string_view>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

namespace {

constexpr std::string_view message(Failure failure)
{
    switch (failure) {
    case Failure::no_input:
        return "hiba: varatlanul veget ert a bemenet";
    case Failure::bad_input:
        return "hiba: a bemenet nem olvashato";
    case Failure::bad_output:
        return "hiba: a kimenet nem irhato";
    case Failure::no_memory:
        break;
    }
    return "hiba: nincs eleg memoria";
}

constexpr std::size_t longest_message =
    std::max({message(Failure::no_input).size(), message(Failure::bad_input).size(),
              message(Failure::bad_output).size(), message(Failure::no_memory).size()});

void wait_for(int fd, short events)
{
    pollfd p{fd, events, 0};
    ::poll(&p, 1, -1);
}

// Every byte, through short writes, interruptions and a descriptor that is
// not ready yet; false on any other error.
bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_for(fd, POLLOUT);
        } else {
            return false;
        }
    }
    return true;
}

// Set once both streams are made: a failure before that has nothing to flush.
bool streams_made = false;

void hand_back_input();

} // namespace

// A failure met on the way, such as the flush's own, only says its line.
void fail(Failure failure)
{
    static bool failing = false;
    if (streams_made && !failing) {
        failing = true;
        standard_output.flush();
        hand_back_input();
    }
    const std::string_view m = message(failure);
    char text[longest_message + 2];
    const int n = std::snprintf(text, sizeof text, "%.*s\n", static_cast<int>(m.size()), m.data());
    (void)write_all(STDERR_FILENO, text, static_cast<std::size_t>(n));
    ::_exit(1);
}

namespace {

void write_stdout(const char* data, std::size_t size)
{
    if (!write_all(STDOUT_FILENO, data, size))
        fail(Failure::bad_output);
}

// Made before the streams, so that their buffers are taken under these rules.
struct Rules
{
    Rules()
    {
        // A file-size limit fails the write (EFBIG) instead of killing the program.
        std::signal(SIGXFSZ, SIG_IGN);
        std::set_new_handler([] { fail(Failure::no_memory); });
    }
} rules;

// The wait for input: whatever has been written must show first.
std::size_t read_stdin(char* buf, std::size_t cap)
{
    standard_output.flush();
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, cap);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            wait_for(STDIN_FILENO, POLLIN);
        else
            fail(Failure::bad_input);
    }
}

// Bytes of standard input past those read so far, read without moving its
// offset; a pipe or a terminal cannot be peeked at.
std::size_t peek_stdin(char* buf, std::size_t cap, std::size_t skip)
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

} // namespace

Writer standard_output{write_stdout};
// Page-aligned, so that input opened for direct I/O reads as any other.
Reader standard_input{read_stdin, std::size_t{1} << 17, 4096, peek_stdin};

namespace {

// Made after the streams, so destroyed before them: the last flush.
struct Process
{
    Process() { streams_made = true; }
    ~Process()
    {
        standard_output.flush();
        hand_back_input();
    }
} process;

// A regular file is left just past what the dialogue consumed, as command-line
// tools leave it, so that the next command reading it goes on from there.
void hand_back_input()
{
    struct stat st;
    const std::size_t n = standard_input.unread();
    if (n > 0 && ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
        (void)::lseek(STDIN_FILENO, -static_cast<off_t>(n), SEEK_CUR);
}

} // namespace

} // namespace console
