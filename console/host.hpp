// For a host that runs the programs' dialogues one after another in one
// process, as the dialogue fuzzer does, with a system seam of its own whose
// exit returns to it.
#pragma once

namespace console::host {

// The standard streams as the process starts them: empty, nothing read,
// nothing written, no failure met.
void restart();

// What the process does once main has returned: the input handed back, then
// the last flush.
void finish();

} // namespace console::host
