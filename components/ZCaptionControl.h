#pragma once

#include <map>

#include "components/ZSharedControl.h"
#include "igraphics/ICaptionControl.h"
#include "igraphics/IVectorBase.h"

/** The window's value field: a framed box showing its parameter's display text and unit label. The
    user drags it vertically, picks an enumerated value from a menu, types a value after a double click,
    and opens the share menu with a right click. Bound to no parameter it shows free text that the core
    sets with SetText and that a double click lets the user type. Main thread only. */
class ZCaptionControl : public iplug::igraphics::ICaptionControl, public iplug::igraphics::IVectorBase, public ZSharedControl
{
public:
  /** paramIdx -1 binds no parameter; a null label is the empty one. */
  ZCaptionControl(iplug::igraphics::IRECT bounds, int paramIdx, const iplug::igraphics::IText& text, iplug::igraphics::IVStyle style,
                  const char* label);
  /** Bound to no parameter; a text entry runs actionFunc. */
  ZCaptionControl(iplug::igraphics::IRECT bounds, iplug::igraphics::IActionFunction actionFunc, const iplug::igraphics::IText& text,
                  iplug::igraphics::IVStyle style, const char* label);
  ~ZCaptionControl() override = default;

  /** Replaces the shown text (null: empty) and redraws, without sending anything. */
  void SetText(const char* text);
  /** Control or Shift asks for the fine drag. */
  bool IsFineControl(const iplug::igraphics::IMouseMod& mod, bool wheel) const;

  /** Kept for the caller: the share menu opens on a right click either way. On until told otherwise. */
  void EnableContextMenu(bool enable) { mContextMenuEnabled = enable; }
  bool IsContextMenuEnabled() const { return mContextMenuEnabled; }
  /** Records where a value of an enumerated parameter is to be listed; the value menu keeps value
      order all the same. */
  void SetEnumDisplayOrder(int value, int position) { mEnumDisplayOrder[value] = position; }
  /** The position recorded for value, or the value itself. */
  int GetEnumDisplayPosition(int value) const;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* pMenu, int valIdx) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  /** The value menu of an enumerated parameter: its display texts in value order, the current one
      ticked. Nothing without a parameter at valIdx. */
  virtual void PromptUserInput(int valIdx);

protected:
  /** The parameter's display of the control's value with display texts, a blank and the unit label. */
  std::string DisplayWithLabel() const;

private:
  bool mContextMenuEnabled = true;
  std::map<int, int> mEnumDisplayOrder; // value -> position
};
