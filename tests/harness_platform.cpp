// What the harness knows of the platform under test: where its programs
// are, what it lacks, how its text reads, and the files and devices a test
// makes.
#include "harness.hpp"
#include "harness_process.hpp"
#include "sanitized.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

using process::check;
using process::write_whole;

// Takes the device name from what losetup prints. If losetup cannot run or prints nothing, path_
// stays empty, which is how made() reports failure; nothing is thrown.
LoopDevice::LoopDevice(const char* file)
{
    FILE* p = ::popen(
        ("losetup --find --show --read-only '" + std::string(file) + "' 2>/dev/null").c_str(), "r");
    char device[256] = {};
    if (p && std::fgets(device, sizeof device, p) != nullptr) {
        // strcspn gives the newline's index, or the text's length where there is none, so the cut
        // stays inside the buffer either way.
        device[std::strcspn(device, "\n")] = '\0';
        path_ = device;
    }
    if (p)
        ::pclose(p);
}

LoopDevice::~LoopDevice()
{
    // Reported as a test failure, not thrown: destructors are noexcept by default, so an exception
    // leaving one would end the whole test program.
    if (made() && std::system(("losetup --detach '" + path_ + "'").c_str()) != 0)
        ADD_FAILURE() << "losetup could not detach " << path_;
}

TempFile::TempFile(std::string_view text)
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemp then overwrites the six X's in place, so path_ ends
    // up holding the name that the destructor unlinks.
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/konzol-XXXXXX";
    const int fd = ::mkstemp(path_.data());
    check(fd >= 0, "mkstemp");
    write_whole(fd, text);
    ::close(fd);
}

TempFile::~TempFile()
{
    ::unlink(path_.c_str());
}

// Both ends are included: 1 and 2 give "tomb[1]=\ntomb[2]=\n". Where from is greater than to, the
// result is empty.
std::string element_prompts(int from, int to)
{
    std::string s;
    for (int k = from; k <= to; ++k)
        s += "tomb[" + std::to_string(k) + "]=\n";
    return s;
}

bool windows()
{
    // The variable's presence decides, even with an empty value, and it is looked up once: setting
    // it later in the run changes nothing here.
    static const bool set = std::getenv("KONZOL_WINDOWS_PROGRAMS") != nullptr;
    return set;
}

bool web()
{
    static const bool set = std::getenv("KONZOL_WEB_PROGRAMS") != nullptr;
    return set;
}

// Each platform's set: the POSIX programs have all but Windows text (and,
// under the sanitizers, their own address-space limit and memory figure);
// Wine's and node's lack what their hosts take over.
const char* lacks(Capability capability)
{
    using enum Capability;
    // Windows is asked first, as in path_of() and launcher(), so it wins where both variables are
    // set. This switch returns for every Capability and has no default; a new enumerator needs a
    // case here, or it falls through to the checks below.
    if (windows()) {
        switch (capability) {
        case terminal:
            return "pseudo-terminals are POSIX's";
        case file_size_limit:
        case address_space_limit:
            return "process limits are POSIX's";
        case peak_memory:
            return "under Wine the memory figure would be Wine's own";
        case direct_io:
            return "direct I/O (O_DIRECT) is POSIX's";
        case hand_back:
            return "Windows input is not handed back: text mode hides how its bytes map to offsets";
        case peeking:
            return "Windows input is not peeked at";
        case nonblocking:
            return "non-blocking descriptors are POSIX's";
        case poll:
            return "poll is POSIX's";
        case sigpipe:
            return "Windows has no SIGPIPE: the write fails";
        case closed_output:
        case windows_text:
            return nullptr;
        }
    }
    if (web()) {
        switch (capability) {
        case address_space_limit:
            return "under node an address-space limit stops node itself, not the module";
        case hand_back:
            return "web input is not handed back: a page has no offset, and node's descriptors are "
                   "not seeked";
        case peeking:
            return "web input is not peeked at";
        case poll:
            return "the web build waits in its host";
        case sigpipe:
            return "node ignores SIGPIPE: the write fails";
        case closed_output:
            return "node opens a closed standard output on /dev/null before the program starts";
        // What node does not take over goes on to the checks shared with the POSIX programs, so
        // windows_text is still refused and peak_memory still depends on the sanitizers.
        default:
            break;
        }
    }
    if (capability == windows_text && !windows())
        return "CRLF and Ctrl-Z are Windows' own; elsewhere they are bytes like any other";
    if ((capability == address_space_limit || capability == peak_memory) && sanitized())
        return "the sanitizers reserve terabytes of address space at start-up";
    return nullptr;
}

std::string from_windows_text(std::string_view raw)
{
    std::string text;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        // A CR is dropped only right before an LF; a lone CR is kept. So "a\r\nb\nc" becomes
        // "a\nb<LF>c". The text must not be split between CR and LF, or the LF would look bare;
        // Session::take() sees to that.
        if (raw[k] == '\r' && k + 1 < raw.size() && raw[k + 1] == '\n')
            continue;
        if (raw[k] == '\n' && (k == 0 || raw[k - 1] != '\r'))
            text += "<LF>";
        else
            text += raw[k];
    }
    return text;
}

std::optional<std::string> groff_warnings(const std::string& page)
{
    std::string said;
    // The empty string is the plain rendering for this machine. With -z groff writes no page, so
    // what the pipe carries, standard error included, is its complaints.
    for (const std::string platform : {"", "-rwindows=1 "}) {
        const std::string command = "groff -man -ww -z " + platform + "'" + page + "' 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        check(p != nullptr, "popen");
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            said.append(buf, n);
        const int status = ::pclose(p);
        // 127 is the shell's status for a command it cannot find, so it means that groff is
        // missing, not that the page is bad.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return std::nullopt;
        if (status != 0)
            said += platform + "groff ended with status " + std::to_string(status) + "\n";
    }
    return said;
}

std::string path_of(std::string_view program)
{
    // The order must match launcher()'s, or node would be handed an .exe or Wine a .js.
    // KONZOL_PROGRAM_DIR counts only when neither platform is set.
    if (windows())
        return std::string(std::getenv("KONZOL_WINDOWS_PROGRAMS")) + "/" + std::string(program) +
               ".exe";
    if (web())
        return std::string(std::getenv("KONZOL_WEB_PROGRAMS")) + "/" + std::string(program) + ".js";
    if (const char* dir = std::getenv("KONZOL_PROGRAM_DIR"))
        return std::string(dir) + "/" + std::string(program);
    return std::string(PROGRAM_DIR) + "/" + std::string(program);
}

} // namespace harness
