#pragma once

#include "components/ZVMeter.h"

/** The bar meter drawn as a fan of pies about the middle of its right edge (its left edge when
    flipped): the top of the scale on the upper ray, the bottom on the lower ray through the far
    corners, a peak needle, radial scale marks with their numbers in a column opposite the pivot,
    and a radial shade towards the rim. It places no marks of its own. */
class ZVMeterRadial : public ZVMeter
{
public:
  ZVMeterRadial(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style, float minVal, float maxVal,
                bool showScale, bool reservedFlag);

  void Draw(iplug::igraphics::IGraphics& g) override;
  virtual void SetHFlipped(bool flipped);

private:
  /** Degrees clockwise from straight up: 0 is the upper ray, 1 the lower one. */
  float Angle(double t) const;

  bool mHFlipped = false;
};
