// The programs on a real terminal: the first prompt shows before anything is
// typed, and each answer before the next line is typed (the terminal echoes
// what is typed).
#include "harness.hpp"

#include <string>

namespace {

using harness::Over;
using harness::Session;

class Terminal : public harness::Requiring
{
  protected:
    Terminal() : Requiring({harness::Capability::terminal}) {}
};

TEST_F(Terminal, YeardayDialogueLineByLine)
{
    Session t("yearday", Over::terminal);
    ASSERT_TRUE(t.shows("ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy "
                        "megadott nap hanyadik napja az evnek\n"
                        "kerem adja meg az adott evet\n{1900-2009}-ig\n"));
    t.send("1850\n");
    EXPECT_TRUE(t.shows("1850\nhibas adat\nbeirhato ertekek:{1900-2009}-ig\n"));
    t.send("2008\n");
    EXPECT_TRUE(t.shows("2008\nkerem adja meg a honap sorszamat\n{1-12}-ig\n"));
    t.send("3\n");
    EXPECT_TRUE(t.shows("3\nkerem adja meg a nap sorszamat\n{1-31}-ig\n"));
    t.send("1\n");
    EXPECT_TRUE(t.shows("1\naz igy kapott nap 60. napja 2008-nek\nHello world!\n"));
    EXPECT_EQ(t.finish().status, 0);
}

TEST_F(Terminal, CharhitsCountShowsWithoutANewline)
{
    Session t("charhits", Over::terminal);
    ASSERT_TRUE(t.shows("adja meg hany elemu legyen a tomb\n"));
    t.send("2\n");
    EXPECT_TRUE(t.shows("2\ntomb[1]=\n"));
    t.send("alma\n");
    EXPECT_TRUE(t.shows("alma\ntomb[2]=\n"));
    t.send("banan\n");
    EXPECT_TRUE(t.shows("banan\nadja meg a vizsgalando karaktert\n"));
    t.send("a\n");
    EXPECT_TRUE(t.shows("a\n2"));
    EXPECT_EQ(t.finish().status, 0);
}

TEST_F(Terminal, EndOfInputTypedAtAPrompt)
{
    Session t("divread", Over::terminal);
    ASSERT_TRUE(t.shows("Add meg az osztot: \n"));
    t.send("\x04"); // Ctrl-D on an empty line
    EXPECT_TRUE(t.shows(harness::no_input));
    EXPECT_EQ(t.finish().status, 1);
}

} // namespace
