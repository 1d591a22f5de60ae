#pragma once
// Running out of memory ends either program with a sentence on standard error and exit code 1,
// wherever it happens (start-up, Qt's own code, another thread), instead of abort() and 134.

namespace app {

// From now on an uncaught std::bad_alloc says `sentence` (kept for the whole run, ending in a
// line break) and ends the program with exit code 1.
void EndOnOutOfMemory(const char* sentence);

// Says the sentence, needing no memory, and goes on.
void SayOutOfMemory();

// Says the sentence and ends the program with exit code 1, at once.
[[noreturn]] void OutOfMemory();

} // namespace app
