/*
 * Each one-call shape is painted only when all its coordinates are finite, by building its path
 * inside FillShape or StrokeShape on the current context with the colour and blend. Whether or not
 * it was painted, an attached recorder then receives an operation with the shape's type, rectangle
 * and raw arguments, with stroke operations adding thickness and stroke options. The rectangle,
 * round rectangle and ellipse reuse the path builders, so their clamping and degenerate-size rules
 * hold here too. DrawData first turns normalised samples into positions within bounds.
 */
#include "igraphics/IGraphics.h"

#include <cmath>

#include "igraphics/drawing/CairoHelpers.h"

// The shapes that controls draw in one call.

namespace iplug::igraphics
{

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  // Checking first means a non-finite rectangle never reaches PathRect, where it would mark the
  // shared path as spoilt.
  if (AllFinite(bounds))
    FillShape(Context(), color, pBlend, [&](cairo_t*) { PathRect(bounds); });
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillRect, color, pBlend, bounds));
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness)
{
  if (AllFinite(bounds))
    StrokeShape(Context(), color, pBlend, thickness, {}, [&](cairo_t*) { PathRect(bounds); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawRect, color, pBlend, thickness, {}, bounds));
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend)
{
  // Shorthand for the same radius on all four corners.
  FillRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, pBlend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend)
{
  // Radii beyond half the shorter side, or below 0, are clamped by RoundRectPath.
  if (AllFinite(bounds, cRTL, cRTR, cRBR, cRBL))
    FillShape(Context(), color, pBlend, [&](cairo_t*) { RoundRectPath(bounds, cRTL, cRTR, cRBR, cRBL); });
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillRoundRect, color, pBlend, bounds, {cRTL, cRTR, cRBR, cRBL}));
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend, float thickness)
{
  DrawRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, pBlend, thickness);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend, float thickness)
{
  if (AllFinite(bounds, cRTL, cRTR, cRBR, cRBL))
    StrokeShape(Context(), color, pBlend, thickness, {}, [&](cairo_t*) { RoundRectPath(bounds, cRTL, cRTR, cRBR, cRBL); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawRoundRect, color, pBlend, thickness, {}, bounds, {cRTL, cRTR, cRBR, cRBL}));
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend)
{
  if (AllFinite(cx, cy, r))
    FillShape(Context(), color, pBlend, [&](cairo_t* cr) { CirclePath(cr, cx, cy, r); });
  // The recorded arguments are the raw centre and radius, with an empty rectangle.
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillCircle, color, pBlend, {}, {cx, cy, r}));
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend, float thickness)
{
  if (AllFinite(cx, cy, r))
    StrokeShape(Context(), color, pBlend, thickness, {}, [&](cairo_t* cr) { CirclePath(cr, cx, cy, r); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawCircle, color, pBlend, thickness, {}, {}, {cx, cy, r}));
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  // A zero or negative width or height passes this check, but PathEllipse then adds nothing, so
  // nothing is filled.
  if (AllFinite(bounds))
    FillShape(Context(), color, pBlend, [&](cairo_t*) { PathEllipse(bounds); });
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillEllipse, color, pBlend, bounds));
}

void IGraphics::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness)
{
  if (AllFinite(bounds))
    StrokeShape(Context(), color, pBlend, thickness, {}, [&](cairo_t*) { PathEllipse(bounds); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawEllipse, color, pBlend, thickness, {}, bounds));
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend)
{
  if (AllFinite(x1, y1, x2, y2, x3, y3))
    FillShape(Context(), color, pBlend, [&](cairo_t* cr) { TrianglePath(cr, x1, y1, x2, y2, x3, y3); });
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillTriangle, color, pBlend, {}, {x1, y1, x2, y2, x3, y3}));
}

void IGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend,
                             float thickness)
{
  if (AllFinite(x1, y1, x2, y2, x3, y3))
    StrokeShape(Context(), color, pBlend, thickness, {}, [&](cairo_t* cr) { TrianglePath(cr, x1, y1, x2, y2, x3, y3); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawTriangle, color, pBlend, thickness, {}, {}, {x1, y1, x2, y2, x3, y3}));
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend, float thickness,
                         const IStrokeOptions& options)
{
  if (AllFinite(x1, y1, x2, y2))
  {
    // The lambda adds a single segment; the caller's options reach the stroke.
    StrokeShape(Context(), color, pBlend, thickness, options, [&](cairo_t* cr) {
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
    });
  }
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawLine, color, pBlend, thickness, options, {}, {x1, y1, x2, y2}));
}

void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax, const IBlend* pBlend,
                               float thickness, const IStrokeOptions& options)
{
  if (AllFinite(cx, cy, angle, rMin, rMax))
  {
    // The angle is converted once and its cosine and sine are shared by both ends, so both points
    // lie on the same ray from the centre, at distances rMin and rMax; an rMin larger than rMax
    // just reverses the segment.
    const double a = ToRadians(angle);
    const double c = std::cos(a);
    const double s = std::sin(a);
    StrokeShape(Context(), color, pBlend, thickness, options, [&](cairo_t* cr) {
      const double x = cx, y = cy, inner = rMin, outer = rMax;
      cairo_move_to(cr, x + inner * c, y + inner * s);
      cairo_line_to(cr, x + outer * c, y + outer * s);
    });
  }
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawRadialLine, color, pBlend, thickness, options, {}, {cx, cy, angle, rMin, rMax}));
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend, float thickness,
                        const IStrokeOptions& options)
{
  // ArcPath clamps a negative radius to 0.
  if (AllFinite(cx, cy, r, a1, a2))
    StrokeShape(Context(), color, pBlend, thickness, options, [&](cairo_t*) { ArcPath(cx, cy, r, a1, a2); });
  if (mRecorder)
    Record(MakeStrokeOp(EDrawOp::DrawArc, color, pBlend, thickness, options, {}, {cx, cy, r, a1, a2}));
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend)
{
  if (AllFinite(cx, cy, r, a1, a2))
  {
    FillShape(Context(), color, pBlend, [&](cairo_t* cr) {
      // Starting at the centre makes cairo_arc's leading line run from the centre to the arc's
      // start, and closing returns to the centre, so the fill is a pie slice.
      cairo_move_to(cr, cx, cy);
      ArcPath(cx, cy, r, a1, a2);
      cairo_close_path(cr);
    });
  }
  if (mRecorder)
    Record(MakeOp(EDrawOp::FillArc, color, pBlend, {}, {cx, cy, r, a1, a2}));
}

void IGraphics::DrawData(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints, const float* normXPoints,
                         const IBlend* pBlend, float thickness, bool fill)
{
  // Holds x and y pairs in drawing coordinates.
  std::vector<float> points;
  if (nPoints > 0 && normYPoints)
  {
    // The first point always sits on the left edge, whatever normXPoints[0] holds, and it skips
    // the loop's finiteness test.
    points.push_back(bounds.L);
    points.push_back(bounds.B - normYPoints[0] * bounds.H());
    for (int i = 1; i < nPoints; ++i)
    {
      // Without x values the samples are spread evenly: with 3 points x is 0, 0.5 and 1. With one
      // point the loop does not run, so nPoints - 1 is never 0 here.
      const float x = normXPoints ? normXPoints[i] : static_cast<float>(i) / static_cast<float>(nPoints - 1);
      const float px = bounds.L + x * bounds.W();
      // y is flipped so that 0 is the bottom: with B at 50 and height 50, y 1 maps to 0 and y 0.5
      // maps to 25.
      const float py = bounds.B - normYPoints[i] * bounds.H();
      // A point with no finite position (0 Hz on a logarithmic axis) has no place on the curve.
      if (!std::isfinite(px) || !std::isfinite(py))
        continue;
      points.push_back(px);
      points.push_back(py);
    }
  }

  // The curve starts on the plot's left edge and a fill closes along its bottom.
  if (!points.empty() && AllFinite(bounds, points[1]))
  {
    // The test above covers the first point's y, which was never filtered; the lambda joins all
    // kept points in order.
    const auto curve = [&](cairo_t* cr) {
      cairo_move_to(cr, points[0], points[1]);
      for (size_t i = 2; i + 1 < points.size(); i += 2)
        cairo_line_to(cr, points[i], points[i + 1]);
    };
    // The filled area is drawn without the blend.
    if (fill)
    {
      FillShape(Context(), color, nullptr, [&](cairo_t* cr) {
        curve(cr);
        // The fill runs from the last point down to the bottom right corner, then to the bottom
        // left, and closes back to the first point.
        cairo_line_to(cr, bounds.R, bounds.B);
        cairo_line_to(cr, bounds.L, bounds.B);
        cairo_close_path(cr);
      });
    }
    else
      StrokeShape(Context(), color, pBlend, thickness, {}, curve);
  }
  // points is moved into the operation only now, after drawing has used it; a fill is recorded
  // without its blend, as it was drawn.
  if (mRecorder)
    Record(fill ? MakeOp(EDrawOp::FillData, color, nullptr, bounds, std::move(points))
              : MakeStrokeOp(EDrawOp::DrawData, color, pBlend, thickness, {}, bounds, std::move(points)));
}

} // namespace iplug::igraphics
