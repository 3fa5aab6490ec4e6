#pragma once

#include <cmath>
#include <algorithm>
#include <functional>
#include <numbers>
#include <vector>

// Steady-state gain of a block processor for a sine: the signal runs for `settleSamples`, then the
// output is correlated with sine and cosine over `measureSamples` (a whole number of periods
// keeps the estimate exact for a linear system).
inline double sineGain(const std::function<void(double*, int)>& process, double frequencyHz,
                       double sampleRate, int settleSamples, int measureSamples,
                       double amplitude = 1.0, int blockSize = 512)
{
  const int total = settleSamples + measureSamples;
  std::vector<double> buffer(static_cast<size_t>(total));
  const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
  for (int n = 0; n < total; ++n)
    buffer[n] = amplitude * std::sin(w * n);
  for (int start = 0; start < total; start += blockSize)
    process(buffer.data() + start, std::min(blockSize, total - start));

  double s = 0.0, c = 0.0;
  for (int n = settleSamples; n < total; ++n)
  {
    s += buffer[n] * std::sin(w * n);
    c += buffer[n] * std::cos(w * n);
  }
  return 2.0 * std::hypot(s, c) / measureSamples / amplitude;
}

inline double toDb(double gain)
{
  return 20.0 * std::log10(gain);
}
