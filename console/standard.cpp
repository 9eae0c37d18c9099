#include "standard.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

namespace {

const char no_input[] = "hiba: varatlanul veget ert a bemenet";
const char bad_input[] = "hiba: a bemenet nem olvashato";
const char bad_output[] = "hiba: a kimenet nem irhato";
const char no_memory[] = "hiba: nincs eleg memoria";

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

[[noreturn]] void stop(const char* message)
{
    const std::size_t n = std::strlen(message);
    char text[64];
    std::memcpy(text, message, n);
    text[n] = '\n';
    (void)write_all(STDERR_FILENO, text, n + 1);
    ::_exit(1);
}

void write_stdout(const char* data, std::size_t size)
{
    if (!write_all(STDOUT_FILENO, data, size))
        stop(bad_output);
}

// Set once both streams are made: a failure before that has nothing to flush.
bool streams_made = false;

[[noreturn]] void fail(const char* message)
{
    if (streams_made)
        standard_output.flush();
    stop(message);
}

// Made before the streams, so that their buffers are taken under these rules.
struct Rules
{
    Rules()
    {
        // A file-size limit fails the write (EFBIG) instead of killing the program.
        std::signal(SIGXFSZ, SIG_IGN);
        std::set_new_handler([] { fail(no_memory); });
    }
} rules;

// Standard input is tied to standard output: the writer is flushed before
// each wait for input, and once more at exit.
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
            fail(bad_input);
    }
}

// What a regular file still holds behind the offset; a pipe or a terminal cannot tell.
std::size_t stdin_remaining()
{
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    return at >= 0 && at < st.st_size ? static_cast<std::size_t>(st.st_size - at) : 0;
}

} // namespace

Writer standard_output{write_stdout};
// Page-aligned, so that input opened for direct I/O reads as any other.
Reader standard_input{read_stdin, std::size_t{1} << 17, 4096, stdin_remaining};

namespace {

// Made after the streams, so destroyed before them: the last flush.
struct Process
{
    Process() { streams_made = true; }
    ~Process() { standard_output.flush(); }
} process;

} // namespace

bool read_integer(int& x)
{
    switch (standard_input.integer(x)) {
    case Got::value:
        return true;
    case Got::unreadable:
        return false;
    case Got::end:
        break;
    }
    fail(no_input);
}

void read_word(std::string& w)
{
    standard_input.word(w);
}

void read_character(char& c)
{
    if (standard_input.character(c) == Got::end)
        fail(no_input);
}

void read_line(std::string& s)
{
    standard_input.line(s);
}

} // namespace console
