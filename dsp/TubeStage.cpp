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
}
