/*
 * Drives a smoothed meter arc along the knob's track. SetMeterValue maps each level to a target in
 * -1..1 and marks the knob for redraw, and each DrawIndicatorTrack moves the drawn level one step
 * towards that target. The arc therefore animates only as often as the window redraws.
 */
#include "components/ZThresholdKnobControl.h"

#include <cmath>

#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

constexpr double kRiseTimeS = 0.0015;
constexpr double kFallTimeS = 0.3;

} // namespace

ZThresholdKnobControl::ZThresholdKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                             bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
: IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, direction, gearing)
{
}

void ZThresholdKnobControl::SetMeterValue(double v)
{
  const IParam* pParam = GetParam();
  if (!pParam)
    return;
  // ToNormalized snaps a stepped value to its step and limits it to the range first.
  const double n = std::isnan(v) ? 0. : pParam->ToNormalized(v);
  // Maps 0..1 to -1..1, so that the middle of the range draws no arc.
  mMeterTarget = 2. * n - 1.;
  SetDirty(false, kNoValIdx);
}

void ZThresholdKnobControl::DrawIndicatorTrack(IGraphics& g, float /*angle*/, float cx, float cy, float radius)
{
  if (mStyle.trackArcThickness > 0.f)
    g.DrawArc(GetColor(kX3), cx, cy, radius, mAngle1, mAngle2, &mBlend, mStyle.trackArcThickness, mStyle.arcStroke);
  if (mStyle.valueArcThickness <= 0.f)
    return;

  const double fps = g.FPS();
  // This is one-pole smoothing per frame. At 60 fps a fall keeps exp(-1/18) ≈ 0.946 of the gap
  // each frame, while a rise keeps exp(-1/0.09), which is near 0.
  const double c = mMeterDisplay <= mMeterTarget ? std::exp(-1. / (fps * kRiseTimeS)) : std::exp(-1. / (fps * kFallTimeS));
  mMeterDisplay = mMeterDisplay * c + (1. - c) * mMeterTarget;
  // With angles symmetric about 0 this covers the level's fraction of the sweep.
  g.DrawArc(GetColor(kX1), cx, cy, radius, mAngle1, mAngle2 * static_cast<float>(mMeterDisplay), &mBlend, mStyle.valueArcThickness,
            mStyle.arcStroke);
}
