// CPressTarget: what a view's press found under the pointer, kept for the
// double click that completes it. The system sends that second press where
// the first one was, after the first may have moved the rows (it ended a
// rename whose owner re-sorted them); the person meant what they saw under
// the pointer, which is what the first press found. Portable.
#pragma once
#include "ui/windows/frame/ui_types.h"

template <class T>
class CPressTarget {
 public:
  // What the press at p (view coordinates) acts on: find() reads it anew,
  // unless this press is the double click of the one before it, at the same
  // spot within the system's double-click rectangle (four pixels square).
  template <class Find>
  const T& Take(const Point& p, bool doubleClick, Find find) {
    const i32 dx = p.x - at_.x, dy = p.y - at_.y;
    if (doubleClick && armed_ && dx >= -kReach && dx <= kReach && dy >= -kReach && dy <= kReach) {
      armed_ = false;  // one double click per press
      return found_;
    }
    at_ = p;
    found_ = find();
    armed_ = true;
    return found_;
  }

 private:
  static constexpr i32 kReach = 2;
  Point at_ = {0, 0};
  T found_ = {};
  bool armed_ = false;
};
