/*
 * Wraps the kit's vector toggle like the knob wrapper: a right press opens the share menu, menu
 * answers go to the share logic, and the light is drawn last.
 */
#include "components/ZToggleControl.h"

#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

ZToggleControl::ZToggleControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, const char* offText,
                               const char* onText)
: IVToggleControl(bounds, paramIdx, label, style, offText, onText)
{
}

void ZToggleControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Other presses call ISwitchControlBase's handler by name, passing over any override in the
  // vector classes between.
  if (mod.R)
    OpenShareMenu(*this, x, y);
  else
    ISwitchControlBase::OnMouseDown(x, y, mod);
}

void ZToggleControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx)
{
  ZSharedControl::OnPopupMenuSelection(pMenu, valIdx, this);
}

void ZToggleControl::Draw(IGraphics& g)
{
  IVSwitchControl::Draw(g);
  // Lower-right corner, 7 px in from each edge.
  DrawLights(g, static_cast<int>(mRECT.R - 7.f), static_cast<int>(mRECT.B - 7.f));
}
