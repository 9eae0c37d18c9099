// The programs on a real terminal: the first prompt shows before anything is
// typed, and each answer before the next line is typed (the terminal echoes
// what is typed and ends its lines with a carriage return).
#include "harness.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Terminal
{
  public:
    explicit Terminal(const std::string& program)
    {
        const std::string path = std::string(PROGRAM_DIR) + "/" + program;
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Terminal()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }

    // Waits until the screen has shown exactly this since the last call.
    ::testing::AssertionResult shows(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen_.size() < text.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break; // the program has gone
            for (ssize_t k = 0; k < n; ++k)
                if (buf[k] != '\r')
                    seen_ += buf[k];
        }
        if (seen_ != text)
            return ::testing::AssertionFailure()
                   << "waited for \"" << text << "\", the screen showed \"" << seen_ << "\"";
        seen_.clear();
        return ::testing::AssertionSuccess();
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int status()
    {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string seen_;
};

TEST(Terminal, YeardayDialogueLineByLine)
{
    Terminal t("yearday");
    ASSERT_TRUE(t.shows("ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy "
                        "megadott nap hanyadik napja az evnek\n"
                        "kerem adja meg az adott evet\n{1900-2009}-ig\n"));
    t.type("1850\n");
    EXPECT_TRUE(t.shows("1850\nhibas adat\nbeirhato ertekek:{1900-2009}-ig\n"));
    t.type("2008\n");
    EXPECT_TRUE(t.shows("2008\nkerem adja meg a honap sorszamat\n{1-12}-ig\n"));
    t.type("3\n");
    EXPECT_TRUE(t.shows("3\nkerem adja meg a nap sorszamat\n{1-31}-ig\n"));
    t.type("1\n");
    EXPECT_TRUE(t.shows("1\naz igy kapott nap 60. napja 2008-nek\nHello world!\n"));
    EXPECT_EQ(t.status(), 0);
}

TEST(Terminal, CharhitsCountShowsWithoutANewline)
{
    Terminal t("charhits");
    ASSERT_TRUE(t.shows("adja meg hany elemu legyen a tomb\n"));
    t.type("2\n");
    EXPECT_TRUE(t.shows("2\ntomb[1]=\n"));
    t.type("alma\n");
    EXPECT_TRUE(t.shows("alma\ntomb[2]=\n"));
    t.type("banan\n");
    EXPECT_TRUE(t.shows("banan\nadja meg a vizsgalando karaktert\n"));
    t.type("a\n");
    EXPECT_TRUE(t.shows("a\n2"));
    EXPECT_EQ(t.status(), 0);
}

TEST(Terminal, EndOfInputTypedAtAPrompt)
{
    Terminal t("divread");
    ASSERT_TRUE(t.shows("Add meg az osztot: \n"));
    t.type("\x04"); // Ctrl-D on an empty line
    EXPECT_TRUE(t.shows(std::string(harness::no_input)));
    EXPECT_EQ(t.status(), 1);
}

} // namespace
