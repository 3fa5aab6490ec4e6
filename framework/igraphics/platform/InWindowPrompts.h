#pragma once

#include <optional>
#include <string>

#include "igraphics/IGraphicsConstants.h"
#include "igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

class IControl;
class IGraphics;
class IPopupMenu;

/** The keys the prompts understand; kText carries the typed characters as UTF-8. */
enum class EPromptKey
{
  kReturn,
  kEscape,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kText
};

/** What a window system without a toolkit shows for the context's menus, text fields and message
    boxes: drawn on the canvas above the controls, with the context's own drawing calls, and answered
    through the context (ChoosePopupMenuItem, CompleteTextEntry, CompleteMessageBox...). It also keeps
    the path field that stands in for a file dialog. While one of them is shown it takes every mouse
    and key event of the window. Main thread; positions in canvas units. */
class InWindowPrompts
{
public:
  /** A menu, text field, message box or path field is shown. */
  bool IsOpen(const IGraphics& g) const;
  /** Takes over what the context asks to show now; a change redraws the window. Called after every
      event and before every frame. */
  void Sync(IGraphics& g);
  /** The shown prompts, above everything else. */
  void Draw(IGraphics& g);

  /** A press: picks a menu item, presses a message box button, places the caret; a press outside a
      menu or a text field dismisses it. */
  void OnMouseDown(IGraphics& g, float x, float y);
  /** Highlights the menu item under the mouse. */
  void OnMouseMove(IGraphics& g, float x, float y);
  void OnKey(IGraphics& g, EPromptKey key, const std::string& text = {});

  /** Shows the path field with a title and a proposed path; its answer comes from PathFieldAnswer. */
  void OpenPathField(IGraphics& g, const std::string& title, const std::string& path);
  /** Nothing while the field is open; then the confirmed path, or an empty optional inside for Cancel. */
  std::optional<std::optional<std::string>> TakePathFieldAnswer();

private:
  /** One line of text being typed, with its caret as a byte offset on a character boundary. */
  struct EditLine
  {
    std::string mText;
    size_t mCaret = 0;

    void Reset(const std::string& text);
    /** False for a key that is not an editing key. */
    bool Edit(EPromptKey key, const std::string& text);
  };

  struct PathField
  {
    std::string mTitle;
    EditLine mLine;
    std::optional<std::optional<std::string>> mAnswer;
  };

  IRECT MenuRect(const IGraphics& g) const;
  /** The item under a point of the shown menu, -1 for none. */
  int MenuItemAt(const IGraphics& g, float x, float y) const;
  IRECT MessageBoxRect(const IGraphics& g) const;
  IRECT MessageButtonRect(const IGraphics& g, int idx) const;
  IRECT PathFieldRect(const IGraphics& g) const;

  void DrawMenu(IGraphics& g);
  void DrawTextEntry(IGraphics& g);
  void DrawMessageBox(IGraphics& g);
  void DrawPathField(IGraphics& g);
  void DrawLine(IGraphics& g, const EditLine& line, const IText& text, const IRECT& bounds);

  void OnMenuKey(IGraphics& g, EPromptKey key);
  void ChooseMenuItem(IGraphics& g, int idx);
  /** The menu is no longer shown, and the whole window is drawn again. */
  void HideMenu(IGraphics& g);
  void CompleteTextEntry(IGraphics& g, bool confirm);
  void AnswerMessageBox(IGraphics& g, EMsgBoxResult result);
  void AnswerPathField(IGraphics& g, bool confirm);

  // What is shown, as last taken from the context.
  const IPopupMenu* mShownMenu = nullptr;
  IRECT mShownMenuBounds;
  int mHoverItem = -1;
  const IControl* mShownEntry = nullptr;
  EditLine mEntryLine;
  bool mShownMessageBox = false;
  std::optional<PathField> mPathField;
};

} // namespace iplug::igraphics
