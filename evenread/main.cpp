// Accepts one even integer and reports it.
#include "console/console.hpp"

int bekerdezes();

int main()
{
    int a = bekerdezes();
    console::line("A bekerdezett paros szam: ", a);
    return 0;
}

int bekerdezes()
{
    int paros = 0;
    // The remainder is tested only after a successful read; a failed read gets the same message
    // and another try.
    while (!console::read_integer(paros) || console::remainder(paros, 2) != 0)
        console::line("Ez a progi csak paros szamokat enged beolvasni");
    return paros;
}
