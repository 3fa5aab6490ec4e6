#pragma once

#include "igraphics/IControl.h"

namespace iplug::igraphics
{

/** The window's corner handle: a press starts a drag that scales the window, a double click brings it
    back to the size it had when the handle was made, at scale 1, and the diagonal resize cursor shows
    while the mouse is over it. */
class ICornerResizerControl : public IControl
{
public:
  /** The handle is the size x size square in the lower right corner of graphicsBounds, shrunk by 1. */
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color = COLOR_TRANSLUCENT,
                        const IColor& mouseOverColor = COLOR_BLACK, const IColor& dragColor = COLOR_BLACK);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

protected:
  IRECT mInitialGraphicsBounds;
  ECursor mPrevCursorType = ECursor::ARROW;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
};

} // namespace iplug::igraphics
