// Takes a positive divisor, then accepts one multiple of it and reports it.
#include "console/console.hpp"

int bekerdezesn();
int bekerdezesszam();

int main()
{
    int a = bekerdezesszam();
    console::line("A bekerdezett n-el oszthato szam: ", a);
    return 0;
}

int bekerdezesn()
{
    int n = 0;
    while (!console::read_integer(n) || n <= 0)
        console::line("Pozitiv szamot adj meg az osztonak");
    return n;
}

int bekerdezesszam()
{
    int n = bekerdezesn();
    int szam = 0;
    while (!console::read_integer(szam) || console::remainder(szam, n) != 0)
        console::line("Ez a progi csak n-el oszthato szamokat enged beolvasni");
    return szam;
}
