#pragma once

#include "dspfilters/BiquadStage.h"
#include "dspfilters/CascadeFilter.h"

#include <cassert>

namespace Dsp
{

// Butterworth filter of at most MaxOrder for Channels channels whose section Design computes;
// ButterHighPass and ButterLowPass name the two responses. The kit designs order 1 only.
//
// Design: setup(order, sampleRate, cutoffFrequency), cutoff in the unit of the rate, so
// setup(1, 48000.0, 80.0) and setup(1, 1.0, 80.0 / 48000.0) give the same filter. The history is
// kept, so a running filter can be re-tuned. Run it with ProcessI / ProcessII(count, samples,
// channel). Until the first setup the filter passes the signal unchanged.
template <int MaxOrder, int Channels, BiquadStage (*Design)(double sampleRate, double cutoffFrequency) noexcept>
class ButterFilter : public CascadeFilter<1, Channels>
{
  static_assert(MaxOrder == 1, "the kit designs first-order Butterworth filters only");

public:
  void setup(int order, double sampleRate, double cutoffFrequency) noexcept
  {
    assert(order == 1);
    (void)order;
    this->mStages[0] = Design(sampleRate, cutoffFrequency);
  }
};

} // namespace Dsp
