// evenread as a learner writes it from the exercise, with iostreams; each
// macro puts in one fault that konzol-check must find, or, SLOW, a pace.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
using namespace std;

#ifdef CRLF
#define ENDL "\r\n" << flush
#else
#define ENDL endl
#endif

// Reads a value; SLOW takes a tenth of a second over each.
void beolvas(int& paros)
{
    cin >> paros;
#ifdef SLOW
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
}

int bekerdezes()
{
    int paros;
#ifdef NULS
    // A million NULs and no line end: a report bounded whatever is written.
    cout << string(1000000, '\0');
#endif
    beolvas(paros);
    while (paros % 2 != 0) {
#if defined(HANG)
        // A wait that nothing ends, however fast the machine: a counting loop
        // would overflow and end under the sanitizers.
        while (paros == 7)
            std::this_thread::sleep_for(std::chrono::hours(1));
#elif defined(ENDLESS)
        while (paros == 7)
            cout << "Ez a progi csak paros szamokat enged beolvasni" << ENDL;
#endif
#ifdef WORD_MISSING
        cout << "Ez a progi csak paros szamokat beolvasni" << ENDL;
#else
        cout << "Ez a progi csak paros szamokat enged beolvasni" << ENDL;
#endif
        beolvas(paros);
    }
    return paros;
}

int main()
{
    int a = bekerdezes();
    cout << "A bekerdezett paros szam: " << a << ENDL;
#ifdef EXIT_1
    return 1;
#else
    return 0;
#endif
}
