#include "ui/widgets/pointer_system.h"

void TakeSystemCapture(void*) {}
void ReleaseSystemCapture() {}
void ShowStandardCursor(u32) {}
bool ReadPointerPoint(Point*) { return false; }
bool IsKeyDown(i32) { return false; }
bool IsPrimaryButtonDown() { return true; }
// The system's defaults: half a second, a rectangle four pixels square.
u32 DoubleClickMilliseconds() { return 500; }
Point DoubleClickReach() { return {2, 2}; }
bool IsWindowThread(void*) { return true; }
void PostScreenCheck(void*) {}
