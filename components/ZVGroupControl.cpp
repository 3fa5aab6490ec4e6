/*
 * Runs the group selector: a left click lists every group with the selected one ticked, and a
 * right click opens a one-item menu whose "Edit" item, like a double click, opens a text field
 * over the control. Both menus reuse mShareMenu, so mShareMenuOpen tells OnPopupMenuSelection
 * which one answered. A rename that changes the name is stored and then sent, with all the other
 * names, as one NUL-separated block through the delegate. Draw shows the stored name followed by
 * the parameter's label.
 */
#include "components/ZVGroupControl.h"

#include <algorithm>
#include <cmath>

#include "SharedTypes.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Index of the "Edit" entry, the only item the right-click menu holds.
constexpr int kEditItem = 0;

} // namespace

// Every name starts empty, so each value shows the parameter's display text until it is named.
ZVGroupControl::ZVGroupControl(IRECT bounds, int paramIdx, const IText& text, IVStyle style)
: ZVEditBoxControl(bounds, paramIdx, text, style)
, mGroupNames(kNumGroupNames)
{
}

void ZVGroupControl::SetGroupName(int index, const char* name)
{
  // Out-of-range indices are ignored; a null name stores an empty one, which falls back to the
  // display text.
  if (index >= 0 && index < static_cast<int>(mGroupNames.size()))
    mGroupNames[static_cast<size_t>(index)] = name ? name : "";
}

std::string ZVGroupControl::GetGroupName(int index) const
{
  if (index < 0 || index >= static_cast<int>(mGroupNames.size()))
    return {};
  const std::string& name = mGroupNames[static_cast<size_t>(index)];
  const IParam* pParam = GetParam();
  // A stored name wins; without a parameter an empty name stays empty.
  if (!name.empty() || !pParam)
    return name;
  // Falls back to GetDisplay for that value when no display text comes back.
  const char* text = pParam->GetDisplayText(index);
  return text ? text : pParam->GetDisplay(index);
}

int ZVGroupControl::SelectedIndex() const
{
  const IParam* pParam = GetParam();
  const double value = pParam ? pParam->FromNormalized(GetValue()) : 0.;
  // The fraction is cut off and the result clamped; for example, 3.7 gives 3, and 12 with nine
  // names gives 8.
  return static_cast<int>(std::clamp(std::trunc(value), 0., static_cast<double>(mGroupNames.size() - 1)));
}

void ZVGroupControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  if (mod.L)
  {
    PromptUserInput(0);
    return;
  }
  const IParam* pParam = GetParam();
  // Set before the menu opens so that the reply is routed to the Edit handling.
  mShareMenuOpen = true;
  mShareMenu.Clear();
  const bool noGroup = pParam && pParam->FromNormalized(GetValue()) == 0.;
  mShareMenu.AddItem("Edit", -1, noGroup ? IPopupMenu::Item::kDisabled : IPopupMenu::Item::kNoFlags);
  // kNoValIdx keeps this menu's choice from setting the parameter.
  if (GetUI())
    GetUI()->CreatePopupMenu(*this, mShareMenu, mRECT, kNoValIdx);
}

void ZVGroupControl::PromptUserInput(int valIdx)
{
  const IParam* pParam = GetParam(valIdx);
  if (!pParam || !GetUI())
    return;
  const int selected = SelectedIndex();
  mShareMenu.Clear();
  // One item per display text, so an item's index equals the parameter value it selects.
  for (int i = 0; i < pParam->NDisplayTexts(); ++i)
    mShareMenu.AddItem(GetGroupName(i).c_str(), -1, i == selected ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  GetUI()->CreatePopupMenu(*this, mShareMenu, mRECT, valIdx);
}

void ZVGroupControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx)
{
  // A dismissed menu arrives with a null pMenu and takes the lower path, which also clears the
  // flag.
  if (mShareMenuOpen && pMenu)
  {
    if (pMenu->GetChosenItemIdx() == kEditItem)
      OpenRenameField();
    mShareMenuOpen = false;
    return;
  }
  // The base handler sets the parameter from the chosen item; SelectedIndex then reads the new
  // value for the shown name.
  IControl::OnPopupMenuSelection(pMenu, valIdx);
  SetDirty(true);
  mShareMenuOpen = false;
  mStr = mGroupNames[static_cast<size_t>(SelectedIndex())];
  SetDirty(false);
}

void ZVGroupControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  OpenRenameField();
}

void ZVGroupControl::OpenRenameField()
{
  // kNoValIdx sends the entered text to OnTextEntryCompletion instead of setting a value.
  if (GetUI())
    GetUI()->CreateTextEntry(*this, mText, mRECT, GetGroupName(SelectedIndex()).c_str(), kNoValIdx);
}

// std::string keeps the embedded NULs: for example, "A", "B" and seven empty names make 11 bytes.
std::string ZVGroupControl::NamesBlock() const
{
  std::string block;
  for (const std::string& name : mGroupNames)
  {
    block += name;
    block += '\0';
  }
  return block;
}

void ZVGroupControl::OnTextEntryCompletion(const char* str, int)
{
  const std::string name = str ? str : "";
  const int selected = SelectedIndex();
  // Confirmed as it was offered: no rename, so nothing is published to the other instances either.
  if (name == GetGroupName(selected))
    return;
  // Stored before the block is built so that the message carries the new name.
  mGroupNames[static_cast<size_t>(selected)] = name;
  // A flat block of exactly the bytes sent: the receiver checks it holds nine NUL-terminated names.
  const std::string block = NamesBlock();
  // Without a delegate the rename stays local.
  if (GetDelegate())
    GetDelegate()->SendArbitraryMsgFromUI(kMsgTagShareInGroup, GetParamIdx(0), static_cast<int>(block.size()), block.data());
  mStr = name;
}

void ZVGroupControl::Draw(IGraphics& g)
{
  DrawBox(g);
  if (const IParam* pParam = GetParam())
  {
    // A reference, so a name filled here stays in the list.
    std::string& name = mGroupNames[static_cast<size_t>(SelectedIndex())];
    // Filled once from the display text, the list keeps it from then on.
    if (name.empty())
      name = GetGroupName(SelectedIndex());
    mStr = name + ' ' + pParam->GetLabel();
  }
  ITextControl::Draw(g);
}
