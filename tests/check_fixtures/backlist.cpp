// backlist as a learner writes it with C's stdio: right, but its prompts
// wait in stdio's buffer while standard output is a pipe.
#include <cstdio>
#include <cstdlib>

void beker(int* v, int x)
{
    for (int i = 0; i < x; i++) {
        printf("tomb[%d]=\n", i + 1);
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
    scanf("%d", &elemszam);
    int* tomb = (int*)malloc(sizeof(int) * (elemszam > 0 ? elemszam : 1));
    beker(tomb, elemszam);
    kiir(tomb, elemszam);
    printf("Hello world!\n");
    free(tomb);
    return 0;
}
