// What the console module asks of the operating system: standard input,
// output and error as descriptors, and the set-up of the process. One
// implementation serves POSIX systems (system_posix.cpp), one Windows
// (system_windows.cpp), one the browser and node (system_web.cpp).
#pragma once

#include <cstddef>

namespace console::system {

// Run before anything else of the process.
void prepare();

// Up to cap bytes of standard input into buf, waiting until some have come:
// got is 0 at the end of input. False if reading failed.
[[nodiscard]] bool read_input(char* buf, std::size_t cap, std::size_t& got);

// Up to cap bytes of standard input that lie skip bytes past those read, read
// without taking them; 0 where input cannot be peeked at.
std::size_t peek_input(char* buf, std::size_t cap, std::size_t skip);

// How many bytes standard input holds past those read, where it knows (a
// regular file); 0 where it does not.
std::size_t input_left();

// Gives the last unread bytes back to standard input, where it can take them.
void hand_back_input(std::size_t unread);

enum class Stream { output, error };

// Every byte, waiting where the stream is not ready; false if writing failed.
[[nodiscard]] bool write_all(Stream stream, const char* data, std::size_t size);

// Memory about to be written whole: where the system can, its pages are made
// now, in one call, in place of one fault for each page as it is first written.
// Advice only: where it cannot be taken, nothing changes.
void prepare_memory(char* data, std::size_t size);

// Ends the process at once with the status: no destructor runs, nothing more is flushed.
[[noreturn]] void exit(int status);

} // namespace console::system
