// The user-interface thread's input stamp: every press of a mouse button
// and every key-down that reaches a window of the program takes the next
// number, before anything handles it. A view that keeps what one of its
// presses found compares stamps to tell whether its next press came right
// after it, with no key and no other press in between. User-interface
// thread only. Portable.
#pragma once
#include "runtime/types.h"

// A press or a key-down arrives (the windows call this first); its stamp.
u32 NoteUserInput();
// The stamp of the press or key-down handled now, or last.
u32 LastUserInput();
