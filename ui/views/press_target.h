// CPressTarget: what the first press of a click sequence found under the
// pointer, kept for every press of that sequence. The system sends the
// presses of a double or triple click where the first one was, after the
// first may have moved the rows (it ended a rename whose owner re-sorted
// them); the person meant what they saw under the pointer when they began,
// which is what the first press found.
//
// A press goes on with the sequence of the press before it when it is the
// very next input of the program (no key, no wheel turn, no other press in
// between, in any window: input stamps), came within the system's
// double-click time of it (each timed by when it came, not when it is
// handled), lies inside the system's double-click rectangle around it, and
// what the sequence's first press found is still there (the owner tells).
// Any other press begins a sequence of its own and reads afresh. Portable.
#pragma once
#include "ui/widgets/input_stamp.h"
#include "ui/widgets/pointer_system.h"
#include "ui/windows/frame/ui_types.h"

template <class T>
class CPressTarget {
 public:
  // What the press at p (view coordinates) acts on: what the sequence's
  // first press found while stands(found) holds, or find() read now for a
  // press that begins one. *continued (when given) tells which.
  template <class Find, class Stands>
  const T& Take(const Point& p, Find find, Stands stands, bool* continued = nullptr) {
    const u32 stamp = LastUserInput();
    const u64 came = LastUserInputTime();
    const bool goesOn = armed_ && stamp == stamp_ + 1 && Near(p) && Soon(came) && stands(found_);
    if (!goesOn) found_ = find();
    armed_ = true;
    at_ = p;
    stamp_ = stamp;
    time_ = came;
    if (continued) *continued = goesOn;
    return found_;
  }

 private:
  bool Near(const Point& p) const {
    const Point reach = DoubleClickReach();
    const i32 dx = p.x - at_.x, dy = p.y - at_.y;
    return dx >= -reach.x && dx <= reach.x && dy >= -reach.y && dy <= reach.y;
  }
  bool Soon(u64 came) const { return came >= time_ && came - time_ < DoubleClickMilliseconds(); }

  Point at_ = {0, 0};
  T found_ = {};
  u32 stamp_ = 0;
  u64 time_ = 0;
  bool armed_ = false;
};
