/*
 * A layer owns the cairo surface it is built with and destroys that surface when the layer is
 * destroyed.
 */
#include "igraphics/ILayer.h"

#include <cairo.h>

namespace iplug::igraphics
{

ILayer::ILayer(_cairo_surface* surface, const IRECT& bounds, IControl* owner, float drawScale)
: mSurface(surface)
, mBounds(bounds)
, mOwner(owner)
, mDrawScale(drawScale)
{
}

ILayer::~ILayer()
{
  cairo_surface_destroy(mSurface);
}

} // namespace iplug::igraphics
