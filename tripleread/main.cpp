// Accepts one multiple of 3 and reports it.
#include "console/console.hpp"

// The reading loop refuses input until it passes, so main prints the result unchecked.
int bekerdezes();

int main()
{
    int a = bekerdezes();
    console::line("A bekerdezett harommal oszthato szam: ", a);
    return 0;
}

int bekerdezes()
{
    int harom = 0;
    // The read is tested first: after a failed one, harom's starting 0 would pass as a multiple.
    while (!console::read_integer(harom) || console::remainder(harom, 3) != 0)
        console::line("Ez a progi csak harommal oszthato szamokat enged beolvasni");
    return harom;
}
