#pragma once

#include <chrono>
#include <functional>

namespace test_support
{

/** Far longer than anything a test waits for takes on a loaded machine. */
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);

/** Checks the condition until it holds, running `pause` between checks (a few milliseconds' sleep when
    none is given); false when it did not hold within the timeout. */
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience,
               const std::function<void()>& pause = nullptr);

} // namespace test_support
