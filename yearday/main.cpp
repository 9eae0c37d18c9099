// Works out which day of a common year a month and a day make.
#include "console/console.hpp"

int bekerdezes(int x, int y, int& ertek);

int main()
{
    const int honapok[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    console::line("ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy "
                  "megadott nap hanyadik napja az evnek");
    console::line("kerem adja meg az adott evet");
    int ev = 0;
    bekerdezes(1900, 2009, ev);
    console::line("kerem adja meg a honap sorszamat");
    int ho = 0;
    bekerdezes(1, 12, ho);
    console::line("kerem adja meg a nap sorszamat");
    int nap = 0;
    bekerdezes(1, honapok[ho - 1], nap);
    int ossz = 0;
    for (int i = 1; i < ho; i++)
        ossz += honapok[i - 1];
    console::line("az igy kapott nap ", ossz + nap, ". napja ", ev, "-nek");
    console::line("Hello world!");
    return 0;
}

int bekerdezes(int x, int y, int& ertek)
{
    // Said again with each refusal, the bounds are made into their text once.
    const console::Text hatarok("{", x, "-", y, "}-ig");
    console::line(hatarok);
    while (!console::read_integer(ertek) || ertek < x || ertek > y) {
        console::line("hibas adat");
        console::line("beirhato ertekek:", hatarok);
    }
    return ertek;
}
