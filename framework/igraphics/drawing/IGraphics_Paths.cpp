/*
 * Paths are built with cairo on whichever context Context returns, and each path element first
 * passes AcceptPathElement, which marks the whole path as spoilt when any coordinate is not
 * finite. PathFill and PathStroke record an operation when a recorder is attached. They then
 * either discard a spoilt path or paint it with the pattern inside a save and restore, and both
 * clear the spoilt mark. PathClipRegion replaces any earlier path clip by going back to the base
 * clip before adding its rounded rectangle.
 */
#include "igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "igraphics/drawing/CairoHelpers.h"

// Paths that controls build step by step and fill or stroke with a pattern, and the clip.

namespace iplug::igraphics
{

void IGraphics::RoundRectPath(const IRECT& r, float cRTL, float cRTR, float cRBR, float cRBL)
{
  cairo_t* cr = Context();
  // Each radius is clamped into 0 to half the shorter side, so neighbouring corners cannot
  // overlap: a 100 by 40 rectangle asked for radius 30 gets 20, and a negative radius gets 0. The
  // inner max keeps the upper bound at or above 0 when the rectangle has a negative size.
  const float maxRadius = 0.5f * std::min(r.W(), r.H());
  const auto radius = [maxRadius](float c) { return static_cast<double>(std::clamp(c, 0.f, std::max(0.f, maxRadius))); };
  const double tl = radius(cRTL);
  const double tr = radius(cRTR);
  const double br = radius(cRBR);
  const double bl = radius(cRBL);
  // A new sub-path stops the first arc from being joined by a line to the previous current point;
  // each later arc is joined to the one before by cairo's connecting line, which forms the
  // straight sides.
  cairo_new_sub_path(cr);
  constexpr double kPi = std::numbers::pi;
  const double L = r.L, T = r.T, R = r.R, B = r.B;
  // Corners go top right, bottom right, bottom left, top left, each centre inset by its radius; a
  // radius of 0 puts the centre on the corner itself.
  cairo_arc(cr, R - tr, T + tr, tr, -kPi / 2., 0.);
  cairo_arc(cr, R - br, B - br, br, 0., kPi / 2.);
  cairo_arc(cr, L + bl, B - bl, bl, kPi / 2., kPi);
  cairo_arc(cr, L + tl, T + tl, tl, kPi, 3. * kPi / 2.);
  cairo_close_path(cr);
}

void IGraphics::ArcPath(float cx, float cy, float r, float a1, float a2)
{
  cairo_arc(Context(), cx, cy, std::max(0.f, r), ToRadians(a1), ToRadians(a2));
}

bool IGraphics::AcceptPathElement(bool finite)
{
  // The mark is sticky: one bad element spoils the path until PathClear or the next fill or
  // stroke.
  mPathSpoilt = mPathSpoilt || !finite;
  return finite;
}

void IGraphics::PathClear()
{
  cairo_new_path(Context());
  mPathSpoilt = false;
}

void IGraphics::PathMoveTo(float x, float y)
{
  if (AcceptPathElement(AllFinite(x, y)))
    cairo_move_to(Context(), x, y);
}

void IGraphics::PathLineTo(float x, float y)
{
  if (AcceptPathElement(AllFinite(x, y)))
    cairo_line_to(Context(), x, y);
}

void IGraphics::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  if (AcceptPathElement(AllFinite(c1x, c1y, c2x, c2y, x2, y2)))
    cairo_curve_to(Context(), c1x, c1y, c2x, c2y, x2, y2);
}

void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2)
{
  if (AcceptPathElement(AllFinite(cx, cy, r, a1, a2)))
    ArcPath(cx, cy, r, a1, a2);
}

void IGraphics::PathRect(const IRECT& bounds)
{
  if (AcceptPathElement(AllFinite(bounds)))
    cairo_rectangle(Context(), bounds.L, bounds.T, bounds.W(), bounds.H());
}

void IGraphics::PathRoundRect(const IRECT& bounds, float cornerRadius)
{
  if (AcceptPathElement(AllFinite(bounds, cornerRadius)))
    RoundRectPath(bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius);
}

void IGraphics::PathCircle(float cx, float cy, float r)
{
  if (!AcceptPathElement(AllFinite(cx, cy, r)))
    return;
  cairo_t* cr = Context();
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0., 2. * std::numbers::pi);
  cairo_close_path(cr);
}

void IGraphics::PathEllipse(const IRECT& bounds)
{
  // A degenerate ellipse would make the scaling below singular.
  if (!AcceptPathElement(AllFinite(bounds)) || bounds.W() <= 0.f || bounds.H() <= 0.f)
    return;
  cairo_t* cr = Context();
  cairo_save(cr);
  // The unit circle is scaled into the bounds; cairo stores path points in device space, so
  // restoring the matrix afterwards keeps the ellipse while a later stroke uses the unscaled
  // width.
  cairo_translate(cr, bounds.MW(), bounds.MH());
  cairo_scale(cr, 0.5 * static_cast<double>(bounds.W()), 0.5 * static_cast<double>(bounds.H()));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0., 0., 1., 0., 2. * std::numbers::pi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void IGraphics::PathClose()
{
  cairo_close_path(Context());
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend)
{
  if (mRecorder)
  {
    DrawOp op = MakeOp(EDrawOp::PathFill, pattern.GetColor(), pBlend);
    op.mPattern = pattern;
    Record(std::move(op));
  }

  cairo_t* cr = Context();
  // The mark is cleared here so the next path starts clean; a spoilt path is dropped unpainted,
  // though it was already recorded above.
  if (std::exchange(mPathSpoilt, false))
  {
    cairo_new_path(cr);
    return;
  }
  cairo_save(cr);
  SetSourcePattern(cr, pattern, pBlend);
  cairo_set_fill_rule(cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // Preserving keeps the path for a following stroke.
  if (options.mPreserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_restore(cr);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* pBlend)
{
  if (mRecorder)
  {
    DrawOp op = MakeStrokeOp(EDrawOp::PathStroke, pattern.GetColor(), pBlend, thickness, options);
    op.mPattern = pattern;
    Record(std::move(op));
  }

  cairo_t* cr = Context();
  if (std::exchange(mPathSpoilt, false))
  {
    cairo_new_path(cr);
    return;
  }
  cairo_save(cr);
  SetSourcePattern(cr, pattern, pBlend);
  StrokePath(cr, thickness, options);
  cairo_restore(cr);
}

void IGraphics::PathClipRegion(const IRECT& bounds, float cornerRadius)
{
  // Starting from the base clip makes each call replace the previous path clip rather than narrow
  // it; empty or non-finite bounds leave only the base clip, and checking here keeps PathRoundRect
  // from spoiling the caller's path.
  ApplyBaseClip();
  if (bounds.Empty() || !AllFinite(bounds, cornerRadius))
    return;
  ClipKeepingPath(Context(), [&](cairo_t*) { PathRoundRect(bounds, cornerRadius); });
}

} // namespace iplug::igraphics
