#pragma once

// The Cairo side of the drawing back end, shared by its files and the platforms. Private to the
// framework: plug-in code draws through IGraphics and never includes this header.

#include <cairo.h>

#include <cmath>

#include "igraphics/IGraphicsStructs.h"
#include "igraphics/drawing/CairoHandles.h"

namespace iplug::igraphics
{

/** Whether every coordinate is finite. Cairo asserts on a NaN angle, which ends the process, and
    puts other non-finite coordinates anywhere, so a shape with one is not drawn. */
inline bool IsFinite(float v)
{
  return std::isfinite(v);
}
inline bool IsFinite(const IRECT& r)
{
  return IsFinite(r.L) && IsFinite(r.T) && IsFinite(r.R) && IsFinite(r.B);
}
template <typename... T>
bool AllFinite(const T&... values)
{
  return (IsFinite(values) && ...);
}

/** Radians for Cairo from degrees with 0 pointing up and angles growing clockwise. */
double ToRadians(float degreesFromTop);

cairo_operator_t CairoOperator(const IBlend* pBlend);

/** Paint for the next fill or stroke: the colour with its alpha scaled by the blend's weight. */
void SetSourceColor(cairo_t* cr, const IColor& color, const IBlend* pBlend);

/** Paint for the next fill or stroke; gradients are placed in the context's user space. */
void SetSourcePattern(cairo_t* cr, const IPattern& pattern, const IBlend* pBlend);

/** Strokes the current path with the thickness and the options' cap, join, miter limit and dash. */
void StrokePath(cairo_t* cr, float thickness, const IStrokeOptions& options);

/** One open turn: unlike IGraphics::PathCircle no sub-path is started and nothing is closed. */
void CirclePath(cairo_t* cr, float cx, float cy, float r);

void TrianglePath(cairo_t* cr, float x1, float y1, float x2, float y2, float x3, float y3);

/** The rectangle grown to whole device pixels, in canvas units. */
IRECT AlignToDevice(const IRECT& r, float scale);

/** Fills the path that makePath(cr) builds, leaving the context's state as it was. */
template <typename MakePath>
void FillShape(cairo_t* cr, const IColor& color, const IBlend* pBlend, MakePath&& makePath)
{
  cairo_save(cr);
  cairo_new_path(cr);
  makePath(cr);
  SetSourceColor(cr, color, pBlend);
  cairo_fill(cr);
  cairo_restore(cr);
}

/** Strokes the path that makePath(cr) builds, leaving the context's state as it was. */
template <typename MakePath>
void StrokeShape(cairo_t* cr, const IColor& color, const IBlend* pBlend, float thickness, const IStrokeOptions& options,
                 MakePath&& makePath)
{
  cairo_save(cr);
  cairo_new_path(cr);
  makePath(cr);
  SetSourceColor(cr, color, pBlend);
  StrokePath(cr, thickness, options);
  cairo_restore(cr);
}

/** Narrows the clip to the path makeClip builds; the path the caller is building is kept. */
template <typename MakeClip>
void ClipKeepingPath(cairo_t* cr, MakeClip&& makeClip)
{
  const CairoPathPtr path(cairo_copy_path(cr));
  cairo_new_path(cr);
  makeClip(cr);
  cairo_clip(cr);
  cairo_append_path(cr, path.get());
}

} // namespace iplug::igraphics
