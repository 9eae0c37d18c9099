// Children on POSIX: posix_spawnp, non-blocking pipes and poll. Each child
// leads a process group of its own, so that what it starts ends with it; on
// Linux the checker is a child subreaper besides, so that what leaves the
// group (setsid, setpgid) comes back to it as its child once its parent
// ends, and ends then.
#include "konzol-check/child.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace check {

struct Child::System
{
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string pending; // given, not yet taken by the pipe
    bool end_after = false;
};

namespace {

// The process groups of the children running now, for an interrupted checker
// to end: they are groups of their own, which a terminal's Ctrl-C does not
// reach. Slots, not a container, as a signal handler reads them.
constexpr int most_children = 64;
volatile std::sig_atomic_t groups[most_children];

void note_group(pid_t pid, pid_t was)
{
    for (volatile std::sig_atomic_t& g : groups) {
        if (g == was) {
            g = static_cast<std::sig_atomic_t>(pid);
            return;
        }
    }
}

bool running_child(pid_t pid)
{
    for (const volatile std::sig_atomic_t& g : groups) {
        if (g == pid)
            return true;
    }
    return false;
}

// Ends every child of the checker that is no running case's, and what comes
// to it as they end. Only system calls, as a signal handler calls it.
bool end_strays()
{
    bool found = false;
#ifdef __linux__
    // The checker has one thread, whose children are all of its own.
    for (int round = 0; round < 1000; round++) {
        const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return found;
        char list[4096];
        const ssize_t got = ::read(fd, list, sizeof list);
        ::close(fd);
        bool more = false;
        pid_t pid = 0;
        for (ssize_t i = 0; i < got; i++) {
            if (list[i] >= '0' && list[i] <= '9') {
                pid = pid * 10 + (list[i] - '0');
                continue;
            }
            if (pid > 0 && !running_child(pid)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                more = found = true;
            }
            pid = 0;
        }
        if (!more)
            break;
    }
#endif
    return found;
}

extern "C" void end_children(int signal)
{
    for (const volatile std::sig_atomic_t& g : groups) {
        if (g > 0)
            ::kill(-static_cast<pid_t>(g), SIGKILL);
    }
    end_strays();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The signals that end the checker end the children first; one ignored when
// the checker started (nohup) stays ignored.
void prepare_once()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // A child's SIGPIPE is its own; the checker's would end it when a child
    // stops reading.
    std::signal(SIGPIPE, SIG_IGN);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction was = {};
        if (::sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            std::signal(s, end_children);
    }
#ifdef __linux__
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// What is there on fd, appended up to limit; closes fd at its end.
void drain(int& fd, std::string& text, std::size_t limit)
{
    char buf[1 << 14];
    while (fd >= 0 && text.size() <= limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n == 0 || errno != EAGAIN)
                close_fd(fd);
            return;
        }
    }
}

void hand_over(Child::System& s)
{
    while (s.in >= 0 && !s.pending.empty()) {
        const ssize_t n = ::write(s.in, s.pending.data(), s.pending.size());
        if (n >= 0) {
            s.pending.erase(0, static_cast<std::size_t>(n));
        } else if (errno == EAGAIN) {
            return;
        } else if (errno != EINTR) {
            // It reads no more (EPIPE): what it was given stays unread.
            s.pending.clear();
            close_fd(s.in);
        }
    }
    if (s.end_after && s.pending.empty())
        close_fd(s.in);
}

} // namespace

std::string describe(const Ending& ending)
{
    if (ending.signalled)
        return "killed by signal " + std::to_string(ending.code) + " (" +
               ::strsignal(static_cast<int>(ending.code)) + ")";
    return "exit status " + std::to_string(ending.code);
}

std::unique_ptr<Child> Child::start(const std::vector<std::string>& command, std::string& error)
{
    prepare_once();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        for (int* p : {in, out})
            for (int i : {0, 1})
                if (p[i] >= 0)
                    ::close(p[i]);
        throw CheckerFault("cannot make a pipe: " + why);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto s = std::make_unique<System>();
    // No interruption between the start and the note of its group.
    sigset_t ending, was;
    sigemptyset(&ending);
    for (const int e : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&ending, e);
    ::sigprocmask(SIG_BLOCK, &ending, &was);
    const int failed =
        ::posix_spawnp(&s->pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (failed == 0)
        note_group(s->pid, 0);
    ::sigprocmask(SIG_SETMASK, &was, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    s->in = in[1];
    s->out = out[0];
    s->err = err[0];
    for (const int fd : {s->in, s->out, s->err})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Out of processes, files or memory: the checker's want, not the command's.
    if (failed == EAGAIN || failed == ENOMEM || failed == EMFILE || failed == ENFILE) {
        for (const int fd : {s->in, s->out, s->err})
            ::close(fd);
        throw CheckerFault(std::string("cannot start a command: ") + std::strerror(failed));
    }
    if (failed != 0) {
        error = std::strerror(failed);
        s->pid = -1;
        close_fd(s->in);
        close_fd(s->out);
        close_fd(s->err);
        return nullptr;
    }
    return std::unique_ptr<Child>(new Child(std::move(s)));
}

Child::Child(std::unique_ptr<System> system) : system_(std::move(system)) {}

Child::~Child()
{
    kill();
    close_fd(system_->in);
    close_fd(system_->out);
    close_fd(system_->err);
}

void Child::give(std::string_view bytes)
{
    if (system_->in < 0)
        return;
    system_->pending.append(bytes);
    hand_over(*system_);
}

void Child::end_input()
{
    system_->end_after = true;
    hand_over(*system_);
}

void Child::take(std::size_t limit)
{
    hand_over(*system_);
    drain(system_->out, out_, limit);
    drain(system_->err, err_, limit);
    if (ended_)
        return;
    int raw = 0;
    if (::waitpid(system_->pid, &raw, WNOHANG) == system_->pid) {
        ended_ = true;
        ending_ = WIFSIGNALED(raw) ? Ending{true, WTERMSIG(raw)} : Ending{false, WEXITSTATUS(raw)};
        // Whatever it started and left holding the pipes ends with it.
        ::kill(-system_->pid, SIGKILL);
        note_group(0, system_->pid);
        end_strays();
        drain(system_->out, out_, limit);
        drain(system_->err, err_, limit);
    }
}

bool Child::done() const
{
    return ended_ && system_->out < 0 && system_->err < 0;
}

void Child::kill()
{
    if (ended_ || system_->pid < 0)
        return;
    ::kill(-system_->pid, SIGKILL);
    int raw = 0;
    while (::waitpid(system_->pid, &raw, 0) < 0 && errno == EINTR) {
    }
    note_group(0, system_->pid);
    end_strays();
    ended_ = true;
    ending_ = {true, SIGKILL};
    close_fd(system_->out);
    close_fd(system_->err);
}

void end_leftovers()
{
    // A moment for the groups just ended to hand what left them over.
    ::usleep(5000);
    end_strays();
}

void wait_for(std::span<Child* const> children, Clock::time_point until)
{
    std::vector<pollfd> fds;
    for (Child* c : children) {
        const Child::System& s = c->system();
        for (const int fd : {s.out, s.err})
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
        if (s.in >= 0 && !s.pending.empty())
            fds.push_back({s.in, POLLOUT, 0});
    }
    // An end is seen by its pipes' hang-up, or, where something it started
    // holds them, at the next look.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    const int ms = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 20));
    ::poll(fds.data(), fds.size(), ms);
}

} // namespace check
