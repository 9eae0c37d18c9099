// Children on POSIX: fork and exec, non-blocking pipes or a pseudo-terminal,
// and poll. Each command runs in a session of its own, in an empty folder of
// its own and within resource limits. On Linux it runs besides in namespaces
// of its own: a user, a PID, a mount, a network and an IPC namespace, with
// the file system read-only but for its folder (a small tmpfs), no network,
// and no process outside to see or signal; a helper of the checker's is the
// namespace's first process and hands the command's status back. Where the
// system refuses namespaces, a note says so once and the limits alone hold.
// The checker is a child subreaper besides, so that what a command started
// outside them comes back to it once its parent ends, and ends then.
#include "konzol-check/child.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <linux/mount.h>
#include <linux/securebits.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

extern char** environ;

namespace check {

struct Child::System
{
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    int status = -1;     // where the namespace's helper hands the command's status back
    std::string pending; // given, not yet taken
    bool end_after = false;
    bool terminal = false;
    char end_of_file = '\x04';
    std::size_t line_fill = 0; // bytes given since the last line end or end-of-file
    bool own_editing = false;  // the terminal was out of line mode when it was ended
    std::string folder;
};

namespace {

// The process groups of the children running now, for an interrupted checker
// to end: they are sessions of their own, which a terminal's Ctrl-C does not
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

// The folder that holds each case's own, made at the first case and
// removed, with whatever the cases left, as the checker ends; the cases'
// are numbered round.
char base_folder[4096];
constexpr int case_folders = 4096;

void remove_base()
{
    if (base_folder[0] == '\0')
        return;
    std::error_code ignored;
    std::filesystem::remove_all(base_folder, ignored);
    base_folder[0] = '\0';
}

extern "C" void end_children(int signal)
{
    for (const volatile std::sig_atomic_t& g : groups) {
        if (g > 0)
            ::kill(-static_cast<pid_t>(g), SIGKILL);
    }
    end_strays();
    // The cases' folders are empty but in a system without namespaces.
    if (base_folder[0] != '\0') {
        char path[sizeof base_folder + 16];
        for (int i = 0; i < case_folders; i++) {
            std::snprintf(path, sizeof path, "%s/%d", base_folder, i);
            ::rmdir(path);
        }
        ::rmdir(base_folder);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

volatile std::sig_atomic_t continued = 0;

extern "C" void note_continued(int)
{
    continued = 1;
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
    struct sigaction on_continue = {};
    on_continue.sa_handler = note_continued;
    on_continue.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &on_continue, nullptr);
    std::atexit(remove_base);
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

// What is there on fd, appended up to limit; closes fd at its end (a
// terminal's master reads EIO once the terminal is closed).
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
            // It reads no more (EPIPE, or EIO from a closed terminal): what it
            // was given stays unread.
            s.pending.clear();
            close_fd(s.in);
        }
    }
    // A terminal's input ends by its end-of-file character instead.
    if (s.end_after && s.pending.empty() && !s.terminal)
        close_fd(s.in);
}

// A terminal takes a line of at most 4095 bytes; a longer one goes in
// pieces, each ended by the end-of-file character, which hands a piece over
// without a line end as Ctrl-D does after some letters.
constexpr std::size_t line_piece = 2048;

void queue(Child::System& s, std::string_view bytes)
{
    if (!s.terminal) {
        s.pending.append(bytes);
        return;
    }
    for (const char c : bytes) {
        s.pending += c;
        s.line_fill = c == '\n' ? 0 : s.line_fill + 1;
        if (s.line_fill == line_piece) {
            s.pending += s.end_of_file;
            s.line_fill = 0;
        }
    }
}

// A path as it names the same file from the case's own folder.
std::string absolute(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? path : (here / path).string();
}

// The arguments, each that names a file or folder here (students/anna.py)
// made to name it from the case's folder too.
std::vector<std::string> arguments_of(const std::vector<std::string>& command)
{
    std::vector<std::string> made = command;
    for (std::size_t i = 1; i < made.size(); i++) {
        struct stat st = {};
        if (!made[i].empty() && made[i][0] != '-' && ::stat(made[i].c_str(), &st) == 0)
            made[i] = absolute(made[i]);
    }
    return made;
}

// The command as execv takes it: its path found on PATH, as a shell finds it.
int find_program(const std::string& name, std::string& path)
{
    auto usable = [](const std::string& p) {
        struct stat st = {};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        path = absolute(name);
        return 0;
    }
    const char* search = std::getenv("PATH");
    const std::string dirs = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
    int found = ENOENT;
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end == at ? "." : dirs.substr(at, end - at);
        const std::string p = dir + "/" + name;
        if (usable(p)) {
            path = absolute(p);
            return 0;
        }
        if (::access(p.c_str(), F_OK) == 0)
            found = EACCES;
        at = end + 1;
    }
    return found;
}

// Why a file that exists cannot be run: a script whose interpreter is missing.
std::string start_error(const std::string& path, int error)
{
    std::string why = std::strerror(error);
    if (error != ENOENT)
        return why;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return why;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read || line[0] != '#' || line[1] != '!')
        return why;
    std::string interpreter(line + 2);
    interpreter.erase(0, interpreter.find_first_not_of(" \t"));
    interpreter.erase(std::min(interpreter.find_first_of(" \t\r\n"), interpreter.size()));
    return "its interpreter " + interpreter + " (named on its #! line) is missing";
}

// What a child needs, made before it is started: after fork it only makes
// system calls.
struct Plan
{
    std::vector<char*> argv;
    std::string path;
    std::string folder;
    std::string tmpfs_options;
    std::string pid_max;
    int in = -1, out = -1, err = -1; // the command's ends
    int report = -1;                 // its start's failure, as {step, errno}
    int status = -1;                 // the helper's end of the status pipe
    int go = -1;                     // the helper waits here for its user map
    bool terminal = false;
    // In namespaces of its own, where its processes are counted apart from
    // its user's and it may be root.
    bool contained = false;
    Limits limits;
};

// The steps a start may fail at, as the report pipe tells them.
enum Step : int { exec_step = 0, contain_step = 1 };

[[noreturn]] void fail_in_child(const Plan& plan, int step, const char* what)
{
    const int words[2] = {step, errno};
    // The checker reads both at once: one write, well within a pipe's atomic size.
    char said[sizeof words + 128] = {};
    std::memcpy(said, words, sizeof words);
    const std::size_t length = std::min(std::strlen(what), sizeof said - sizeof words);
    std::memcpy(said + sizeof words, what, length);
    [[maybe_unused]] const ssize_t ignored = ::write(plan.report, said, sizeof words + length);
    ::_exit(127);
}

void limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit l = {soft, hard};
    ::setrlimit(resource, &l);
}

[[noreturn]] void run_command(const Plan& plan)
{
    sigset_t none;
    sigemptyset(&none);
    std::signal(SIGPIPE, SIG_DFL);
    if (::setsid() < 0)
        fail_in_child(plan, exec_step, "");
    if (::dup2(plan.in, 0) < 0 || ::dup2(plan.out, 1) < 0 || ::dup2(plan.err, 2) < 0)
        fail_in_child(plan, exec_step, "");
#ifdef TIOCSCTTY
    // The terminal its own, as at a terminal's shell.
    if (plan.terminal)
        ::ioctl(0, TIOCSCTTY, 0);
#endif
    if (::chdir(plan.folder.c_str()) != 0)
        fail_in_child(plan, exec_step, "");
    const Limits& l = plan.limits;
    limit(RLIMIT_CPU, static_cast<rlim_t>(l.cpu_seconds), static_cast<rlim_t>(l.cpu_seconds + 1));
    if (l.memory > 0)
        limit(RLIMIT_DATA, l.memory, l.memory);
    limit(RLIMIT_FSIZE, l.file_size, l.file_size);
    limit(RLIMIT_CORE, 0, 0);
#ifdef RLIMIT_NPROC
    if (plan.contained)
        limit(RLIMIT_NPROC, static_cast<rlim_t>(l.processes), static_cast<rlim_t>(l.processes));
#endif
#ifdef __linux__
    // No privilege in its namespaces either, though it is root there: it
    // cannot make the file system writable again.
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    if (plan.contained) {
        ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED | SECBIT_NO_SETUID_FIXUP |
                                       SECBIT_NO_SETUID_FIXUP_LOCKED | SECBIT_KEEP_CAPS_LOCKED);
        for (int cap = 0; cap <= 63; cap++)
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct no_capabilities[2] = {};
        if (::syscall(SYS_capset, &header, no_capabilities) != 0)
            fail_in_child(plan, contain_step, "a process without privileges");
    }
#endif
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan.path.c_str(), plan.argv.data(), environ);
    fail_in_child(plan, exec_step, "");
}

#ifdef __linux__
#ifndef SYS_mount_setattr
#define SYS_mount_setattr 442
#endif
#ifndef SYS_close_range
#define SYS_close_range 436
#endif

// Closes every descriptor but those kept: the helper, which runs no program,
// would else hold other cases' pipes open.
void close_others(std::vector<int> keep)
{
    std::sort(keep.begin(), keep.end());
    unsigned from = 3;
    keep.push_back(-1);
    for (const int k : keep) {
        const unsigned to = k < 0 ? ~0u : static_cast<unsigned>(k);
        if (k >= 0 && to < from)
            continue;
        if (to > from && ::syscall(SYS_close_range, from, to - 1, 0) != 0) {
            for (unsigned fd = from; fd < std::min(to, 1u << 16); fd++)
                ::close(static_cast<int>(fd));
        }
        from = to + 1;
    }
}

// The namespace's first process: makes the file system read-only but the
// folder, starts the command, and hands its status back once it ends, which
// ends whatever else runs in the namespace.
[[noreturn]] void run_helper(Plan plan)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setpgid(0, 0);
    // The checker's handlers are not the helper's: as the namespace's first
    // process it takes no signal from within it.
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT, SIGPIPE})
        std::signal(s, SIG_DFL);
    close_others({plan.in, plan.out, plan.err, plan.report, plan.status, plan.go});
    char ready = 0;
    if (::read(plan.go, &ready, 1) != 1)
        ::_exit(127);
    ::close(plan.go);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail_in_child(plan, contain_step, "a mount namespace");
    mount_attr read_only = {};
    read_only.attr_set = MOUNT_ATTR_RDONLY;
    if (::syscall(SYS_mount_setattr, AT_FDCWD, "/", AT_RECURSIVE, &read_only, sizeof read_only) !=
        0)
        fail_in_child(plan, contain_step, "a read-only file system");
    if (::mount("konzol-check", plan.folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                plan.tmpfs_options.c_str()) != 0)
        fail_in_child(plan, contain_step, "a folder of its own");
    // Its own processes alone to be seen; where the system will not mount
    // them, the checker's show, but are still out of its reach.
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0) {
        // As many processes as it may have, where the namespace keeps its
        // own count (Linux 6.14): the only count that holds for root.
        const int fd = ::open("/proc/sys/kernel/pid_max", O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t ignored =
                ::write(fd, plan.pid_max.data(), plan.pid_max.size());
            ::close(fd);
        }
    }
    const pid_t command = ::fork();
    if (command < 0)
        fail_in_child(plan, exec_step, "");
    if (command == 0)
        run_command(plan);
    for (const int fd : {plan.in, plan.out, plan.err, plan.report})
        ::close(fd);
    for (;;) {
        int raw = 0;
        const pid_t ended = ::waitpid(-1, &raw, 0);
        if (ended == command) {
            [[maybe_unused]] const ssize_t ignored = ::write(plan.status, &raw, sizeof raw);
            ::_exit(0);
        }
        if (ended < 0 && errno != EINTR)
            ::_exit(127);
    }
}

// Whether namespaces are to be tried: until the system refuses them once.
bool namespaces = true;

void note_refused(const std::string& what, int error)
{
    namespaces = false;
    std::fprintf(stderr,
                 "konzol-check: note: this system refuses %s (%s): each program runs in a "
                 "folder of its own and within its limits, but can reach the network, the "
                 "files and the processes of whoever runs konzol-check\n",
                 what.c_str(), std::strerror(error));
}

bool write_file(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return whole;
}

// The helper started in namespaces of its own, its user map written; -1 with
// errno where the system refuses it.
pid_t start_contained(Plan& plan, int go_write)
{
    const long flags = CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWIPC |
                       CLONE_NEWUTS | SIGCHLD;
    const long pid = ::syscall(SYS_clone, flags, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::close(go_write);
        run_helper(plan);
    }
    if (pid < 0)
        return -1;
    const pid_t helper = static_cast<pid_t>(pid);
    const std::string proc = "/proc/" + std::to_string(helper) + "/";
    const unsigned uid = ::geteuid();
    const unsigned gid = ::getegid();
    // A user who is not root may map only itself, and its groups only once
    // it gives up setgroups.
    const bool mapped =
        write_file(proc + "setgroups", "deny") &&
        write_file(proc + "uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
        write_file(proc + "gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    if (!mapped) {
        const int why = errno;
        ::kill(helper, SIGKILL);
        ::waitpid(helper, nullptr, 0);
        errno = why;
        return -1;
    }
    [[maybe_unused]] const ssize_t ignored = ::write(go_write, "g", 1);
    return helper;
}
#endif

// The folder made for one case, empty.
std::string make_folder()
{
    if (base_folder[0] == '\0') {
        const char* tmp = std::getenv("TMPDIR");
        std::string base =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/konzol-check-XXXXXX";
        if (base.size() >= sizeof base_folder || ::mkdtemp(base.data()) == nullptr)
            throw CheckerFault("cannot make a folder for the cases in " + base + ": " +
                               std::strerror(errno));
        std::memcpy(base_folder, base.c_str(), base.size() + 1);
    }
    static unsigned next = 0;
    for (;;) {
        const std::string folder =
            std::string(base_folder) + "/" + std::to_string(next++ % case_folders);
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            throw CheckerFault("cannot make a folder for a case: " +
                               std::string(std::strerror(errno)));
    }
}

// Out of descriptors or memory: the checker's want, not the command's.
bool out_of_room(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN;
}

// Whether terminals are to be tried: until the system has none to give.
bool terminals_here = true;

// A pseudo-terminal in line mode with nothing special but the end-of-file
// character: no echo, no signal, erase or flow characters, no CR mapping in
// either direction. Its master, and the terminal's own end in slave; -1
// where the system has none (no /dev/pts), said once.
int open_terminal(char end_of_file, int& slave)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0 ||
        (slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        const int error = errno;
        if (master >= 0)
            ::close(master);
        if (out_of_room(error))
            throw CheckerFault(std::string("cannot open a pseudo-terminal: ") +
                               std::strerror(error));
        terminals_here = false;
        std::fprintf(stderr,
                     "konzol-check: note: this system opens no pseudo-terminal (%s): each case "
                     "runs through pipes, as --pipe runs it\n",
                     std::strerror(error));
        return -1;
    }
    termios t = {};
    ::tcgetattr(slave, &t);
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = ICANON;
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8 | CREAD;
    for (cc_t& c : t.c_cc)
        c = _POSIX_VDISABLE;
    t.c_cc[VEOF] = static_cast<cc_t>(end_of_file);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(slave, TCSANOW, &t) != 0) {
        const std::string why = std::strerror(errno);
        ::close(master);
        ::close(slave);
        throw CheckerFault("cannot set a pseudo-terminal's mode: " + why);
    }
    return master;
}

void make_pipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw CheckerFault(std::string("cannot make a pipe: ") + std::strerror(errno));
}

// Open descriptors closed however a start ends.
struct Fds
{
    std::vector<int> fds;
    int add(int fd)
    {
        fds.push_back(fd);
        return fd;
    }
    void forget(int fd) { std::erase(fds, fd); }
    ~Fds()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

} // namespace

bool terminals()
{
    return true;
}

bool resumed()
{
    prepare_once();
    const bool was = continued != 0;
    continued = 0;
    return was;
}

std::string describe(const Ending& ending)
{
    if (!ending.signalled)
        return "exit status " + std::to_string(ending.code);
    std::string s = "killed by signal " + std::to_string(ending.code) + " (" +
                    ::strsignal(static_cast<int>(ending.code));
    if (ending.code == SIGXCPU)
        s += ": --cpu";
    else if (ending.code == SIGXFSZ)
        s += ": --file-size";
    return s + ")";
}

std::unique_ptr<Child> Child::start(const std::vector<std::string>& command, const Setup& setup,
                                    std::string& error)
{
    prepare_once();
    Plan plan;
    if (const int missing = find_program(command.at(0), plan.path); missing != 0) {
        error = std::strerror(missing);
        return nullptr;
    }
    const std::vector<std::string> arguments = arguments_of(command);
    for (const std::string& a : arguments)
        plan.argv.push_back(const_cast<char*>(a.c_str()));
    plan.argv.push_back(nullptr);
    plan.limits = setup.limits;
    auto s = std::make_unique<System>();
    s->end_of_file = setup.end_of_file;
    s->folder = make_folder();
    plan.folder = s->folder;
    // Room for a few files of the largest size it may write.
    const std::uint64_t room = std::max<std::uint64_t>(setup.limits.file_size * 4, 1 << 20);
    plan.tmpfs_options = "size=" + std::to_string(room >> 10) + "k,mode=0700";
    // The helper's PID and the command's: the least the kernel takes is 301.
    plan.pid_max = std::to_string(std::max(setup.limits.processes + 2, 301L));

    Fds fds;
    int in[2], out[2], err[2], report[2], status[2] = {-1, -1}, go[2] = {-1, -1};
    int slave = -1;
    const int master =
        setup.terminal && terminals_here ? open_terminal(setup.end_of_file, slave) : -1;
    plan.terminal = s->terminal = master >= 0;
    if (plan.terminal) {
        in[1] = fds.add(master);
        in[0] = out[1] = fds.add(slave);
        out[0] = fds.add(::fcntl(in[1], F_DUPFD_CLOEXEC, 0));
    } else {
        make_pipe(in);
        fds.add(in[0]), fds.add(in[1]);
        make_pipe(out);
        fds.add(out[0]), fds.add(out[1]);
    }
    make_pipe(err);
    fds.add(err[0]), fds.add(err[1]);
    make_pipe(report);
    fds.add(report[0]), fds.add(report[1]);
    plan.in = in[0], plan.out = out[1], plan.err = err[1], plan.report = report[1];

    // No interruption between the start and the note of its group.
    sigset_t ending, was;
    sigemptyset(&ending);
    for (const int e : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&ending, e);
    ::sigprocmask(SIG_BLOCK, &ending, &was);
    pid_t pid = -1;
#ifdef __linux__
    if (namespaces) {
        make_pipe(status);
        fds.add(status[0]), fds.add(status[1]);
        make_pipe(go);
        fds.add(go[0]), fds.add(go[1]);
        plan.status = status[1];
        plan.go = go[0];
        plan.contained = true;
        pid = start_contained(plan, go[1]);
        if (pid < 0)
            note_refused("namespaces of their own", errno);
    }
#endif
    if (pid < 0) {
        // Without namespaces its processes count among the user's, whom a
        // limit on them would stop.
        plan.contained = false;
        pid = ::fork();
        if (pid == 0)
            run_command(plan);
    }
    const int started = pid < 0 ? errno : 0;
    // Its ends are its own now; what it reports comes once it runs the
    // command or cannot.
    for (const int fd : {plan.in, plan.out, plan.err, plan.report, status[1], go[0], go[1]}) {
        if (fd >= 0 && std::find(fds.fds.begin(), fds.fds.end(), fd) != fds.fds.end()) {
            fds.forget(fd);
            ::close(fd);
        }
    }
    int words[2] = {-1, 0};
    std::string what;
    if (pid > 0) {
        char buf[256];
        ssize_t n = 0;
        std::string said;
        while ((n = ::read(report[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            said.append(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (said.size() >= sizeof words) {
            std::memcpy(words, said.data(), sizeof words);
            what = said.substr(sizeof words);
        } else {
            note_group(pid, 0);
        }
    }
    ::sigprocmask(SIG_SETMASK, &was, nullptr);
    if (pid < 0)
        throw CheckerFault(std::string("cannot start a command: ") + std::strerror(started));
    if (words[0] >= 0) {
        ::waitpid(pid, nullptr, 0);
        std::error_code ignored;
        std::filesystem::remove(s->folder, ignored);
        if (words[0] == contain_step) {
#ifdef __linux__
            note_refused(what, words[1]);
#endif
            return start(command, setup, error);
        }
        if (out_of_room(words[1]))
            throw CheckerFault(std::string("cannot start a command: ") + std::strerror(words[1]));
        error = start_error(plan.path, words[1]);
        return nullptr;
    }
    s->pid = pid;
    s->in = in[1];
    s->out = out[0];
    s->err = err[0];
    s->status = plan.contained ? status[0] : -1;
    for (const int fd : {s->in, s->out, s->err, s->status}) {
        if (fd >= 0)
            fds.forget(fd);
    }
    for (const int fd : {s->in, s->out, s->err})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<Child>(new Child(std::move(s)));
}

Child::Child(std::unique_ptr<System> system) : system_(std::move(system)) {}

Child::~Child()
{
    kill();
    close_fd(system_->in);
    close_fd(system_->out);
    close_fd(system_->err);
    close_fd(system_->status);
    std::error_code ignored;
    std::filesystem::remove_all(system_->folder, ignored);
}

void Child::give(std::string_view bytes)
{
    if (system_->in < 0 || system_->end_after)
        return;
    queue(*system_, bytes);
    hand_over(*system_);
}

void Child::end_input()
{
    System& s = *system_;
    if (s.end_after)
        return;
    // A line begun is handed over by one end-of-file character, and the
    // input ends by the next; a few more for a program that reads on.
    if (s.terminal)
        s.pending.append(s.line_fill > 0 ? 9 : 8, s.end_of_file);
    s.end_after = true;
    hand_over(s);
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
        // In namespaces, the command's own status comes from the helper;
        // none where the helper was ended.
        if (system_->status >= 0) {
            int own = 0;
            const bool told = ::read(system_->status, &own, sizeof own) == sizeof own;
            raw = told ? own : SIGKILL;
            close_fd(system_->status);
        }
        ending_ = WIFSIGNALED(raw) ? Ending{true, WTERMSIG(raw)} : Ending{false, WEXITSTATUS(raw)};
        // Whatever it started and left holding the pipes ends with it.
        ::kill(-system_->pid, SIGKILL);
        note_group(0, system_->pid);
        end_strays();
        drain(system_->out, out_, limit);
        drain(system_->err, err_, limit);
    }
}

bool Child::at_terminal() const
{
    return system_->terminal;
}

bool Child::edits_its_lines() const
{
    return system_->own_editing;
}

bool Child::done() const
{
    return ended_ && system_->out < 0 && system_->err < 0;
}

void Child::kill()
{
    if (ended_ || system_->pid < 0)
        return;
    // Ended while it waits: in line mode, or with it turned off, as a line
    // editor turns it off while it waits for a line.
    termios t = {};
    System& s = *system_;
    if (s.terminal && s.in >= 0 && ::tcgetattr(s.in, &t) == 0)
        s.own_editing = (t.c_lflag & ICANON) == 0;
    ::kill(-system_->pid, SIGKILL);
    ::kill(system_->pid, SIGKILL);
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
