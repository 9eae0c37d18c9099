// A command run with its standard streams on pipes or a terminal of this
// process: input handed over as the checker chooses, output taken as it
// comes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace check {

using Clock = std::chrono::steady_clock;

// A failure of the checker's own, not the command's: no pipe or no process
// to be had (too many open files, no memory).
struct CheckerFault : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// How a command ended.
struct Ending
{
    bool signalled = false;
    long code = 0; // the exit status, or the signal
    bool operator==(const Ending&) const = default;
};

// What a command may use before the system ends it.
struct Limits
{
    long cpu_seconds = 10;
    std::uint64_t memory = std::uint64_t{4096} << 20; // its data, in bytes; 0: none
    std::uint64_t file_size = std::uint64_t{16} << 20;
    long processes = 256; // threads count too
};

// How a command is started.
struct Setup
{
    // Standard input and output on a pseudo-terminal of its own, a line at a
    // time as a terminal hands lines over, with no byte of the input special
    // but end_of_file, which is one the input does not hold.
    bool terminal = false;
    char end_of_file = '\x04';
    Limits limits;
};

// Whether a command can be run at a terminal here.
bool terminals();

// Whether the checker was stopped (Ctrl-Z) and continued since the last ask:
// only then is a long pause a time no case is charged for, never when a
// busy machine, or a case's own processes, starved it.
bool resumed();

// "exit status 1", "killed by signal 24 (CPU time limit exceeded: --cpu)".
std::string describe(const Ending& ending);

class Child
{
  public:
    // Starts the command, looked for on PATH as a shell would, in an empty
    // folder of its own and within the limits; null, with the reason in
    // error, where it cannot be started; CheckerFault where the checker has
    // no room to start anything.
    static std::unique_ptr<Child> start(const std::vector<std::string>& command, const Setup& setup,
                                        std::string& error);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Handed over as the command takes it; dropped once it takes no more.
    void give(std::string_view bytes);
    // Ends its input once all given has been handed over.
    void end_input();
    // Takes what its output and error hold now, up to limit bytes each,
    // without waiting; sees whether it has ended.
    void take(std::size_t limit);
    // Ends it, and whatever it started, at once.
    void kill();

    bool ended() const { return ended_; }
    // At a terminal, as asked, where the system had one to give.
    bool at_terminal() const;
    // Ended by kill() with the terminal out of line mode: a line editor
    // (node's readline, GNU readline), which echoes what it is given and
    // waits for a line that no end-of-file character ends.
    bool edits_its_lines() const;
    // Ended, and its output and error closed: nothing more can come.
    bool done() const;
    const Ending& ending() const { return ending_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

    struct System;
    const System& system() const { return *system_; }

  private:
    explicit Child(std::unique_ptr<System> system);

    std::unique_ptr<System> system_;
    std::string out_;
    std::string err_;
    bool ended_ = false;
    Ending ending_;
};

// Ends what the children started that outlived them, where the system lets
// the checker find it (on Linux).
void end_leftovers();

// Waits until one of the children may have something to take, or has ended,
// or until the time.
void wait_for(std::span<Child* const> children, Clock::time_point until);

} // namespace check
