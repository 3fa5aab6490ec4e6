/*
 * Wraps the kit's vector knob so that a right press opens the share menu, every menu answer goes
 * to the share logic, and the light is drawn after the knob so it sits on top.
 */
#include "components/ZKnobControl.h"

#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

ZKnobControl::ZKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, bool valueIsEditable,
                           bool valueInWidget, EDirection direction, double gearing)
: IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, direction, gearing)
{
}

void ZKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.R)
    OpenShareMenu(*this, x, y);
  else
    IVKnobControl::OnMouseDown(x, y, mod);
}

void ZKnobControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx)
{
  ZSharedControl::OnPopupMenuSelection(pMenu, valIdx, this);
}

void ZKnobControl::Draw(IGraphics& g)
{
  IVKnobControl::Draw(g);
  // Centred horizontally, 7 px above the bottom edge.
  DrawLights(g, static_cast<int>((mRECT.L + mRECT.R) / 2.f), static_cast<int>(mRECT.B - 7.f));
}
