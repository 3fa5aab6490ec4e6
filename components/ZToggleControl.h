#pragma once

#include "components/ZSharedControl.h"
#include "igraphics/IVToggleControl.h"

/** The window's switch: the kit's vector toggle whose right click opens the share menu, with the share
    light in its lower-right corner. */
class ZToggleControl : public iplug::igraphics::IVToggleControl, public ZSharedControl
{
public:
  ZToggleControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label, const iplug::igraphics::IVStyle& style,
                 const char* offText, const char* onText);
  ~ZToggleControl() override = default;

  /** The right button, whatever else is held, opens the share menu with its lower-left corner at the
      pointer and leaves the value alone; a left press flips the switch as the kit does. */
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* pMenu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
};
