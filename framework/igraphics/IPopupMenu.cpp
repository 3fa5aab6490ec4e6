/*
 * Builds and edits a popup menu's list of owned items. Every method that takes an index checks its
 * range first, so an out-of-range index appends, does nothing, or yields null or the empty text.
 */
#include "igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

IPopupMenu::Item::Item(const char* str, int flags, int tag)
: mText(str ? str : "")
, mFlags(flags)
, mTag(tag)
{
}

IPopupMenu::IPopupMenu(const char* rootTitle, int prefix, bool multiCheck)
: mRootTitle(rootTitle ? rootTitle : "")
, mPrefix(prefix)
, mCanMultiCheck(multiCheck)
{
}

IPopupMenu::Item* IPopupMenu::AddItem(Item* pItem, int index)
{
  // Wrapping the raw pointer first means the menu owns the item on every path.
  std::unique_ptr<Item> item(pItem);
  // Index -1, or any index at or past the end, appends; with 3 items, index 3 and index 7 both
  // append.
  if (index < 0 || index >= NItems())
  {
    mItems.push_back(std::move(item));
    return mItems.back().get();
  }
  return mItems.insert(mItems.begin() + index, std::move(item))->get();
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* str, int index, int itemFlags)
{
  return AddItem(new Item(str, itemFlags), index);
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index)
{
  return AddItem(new Item("", Item::kSeparator), index);
}

void IPopupMenu::RemoveItem(int index)
{
  if (index >= 0 && index < NItems())
    mItems.erase(mItems.begin() + index);
}

void IPopupMenu::Clear()
{
  // The root title and the chosen index are kept.
  mItems.clear();
  mPrefix = 0;
  mCanMultiCheck = false;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index)
{
  return index >= 0 && index < NItems() ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int index) const
{
  return index >= 0 && index < NItems() ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* pItem = GetItem(index);
  return pItem ? pItem->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  if (Item* pItem = GetItem(index))
    pItem->SetChecked(checked);
}

void IPopupMenu::CheckItemAlone(int index)
{
  // Unchecks every other item; an out-of-range index leaves all items unchecked.
  for (int i = 0; i < NItems(); ++i)
    CheckItem(i, i == index);
}

bool IPopupMenu::IsItemChecked(int index) const
{
  const Item* pItem = GetItem(index);
  return pItem && pItem->GetChecked();
}

} // namespace iplug::igraphics
