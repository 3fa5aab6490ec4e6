#pragma once

#include "dspfilters/CascadeFilter.h"

namespace Dsp
{

// The low shelf of the RBJ Audio EQ Cookbook: frequency as a fraction of the sample rate, gain in
// dB, shelf slope S (1 is the steepest slope without overshoot).
BiquadStage designLowShelf(double normalizedFrequency, double gainDb, double shelfSlope) noexcept;

// One-section low-shelf filter. Setup changes only the coefficients; the history carries on, so a
// shelf can be re-tuned while it runs.
template <int Channels>
class BiquadLowShelf : public CascadeFilter<1, Channels>
{
public:
  void Setup(double normalizedFrequency, double gainDb, double shelfSlope) noexcept
  {
    this->mStages[0] = designLowShelf(normalizedFrequency, gainDb, shelfSlope);
  }
};

} // namespace Dsp
