#pragma once

#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics
{

/** A menu that a control asks the window to show. The window answers through the control's
    OnPopupMenuSelection, with this menu and its chosen item index when the user picked an item. */
class IPopupMenu
{
public:
  class Item
  {
  public:
    enum Flags
    {
      kNoFlags = 0,
      kDisabled = 1 << 0,
      kTitle = 1 << 1,
      kChecked = 1 << 2,
      kSeparator = 1 << 3
    };

    explicit Item(const char* str, int flags = kNoFlags, int tag = -1);

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* str) { mText = str ? str : ""; }
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    bool GetEnabled() const { return !(mFlags & kDisabled); }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    void SetEnabled(bool enabled) { SetFlag(kDisabled, !enabled); }
    void SetChecked(bool checked) { SetFlag(kChecked, checked); }
    void SetTitle(bool title) { SetFlag(kTitle, title); }

  private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    std::string mText;
    int mFlags;
    int mTag;
  };

  explicit IPopupMenu(const char* rootTitle = "", int prefix = 0, bool multiCheck = false);
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;
  IPopupMenu(IPopupMenu&&) = default;
  IPopupMenu& operator=(IPopupMenu&&) = default;

  /** Takes ownership; inserts at index, or appends when index is -1 or past the end. */
  Item* AddItem(Item* pItem, int index = -1);
  Item* AddItem(const char* str, int index = -1, int itemFlags = Item::kNoFlags);
  Item* AddSeparator(int index = -1);
  void RemoveItem(int index);
  /** Deletes every item and resets the prefix and the multiple-check setting. */
  void Clear();

  int NItems() const { return static_cast<int>(mItems.size()); }
  /** Null when the index is out of range. */
  Item* GetItem(int index);
  const Item* GetItem(int index) const;
  const char* GetItemText(int index) const;
  void CheckItem(int index, bool checked);
  void CheckItemAlone(int index);
  bool IsItemChecked(int index) const;

  const char* GetRootTitle() const { return mRootTitle.c_str(); }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  /** Numbering shown before the items: 0 none, 1 "1: ", 2 "1. ". */
  int GetPrefix() const { return mPrefix; }
  void SetPrefix(int prefix) { mPrefix = prefix; }
  bool GetCanMultiCheck() const { return mCanMultiCheck; }
  void SetMultiCheck(bool multiCheck) { mCanMultiCheck = multiCheck; }

  /** The item the user chose, -1 when none. */
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  Item* GetChosenItem() { return GetItem(mChosenItemIdx); }

private:
  std::string mRootTitle;
  int mPrefix;
  bool mCanMultiCheck;
  int mChosenItemIdx = -1;
  std::vector<std::unique_ptr<Item>> mItems;
};

} // namespace iplug::igraphics
