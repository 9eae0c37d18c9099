// Types keys at a program on a pseudo-terminal, as a person at a console
// would, and prints every byte the terminal showed: the program's output and
// the terminal's echo of what was typed, as a terminal emulator would draw it.
//   pty_transcript PROGRAM KEYS...
// Each KEYS is typed, a key at a time, once the program waits for input with
// nothing typed left unread; the transcript ends when the program has ended
// or waits again after the last.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utmp.h>

namespace {

using Clock = std::chrono::steady_clock;

int master = -1;
int slave = -1;
pid_t child = -1;
std::string shown;

// Takes what the terminal shows into shown; false when nothing came in time.
bool drain(int wait_ms)
{
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0)
        return false;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0)
        shown.append(buf, static_cast<std::size_t>(n));
    return n > 0;
}

// Asleep in a read of standard input, with no whole line there for it.
bool waiting()
{
    std::ifstream f("/proc/" + std::to_string(child) + "/syscall");
    long number = -1;
    std::string fd;
    f >> number >> fd;
    int ready = 0;
    return number == 0 && fd == "0x0" && ::ioctl(slave, FIONREAD, &ready) == 0 && ready == 0;
}

bool ended()
{
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) == child;
}

// Until the program waits or has ended, and stays so for a while: the
// terminal hands typed bytes to the program a moment after they are written.
bool settle()
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int calm = 0;
    while (Clock::now() < deadline) {
        drain(2);
        if (ended()) {
            // All it wrote is in the terminal already.
            while (drain(0)) {
            }
            return false;
        }
        calm = waiting() ? calm + 1 : 0;
        if (calm >= 25)
            return true;
    }
    std::fprintf(stderr, "pty_transcript: the program neither waits nor ends\n");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pty_transcript PROGRAM KEYS...\n");
        return 2;
    }
    char name[256];
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("pty_transcript: openpty");
        return 1;
    }
    child = ::fork();
    if (child == 0) {
        ::close(master);
        ::login_tty(slave);
        ::execl(argv[1], argv[1], static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool alive = settle();
    for (int k = 2; k < argc && alive; ++k) {
        // A key at a time, each echoed before the next is typed, as a person types.
        for (const char* key = argv[k]; *key != '\0'; ++key) {
            if (::write(master, key, 1) != 1) {
                std::perror("pty_transcript: write");
                return 1;
            }
            while (drain(5)) {
            }
        }
        alive = settle();
    }
    if (alive) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return 0;
}
