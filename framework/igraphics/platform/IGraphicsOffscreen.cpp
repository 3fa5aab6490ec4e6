/*
 * Makes the canvas a plain in-memory ARGB32 image surface; presenting only flushes Cairo's pending
 * drawing into its pixels.
 */
#include "igraphics/platform/IGraphicsOffscreen.h"

#include <cairo.h>

namespace iplug::igraphics
{

CairoSurfacePtr IGraphicsOffscreen::CreateCanvas(int width, int height)
{
  return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

void IGraphicsOffscreen::Present(_cairo_surface* canvas, const IRECT& /*area*/)
{
  cairo_surface_flush(canvas);
}

} // namespace iplug::igraphics
