// backlist as a learner writes it with C's stdio. UNFLUSHED leaves the
// prompts in stdio's buffer while standard output is a pipe; FIXED_ARRAY=N
// declares an array of N for any count.
#include <cstdio>
#include <cstdlib>

#ifdef UNFLUSHED
#define FLUSH()
#else
#define FLUSH() fflush(stdout)
#endif

void beker(int* v, int x)
{
    for (int i = 0; i < x; i++) {
        printf("tomb[%d]=\n", i + 1);
        FLUSH();
        scanf("%d", &v[i]);
    }
}

void kiir(int* v, int x)
{
    for (int i = x - 1; i >= 0; i--)
        printf("%d. elem: %d\n", i + 1, v[i]);
}

int main()
{
    int elemszam;
    printf("adja meg hany elemu legyen a tomb\n");
    FLUSH();
    scanf("%d", &elemszam);
#ifdef FIXED_ARRAY
#ifdef STATIC_ARRAY
    static
#endif
        int tomb[FIXED_ARRAY];
#else
    int* tomb = (int*)malloc(sizeof(int) * (elemszam > 0 ? elemszam : 1));
#endif
    beker(tomb, elemszam);
    kiir(tomb, elemszam);
    printf("Hello world!\n");
#ifndef FIXED_ARRAY
    free(tomb);
#endif
    return 0;
}
