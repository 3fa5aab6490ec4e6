#pragma once

#include "components/ZSharedControl.h"
#include "igraphics/IVKnobControl.h"

/** The window's knob: the kit's vector knob whose right click opens the share menu, with the share
    light under its centre. */
class ZKnobControl : public iplug::igraphics::IVKnobControl, public ZSharedControl
{
public:
  ZKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label, const iplug::igraphics::IVStyle& style,
               bool valueIsEditable, bool valueInWidget, iplug::igraphics::EDirection direction, double gearing);
  ~ZKnobControl() override = default;

  /** The right button, whatever else is held, opens the share menu with its lower-left corner at the
      pointer and leaves the value alone; anything else is the kit's. */
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* pMenu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
};
