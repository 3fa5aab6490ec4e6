#pragma once

namespace Dsp
{

// One second-order section, normalised so that a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// The default is a pass-through, so an undesigned filter leaves the signal untouched.
struct BiquadStage
{
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

} // namespace Dsp
