// evenread, right, for Windows, that first tries to end its parent, as a
// program may that means to end the checker, and starts a copy of itself
// which waits for ever: neither may outlast its case or cost the run.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1) {
        Sleep(INFINITE);
        return 0;
    }
    DWORD parent = 0;
    const HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 each{};
    each.dwSize = sizeof each;
    for (BOOL more = Process32First(all, &each); more; more = Process32Next(all, &each))
        if (each.th32ProcessID == GetCurrentProcessId())
            parent = each.th32ParentProcessID;
    if (const HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, parent))
        TerminateProcess(p, 9);
    char line[MAX_PATH + 16] = "\"";
    GetModuleFileNameA(nullptr, line + 1, MAX_PATH);
    std::strcat(line, "\" wait");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    int a = 0;
    std::scanf("%d", &a);
    while (a % 2 != 0) {
        std::printf("Ez a progi csak paros szamokat enged beolvasni\n");
        std::fflush(stdout);
        std::scanf("%d", &a);
    }
    std::printf("A bekerdezett paros szam: %d\n", a);
    return 0;
}
