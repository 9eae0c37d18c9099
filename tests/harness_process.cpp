// Starting the programs under test, and reading what they write.
#include "harness_process.hpp"
#include "harness.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace harness::process {

// Call it straight after the system call it judges: another call in between could change errno and
// with it the message.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void write_whole(int fd, std::string_view text)
{
    // write may take only part of the text, so each round goes on from what is done; empty text
    // writes nothing.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        check(n > 0, "write input");
        done += static_cast<std::size_t>(n);
    }
}

// Expects the raw status of a process that has ended; one killed by SIGKILL (9) gives 137.
int status_of(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    return 128 + WTERMSIG(raw);
}

Launcher launcher(bool native)
{
    return native      ? Launcher::native
           : windows() ? Launcher::wine
           : web()     ? Launcher::node
                       : Launcher::native;
}

[[noreturn]] void exec(const std::string& path, bool native,
                       const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    const Launcher how = launcher(native);
    if (how != Launcher::native)
        argv.push_back(std::getenv(how == Launcher::wine ? "KONZOL_WINE" : "KONZOL_NODE"));
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the closing null and returns only on failure. _exit then skips the exit handlers
    // and stdio buffers inherited from the test process.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

bool drain(int fd, std::string& text)
{
    char buf[1 << 16];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0)
        text.append(buf, static_cast<std::size_t>(n));
    // An interrupted read counts as more to come, so callers simply call again; other errors count
    // as the end.
    return n > 0 || (n < 0 && errno == EINTR);
}

} // namespace harness::process
