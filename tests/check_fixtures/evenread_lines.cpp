// evenread as a learner writes it with C's stdio, reading a whole line
// before it takes the numbers out of it: it cannot answer a line until the
// line, or the input, has ended.
#include <cstdio>
#include <cstdlib>

char line[256];
char* at = line;

int beolvas()
{
    for (;;) {
        char* end;
        long n = strtol(at, &end, 10);
        if (end != at) {
            at = end;
            return (int)n;
        }
        if (fgets(line, sizeof line, stdin) == NULL)
            exit(0);
        at = line;
    }
}

int bekerdezes()
{
    int paros = beolvas();
    while (paros % 2 != 0) {
        printf("Ez a progi csak paros szamokat enged beolvasni\n");
        fflush(stdout);
        paros = beolvas();
    }
    return paros;
}

int main()
{
    line[0] = '\0';
    int a = bekerdezes();
    printf("A bekerdezett paros szam: %d\n", a);
    return 0;
}
