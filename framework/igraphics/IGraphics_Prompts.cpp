/*
 * Keeps one pending pop-up menu and one pending text entry, each tied to the control and value
 * index that asked for it. The answer arrives later and goes back to that control through
 * OnPopupMenuSelection or CompleteTextEntry. PromptUserInput picks between the two: enum
 * parameters, and bool parameters with display texts, get a menu of every value. Any other
 * parameter gets a text entry filled with the current display.
 */
#include "igraphics/IGraphics.h"

#include <cmath>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"

// Pop-up menus, text entry and the value prompt that uses either: the window shows one at a time
// and the platform's answer (or a test's) comes back through Choose/Dismiss and Complete/Dismiss.

namespace iplug::igraphics
{

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  // The menu being replaced is dismissed first, so its control hears a null selection.
  if (mPendingMenu.mMenu)
    DismissPopupMenu();
  // Resets the menu's chosen index, so a choice from an earlier showing does not linger.
  menu.SetChosenItemIdx(-1);
  mPendingMenu = {&control, &menu, bounds, valIdx};
}

bool IGraphics::ChoosePopupMenuItem(int idx)
{
  if (!mPendingMenu.mMenu)
    return false;
  const IPopupMenu::Item* item = mPendingMenu.mMenu->GetItem(idx);
  // An index out of range, a disabled item, a title or a separator is refused, and the menu stays
  // open.
  if (!item || !item->GetEnabled() || item->GetIsTitle() || item->GetIsSeparator())
    return false;
  // Cleared first: the answer may open the next menu.
  const PendingMenu pending = mPendingMenu;
  mPendingMenu = {};
  pending.mMenu->SetChosenItemIdx(idx);
  pending.mControl->OnPopupMenuSelection(pending.mMenu, pending.mValIdx);
  return true;
}

void IGraphics::DismissPopupMenu()
{
  if (!mPendingMenu.mMenu)
    return;
  const PendingMenu pending = mPendingMenu;
  mPendingMenu = {};
  pending.mMenu->SetChosenItemIdx(-1);
  pending.mControl->OnPopupMenuSelection(nullptr, pending.mValIdx);
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const int paramIdx = control.GetParamIdx(valIdx);
  // A value index without a valid parameter opens nothing.
  if (paramIdx < 0 || paramIdx >= mDelegate.NParams())
    return;
  const IParam* param = mDelegate.GetParam(paramIdx);
  const int nTexts = param->NDisplayTexts();
  if (param->Type() == IParam::kTypeEnum || (param->Type() == IParam::kTypeBool && nTexts > 0))
  {
    // mPromptMenu is owned here and reused, so its items are rebuilt on each prompt.
    mPromptMenu.Clear();
    mPromptMenu.SetRootTitle(param->GetName());
    // An enum with min 0 and max 3 has range 3 and gives four items, for the values 0, 1, 2 and 3.
    const int nItems = static_cast<int>(std::lround(param->GetRange())) + 1;
    for (int i = 0; i < nItems; ++i)
    {
      const double value = param->GetMin() + i;
      const char* text = param->GetDisplayText(value);
      const std::string label = text ? std::string(text) : param->GetDisplay(value);
      mPromptMenu.AddItem(label.c_str(), -1, value == param->Value() ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    }
    CreatePopupMenu(control, mPromptMenu, bounds, valIdx);
    return;
  }
  CreateTextEntry(control, control.GetText(), bounds, param->GetDisplay().c_str(), valIdx);
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  // Replaces any pending entry without telling its control.
  mTextEntry = {&control, text, bounds, str ? str : "", valIdx};
}

void IGraphics::CompleteTextEntry(const char* str)
{
  if (!mTextEntry.mControl)
    return;
  const PendingTextEntry entry = mTextEntry;
  mTextEntry = {};
  // Cleared before the call, so the control may open another entry.
  entry.mControl->CompleteTextEntry(str ? str : "", entry.mValIdx);
}

void IGraphics::DismissTextEntry()
{
  // Unlike a dismissed menu, the control is not told.
  mTextEntry = {};
}

} // namespace iplug::igraphics
