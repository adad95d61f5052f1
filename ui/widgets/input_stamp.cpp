/*
 * Gives each user input the next stamp and keeps its arrival time, which is clamped at zero when
 * ageMs exceeds the clock.
 */
#include "ui/widgets/input_stamp.h"

#include "runtime/clock.h"

namespace {

u32 g_stamp = 0;
u64 g_came = 0;

}  // namespace

u32 NoteUserInput(u32 ageMs) {
  const u64 now = ClockNowMs();
  g_came = now > ageMs ? now - ageMs : 0;
  return ++g_stamp;
}
u32 LastUserInput() { return g_stamp; }
u64 LastUserInputTime() { return g_came; }
