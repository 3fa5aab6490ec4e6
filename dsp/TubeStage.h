#pragma once

#include "dsp/OnePole.h"
#include "dsp/TubeTable12AX7.h"

// One 12AX7 triode stage: input low-pass, table lookup of the plate voltage, removal of the
// standing plate voltage by a high-pass. Its two filters are designed for 44100 Hz whatever rate
// it runs at.
class TubeStage
{
public:
  static constexpr double kSupplyVoltage = 350.0;

  // Stores the stage's constants and designs its two filters, which then rest.
  void setup() noexcept;

  // Puts both filters at the stage's rest point: the output high-pass has already taken away the
  // plate's standing voltage, so silence in gives silence out from the first sample rather than
  // the standing voltage decaying through the high-pass.
  void rest() noexcept;

  double process(double x) noexcept
  {
    const double v = mInputLowPass.process(x);
    const double u = lookup(v - mCathodeVoltage);
    const double y = plateOffset() + u;
    return mOutputHighPass.process(y);
  }

  // What the high-pass input adds to the plate voltage: -202.960243902439 V with the constants.
  double plateOffset() const noexcept
  {
    return mCathodeVoltage * (mPlateResistance / mCathodeResistance) - mSupplyVoltage;
  }

  // Linear interpolation in the table, holding the end entries beyond it. The index is truncated
  // toward zero, so just below the first entry the first segment's line is extended.
  static double lookup(double gridVoltage) noexcept
  {
    constexpr const TubeTable& table = tubetable_12AX7;
    const double i = (gridVoltage - static_cast<double>(table.low)) * static_cast<double>(table.istep);
    if (!(i > -1.0)) // NaN included
      return table.data[0];
    if (i >= table.size - 1)
      return table.data[table.size - 1];
    const int j = static_cast<int>(i);
    const double f = i - j;
    return (1.0 - f) * static_cast<double>(table.data[j]) + f * static_cast<double>(table.data[j + 1]);
  }

  int mSampleRate = 44100;
  double mSupplyVoltage = kSupplyVoltage;
  double mCathodeResistance = 820.0;
  double mCathodeVoltage = 1.205726;
  double mPlateResistance = 100000.0;
  double mCutoff = 16264.86328125;
  OnePole mInputLowPass;   // at mCutoff
  OnePole mOutputHighPass; // at 10 Hz
};
