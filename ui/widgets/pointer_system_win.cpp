/*
 * Windows versions of the pointer and key calls: mouse capture, standard cursors, the pointer
 * position flipped to y-up desktop coordinates, key state, double-click metrics, the window-thread
 * test and posting the screen check. Each one passes its work to the system or the input seam.
 */
#include "runtime/platform.h"
#include "runtime/win.h"
#include "ui/widgets/pointer_system.h"

void TakeSystemCapture(void* window) {
  if (window) CaptureMouse(window);
}
void ReleaseSystemCapture() { CaptureMouse(nullptr); }
void ShowStandardCursor(u32 code) { SetStandardCursor(code); }
bool ReadPointerPoint(Point* out) {
  ScreenPoint p;
  if (!out || !ReadCursorPosition(&p)) return false;
  FlipWorkAreaY(&p);
  *out = {p.x, p.y};
  return true;
}
// The high bit of the state is set while the key is down.
bool IsKeyDown(i32 key) { return (ReadAsyncKeyState(key) & 0x8000) != 0; }
bool IsPrimaryButtonDown() { return IsKeyDown(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON); }
u32 DoubleClickMilliseconds() { return GetDoubleClickTime(); }
Point DoubleClickReach() { return {GetSystemMetrics(SM_CXDOUBLECLK) / 2, GetSystemMetrics(SM_CYDOUBLECLK) / 2}; }
bool IsWindowThread(void* window) {
  return !window || GetWindowThreadProcessId(static_cast<HWND>(window), nullptr) == GetCurrentThreadId();
}
void PostScreenCheck(void* window) {
  if (window) PostMessageW(static_cast<HWND>(window), kMessageScreenCheck, 0, 0);
}
