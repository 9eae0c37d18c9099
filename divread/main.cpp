// Asks for any divisor, then accepts one multiple of it and reports it.
#include "console/console.hpp"

int bekerdezes(int x);

int main()
{
    int modul = 0;
    do
        console::line("Add meg az osztot: ");
    while (!console::read_integer(modul));
    int a = bekerdezes(modul);
    console::line("A bekerdezett modulussal oszthato szam: ", a);
    return 0;
}

int bekerdezes(int x)
{
    int szam = 0;
    while (!console::read_integer(szam) || console::remainder(szam, x) != 0)
        console::line("Ez a szam az osztoval kell hogy oszthato legyen");
    return szam;
}
