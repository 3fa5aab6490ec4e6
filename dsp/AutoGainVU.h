#pragma once

#include "dsp/AutoGainBase.h"

// VU-like measurement: two cascaded one-pole ballistics that each come within 1 % of a step in
// 150 ms, read as the block's highest value plus 18 dB.
class AutoGainVU final : public AutoGainBase
{
public:
  // Rising and falling are equally fast, so one coefficient serves both directions.
  struct Ballistics
  {
    double state = 0.0;
    double coefficient = 0.0;
  };

  Ballistics mStage1;
  Ballistics mStage2;

protected:
  double ComputeInputLevel(double** channels, int count) noexcept override;
  void ImplSetSampleRate(int rate) noexcept override;
  void ImplReset() noexcept override;
};
