/*
 * Builds the two-item share menu and opens it at the pointer. Its answer becomes a flipped flag
 * plus a one-byte message to the core, while answers to any other menu the control opened go to
 * the kit's value handling. mShareMenuOpen, set when the menu is built and cleared on every
 * answer, tells the two apart.
 */
#include "components/ZSharedControl.h"

#include <cstdint>

#include "SharedTypes.h"
#include "gui/EditorStyles.h"
#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

// Item indices follow the order in which CreatePopupMenu adds the items.
constexpr int kGroupItem = 0;
constexpr int kAllItem = 1;
constexpr float kLightRadius = 5.f;
const IColor kGroupLightColor = editor_style::kAmber;
const IColor kAllLightColor(255, 67, 205, 255);

/** Tells the core the flag's new state: one byte, 1 shared, 0 no longer. */
void SendShareFlag(IControl& control, int msgTag, bool shared)
{
  // Without a delegate the caller's flag has still flipped, but the core is not told.
  if (!control.GetDelegate())
    return;
  const uint8_t flag = shared ? 1 : 0;
  control.GetDelegate()->SendArbitraryMsgFromUI(msgTag, control.GetParamIdx(0), sizeof(flag), &flag);
}

} // namespace

void ZSharedControl::CreatePopupMenu()
{
  mShareMenuOpen = true;
  mShareMenu.Clear();
  mShareMenu.AddItem("Send to group", -1, mSharedWithGroup ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  mShareMenu.AddItem("Send to all", -1, mSharedWithAll ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
}

void ZSharedControl::OpenShareMenu(IControl& control, float x, float y)
{
  CreatePopupMenu();
  const IRECT& r = control.GetRECT();
  if (control.GetUI())
    control.GetUI()->CreatePopupMenu(control, mShareMenu, IRECT(x, y - r.H(), x + r.W(), y), kNoValIdx);
}

void ZSharedControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx, IControl* pControl)
{
  if (mShareMenuOpen && pMenu)
  {
    switch (pMenu->GetChosenItemIdx())
    {
      case kGroupItem:
        mSharedWithGroup = !mSharedWithGroup;
        SendShareFlag(*pControl, kMsgTagShareInGroup, mSharedWithGroup);
        break;
      case kAllItem:
        mSharedWithAll = !mSharedWithAll;
        SendShareFlag(*pControl, kMsgTagShareGlobally, mSharedWithAll);
        break;
      default:
        break;
    }
    // Redraws only and sends no value, since only the light changed.
    pControl->SetDirty(false);
  }
  else if (pMenu)
  {
    // The qualified call reaches IControl's version, because the control's own override routes
    // straight back here.
    pControl->IControl::OnPopupMenuSelection(pMenu, valIdx);
    pControl->SetDirty(true);
  }
  mShareMenuOpen = false;
}

void ZSharedControl::DrawLights(IGraphics& g, int x, int y) const
{
  IColor color = COLOR_TRANSPARENT;
  if (mSharedWithGroup)
    color = kGroupLightColor;
  // All wins over group when both flags are set; with neither set, a transparent circle is drawn.
  if (mSharedWithAll)
    color = kAllLightColor;
  g.FillCircle(color, static_cast<float>(x), static_cast<float>(y), kLightRadius);
}
