/*
 * Draws the window's corner handle as a triangle coloured by state: dragging, mouse over or idle.
 * It turns mouse events into calls on the window: a press starts the drag resize, a double click
 * restores the initial size at scale 1, and hovering swaps the cursor while keeping the previous
 * one to restore.
 */
#include "igraphics/ICornerResizerControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

// E.g. graphics bounds 0,0,400,300 with size 20 give a handle from 381,281 to 399,299.
ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
: IControl(IRECT(graphicsBounds.R - size + 1.f, graphicsBounds.B - size + 1.f, graphicsBounds.R - 1.f, graphicsBounds.B - 1.f))
, mInitialGraphicsBounds(graphicsBounds)
, mColor(color)
, mMouseOverColor(mouseOverColor)
, mDragColor(dragColor)
{
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IColor& color = g.IsResizing() ? mDragColor : (mMouseIsOver ? mMouseOverColor : mColor);
  g.FillTriangle(color, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B, &mBlend);
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&)
{
  GetUI()->StartDragResize();
  SetDirty(false);
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&)
{
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  GetUI()->Resize(static_cast<int>(mInitialGraphicsBounds.W()), static_cast<int>(mInitialGraphicsBounds.H()), 1.f);
  SetDirty(false);
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  // The cursor is saved only on entry, so repeated moves over the handle don't replace the saved
  // cursor with the resize cursor itself.
  if (!mMouseIsOver)
    mPrevCursorType = GetUI()->SetMouseCursor(ECursor::SIZENWSE);
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut()
{
  if (mMouseIsOver)
    GetUI()->SetMouseCursor(mPrevCursorType);
  IControl::OnMouseOut();
}

} // namespace iplug::igraphics
