#pragma once

#include "igraphics/IGraphicsStructs.h"
#include "igraphics/drawing/CairoHandles.h"

namespace iplug::igraphics
{

class IGraphics;

/** Where a window's canvas lives. The platform makes the image surface that IGraphics draws into and
    shows each area a frame redrew; IGraphics draws the same way on every platform and reads the
    canvas's pixels for GetPixel and snapshots. A window system adds its own subclass beside the
    off-screen one. */
class IGraphicsPlatform
{
public:
  virtual ~IGraphicsPlatform() = default;

  /** A new ARGB32 image surface of width x height device pixels; a window follows the new size. */
  virtual CairoSurfacePtr CreateCanvas(int width, int height) = 0;
  /** Last step of every redraw, clipped to the redrawn area: what the platform shows in the window
      above the controls (menus, text fields, message boxes), drawn with the context's own calls. */
  virtual void DrawOverlay(IGraphics& /*g*/) {}
  /** The canvas's pixels in area (device pixels) are final for this frame. */
  virtual void Present(_cairo_surface* canvas, const IRECT& area) = 0;
};

} // namespace iplug::igraphics
