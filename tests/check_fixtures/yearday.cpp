// yearday as a learner writes it from the exercise; OFF_BY_ONE counts the
// month itself into the sum.
#include <iostream>
using namespace std;

// Returns only once ertek lies from x to y, both included. main relies on this: a ho from 1 to 12
// keeps honapok[ho - 1] inside the table.
int bekerdezes(int x, int y, int& ertek)
{
    cout << "{" << x << "-" << y << "}-ig" << endl;
    cin >> ertek;
    while (ertek < x || ertek > y) {
        cout << "hibas adat" << endl;
        cout << "beirhato ertekek:{" << x << "-" << y << "}-ig" << endl;
        cin >> ertek;
    }
    return ertek;
}

int main()
{
    int honapok[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int ev, ho, nap;
    cout << "ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy megadott "
            "nap hanyadik napja az evnek"
         << endl;
    cout << "kerem adja meg az adott evet" << endl;
    bekerdezes(1900, 2009, ev);
    cout << "kerem adja meg a honap sorszamat" << endl;
    bekerdezes(1, 12, ho);
    cout << "kerem adja meg a nap sorszamat" << endl;
    bekerdezes(1, honapok[ho - 1], nap);
    // Adds up the months before ho, and nap is added when printing: 1 March gives 31 + 28 + 1 =
    // 60. With OFF_BY_ONE, 1 January gives 31 + 1 = 32.
    int ossz = 0;
#ifdef OFF_BY_ONE
    for (int i = 1; i <= ho; i++)
#else
    for (int i = 1; i < ho; i++)
#endif
        ossz += honapok[i - 1];
    cout << "az igy kapott nap " << ossz + nap << ". napja " << ev << "-nek" << endl;
    cout << "Hello world!" << endl;
    return 0;
}
