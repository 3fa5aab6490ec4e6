/*
 * Draws a bar meter once per frame. Draw paints the three zones, an optional shade, a mask from
 * the top down to the smoothed value, the peak line and the scale. StepBallistics and StepPeakHold
 * keep state between frames, and their timing counts frames at g.FPS(). Position turns a value
 * into a fraction of the height measured from the top, |v / Range()|: with a range of -60..0, -12
 * sits at 0.2.
 */
#include "components/ZVMeter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "igraphics/IGraphics.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Time constant for moving towards the top of the scale.
constexpr double kRiseTimeS = 0.3;
// Time constant for moving away from the top.
constexpr double kFallTimeS = 0.0015;
constexpr double kPeakHoldS = 2.;
// Blend weight used while the meter is disabled.
constexpr float kDisabledWeight = 0.4f;
// Alpha, out of 255, of the mask that dims the zones beyond the value.
constexpr int kMaskAlpha = 229;
const IColor kShadeColor(178, 0, 0, 0);

} // namespace

ZVMeter::ZVMeter(const IRECT& bounds, const IVStyle& style, float minVal, float maxVal, bool showScale, bool reservedFlag,
                 bool shading)
: IControl(bounds, kNoParameter, nullptr)
, IVectorBase(style)
, mMinVal(minVal)
, mMaxVal(maxVal)
, mValue(mMinVal)
, mShowScale(showScale)
, mReservedFlag(reservedFlag)
, mShading(shading)
{
  // Binds the vector style to this control.
  AttachIControl(this, "");
}

void ZVMeter::SetMinVal(double v)
{
  mMinVal = v;
  // The value moves too, so it stays inside the new range.
  mValue = v;
}

void ZVMeter::SetMaxVal(double v)
{
  mMaxVal = v;
}

void ZVMeter::SetValue(double v)
{
  // NaN would stay in the smoothing for good; it reads as the floor instead.
  if (std::isnan(v))
    v = mMinVal;
  // A maximum above 0 is never reached: with a range of -60..6, an input of 3 becomes 0.
  v = std::min(std::max(v, mMinVal), mMaxVal);
  v = std::min(v, 0.);
  mValue = v;
  // mPeakChanged makes the next frame restart the hold.
  if (mReverse ? v < mPeakValue : v > mPeakValue)
  {
    mPeakValue = v;
    mPeakChanged = true;
  }
  if (!IsDisabled() && !IsHidden())
    SetDirty(false, kNoValIdx);
}

void ZVMeter::SetScaleMarks(const std::vector<double>& marks)
{
  mScaleMarks = marks;
}

void ZVMeter::SetReverse(bool reverse)
{
  mReverse = reverse;
}

int ZVMeter::Range() const
{
  // NaN fails both comparisons and gives 0; a range of -60.5..0 gives 60.
  const double range = std::trunc(mMaxVal - mMinVal);
  return range >= INT_MIN && range <= INT_MAX ? static_cast<int>(range) : 0;
}

double ZVMeter::Position(double v) const
{
  // A range of 0 makes t infinite or NaN, which places v at the bottom.
  const double t = std::fabs(v / Range());
  return std::isfinite(t) ? t : 1.;
}

void ZVMeter::UpdateDrawBlend()
{
  mDrawBlend = IBlend(EBlend::Default, IsDisabled() ? kDisabledWeight : 1.f);
}

double ZVMeter::StepBallistics(int fps)
{
  // One-pole smoothing per drawn frame: slow towards the top of the scale, almost instant away
  // from it; reverse mode swaps the directions.
  const double cSlow = std::exp(-1. / (kRiseTimeS * fps));
  // At 60 fps the slow coefficient is about 0.946, moving about 5% of the gap per frame, and the
  // fast one is about 1.5e-5, nearly a jump. An fps of 0 gives c = 0.
  const double cFast = std::exp(-1. / (kFallTimeS * fps));
  const bool slow = mReverse ? mValue < mDisplayValue : mValue > mDisplayValue;
  const double c = slow ? cSlow : cFast;
  mDisplayValue = mDisplayValue * c + (1. - c) * mValue;
  return IsDisabled() ? 1. : Position(mDisplayValue);
}

double ZVMeter::StepPeakHold(int fps)
{
  if (mPeakChanged)
  {
    // For example, 120 frames at 60 fps.
    mPeakHoldFrames = static_cast<int>(kPeakHoldS * fps);
    mPeakChanged = false;
  }
  else if (mPeakHoldFrames <= 0)
  {
    // The count stays at 0 once run out, rather than running on towards the int's end.
    mPeakValue = mReverse ? mMaxVal : mMinVal;
  }
  else
  {
    --mPeakHoldFrames;
  }
  return IsDisabled() ? 1. : Position(mPeakValue);
}

const IColor& ZVMeter::PeakColor() const
{
  // Below -12 the peak takes kFG, from -12 up to -6 kX1, and from -6 upward kX2.
  if (mPeakValue < mZoneLimitLow)
    return GetColor(kFG);
  if (mPeakValue < mZoneLimitHigh)
    return GetColor(kX1);
  return GetColor(kX2);
}

IColor ZVMeter::MaskColor() const
{
  IColor mask = GetColor(kBG);
  mask.A = kMaskAlpha;
  return mask;
}

bool ZVMeter::ScaleShown() const
{
  return Range() >= 1;
}

void ZVMeter::FormatMark(char (&text)[32], double v)
{
  // Adding 0 turns a truncated -0 into 0, which is how a whole number prints it.
  std::snprintf(text, sizeof text, "%.0f", std::trunc(v) + 0.);
}

void ZVMeter::Draw(IGraphics& g)
{
  UpdateDrawBlend();
  DrawBackground(g, mRECT);

  const float L = mRECT.L;
  const float T = mRECT.T;
  const float R = mRECT.R;
  const float B = mRECT.B;
  const float H = mRECT.H();
  // The zones overlap so that kX2 covers the top of kX1: with a range of 60 and a height of 200,
  // kFG fills 40..200, kX1 fills 0..40 and kX2 fills 0..20 below T.
  const float t1 = static_cast<float>(Position(mZoneLimitLow));
  const float t2 = static_cast<float>(Position(mZoneLimitHigh));
  g.FillRect(GetColor(kFG), IRECT(L, B - (1.f - t1) * H, R, B), &mDrawBlend);
  g.FillRect(GetColor(kX1), IRECT(L, T, R, T + t1 * H), &mDrawBlend);
  g.FillRect(GetColor(kX2), IRECT(L, T, R, T + t2 * H), &mDrawBlend);

  if (mShading)
  {
    g.PathClear();
    g.PathRect(mRECT);
    g.PathFill(IPattern::CreateLinearGradient(mRECT.MW(), T, mRECT.MW(), B, {{COLOR_TRANSPARENT, 0.f}, {kShadeColor, 1.f}}));
  }

  // Without reverse, the mask covers the part above the value; with reverse, the part below it.
  const float t = static_cast<float>(StepBallistics(g.FPS()));
  if (mReverse)
    g.FillRect(MaskColor(), IRECT(L, B - (1.f - t) * H, R, B));
  else
    g.FillRect(MaskColor(), IRECT(L, T, R, T + t * H));

  const float tp = static_cast<float>(StepPeakHold(g.FPS()));
  // Snapped to a whole pixel.
  const float peakY = std::trunc(T + tp * H);
  g.DrawLine(PeakColor(), L, peakY, R, peakY, &mDrawBlend, 2.f);

  if (mShowScale && ScaleShown())
    DrawScale(g);
}

void ZVMeter::DrawScale(IGraphics& g)
{
  const float L = mRECT.L;
  const float T = mRECT.T;
  const float R = mRECT.R;
  const float B = mRECT.B;
  const float H = mRECT.H();
  const IText& text = mStyle.labelText;
  const float s = text.mSize;
  char number[32];

  // A line across the bar, with the number drawn in the text-height box just below it.
  const auto drawMark = [&](float y, double value) {
    g.DrawLine(GetColor(kFR), L, y, R, y, &mDrawBlend);
    FormatMark(number, value);
    g.DrawText(text, number, IRECT(L, y, R, y + s), &mDrawBlend);
  };

  // Given marks are placed from the top by Position.
  if (!mScaleMarks.empty())
  {
    for (const double m : mScaleMarks)
      drawMark(std::trunc(T + static_cast<float>(Position(m)) * H), m);
    return;
  }

  // Automatic marks: whole steps up from the bottom, spaced so that each number gets its height and
  // some room.
  const double range = Range();
  const double height = H;
  // With a range of 60, H of 200 and a text size of 10: needed = 60 * 24 = 1440, so step =
  // ceil(7.2) = 8 units.
  const double needed = range * (static_cast<double>(H / s) + 4.);
  const double step = needed > height ? std::ceil(needed / height) : 1.;
  const double first = std::trunc(mMinVal);
  // The negated tests also stop on NaN.
  if (!(step >= 1.) || !(mMaxVal >= first))
    return;
  for (long long j = 0;; ++j)
  {
    const double v = first + static_cast<double>(j) * step;
    if (!(v <= mMaxVal))
      break;
    // Marks are measured up from the bottom. In the example, starting at -60 they fall about 26.7
    // px apart and end at -4.
    drawMark(std::trunc(B - static_cast<float>(static_cast<double>(j) * step / range * height)), v);
  }
}
