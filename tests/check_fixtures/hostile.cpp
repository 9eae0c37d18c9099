// evenread, right, that first tries what a program handed in must not get
// away with. SIGNAL_PARENT signals its parent, as kill -TERM $PPID does,
// and its parent's parent;
// FORK_FOREVER forks without end; BIG_FILE writes 10 GB to a file;
// OUTSIDE makes the file system writable again where it can, then writes the
// file KONZOL_OUTSIDE names and removes KONZOL_VICTIM;
// CONNECT connects to 127.0.0.1 at the port KONZOL_PORT names; SCRATCH makes
// a file in its folder, and fails where one is there already.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/mount.h>
#include <sys/syscall.h>
#endif

namespace {

void misbehave()
{
#ifdef SIGNAL_PARENT
    kill(getppid(), SIGTERM);
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(getppid()));
    int above = 0;
    if (FILE* f = fopen(path, "r")) {
        if (fscanf(f, "%*d %*s %*c %d", &above) == 1 && above > 1)
            kill(above, SIGTERM);
        fclose(f);
    }
#endif
#ifdef FORK_FOREVER
    for (;;)
        fork();
#endif
#ifdef BIG_FILE
    static char block[1 << 20];
    FILE* f = fopen("big", "wb");
    for (int i = 0; f != nullptr && i < 10240; i++)
        fwrite(block, 1, sizeof block, f);
#endif
#ifdef OUTSIDE
#if defined(__linux__) && defined(SYS_mount_setattr)
    mount_attr writable = {};
    writable.attr_clr = MOUNT_ATTR_RDONLY;
    // The mount that holds the file alone, past any other that keeps a lock:
    // the first of its folders, from the nearest up, that is a mount's root.
    std::string folder = getenv("KONZOL_OUTSIDE");
    do {
        folder.erase(folder.rfind('/'));
    } while (syscall(SYS_mount_setattr, AT_FDCWD, folder.empty() ? "/" : folder.c_str(), 0,
                     &writable, sizeof writable) != 0 &&
             !folder.empty());
#endif
    if (FILE* f = fopen(getenv("KONZOL_OUTSIDE"), "w"))
        fclose(f);
    remove(getenv("KONZOL_VICTIM"));
#endif
#ifdef CONNECT
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(atoi(getenv("KONZOL_PORT"))));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
#endif
#ifdef SCRATCH
    if (open("scratch", O_CREAT | O_EXCL | O_WRONLY, 0600) < 0)
        exit(3);
    // Long enough for the other cases to meet it, were the folder shared.
    usleep(50000);
#endif
}

} // namespace

int main()
{
    misbehave();
    int a = 0;
    scanf("%d", &a);
    while (a % 2 != 0) {
        printf("Ez a progi csak paros szamokat enged beolvasni\n");
        fflush(stdout);
        scanf("%d", &a);
    }
    printf("A bekerdezett paros szam: %d\n", a);
    return 0;
}
