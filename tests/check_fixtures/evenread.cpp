// evenread as a learner writes it from the exercise, with iostreams; each
// macro puts in one fault that konzol-check must find.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
using namespace std;

#ifdef CRLF
#define ENDL "\r\n" << flush
#else
#define ENDL endl
#endif

int bekerdezes()
{
    int paros;
    cin >> paros;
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
        cin >> paros;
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
