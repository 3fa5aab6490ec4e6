#pragma once

#include <memory>

#include "igraphics/IGraphicsStructs.h"

struct _cairo_surface;

namespace iplug::igraphics
{

class IControl;

/** An off-screen picture of part of the canvas, at the draw scale of the window that made it.
    IGraphics::StartLayer begins drawing into one, EndLayer hands it over, DrawLayer composites it. */
class ILayer
{
public:
  ILayer(_cairo_surface* surface, const IRECT& bounds, IControl* owner, float drawScale);
  ~ILayer();
  ILayer(const ILayer&) = delete;
  ILayer& operator=(const ILayer&) = delete;

  /** Canvas units. */
  const IRECT& Bounds() const { return mBounds; }
  IControl* GetOwner() const { return mOwner; }
  float GetDrawScale() const { return mDrawScale; }
  _cairo_surface* GetSurface() const { return mSurface; }

  /** A cached layer must be redrawn: its owner changed or the window was rescaled. */
  void Invalidate() { mInvalid = true; }
  bool IsInvalid() const { return mInvalid; }

private:
  _cairo_surface* mSurface;
  IRECT mBounds;
  IControl* mOwner;
  float mDrawScale;
  bool mInvalid = false;
};

using ILayerPtr = std::unique_ptr<ILayer>;

} // namespace iplug::igraphics
