// charhits as a learner writes it from the exercise, with a new array;
// FIXED_ARRAY=N declares N words for any count, STRCHR looks for the
// character with C's strchr.
#include <cstring>
#include <iostream>
#include <string>
using namespace std;

void beker(string* v, int x)
{
    for (int i = 0; i < x; i++) {
        // endl also flushes, so each prompt is out before the read that follows it.
        cout << "tomb[" << i + 1 << "]=" << endl;
        cin >> v[i];
    }
}

bool VanX(string s, char k)
{
#ifdef STRCHR
    return strchr(s.c_str(), k) != NULL;
#else
    unsigned j = 0;
    while (j < s.length() && s[j] != k)
        j++;
    return j < s.length();
#endif
}

int main()
{
    int elemszam;
    cout << "adja meg hany elemu legyen a tomb" << endl;
    cin >> elemszam;
#ifdef FIXED_ARRAY
    string tomb[FIXED_ARRAY];
#else
    string* tomb = new string[elemszam];
#endif
    beker(tomb, elemszam);
    cout << "adja meg a vizsgalando karaktert" << endl;
    char c;
    cin >> c;
    int db = 0;
    for (int i = 0; i < elemszam; i++)
        if (VanX(tomb[i], c))
            db++;
    cout << db;
#ifndef FIXED_ARRAY
    delete[] tomb;
#endif
    return 0;
}
