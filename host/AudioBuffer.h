#pragma once

#include <vector>

/** Audio in memory: one vector of samples per channel. */
struct AudioBuffer
{
  int sampleRate = 0;
  std::vector<std::vector<double>> channels;

  int NumChannels() const { return static_cast<int>(channels.size()); }
  int NumFrames() const { return channels.empty() ? 0 : static_cast<int>(channels.front().size()); }
};
