// Runs a Start-menu entry as Explorer does: the shortcut's target started
// with its arguments as one command line, here with the standard streams
// handed on, so that a test can type at the dialogue it opens.
//   run_shortcut FILE.lnk      the status is the started program's, or 2
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "run_shortcut: %s\n", what);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        return fail("usage: run_shortcut FILE.lnk");
    }
    if (FAILED(CoInitialize(nullptr))) {
        return fail("COM cannot start");
    }
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(argv[1], STGM_READ))) {
        return fail("the shortcut cannot be read");
    }
    wchar_t target[MAX_PATH];
    wchar_t arguments[INFOTIPSIZE];
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0)) ||
        FAILED(link->GetArguments(arguments, INFOTIPSIZE))) {
        return fail("the shortcut names no command");
    }
    std::wstring command = L"\"" + std::wstring(target) + L"\" " + arguments;
    std::fwprintf(stderr, L"run_shortcut: %ls\n", command.c_str());

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(target, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &process)) {
        return fail("the shortcut's command cannot be started");
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
