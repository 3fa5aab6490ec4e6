#pragma once

#include "igraphics/IPopupMenu.h"

namespace iplug::igraphics
{
class IControl;
class IGraphics;
}

/** The share menu and light of a control bound to a parameter: "Send to group" and "Send to all"
    flip the matching flag at once and tell the core in a one-byte message; the light shows amber
    while the parameter is shared in the group and cyan while it is shared with every instance.
    The flags mirror the core's process-wide lists, which the core writes back into them.

    A second base beside the control's kit base; the core finds it by a cross-cast from IControl.
    Main thread only. */
class ZSharedControl
{
public:
  /** Refills the menu from the two flags and marks it open; the control then asks its window to
      show it. */
  void CreatePopupMenu();
  /** CreatePopupMenu, then the control's window shows the menu in a rectangle of the control's size
      whose lower-left corner is the pointer (x, y). */
  void OpenShareMenu(iplug::igraphics::IControl& control, float x, float y);
  /** The answer of a menu the control opened; pMenu is null when nothing was chosen. A share choice
      flips its flag and sends message 0 or 1; another menu's choice sets the control's value. */
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* pMenu, int valIdx, iplug::igraphics::IControl* pControl);
  /** The light, a circle of radius 5 centred on (x, y); invisible while the parameter is shared with
      nobody. */
  void DrawLights(iplug::igraphics::IGraphics& g, int x, int y) const;

  iplug::igraphics::IPopupMenu mShareMenu;
  bool mShareMenuOpen = false;   // from the share menu's opening until its answer
  bool mSharedWithGroup = false; // the parameter is in the group sharing list
  bool mSharedWithAll = false;   // the parameter is in the global sharing list
};
