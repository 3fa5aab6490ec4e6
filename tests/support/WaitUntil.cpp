/*
 * Polls a condition until it holds or a steady-clock deadline passes, pausing between checks.
 */
#include "support/WaitUntil.h"

#include <thread>

namespace test_support
{

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::function<void()>& pause)
{
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!condition())
  {
    // The condition is tested before the deadline, so even a zero timeout gives it one check.
    if (std::chrono::steady_clock::now() >= giveUp)
      return false;
    if (pause)
      pause();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

} // namespace test_support
