#pragma once

#include "igraphics/IVKnobControl.h"

/** The kit's vector knob whose track shows a meter level instead of the knob's own value: the owner
    passes a level in the parameter's units, and the arc along the track follows it, rising almost at
    once and falling slowly. The knob's value still shows through its pointer. */
class ZThresholdKnobControl : public iplug::igraphics::IVKnobControl
{
public:
  ZThresholdKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label = "",
                        const iplug::igraphics::IVStyle& style = iplug::igraphics::DEFAULT_STYLE, bool valueIsEditable = false,
                        bool valueInWidget = false,
                        iplug::igraphics::EDirection direction = iplug::igraphics::EDirection::Vertical,
                        double gearing = kDefaultGearing);
  ~ZThresholdKnobControl() override = default;

  /** Snapped to the parameter's step, limited to its range and normalized by its shape (NaN reads as
      the lowest level). A knob without a parameter has nothing to normalize by and ignores the call. */
  void SetMeterValue(double v);

  /** The track, then the meter arc, which moves one frame towards the level at every draw; the
      knob's own angle is not read. */
  void DrawIndicatorTrack(iplug::igraphics::IGraphics& g, float angle, float cx, float cy, float radius) override;

private:
  double mMeterTarget = 0.;  // -1..1, from the last level
  double mMeterDisplay = 0.; // the smoothed level that is drawn
};
