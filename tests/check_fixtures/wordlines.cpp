// wordlines as a learner writes it from the exercise; NO_BLANK leaves the
// prompt's trailing blank out, C_STR prints each piece as a C string, and
// DROP_CR drops a CR before the line end, as if it were part of it.
#include <iostream>
#include <string>
using namespace std;

#ifdef C_STR
#define PIECE(s) (s).c_str()
#else
#define PIECE(s) (s)
#endif

void feldolgoz(string a, char c)
{
    string eredm;
    for (unsigned i = 0; i < a.length(); i++) {
        eredm += a[i];
        if (a[i] == c) {
            cout << PIECE(eredm) << endl;
            eredm = "";
        }
        if (i == a.length() - 1)
            cout << PIECE(eredm) << endl;
    }
}

int main()
{
    string a;
#ifdef NO_BLANK
    cout << "szo:" << endl;
#else
    cout << "szo: " << endl;
#endif
    getline(cin, a);
#ifdef DROP_CR
    if (!a.empty() && a[a.length() - 1] == '\r')
        a.erase(a.length() - 1);
#endif
    feldolgoz(a, ' ');
    cout << "Hello world!" << endl;
    return 0;
}
