// What the harness's files share of starting programs and reading them:
// internal to the harness.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace harness::process {

using Clock = std::chrono::steady_clock;

// Throws, with errno's text, where ok is false.
void check(bool ok, const char* what);
void write_whole(int fd, std::string_view text);
// The exit status, or 128 + the signal.
int status_of(int raw);
// How the programs under test start: directly, through Wine (KONZOL_WINE)
// or by node (KONZOL_NODE); the program built for this machine always directly.
enum class Launcher { native, wine, node };
Launcher launcher(bool native);
// In a child: the program at path, started as the platform under test starts it.
[[noreturn]] void exec(const std::string& path, bool native = false,
                       const std::vector<std::string>& arguments = {});
// Reads whatever is there on fd into text; false at its end.
bool drain(int fd, std::string& text);

} // namespace harness::process
