#pragma once

#include <memory>

#include "igraphics/IGraphicsStructs.h"
#include "igraphics/drawing/CairoHandles.h"

namespace iplug::igraphics
{

class IControl;

/** An off-screen picture of part of the canvas, at the draw scale of the window that made it.
    IGraphics::StartLayer begins drawing into one, EndLayer hands it over, DrawLayer composites it. */
class ILayer
{
public:
  ILayer(CairoSurfacePtr surface, const IRECT& bounds, IControl* owner, float drawScale)
  : mSurface(std::move(surface))
  , mBounds(bounds)
  , mOwner(owner)
  , mDrawScale(drawScale)
  {
  }

  /** Canvas units. */
  const IRECT& Bounds() const { return mBounds; }
  IControl* GetOwner() const { return mOwner; }
  float GetDrawScale() const { return mDrawScale; }
  _cairo_surface* GetSurface() const { return mSurface.get(); }

  /** A cached layer must be redrawn: its owner changed or the window was rescaled. */
  void Invalidate() { mInvalid = true; }
  bool IsInvalid() const { return mInvalid; }

private:
  CairoSurfacePtr mSurface;
  IRECT mBounds;
  IControl* mOwner;
  float mDrawScale;
  bool mInvalid = false;
};

using ILayerPtr = std::unique_ptr<ILayer>;

} // namespace iplug::igraphics
