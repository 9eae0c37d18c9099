// charhits as a learner writes it from the exercise, with a new array.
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

// The length test must come first, as it keeps s[j] within the word. For "apple" and 'p' the loop
// stops at j = 1, below 5, so the result is true.
bool VanX(string s, char k)
{
    unsigned j = 0;
    while (j < s.length() && s[j] != k)
        j++;
    return j < s.length();
}

int main()
{
    int elemszam;
    cout << "adja meg hany elemu legyen a tomb" << endl;
    cin >> elemszam;
    string* tomb = new string[elemszam];
    beker(tomb, elemszam);
    cout << "adja meg a vizsgalando karaktert" << endl;
    char c;
    cin >> c;
    int db = 0;
    for (int i = 0; i < elemszam; i++)
        if (VanX(tomb[i], c))
            db++;
    cout << db;
    delete[] tomb;
    return 0;
}
