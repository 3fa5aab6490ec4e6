/*
 * Draws a one-line progress indicator that overwrites itself in place with a carriage return.
 * Update throttles twice, first by frame count and then by the clock, so most calls return at
 * once. Clear blanks the line with enough spaces to cover the bar.
 */
#include "host/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace
{

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Reading the clock after every block would cost more than the bar itself with tiny blocks.
constexpr int64_t kFramesPerClockCheck = 4096;
constexpr int kWidth = 40;
// The widest bar is 47 characters: '[', 40 cells, "] " and "100%".
constexpr int kLineLength = kWidth + 8;

} // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, int64_t totalFrames, int sampleRate)
: mOut(out)
, mEnabled(enabled)
, mTotalFrames(totalFrames)
, mSampleRate(sampleRate)
, mNextDraw(std::chrono::steady_clock::now() + kRedrawInterval)
{
}

void ProgressBar::Update(int64_t framesDone)
{
  // The first check comes at frame 0, but nothing is drawn until 100 ms after construction.
  if (!mEnabled || framesDone < mNextCheck)
    return;
  mNextCheck = framesDone + kFramesPerClockCheck;
  const auto now = std::chrono::steady_clock::now();
  if (now < mNextDraw)
    return;
  mNextDraw = now + kRedrawInterval;
  Draw(framesDone);
}

void ProgressBar::Draw(int64_t framesDone)
{
  std::string line;
  if (mTotalFrames > 0)
  {
    const double fraction = std::min(1., static_cast<double>(framesDone) / static_cast<double>(mTotalFrames));
    // At 37% done, 14 of 40 cells are filled; capping the fraction at 1 draws a full bar when the
    // render overshoots the total.
    const int filled = static_cast<int>(fraction * kWidth);
    line.assign(1, '[').append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(kWidth - filled), ' ');
    line.append("] ").append(std::to_string(static_cast<int>(fraction * 100.))).append("%");
  }
  else
  {
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f s rendered", static_cast<double>(framesDone) / mSampleRate);
    line = text;
  }
  mOut << '\r' << line << std::flush;
  mDrawn = true;
}

void ProgressBar::Clear()
{
  if (!mDrawn)
    return;
  mOut << '\r' << std::string(kLineLength, ' ') << '\r' << std::flush;
  mDrawn = false;
}
