/*
 * Keeps a running peak across calls: Measure raises it with larger finite magnitudes and counts
 * non-finite ones.
 */
#include "host/PeakMeter.h"

#include <cmath>
#include <cstdio>

void PeakMeter::Measure(const double* const* channels, int nChannels, int nFrames)
{
  for (int c = 0; c < nChannels; ++c)
  {
    double peak = mPeak;
    for (int i = 0; i < nFrames; ++i)
    {
      const double magnitude = std::fabs(channels[c][i]);
      if (magnitude <= peak)
        continue;
      if (std::isfinite(magnitude))
        peak = magnitude;
      else
        ++mNonFinite;
    }
    mPeak = peak;
  }
}

std::string PeakMeter::PeakText() const
{
  if (mPeak == 0.)
    return "silent";
  char text[32];
  // Rounded here so that a peak just under full scale reads 0.0, not -0.0.
  std::snprintf(text, sizeof(text), "%.1f dBFS", std::round(200. * std::log10(mPeak)) / 10. + 0.);
  return text;
}
