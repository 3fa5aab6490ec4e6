#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>

/** Shows how far a render has come: redrawn at most ten times a second, only when enabled (standard
    error is a terminal), and erased when done. */
class ProgressBar
{
public:
  /** `totalFrames` 0 means the length is not known: the bar then shows the seconds done. */
  ProgressBar(std::ostream& out, bool enabled, int64_t totalFrames, int sampleRate);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() { Clear(); }

  void Update(int64_t framesDone);
  /** Erases the bar, if it was drawn. */
  void Clear();

private:
  void Draw(int64_t framesDone);

  std::ostream& mOut;
  const bool mEnabled;
  const int64_t mTotalFrames;
  const int mSampleRate;
  int64_t mNextCheck = 0;
  std::chrono::steady_clock::time_point mNextDraw;
  bool mDrawn = false;
};
