// Counts the words of a list that contain a given character.
#include "console/console.hpp"

#include <cstddef>
#include <string>

void beker(console::Array<std::string>& v, int x);
bool VanX(std::string s, char k);

int main()
{
    int elemszam = 0;
    // Zero is accepted: both loops then do nothing and the result is 0.
    do
        console::line("adja meg hany elemu legyen a tomb");
    while (!console::read_integer(elemszam) || elemszam < 0);
    console::Array<std::string> tomb(elemszam);
    beker(tomb, elemszam);
    console::line("adja meg a vizsgalando karaktert");
    char c = 0;
    console::read_character(c);
    int db = 0;
    for (int i = 0; i < elemszam; i++)
        if (VanX(tomb[i], c))
            db++;
    console::write(db);
    return 0;
}

void beker(console::Array<std::string>& v, int x)
{
    for (int i = 0; i < x; i++) {
        console::line("tomb[", i + 1, "]=");
        // v[i] is a temporary Element pointing back into the array, so passing it by value still
        // fills the word.
        console::read_word(v[i]);
    }
}

bool VanX(std::string s, char k)
{
    std::size_t j = 0;
    while (j < s.length() && s[j] != k)
        j++;
    // For "abc", 'b' stops the scan at 1 < 3, a hit; 'x' runs to 3, a miss.
    return j < s.length();
}
