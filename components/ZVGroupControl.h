#pragma once

#include <string>
#include <vector>

#include "components/ZVEditBoxControl.h"

/** The group selector: shows the name of the selected group, offers the groups on a left click and an
    "Edit" item on a right click (greyed on "No group"), through which, or a double click, the user
    renames the selected group. The nine names go to the core as message 0 with the Group parameter's
    index as control tag; the core sets them back with SetGroupName at every idle tick. */
class ZVGroupControl : public ZVEditBoxControl
{
public:
  ZVGroupControl(iplug::igraphics::IRECT bounds, int paramIdx, const iplug::igraphics::IText& text, iplug::igraphics::IVStyle style);
  ~ZVGroupControl() override = default;

  /** Name of group value 0..8; no redraw of its own. */
  void SetGroupName(int index, const char* name);
  /** The name shown for value `index`: its own, or the parameter's display text while it has none. */
  std::string GetGroupName(int index) const;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  /** The rename field, as the "Edit" item opens it. */
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* pMenu, int valIdx) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  /** The group menu: every value's name in value order, the selected one ticked. */
  void PromptUserInput(int valIdx) override;

private:
  /** The selected value: the bound parameter's, fraction dropped, within the list. */
  int SelectedIndex() const;
  /** A text field over the selector holding the selected group's name as stored (not the shown text,
      which ends in a blank). */
  void OpenRenameField();
  /** The nine names as one block: each followed by a NUL, back to back. */
  std::string NamesBlock() const;

  std::vector<std::string> mGroupNames; // one per value of the bound parameter; empty: its display text
};
