#include "components/ZVMeterRadial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

// The shade stays clear over the inner 30 % of the radius and darkens towards the rim.
constexpr float kShadeClearFrac = 0.3f;
const IColor kShadeRimColor(255, 32, 32, 32);
// Room for the numbers on the side away from the pivot.
constexpr float kNumberColumnWidth = 40.f;
// The shade reaches past the fan's rim, over the zones' anti-aliased edge.
constexpr float kShadeOvershoot = 2.f;

} // namespace

ZVMeterRadial::ZVMeterRadial(const IRECT& bounds, const IVStyle& style, float minVal, float maxVal, bool showScale,
                             bool reservedFlag)
: ZVMeter(bounds, style, minVal, maxVal, showScale, reservedFlag, true)
{
}

void ZVMeterRadial::SetHFlipped(bool flipped)
{
  mHFlipped = flipped;
}

float ZVMeterRadial::Angle(double t) const
{
  // The rays from the pivot to the two far corners bound the fan.
  const double a = std::atan(static_cast<double>(mRECT.W()) / (static_cast<double>(mRECT.H()) / 2.)) * 180. / std::numbers::pi;
  const double sweep = 180. - 2. * a;
  return static_cast<float>(mHFlipped ? a + t * sweep : -a - t * sweep);
}

void ZVMeterRadial::Draw(IGraphics& g)
{
  UpdateDrawBlend();
  DrawBackground(g, mRECT);

  const float radius = mRECT.W();
  const float px = mHFlipped ? mRECT.L : mRECT.R;
  const float py = mRECT.MH();
  // A pie between two scale positions, drawn clockwise from the smaller angle.
  const auto pie = [&](const IColor& color, double tFrom, double tTo, const IBlend* pBlend) {
    const float a1 = Angle(tFrom);
    const float a2 = Angle(tTo);
    g.FillArc(color, px, py, radius, std::min(a1, a2), std::max(a1, a2), pBlend);
  };

  pie(GetColor(kFG), 0., 1., &mDrawBlend);
  pie(GetColor(kX1), 0., Position(mZoneLimitLow), &mDrawBlend);
  pie(GetColor(kX2), 0., Position(mZoneLimitHigh), &mDrawBlend);

  const double t = StepBallistics(g.FPS());
  if (mReverse)
    pie(MaskColor(), t, 1., &mDrawBlend);
  else
    pie(MaskColor(), 0., t, &mDrawBlend);

  const double tp = StepPeakHold(g.FPS());
  g.DrawRadialLine(PeakColor(), px, py, Angle(tp), 0.f, radius, &mDrawBlend, 2.f);

  const bool marks = mShowScale && !mScaleMarks.empty() && ScaleShown();
  if (marks)
  {
    for (const double m : mScaleMarks)
      g.DrawRadialLine(GetColor(kFR), px, py, Angle(Position(m)), 0.f, radius, &mDrawBlend, 2.f);
  }

  const float lowRay = std::min(Angle(0.), Angle(1.));
  const float highRay = std::max(Angle(0.), Angle(1.));
  g.PathClear();
  g.PathMoveTo(px, py);
  g.PathArc(px, py, radius + kShadeOvershoot, lowRay, highRay);
  g.PathClose();
  g.PathFill(IPattern::CreateRadialGradient(px, py, radius, {{COLOR_TRANSPARENT, 0.f}, {COLOR_TRANSPARENT, kShadeClearFrac},
                                                               {kShadeRimColor, 1.f}}));

  if (!marks)
    return;
  const IText& text = mStyle.labelText;
  const float left = std::trunc(mHFlipped ? mRECT.R - kNumberColumnWidth : mRECT.L);
  const float right = std::trunc(mHFlipped ? mRECT.R : mRECT.L + kNumberColumnWidth);
  char number[32];
  for (const double m : mScaleMarks)
  {
    const float y = std::trunc(mRECT.T + static_cast<float>(Position(m)) * mRECT.H());
    FormatMark(number, m);
    g.DrawText(text, number, IRECT(left, y, right, y + text.mSize), &mDrawBlend);
  }
}
