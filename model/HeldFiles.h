#pragma once
// The files this process holds that must not outlive it: the lock files it
// took and the temporary files of its atomic writes under way. Each holder
// registers itself for as long as it holds. An end that unwinds nothing (the
// X display lost: the process exits inside the display call that failed,
// deep in whatever command was running, a save among them) lets go of all of
// them at once, touching nothing but the files.

#include <functional>

// Holder holds a file until LetGoOfFile(Holder); Release gives it up.
void HoldFile(const void* Holder, std::function<void()> Release);
void LetGoOfFile(const void* Holder);
// Releases every file held, the last taken first.
void ReleaseHeldFiles();
