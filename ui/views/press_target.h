// CPressTarget: what the first press of a click sequence found under the
// pointer, kept for every press of that sequence. The system sends the
// presses of a double or triple click where the first one was, after the
// first may have moved the rows (it ended a rename whose owner re-sorted
// them); the person meant what they saw under the pointer when they began,
// which is what the first press found.
//
// A press goes on with the sequence of the press before it when it is the
// very next input of the program (no key, no other press in between, in
// any window: input stamps), within the system's double-click time of it
// and inside the system's double-click rectangle around it. Any other press
// begins a sequence of its own and reads afresh. The time comes from the
// clock seam. Portable.
#pragma once
#include "runtime/clock.h"
#include "ui/widgets/input_stamp.h"
#include "ui/widgets/pointer_system.h"
#include "ui/windows/frame/ui_types.h"

template <class T>
class CPressTarget {
 public:
  // What the press at p (view coordinates) acts on: what the sequence's
  // first press found, or find() read now for a press that begins one.
  // *continued (when given) tells which.
  template <class Find>
  const T& Take(const Point& p, Find find, bool* continued = nullptr) {
    const u32 stamp = LastUserInput();
    u64 now = 0;
    const bool timed = ReadPerformanceCounter(&now);
    const bool goesOn = armed_ && timed && stamp == stamp_ + 1 && Near(p) && Soon(now);
    if (!goesOn) found_ = find();
    armed_ = timed;
    at_ = p;
    stamp_ = stamp;
    time_ = now;
    if (continued) *continued = goesOn;
    return found_;
  }

 private:
  bool Near(const Point& p) const {
    const Point reach = DoubleClickReach();
    const i32 dx = p.x - at_.x, dy = p.y - at_.y;
    return dx >= -reach.x && dx <= reach.x && dy >= -reach.y && dy <= reach.y;
  }
  bool Soon(u64 now) const {
    return now >= time_ && ElapsedSeconds(time_, now) * 1000.0 < static_cast<double>(DoubleClickMilliseconds());
  }

  Point at_ = {0, 0};
  T found_ = {};
  u32 stamp_ = 0;
  u64 time_ = 0;
  bool armed_ = false;
};
