// Reads an array whose size is typed in and lists it from the last element to the first.
#include "console/console.hpp"

void beker(console::Array<int>& v, int x);
void kiir(console::Array<int>& v, int x);

int main()
{
    int elemszam = 0;
    do
        console::line("adja meg hany elemu legyen a tomb");
    while (!console::read_integer(elemszam) || elemszam < 0);
    console::Array<int> tomb(elemszam);
    beker(tomb, elemszam);
    kiir(tomb, elemszam);
    console::line("Hello world!");
    return 0;
}

void beker(console::Array<int>& v, int x)
{
    for (int i = 0; i < x; i++)
        do
            console::line("tomb[", i + 1, "]=");
        while (!console::read_integer(v[i]));
}

void kiir(console::Array<int>& v, int x)
{
    for (int i = x - 1; i >= 0; i--)
        console::line(i + 1, ". elem: ", v[i]);
}
