/*
 * Turns the framework's caps, joins, blends, colours and gradients into Cairo state, and adds
 * small path builders and device-pixel alignment. The Set functions only prepare the source and
 * operator, so a caller builds a path, sets the source, then fills or strokes. The blend weight
 * scales alpha wherever colour reaches Cairo: flat colours and every gradient stop.
 */
#include "igraphics/drawing/CairoHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace iplug::igraphics
{

namespace
{

cairo_line_cap_t CairoCap(ELineCap cap)
{
  switch (cap)
  {
    case ELineCap::Butt: return CAIRO_LINE_CAP_BUTT;
    case ELineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case ELineCap::Square: return CAIRO_LINE_CAP_SQUARE;
  }
  // Reached only for a value outside the enumerators, which is then drawn with butt caps.
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(ELineJoin join)
{
  switch (join)
  {
    case ELineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
    case ELineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case ELineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

} // namespace

// For example 0 gives -pi/2 (up), 90 gives 0 (right) and 180 gives pi/2 (down, as y grows
// downward).
double ToRadians(float degreesFromTop)
{
  // 0 degrees points up and angles grow clockwise; Cairo's 0 points right and, with y pointing down,
  // its angles grow clockwise too.
  return (static_cast<double>(degreesFromTop) - 90.) * std::numbers::pi / 180.;
}

cairo_operator_t CairoOperator(const IBlend* pBlend)
{
  // A null blend reads as EBlend::Default, which no case lists, so it and any other unlisted
  // method end at OVER below.
  switch (pBlend ? pBlend->mMethod : EBlend::Default)
  {
    case EBlend::SrcOver: return CAIRO_OPERATOR_OVER;
    case EBlend::SrcIn: return CAIRO_OPERATOR_IN;
    case EBlend::SrcOut: return CAIRO_OPERATOR_OUT;
    case EBlend::SrcAtop: return CAIRO_OPERATOR_ATOP;
    case EBlend::DstOver: return CAIRO_OPERATOR_DEST_OVER;
    case EBlend::DstIn: return CAIRO_OPERATOR_DEST_IN;
    case EBlend::DstOut: return CAIRO_OPERATOR_DEST_OUT;
    case EBlend::DstAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case EBlend::Add: return CAIRO_OPERATOR_ADD;
    case EBlend::XOR: return CAIRO_OPERATOR_XOR;
  }
  return CAIRO_OPERATOR_OVER;
}

void SetSourceColor(cairo_t* cr, const IColor& color, const IBlend* pBlend)
{
  // Channels go from 0-255 to 0-1; an alpha of 255 with a blend weight of 0.5 becomes 0.5.
  cairo_set_source_rgba(cr, color.R / 255., color.G / 255., color.B / 255., color.A / 255. * static_cast<double>(BlendWeight(pBlend)));
  cairo_set_operator(cr, CairoOperator(pBlend));
}

void SetSourcePattern(cairo_t* cr, const IPattern& pattern, const IBlend* pBlend)
{
  if (pattern.mType == EPatternType::Solid)
  {
    SetSourceColor(cr, pattern.GetColor(), pBlend);
    return;
  }
  // The radial gradient spreads from a zero-radius circle at the centre out to mRadius.
  // cairo_set_source keeps its own reference, so p releasing the pattern on return leaves the
  // source in place.
  const CairoPatternPtr p(pattern.mType == EPatternType::Linear
                            ? cairo_pattern_create_linear(pattern.mX1, pattern.mY1, pattern.mX2, pattern.mY2)
                            : cairo_pattern_create_radial(pattern.mX1, pattern.mY1, 0., pattern.mX1, pattern.mY1, pattern.mRadius));
  const double weight = BlendWeight(pBlend);
  for (const IColorStop& stop : pattern.mStops)
  {
    const IColor& c = stop.mColor;
    cairo_pattern_add_color_stop_rgba(p.get(), stop.mOffset, c.R / 255., c.G / 255., c.B / 255., c.A / 255. * weight);
  }
  cairo_set_source(cr, p.get());
  cairo_set_operator(cr, CairoOperator(pBlend));
}

void StrokePath(cairo_t* cr, float thickness, const IStrokeOptions& options)
{
  cairo_set_line_width(cr, thickness);
  cairo_set_line_cap(cr, CairoCap(options.mCapOption));
  cairo_set_line_join(cr, CairoJoin(options.mJoinOption));
  cairo_set_miter_limit(cr, options.mMiterLimit);
  // An empty dash array turns dashing off, so a dash from an earlier stroke on this context is not
  // carried over.
  if (options.mDash.mArray.empty())
    cairo_set_dash(cr, nullptr, 0, 0.);
  else
  {
    const std::vector<double> dashes(options.mDash.mArray.begin(), options.mDash.mArray.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), options.mDash.mOffset);
  }
  // With mPreserve the path stays for a following fill or stroke; otherwise Cairo clears it.
  if (options.mPreserve)
    cairo_stroke_preserve(cr);
  else
    cairo_stroke(cr);
}

void CirclePath(cairo_t* cr, float cx, float cy, float r)
{
  // A negative radius is drawn as a point rather than handed to Cairo.
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0., 2. * std::numbers::pi);
}

void TrianglePath(cairo_t* cr, float x1, float y1, float x2, float y2, float x3, float y3)
{
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_line_to(cr, x3, y3);
  cairo_close_path(cr);
}

IRECT AlignToDevice(const IRECT& r, float scale)
{
  // At scale 2, L 0.3 and R 10.2 become 0.6 and 20.4, grow to 0 and 21, and return as 0 and 10.5.
  return r.GetScaled(scale).GetPixelAligned().GetScaled(1.f / scale);
}

} // namespace iplug::igraphics
