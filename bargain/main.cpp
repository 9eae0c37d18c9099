// Reads a price and a discount and says whether the discount is worth it.
#include "console/console.hpp"

int ar = 0;
int akc = 0;

void beker();
void beker2();

int main()
{
    beker();
    beker2();
    if (akc > 50)
        console::line("megeri");
    return 0;
}

void beker()
{
    while (!console::read_integer(ar) || ar <= 0)
        ;
}

void beker2()
{
    while (!console::read_integer(akc) || akc < 0 || akc > 100)
        ;
}
