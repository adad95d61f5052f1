// The user-interface thread's input stamp: every press of a mouse button,
// every wheel turn and every key-down that reaches a window of the program
// takes the next number, before anything handles it, with the time it came
// (a window may handle it late, behind a slow handler of the input before
// it). A view that keeps what one of its presses found compares stamps to
// tell whether its next press came right after it, with no key, wheel turn
// or other press in between, and their times to tell how soon. Times are
// milliseconds on the clock seam. User-interface thread only. Portable.
#pragma once
#include "runtime/types.h"

// An input arrives (the windows call this first), having come ageMs before
// now; its stamp.
u32 NoteUserInput(u32 ageMs = 0);
// The stamp of the input handled now, or last.
u32 LastUserInput();
// When that input came.
u64 LastUserInputTime();
