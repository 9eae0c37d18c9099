#include "console.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>

#include <poll.h>
#include <unistd.h>

namespace console {

void Reader::Free::operator()(char* p) const
{
    ::operator delete (p, std::align_val_t{alignment});
}

Reader::Buffer Reader::allocate(std::size_t size) const
{
    const std::size_t a = std::max(alignment_, std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__});
    return Buffer(static_cast<char*>(::operator new (size, std::align_val_t{a})), Free{a});
}

Reader::Reader(Source source, std::size_t capacity, std::size_t alignment)
    : source_(std::move(source)), alignment_(std::max(alignment, std::size_t{1})),
      standard_capacity_(aligned(std::max(capacity, std::size_t{1}))),
      capacity_(standard_capacity_), buf_(allocate(capacity_))
{
}

// Moves the unread bytes into buffer so that they end on an alignment
// boundary, where the next read begins.
void Reader::place_unread(char* buffer)
{
    const auto kept = static_cast<std::size_t>(end_ - pos_);
    char* const to = buffer + aligned(kept) - kept;
    if (kept > 0)
        std::memmove(to, pos_, kept);
    pos_ = to;
    end_ = to + kept;
}

// Reads more in behind the unread bytes. Only a long line leaves no room
// behind them; the buffer then doubles.
bool Reader::fill()
{
    if (ended_)
        return false;
    if (aligned(static_cast<std::size_t>(end_ - pos_)) == capacity_) {
        Buffer bigger = allocate(2 * capacity_);
        place_unread(bigger.get());
        buf_ = std::move(bigger);
        capacity_ *= 2;
    } else {
        place_unread(buf_.get());
    }
    const auto at = static_cast<std::size_t>(end_ - buf_.get());
    const std::size_t n = source_(buf_.get() + at, capacity_ - at);
    end_ += n;
    if (n == 0)
        ended_ = true;
    return n != 0;
}

// Gives back what a long line took, once the unread rest fits the usual size.
void Reader::shrink()
{
    const auto kept = static_cast<std::size_t>(end_ - pos_);
    if (capacity_ == standard_capacity_ || aligned(kept) >= standard_capacity_)
        return;
    Buffer smaller = allocate(standard_capacity_);
    place_unread(smaller.get());
    buf_ = std::move(smaller);
    capacity_ = standard_capacity_;
}

template <class Test> void Reader::skip_while(Test test)
{
    do {
        const char* p = pos_;
        while (p < end_ && test(*p))
            ++p;
        pos_ = p;
        if (p < end_)
            return;
    } while (fill());
}

bool Reader::skip_whitespace()
{
    skip_while(is_whitespace);
    return pos_ < end_;
}

Got Reader::integer(int& x)
{
    if (!skip_whitespace())
        return Got::end;
    const bool negative = *pos_ == '-';
    if (*pos_ == '-' || *pos_ == '+')
        ++pos_;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    bool digits = false;
    do {
        const char* p = pos_;
        for (; p < end_; ++p) {
            const auto d = static_cast<unsigned char>(*p - '0');
            if (d > 9)
                break;
            // Past the limit the value stops growing: it cannot overflow.
            value = value <= limit ? value * 10 + d : value;
        }
        digits = digits || p != pos_;
        pos_ = p;
    } while (pos_ == end_ && fill());
    if (!digits || value > limit) {
        skip_while([](char c) { return !is_whitespace(c); });
        return Got::unreadable;
    }
    x = static_cast<int>(negative ? -static_cast<std::int64_t>(value)
                                  : static_cast<std::int64_t>(value));
    return Got::value;
}

Got Reader::word(std::string& w)
{
    if (!skip_whitespace()) {
        w.clear();
        return Got::end;
    }
    const char* p = pos_;
    while (p < end_ && !is_whitespace(*p))
        ++p;
    w.assign(pos_, p);
    pos_ = p;
    // A word that runs on past the buffer.
    while (pos_ == end_ && fill()) {
        p = pos_;
        while (p < end_ && !is_whitespace(*p))
            ++p;
        w.append(pos_, p);
        pos_ = p;
    }
    return Got::value;
}

Got Reader::character(char& c)
{
    if (!skip_whitespace())
        return Got::end;
    c = *pos_++;
    return Got::value;
}

Got Reader::line(std::string& s)
{
    if (!more()) {
        s.clear();
        return Got::end;
    }
    // Gathered whole in the buffer and copied out once, at its own size.
    std::size_t scanned = 0;
    const char* nl = nullptr;
    for (;;) {
        const auto held = static_cast<std::size_t>(end_ - pos_);
        nl = static_cast<const char*>(std::memchr(pos_ + scanned, '\n', held - scanned));
        if (nl || !fill())
            break;
        scanned = held;
    }
    s.assign(pos_, nl ? nl : end_);
    pos_ = nl ? nl + 1 : end_;
    shrink();
    return Got::value;
}

// An integer goes into the buffer as one fixed-size copy, so the buffer holds at least that.
Writer::Writer(Sink sink, std::size_t capacity)
    : sink_(std::move(sink)), capacity_(std::max(capacity, min_capacity)), buf_(new char[capacity_])
{
}

void Writer::put_long(std::string_view s)
{
    if (s.size() > capacity_ - used_)
        flush();
    if (s.size() > capacity_)
        return sink_(s.data(), s.size());
    put(s);
}

void Writer::flush()
{
    if (used_ == 0)
        return;
    // Emptied first: a sink that ends the program must not meet it again.
    const std::size_t n = used_;
    used_ = 0;
    sink_(buf_.get(), n);
}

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

} // namespace

Writer standard_output{write_stdout};
// Page-aligned, so that input opened for direct I/O reads as any other.
Reader standard_input{read_stdin, std::size_t{1} << 17, 4096};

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
