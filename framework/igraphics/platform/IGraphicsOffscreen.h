#pragma once

#include "igraphics/platform/IGraphicsPlatform.h"

namespace iplug::igraphics
{

/** A canvas with no window: its pixels stay in memory, where tests, snapshots and the host read them. */
class IGraphicsOffscreen final : public IGraphicsPlatform
{
public:
  CairoSurfacePtr CreateCanvas(int width, int height) override;
  void Present(_cairo_surface* canvas, const IRECT& area) override;
};

} // namespace iplug::igraphics
