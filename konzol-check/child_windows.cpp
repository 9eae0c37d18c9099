// Children on Windows: CreateProcess with its arguments quoted as the C
// runtime reads them back, anonymous pipes, and a look at each now and then,
// as anonymous pipes cannot be waited on. Each command runs in a job object
// of its own, which holds its limits and ends whatever it started with it.
#include "konzol-check/child.hpp"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace check {

struct Child::System
{
    HANDLE job = nullptr;
    HANDLE process = nullptr;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
};

namespace {

// Leaves null behind, so that closing the same handle again, as kill and then the destructor do,
// has no effect.
void close_handle(HANDLE& h)
{
    if (h != nullptr)
        CloseHandle(h);
    h = nullptr;
}

std::string last_error()
{
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, text, sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.'))
        s.pop_back();
    return s;
}

// One argument as CommandLineToArgvW and the C runtime read it: quoted where
// it holds a blank, a tab or a quote, or is empty; backslashes doubled before
// a quote.
void quote(const std::string& arg, std::string& line)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        // Backslashes escape only before a quote. For one backslash and then a quote, 1 * 2 + 1
        // writes three, read back as one backslash and a literal quote; before other characters
        // the run stays as it was.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, and an undoubled backslash at the end of the argument would
    // escape it.
    line.append(backslashes * 2, '\\');
    line += '"';
}

void drain(HANDLE& h, std::string& text, std::size_t limit)
{
    // The limit is tested before each read, so text can pass it by up to one buffer, 16384 bytes;
    // the rest then stays in the pipe and the handle stays open.
    while (h != nullptr && text.size() <= limit) {
        DWORD there = 0;
        // Looking first keeps ReadFile from blocking on an empty pipe. The look fails once the
        // pipe is empty and its write ends are closed, which is the end of the output.
        if (!PeekNamedPipe(h, nullptr, 0, nullptr, &there, nullptr)) {
            close_handle(h);
            return;
        }
        if (there == 0)
            return;
        char buf[1 << 14];
        DWORD got = 0;
        if (!ReadFile(h, buf, std::min<DWORD>(there, sizeof buf), &got, nullptr) || got == 0) {
            close_handle(h);
            return;
        }
        text.append(buf, got);
    }
}

} // namespace

std::string describe(const Ending& ending)
{
    // A code such as 0xC0000005 arrives negative, as long has 32 bits on Windows; the cast to
    // unsigned gives its eight digits back.
    if (ending.code > 255 || ending.code < 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(ending.code));
        return std::string("exit status ") + hex;
    }
    return "exit status " + std::to_string(ending.code);
}

// Windows has no terminal to hand lines over as POSIX has; a command runs
// on pipes, in the folder the checker runs in.
bool terminals()
{
    return false;
}

// A Windows console program is not stopped from outside as Ctrl-Z stops one
// on POSIX.
bool resumed()
{
    return false;
}

// A job that kills what is in it once closed, and holds the limits it can:
// CPU time, each process's memory and how many run at once (Windows has no
// limit on a file's size). Null where the system gives none.
HANDLE make_job(const Limits& limits)
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION held{};
    JOBOBJECT_BASIC_LIMIT_INFORMATION& basic = held.BasicLimitInformation;
    basic.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
                       JOB_OBJECT_LIMIT_JOB_TIME | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    basic.ActiveProcessLimit = static_cast<DWORD>(limits.processes);
    basic.PerJobUserTimeLimit.QuadPart = static_cast<LONGLONG>(limits.cpu_seconds) * 10000000;
    if (limits.memory > 0) {
        basic.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        held.ProcessMemoryLimit = static_cast<SIZE_T>(limits.memory);
    }
    // Where the limits are refused, the job still ends what it holds.
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &held, sizeof held)) {
        held.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &held, sizeof held);
    }
    return job;
}

// The checker's own process closed to a command that would end or stop it
// (TerminateProcess on its parent): nobody may open it for that.
void guard_once()
{
    static bool guarded = false;
    if (guarded)
        return;
    guarded = true;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    PACL guarded_dacl = nullptr;
    if (CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size)) {
        EXPLICIT_ACCESSA deny{};
        deny.grfAccessPermissions = PROCESS_TERMINATE | PROCESS_SUSPEND_RESUME;
        deny.grfAccessMode = DENY_ACCESS;
        deny.grfInheritance = NO_INHERITANCE;
        BuildTrusteeWithSidA(&deny.Trustee, everyone);
        if (SetEntriesInAclA(1, &deny, dacl, &guarded_dacl) == ERROR_SUCCESS)
            SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, guarded_dacl, nullptr);
    }
    LocalFree(guarded_dacl);
    LocalFree(descriptor);
}

std::unique_ptr<Child> Child::start(const std::vector<std::string>& command, const Setup& setup,
                                    std::string& error)
{
    guard_once();
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE child_in = nullptr, child_out = nullptr, child_err = nullptr;
    auto s = std::make_unique<System>();
    // Room for a whole case's input, so that handing it over never waits.
    if (!CreatePipe(&child_in, &s->in, &inherited, 1 << 16) ||
        !CreatePipe(&s->out, &child_out, &inherited, 1 << 16) ||
        !CreatePipe(&s->err, &child_err, &inherited, 1 << 16)) {
        const std::string why = last_error();
        for (HANDLE h : {child_in, s->in, s->out, child_out})
            close_handle(h);
        throw CheckerFault("cannot make a pipe: " + why);
    }
    for (HANDLE own : {s->in, s->out, s->err})
        SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    std::string line;
    for (const std::string& a : command) {
        if (!line.empty())
            line += ' ';
        quote(a, line);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in;
    startup.hStdOutput = child_out;
    startup.hStdError = child_err;
    PROCESS_INFORMATION info{};
    // Started suspended, so that nothing runs before it is in its job.
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
    if (!started)
        error = last_error();
    close_handle(child_in);
    close_handle(child_out);
    close_handle(child_err);
    if (!started) {
        close_handle(s->in);
        close_handle(s->out);
        close_handle(s->err);
        return nullptr;
    }
    s->job = make_job(setup.limits);
    if (s->job != nullptr && !AssignProcessToJobObject(s->job, info.hProcess))
        close_handle(s->job);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    s->process = info.hProcess;
    return std::unique_ptr<Child>(new Child(std::move(s)));
}

Child::Child(std::unique_ptr<System> system) : system_(std::move(system)) {}

Child::~Child()
{
    kill();
    close_handle(system_->in);
    close_handle(system_->out);
    close_handle(system_->err);
    close_handle(system_->process);
    close_handle(system_->job);
}

void Child::give(std::string_view bytes)
{
    DWORD wrote = 0;
    if (system_->in != nullptr &&
        !WriteFile(system_->in, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr))
        close_handle(system_->in);
}

void Child::end_input()
{
    close_handle(system_->in);
}

void Child::take(std::size_t limit)
{
    drain(system_->out, out_, limit);
    drain(system_->err, err_, limit);
    if (ended_ || WaitForSingleObject(system_->process, 0) != WAIT_OBJECT_0)
        return;
    DWORD code = 0;
    GetExitCodeProcess(system_->process, &code);
    ended_ = true;
    ending_ = {false, static_cast<long>(code)};
    // Whatever it started and left holding the pipes ends with it.
    if (system_->job != nullptr)
        TerminateJobObject(system_->job, 1);
    drain(system_->out, out_, limit);
    drain(system_->err, err_, limit);
}

bool Child::at_terminal() const
{
    return false;
}

bool Child::edits_its_lines() const
{
    return false;
}

bool Child::done() const
{
    return ended_ && system_->out == nullptr && system_->err == nullptr;
}

void Child::kill()
{
    if (ended_ || system_->process == nullptr)
        return;
    if (system_->job == nullptr || !TerminateJobObject(system_->job, 1))
        TerminateProcess(system_->process, 1);
    WaitForSingleObject(system_->process, INFINITE);
    ended_ = true;
    ending_ = {false, 1};
    close_handle(system_->out);
    close_handle(system_->err);
}

void end_leftovers() {}

void wait_for(std::span<Child* const>, Clock::time_point until)
{
    const auto now = Clock::now();
    if (until > now)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(until - now, std::chrono::milliseconds(2)));
}

} // namespace check
