// bargain as a learner writes it from the exercise; PERCENT_101 lets 101
// through as a percentage, INT_PRODUCT weighs price times percentage
// against half the price in int.
#include <iostream>
using namespace std;

int ar, akc;

void beker()
{
    cin >> ar;
    while (ar <= 0)
        cin >> ar;
}

void beker2()
{
    cin >> akc;
#ifdef PERCENT_101
    while (akc < 0 || akc > 101)
#else
    while (akc < 0 || akc > 100)
#endif
        cin >> akc;
}

int main()
{
    beker();
    beker2();
#ifdef INT_PRODUCT
    if (ar * akc > ar * 50)
#else
    if (akc > 50)
#endif
        cout << "megeri" << endl;
    return 0;
}
