#pragma once

#include <cstdint>
#include <string>

/** The peak of the finite samples seen, and how many were not finite (NaN or infinite). */
class PeakMeter
{
public:
  void Measure(const double* const* channels, int nChannels, int nFrames);

  double Peak() const { return mPeak; }
  int64_t NonFinite() const { return mNonFinite; }
  /** "-3.2 dBFS", or "silent" when every finite sample is 0. */
  std::string PeakText() const;

private:
  double mPeak = 0.;
  int64_t mNonFinite = 0;
};
