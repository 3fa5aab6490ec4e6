#pragma once

#include "igraphics/ICornerResizerControl.h"

/** The window's corner handle: the kit's resizer drawn as an amber triangle that looks the same
    whether idle, hovered or dragged. */
class ZQICornerResizerControl : public iplug::igraphics::ICornerResizerControl
{
public:
  ZQICornerResizerControl(iplug::igraphics::IRECT graphicsBounds, float size);

  void Draw(iplug::igraphics::IGraphics& g) override;
};
