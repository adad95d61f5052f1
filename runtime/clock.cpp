/*
 * Routes counter reads, frequency reads and sleeps through the clock installed by SetClock, or
 * SystemClock() when none is installed. InitCounterFrequency caches the frequency once for
 * ElapsedSeconds, while ClockNowMs reads both values afresh.
 */
#include "runtime/clock.h"

#include <atomic>

double g_counterFrequency = 1.0;

namespace {
std::atomic<IClock*> g_clock{nullptr};
}

IClock& Clock() {
  // The acquire load pairs with the release store in SetClock, so a clock built on another thread
  // is seen fully.
  IClock* clock = g_clock.load(std::memory_order_acquire);
  return clock ? *clock : SystemClock();
}

void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }

void InitCounterFrequency() {
  u64 frequency = 0;
  // A counter that cannot be read gives 1 tick a second, never a division by 0.
  g_counterFrequency = (ReadPerformanceFrequency(&frequency) && frequency) ? double(frequency) : 1.0;
}

bool ReadPerformanceCounter(u64* out) { return Clock().ReadCounter(out); }
bool ReadPerformanceFrequency(u64* out) { return Clock().ReadFrequency(out); }
void SleepFor(u32 milliseconds) { Clock().Sleep(milliseconds); }

double ElapsedSeconds(u64 from, u64 to) {
  // A zero or negative cached value divides by 1 instead.
  double frequency = g_counterFrequency > 0.0 ? g_counterFrequency : 1.0;
  return (static_cast<double>(to) - static_cast<double>(from)) / frequency;
}

u64 ClockNowMs() {
  u64 counter = 0, frequency = 0;
  if (!ReadPerformanceCounter(&counter) || !ReadPerformanceFrequency(&frequency) || !frequency) return 0;
  // Counter 3,000,000 at 1,000,000 ticks a second gives 3000 ms.
  return static_cast<u64>(static_cast<double>(counter) * 1000.0 / static_cast<double>(frequency));
}
