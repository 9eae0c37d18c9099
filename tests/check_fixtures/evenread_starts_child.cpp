// evenread, right, for Windows, that first starts a copy of itself which
// waits for ever: what a program starts must end with its case.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1) {
        Sleep(INFINITE);
        return 0;
    }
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
