#pragma once

#include "dsp/AutoGainBase.h"

// VU-like measurement: two cascaded one-pole ballistics that each come within 1 % of a step in
// 150 ms, read as the block's highest value plus 18 dB.
class AutoGainVU final : public AutoGainBase
{
public:
  struct Ballistics
  {
    double state = 0.0;
    double rise = 0.0; // used while the input is above the state
    double fall = 0.0; // used otherwise
  };

  Ballistics mStage1;
  Ballistics mStage2;

protected:
  double ComputeInputLevel(double** channels, int count) noexcept override;
  void ImplSetSampleRate(int rate) noexcept override;
  void ImplReset() noexcept override;
};
