// wordlines as a learner writes it from the exercise; NO_BLANK leaves the
// prompt's trailing blank out.
#include <iostream>
#include <string>
using namespace std;

void feldolgoz(string a, char c)
{
    string eredm;
    for (unsigned i = 0; i < a.length(); i++) {
        eredm += a[i];
        if (a[i] == c) {
            cout << eredm << endl;
            eredm = "";
        }
        if (i == a.length() - 1)
            cout << eredm << endl;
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
    feldolgoz(a, ' ');
    cout << "Hello world!" << endl;
    return 0;
}
