#include "dsp/TubeStage.h"

void TubeStage::setup() noexcept
{
  mCutoff = tubetable_12AX7.fc;
  mInputLowPass.setLowPass(mCutoff, mSampleRate);
  mPlateResistance = 100000.0;
  mCathodeResistance = 820.0;
  mCathodeVoltage = 1.205726;
  mOutputHighPass.setHighPass(10.0, mSampleRate);
  mSupplyVoltage = kSupplyVoltage;
  rest();
}

void TubeStage::rest() noexcept
{
  mInputLowPass.x1 = 0.0;
  mInputLowPass.y1 = 0.0;
  // The high-pass's input for a grid at 0 V, as process() forms it, offset included.
  mOutputHighPass.x1 = plateOffset() + lookup(-mCathodeVoltage) + OnePole::kInputOffset;
  mOutputHighPass.y1 = 0.0;
}
