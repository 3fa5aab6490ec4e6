#pragma once

#include "dspfilters/BiquadStage.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <limits>

namespace Dsp
{

// A cascade of biquad sections with one history per channel. Blocks are filtered in place; the
// history carries from block to block, so splitting a signal into blocks never changes the result.
// Designing new coefficients leaves the history alone.
template <int Stages, int Channels>
class CascadeFilter
{
  static_assert(Stages >= 1 && Channels >= 1);

public:
  // Direct Form I over `count` samples of `channel` (0 .. Channels - 1), in place.
  void ProcessI(int count, double* samples, int channel) noexcept
  {
    for (std::size_t s = 0; s < kStages; ++s)
    {
      const BiquadStage& c = mStages[s];
      History& h = ChannelHistory(channel)[s];
      double x1 = h.x1, x2 = h.x2, y1 = h.y1, y2 = h.y2;
      for (int i = 0; i < count; ++i)
      {
        const double x = samples[i];
        // The y1 term comes last so that the recursion waits on one multiply and one subtract.
        const double y = (c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2) - c.a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
      }
      h.x1 = x1;
      h.x2 = x2;
      h.y1 = y1;
      h.y2 = y2;
    }
    SanitizeHistory();
  }

  // Direct Form II over `count` samples of `channel` (0 .. Channels - 1), in place.
  void ProcessII(int count, double* samples, int channel) noexcept
  {
    CascadeFilter local = *this; // keeps the history in registers while samples are written
    for (int i = 0; i < count; ++i)
      samples[i] = local.ProcessSampleII(samples[i], channel);
    local.SanitizeHistory();
    *this = local;
  }

  // One sample through the cascade in Direct Form II, for a caller that runs several filters
  // side by side in one loop over a block (on a local copy, so the history stays in registers).
  // Such a caller ends each block with SanitizeHistory(), as ProcessII does.
  double ProcessSampleII(double x, int channel) noexcept
  {
    for (std::size_t s = 0; s < kStages; ++s)
    {
      const BiquadStage& c = mStages[s];
      History& h = ChannelHistory(channel)[s];
      // The w1 term comes last so that the recursion waits on one multiply and one subtract.
      const double w = (x - c.a2 * h.w2) - c.a1 * h.w1;
      x = c.b0 * w + c.b1 * h.w1 + c.b2 * h.w2;
      h.w2 = h.w1;
      h.w1 = w;
    }
    return x;
  }

  // Direct Form II of a one-stage filter in two halves, for a caller that runs the recursion
  // over many samples first and forms the outputs afterwards, several at a time, from the stored
  // states: ProcessSampleII(x) is OutputII(RecurseII(x), w1, w2), where w1 and w2 are
  // StateII(channel, 1) and StateII(channel, 2) before the call. The arithmetic is the same.
  double RecurseII(double x, int channel) noexcept
    requires(Stages == 1)
  {
    const BiquadStage& c = mStages[0];
    History& h = ChannelHistory(channel)[0];
    const double w = (x - c.a2 * h.w2) - c.a1 * h.w1;
    h.w2 = h.w1;
    h.w1 = w;
    return w;
  }
  double OutputII(double w, double w1, double w2) const noexcept
    requires(Stages == 1)
  {
    const BiquadStage& c = mStages[0];
    return c.b0 * w + c.b1 * w1 + c.b2 * w2;
  }
  double StateII(int channel, int delay) const noexcept
    requires(Stages == 1)
  {
    const History& h = ChannelHistory(channel)[0];
    return delay == 1 ? h.w1 : h.w2;
  }

  // Clears the history of every channel; the design stays.
  void Reset() noexcept { mHistory = {}; }

  void SanitizeHistory() noexcept
  {
    for (auto& channel : mHistory)
      for (History& h : channel)
        for (double* v : {&h.x1, &h.x2, &h.y1, &h.y2, &h.w1, &h.w2})
          *v = sanitized(*v);
  }

protected:
  static constexpr std::size_t kStages = Stages;
  static constexpr std::size_t kChannels = Channels;

  std::array<BiquadStage, kStages> mStages{};

private:
  // Both forms keep their own history, so a filter is run in one form only.
  struct History
  {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0; // Direct Form I
    double w1 = 0.0, w2 = 0.0;                     // Direct Form II
  };

  // Checked at the end of every block, ordinary values untouched. A decaying tail in silence ends
  // in subnormal numbers, which cost a hundred times more per operation and can stall at a fixed
  // value forever; a NaN or infinity in the input would otherwise stay in the history for good.
  static double sanitized(double v) noexcept
  {
    return std::isfinite(v) && std::abs(v) >= std::numeric_limits<double>::min() ? v : 0.0;
  }

  std::array<History, kStages>& ChannelHistory(int channel) noexcept { return mHistory[static_cast<std::size_t>(channel)]; }
  const std::array<History, kStages>& ChannelHistory(int channel) const noexcept
  {
    return mHistory[static_cast<std::size_t>(channel)];
  }

  std::array<std::array<History, kStages>, kChannels> mHistory{};
};

} // namespace Dsp
