/*
 * Draws the prompts the context asks for inside the window itself: popup menus, the text entry
 * line, message boxes and a path field that replaces a file dialog. Sync compares what the context
 * has pending with what was last shown, and marks everything dirty when that changes. Draw then
 * paints each shown prompt over the controls. Clicks and keys go to one prompt in a fixed order:
 * path field, message box, menu, text entry. Answers return through the context's Complete, Choose
 * and Dismiss calls, after which Sync picks up whatever is pending next. The path field's answer
 * waits until TakePathFieldAnswer collects it.
 */
#include "igraphics/platform/InWindowPrompts.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IGraphics.h"
#include "igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

namespace
{

// Sizes in the context's logical units; a menu title takes one item row.
constexpr float kItemHeight = 22.f;
constexpr float kMenuPad = 4.f;
constexpr float kCheckRoom = 22.f; // left of every item, where the check mark goes
constexpr float kMenuMinWidth = 120.f;
constexpr float kTextPad = 4.f;
constexpr float kButtonWidth = 80.f;
constexpr float kButtonHeight = 26.f;
constexpr float kMessageBoxWidth = 360.f;
constexpr float kPanelPad = 12.f;
constexpr float kMessageLineHeight = 24.f;

const IColor kPanelColor(255, 48, 48, 48);
const IColor kFrameColor(255, 150, 150, 150);
const IColor kTextColor(255, 240, 240, 240);
const IColor kGreyedColor(255, 110, 110, 110);
const IColor kHighlightTextColor(255, 0, 0, 0);
// Translucent black laid over the whole window behind a modal panel.
const IColor kShadeColor(96, 0, 0, 0);
const IText kMenuText(14.f, kTextColor, nullptr, EAlign::Near);
const IText kTitleText(15.f, kTextColor, nullptr, EAlign::Near);
// DrawLine takes its background and text colours from a style's text-entry colours, so the path
// field uses the ones given here.
const IText kFieldText(14.f, COLOR_BLACK, nullptr, EAlign::Near, EVAlign::Middle, 0.f, COLOR_WHITE, COLOR_BLACK);

// A button's label, and the result reported when it is picked.
struct MessageButton
{
  const char* mLabel;
  EMsgBoxResult mResult;
};

/** The buttons of a message box type, the default one first and the one Escape picks last. */
std::vector<MessageButton> ButtonsOf(EMsgBoxType type)
{
  switch (type)
  {
    case EMsgBoxType::kMB_OKCANCEL:
      return {{"OK", EMsgBoxResult::kOK}, {"Cancel", EMsgBoxResult::kCANCEL}};
    case EMsgBoxType::kMB_YESNOCANCEL:
      return {{"Yes", EMsgBoxResult::kYES}, {"No", EMsgBoxResult::kNO}, {"Cancel", EMsgBoxResult::kCANCEL}};
    case EMsgBoxType::kMB_YESNO:
      return {{"Yes", EMsgBoxResult::kYES}, {"No", EMsgBoxResult::kNO}};
    case EMsgBoxType::kMB_RETRYCANCEL:
      return {{"Retry", EMsgBoxResult::kRETRY}, {"Cancel", EMsgBoxResult::kCANCEL}};
    case EMsgBoxType::kMB_OK:
      break;
  }
  // kMB_OK gets a single OK button. Every type yields at least one button, which front() and
  // back() in OnKey rely on.
  return {{"OK", EMsgBoxResult::kOK}};
}

bool IsContinuationByte(char c)
{
  // UTF-8 continuation bytes have the form 10xxxxxx and never start a character.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/** Keeps a rectangle of the given size inside the window, moved as little as needed. */
IRECT FitInto(const IRECT& window, float left, float top, float width, float height)
{
  // When the size exceeds the window, max wins and the rectangle starts at the window's edge.
  // Example: window 0..300, left 250, width 100 gives left 200.
  left = std::max(window.L, std::min(left, window.R - width));
  top = std::max(window.T, std::min(top, window.B - height));
  return {left, top, left + width, top + height};
}

/** A modal panel: the window shaded, the box framed on it; returns the box's inner area. */
IRECT DrawModalPanel(IGraphics& g, const IRECT& box)
{
  g.FillRect(kShadeColor, g.GetBounds());
  g.FillRect(kPanelColor, box);
  g.DrawRect(kFrameColor, box);
  return box.GetPadded(-kPanelPad);
}

/** A message box's text as the lines it is drawn in: its own lines, each broken to fit the width at its
    last blank that fits, or within a word (a path) that is wider than the width by itself. */
std::vector<std::string> MessageLines(const IGraphics& g, const std::string& message, float width)
{
  IRECT measured;
  const auto fits = [&](const std::string& line) { return g.MeasureText(kMenuText, line.c_str(), measured) <= width; };
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;)
  {
    // When there is no further newline, find gives npos. It is clamped to the end, which makes
    // this paragraph the last.
    const size_t end = std::min(message.find('\n', start), message.size());
    const std::string paragraph = message.substr(start, end - start);
    std::string line;
    for (size_t i = 0; i < paragraph.size();)
    {
      // Takes one whole UTF-8 character, so a break never splits one.
      size_t next = i + 1;
      while (next < paragraph.size() && IsContinuationByte(paragraph[next]))
        ++next;
      std::string longer = line + paragraph.substr(i, next - i);
      // An empty line always takes its first character, so a character wider than the width alone
      // still makes progress.
      if (line.empty() || fits(longer))
      {
        line = std::move(longer);
        i = next;
        continue;
      }
      // Breaks at the line's last blank: the blank is dropped, and the rest starts the next line.
      // With no blank, or one only at position 0, the whole line goes out. The character that did
      // not fit is then retried on an empty line.
      const size_t blank = line.rfind(' ');
      lines.push_back(line.substr(0, blank != std::string::npos && blank > 0 ? blank : line.size()));
      line = blank != std::string::npos && blank > 0 ? line.substr(blank + 1) : std::string();
    }
    // Every paragraph yields a line, even an empty one, so blank lines in the message keep their
    // height.
    lines.push_back(line);
    if (end == message.size())
      return lines;
    start = end + 1;
  }
}

/** The items that can be chosen, for moving through a menu with the arrow keys. */
bool IsChoosable(const IPopupMenu::Item& item)
{
  return item.GetEnabled() && !item.GetIsTitle() && !item.GetIsSeparator();
}

} // namespace

// --- Editing one line ---------------------------------------------------------------------------------

void InWindowPrompts::EditLine::Reset(const std::string& text)
{
  mText = text;
  // The caret starts at the end of the text.
  mCaret = mText.size();
}

bool InWindowPrompts::EditLine::Edit(EPromptKey key, const std::string& text)
{
  // The caret moves by whole UTF-8 characters: never onto a continuation byte.
  const auto previous = [this] {
    size_t pos = mCaret;
    while (pos > 0 && IsContinuationByte(mText[--pos]))
      ;
    return pos;
  };
  const auto next = [this] {
    // Moves to the first byte of the next character; at the end of the text it stays there.
    size_t pos = mCaret;
    while (pos < mText.size() && IsContinuationByte(mText[++pos]))
      ;
    return std::min(pos, mText.size());
  };
  switch (key)
  {
    case EPromptKey::kText:
      mText.insert(mCaret, text);
      // The caret lands after the inserted bytes.
      mCaret += text.size();
      return true;
    case EPromptKey::kLeft:
      mCaret = previous();
      return true;
    case EPromptKey::kRight:
      mCaret = next();
      return true;
    case EPromptKey::kHome:
      mCaret = 0;
      return true;
    case EPromptKey::kEnd:
      mCaret = mText.size();
      return true;
    case EPromptKey::kBackspace:
    {
      // At the start of the text, previous() is 0 and nothing is erased.
      const size_t from = previous();
      mText.erase(from, mCaret - from);
      mCaret = from;
      return true;
    }
    case EPromptKey::kDelete:
      // At the end of the text, next() equals the caret and nothing is erased.
      mText.erase(mCaret, next() - mCaret);
      return true;
    // Return, Escape, Up and Down are no edits. False tells the caller that nothing changed and no
    // redraw is needed.
    default:
      return false;
  }
}

// --- What is shown ------------------------------------------------------------------------------------

bool InWindowPrompts::IsOpen(const IGraphics& g) const
{
  // Asks the context directly rather than the shown state, so this is true as soon as something is
  // pending, even before Sync has caught up.
  return g.GetPendingPopupMenu() || g.GetControlInTextEntry() || g.HasPendingMessageBox() || mPathField;
}

void InWindowPrompts::Sync(IGraphics& g)
{
  bool changed = false;
  // A menu counts as new when the pointer differs or the same menu moved. Either way the hover
  // resets.
  if (g.GetPendingPopupMenu() != mShownMenu || (mShownMenu && !(g.GetPendingPopupMenuBounds() == mShownMenuBounds)))
  {
    mShownMenu = g.GetPendingPopupMenu();
    mShownMenuBounds = g.GetPendingPopupMenuBounds();
    mHoverItem = -1;
    changed = true;
  }
  if (g.GetControlInTextEntry() != mShownEntry)
  {
    mShownEntry = g.GetControlInTextEntry();
    // A new text entry starts from the context's string, with the caret at its end.
    mEntryLine.Reset(g.GetTextEntryString());
    changed = true;
  }
  if (g.HasPendingMessageBox() != mShownMessageBox)
  {
    mShownMessageBox = g.HasPendingMessageBox();
    changed = true;
  }
  // Anything newly shown or hidden may cover any control, so all are redrawn.
  if (changed)
    g.SetAllControlsDirty();
}

void InWindowPrompts::Draw(IGraphics& g)
{
  // Later prompts are drawn on top: a message box or path field covers a menu or entry beneath it.
  if (mShownEntry)
    DrawTextEntry(g);
  if (mShownMenu)
    DrawMenu(g);
  if (mShownMessageBox)
    DrawMessageBox(g);
  if (mPathField)
    DrawPathField(g);
}

// --- Geometry -----------------------------------------------------------------------------------------

IRECT InWindowPrompts::MenuRect(const IGraphics& g) const
{
  float width = kMenuMinWidth;
  IRECT measured;
  const bool hasTitle = *mShownMenu->GetRootTitle() != '\0';
  if (hasTitle)
    width = std::max(width, g.MeasureText(kTitleText, mShownMenu->GetRootTitle(), measured) + 2.f * kTextPad);
  for (int i = 0; i < mShownMenu->NItems(); ++i)
    width = std::max(width, g.MeasureText(kMenuText, mShownMenu->GetItemText(i), measured) + kCheckRoom + 3.f * kTextPad);
  // Example: no title and 5 items give 5*22 + 2*4 = 118.
  const float height = (static_cast<float>(mShownMenu->NItems()) + (hasTitle ? 1.f : 0.f)) * kItemHeight + 2.f * kMenuPad;
  // The menu hangs from the lower left corner of the rectangle it was given.
  return FitInto(g.GetBounds(), mShownMenuBounds.L, mShownMenuBounds.B, width, height);
}

int InWindowPrompts::MenuItemAt(const IGraphics& g, float x, float y) const
{
  const IRECT menu = MenuRect(g);
  if (!menu.Contains(x, y))
    return -1;
  // Below the top padding and, when there is one, the title row.
  const float firstItemTop = menu.T + kMenuPad + (*mShownMenu->GetRootTitle() != '\0' ? kItemHeight : 0.f);
  if (y < firstItemTop)
    return -1;
  // Separators and greyed items get an index too; callers test IsChoosable. Example: menu.T=100
  // and no title, y=140 gives (140-104)/22 = 1.
  const int idx = static_cast<int>((y - firstItemTop) / kItemHeight);
  // The bottom padding gives an index one past the last item, which is rejected.
  return idx < mShownMenu->NItems() ? idx : -1;
}

IRECT InWindowPrompts::MessageBoxRect(const IGraphics& g) const
{
  // The caption, the message's lines and the buttons.
  const size_t nLines = MessageLines(g, g.GetMessageBoxText(), kMessageBoxWidth - 2.f * kPanelPad).size();
  // Example: 2 lines give 126 + 48 = 174, capped at the window's height.
  const float height = 126.f + static_cast<float>(nLines) * kMessageLineHeight;
  return g.GetBounds().GetCentredInside(kMessageBoxWidth, std::min(height, g.GetBounds().H()));
}

IRECT InWindowPrompts::MessageButtonRect(const IGraphics& g, int idx) const
{
  // Buttons line up from the right edge, the first one rightmost.
  const IRECT box = MessageBoxRect(g);
  // Example: button 0 ends 12 inside the box's right edge; button 1 ends 88 further left.
  const float right = box.R - 12.f - static_cast<float>(idx) * (kButtonWidth + 8.f);
  return {right - kButtonWidth, box.B - 12.f - kButtonHeight, right, box.B - 12.f};
}

IRECT InWindowPrompts::PathFieldRect(const IGraphics& g) const
{
  // At most 560 wide, leaving 8 per side in a narrower window; always 110 tall.
  return g.GetBounds().GetCentredInside(std::min(560.f, g.GetBounds().W() - 16.f), 110.f);
}

// --- Drawing ------------------------------------------------------------------------------------------

void InWindowPrompts::DrawMenu(IGraphics& g)
{
  const IRECT menu = MenuRect(g);
  g.FillRect(kPanelColor, menu);
  g.DrawRect(kFrameColor, menu);
  // The first row starts below the top padding.
  IRECT row = menu.GetPadded(0.f, kMenuPad, 0.f, 0.f).GetFromTop(kItemHeight);
  if (*mShownMenu->GetRootTitle() != '\0')
  {
    g.DrawText(kTitleText.WithFGColor(kGreyedColor), mShownMenu->GetRootTitle(), row.GetPadded(kTextPad, 0.f, -kTextPad, 0.f));
    row = row.GetVShifted(kItemHeight);
  }
  for (int i = 0; i < mShownMenu->NItems(); ++i, row = row.GetVShifted(kItemHeight))
  {
    const IPopupMenu::Item& item = *mShownMenu->GetItem(i);
    if (item.GetIsSeparator())
    {
      g.DrawLine(kFrameColor, row.L + kTextPad, row.MH(), row.R - kTextPad, row.MH());
      continue;
    }
    // Only choosable items highlight, the same rule the arrow keys follow.
    const bool hover = i == mHoverItem && IsChoosable(item);
    if (hover)
      g.FillRect(g.GetPromptHighlightColor(), row.GetPadded(1.f, 0.f, -1.f, 0.f));
    const IColor color = !item.GetEnabled() ? kGreyedColor : hover ? kHighlightTextColor : kTextColor;
    if (item.GetChecked())
    {
      // A tick drawn as two strokes, so that it needs no glyph of the font.
      const float x = row.L + kTextPad + 3.f;
      const float y = row.MH();
      g.DrawLine(color, x, y, x + 4.f, y + 4.f, nullptr, 2.f);
      g.DrawLine(color, x + 4.f, y + 4.f, x + 12.f, y - 5.f, nullptr, 2.f);
    }
    g.DrawText(kMenuText.WithFGColor(color), item.GetText(), row.GetPadded(kCheckRoom + kTextPad, 0.f, -kTextPad, 0.f));
  }
}

void InWindowPrompts::DrawLine(IGraphics& g, const EditLine& line, const IText& text, const IRECT& bounds)
{
  g.FillRect(text.mTextEntryBGColor, bounds);
  const IRECT inner = bounds.GetPadded(kTextPad, 0.f, -kTextPad, 0.f);
  // Forced to near alignment, so the text starts at inner.L where the caret measurement starts
  // too.
  const IText style = text.WithFGColor(text.mTextEntryFGColor);
  IText nearText = style;
  nearText.mAlign = EAlign::Near;
  nearText.mVAlign = EVAlign::Middle;
  g.DrawText(nearText, line.mText.c_str(), inner);
  IRECT measured;
  // The caret always sits on a character boundary, so this prefix is whole UTF-8 and its width is
  // the caret's x.
  const float caretX = inner.L + g.MeasureText(nearText, line.mText.substr(0, line.mCaret).c_str(), measured);
  // The caret is as tall as the font, but no taller than the field.
  const float half = std::min(style.mSize, bounds.H()) * 0.5f;
  g.DrawLine(text.mTextEntryFGColor, caretX, bounds.MH() - half, caretX, bounds.MH() + half);
}

void InWindowPrompts::DrawTextEntry(IGraphics& g)
{
  const IRECT bounds = g.GetTextEntryBounds();
  DrawLine(g, mEntryLine, g.GetTextEntryText(), bounds);
  g.DrawRect(kFrameColor, bounds);
}

void InWindowPrompts::DrawMessageBox(IGraphics& g)
{
  const IRECT inner = DrawModalPanel(g, MessageBoxRect(g));
  g.DrawText(kTitleText, g.GetMessageBoxCaption().c_str(), inner.GetFromTop(24.f));
  // Message rows start 30 below the panel's inner top, under the caption.
  IRECT row = inner.GetReducedFromTop(30.f).GetFromTop(kMessageLineHeight);
  for (const std::string& line : MessageLines(g, g.GetMessageBoxText(), inner.W()))
  {
    g.DrawText(kMenuText, line.c_str(), row);
    row = row.GetVShifted(kMessageLineHeight);
  }
  const std::vector<MessageButton> buttons = ButtonsOf(g.GetMessageBoxType());
  for (size_t i = 0; i < buttons.size(); ++i)
  {
    const IRECT button = MessageButtonRect(g, static_cast<int>(i));
    // The first button is highlighted, since Return picks it.
    g.FillRect(i == 0 ? g.GetPromptHighlightColor() : COLOR_DARK_GRAY, button);
    IText label = kMenuText.WithFGColor(i == 0 ? kHighlightTextColor : kTextColor);
    label.mAlign = EAlign::Center;
    g.DrawText(label, buttons[i].mLabel, button);
  }
}

void InWindowPrompts::DrawPathField(IGraphics& g)
{
  const IRECT inner = DrawModalPanel(g, PathFieldRect(g));
  g.DrawText(kTitleText, mPathField->mTitle.c_str(), inner.GetFromTop(22.f));
  DrawLine(g, mPathField->mLine, kFieldText, inner.GetReducedFromTop(30.f).GetFromTop(26.f));
  g.DrawText(kMenuText.WithFGColor(kGreyedColor), "Return: OK    Escape: Cancel", inner.GetFromBottom(20.f));
}

// --- Events -------------------------------------------------------------------------------------------

void InWindowPrompts::OnMouseDown(IGraphics& g, float x, float y)
{
  // The path field takes keys only; clicks do nothing while it is open.
  if (mPathField)
    return;
  if (mShownMessageBox)
  {
    const std::vector<MessageButton> buttons = ButtonsOf(g.GetMessageBoxType());
    for (size_t i = 0; i < buttons.size(); ++i)
    {
      // A click outside every button leaves the box open.
      if (MessageButtonRect(g, static_cast<int>(i)).Contains(x, y))
        AnswerMessageBox(g, buttons[i].mResult);
    }
    return;
  }
  if (mShownMenu)
  {
    // A click outside closes the menu with no choice. Inside, only a row counts; padding and the
    // title do nothing.
    if (!MenuRect(g).Contains(x, y))
    {
      HideMenu(g);
      g.DismissPopupMenu();
    }
    else if (const int idx = MenuItemAt(g, x, y); idx >= 0)
      ChooseMenuItem(g, idx);
    // Picks up whatever the context now has pending, such as a prompt the choice opened.
    Sync(g);
    return;
  }
  // A click outside the entry commits what was typed; a click inside does nothing here.
  if (mShownEntry && !g.GetTextEntryBounds().Contains(x, y))
    CompleteTextEntry(g, true);
}

void InWindowPrompts::OnMouseMove(IGraphics& g, float x, float y)
{
  if (!mShownMenu || mShownMessageBox || mPathField)
    return;
  const int idx = MenuItemAt(g, x, y);
  // Redrawn only when the hovered row changes.
  if (idx != mHoverItem)
  {
    mHoverItem = idx;
    g.SetAllControlsDirty();
  }
}

void InWindowPrompts::OnKey(IGraphics& g, EPromptKey key, const std::string& text)
{
  if (mPathField)
  {
    if (key == EPromptKey::kReturn || key == EPromptKey::kEscape)
      AnswerPathField(g, key == EPromptKey::kReturn);
    else if (mPathField->mLine.Edit(key, text))
      g.SetAllControlsDirty();
    return;
  }
  if (mShownMessageBox)
  {
    const std::vector<MessageButton> buttons = ButtonsOf(g.GetMessageBoxType());
    // Return picks the first button. Escape picks the last: Cancel where there is one, No for
    // Yes/No, OK for a single button.
    if (key == EPromptKey::kReturn)
      AnswerMessageBox(g, buttons.front().mResult);
    else if (key == EPromptKey::kEscape)
      AnswerMessageBox(g, buttons.back().mResult);
    return;
  }
  if (mShownMenu)
  {
    OnMenuKey(g, key);
    return;
  }
  if (mShownEntry)
  {
    if (key == EPromptKey::kReturn || key == EPromptKey::kEscape)
      CompleteTextEntry(g, key == EPromptKey::kReturn);
    else if (mEntryLine.Edit(key, text))
      g.SetAllControlsDirty();
  }
}

void InWindowPrompts::OnMenuKey(IGraphics& g, EPromptKey key)
{
  switch (key)
  {
    case EPromptKey::kEscape:
      HideMenu(g);
      g.DismissPopupMenu();
      break;
    case EPromptKey::kReturn:
      // Return with no hovered item does nothing.
      if (mHoverItem >= 0)
        ChooseMenuItem(g, mHoverItem);
      break;
    case EPromptKey::kUp:
    case EPromptKey::kDown:
    {
      // Steps over what cannot be chosen; stays put at either end.
      const int step = key == EPromptKey::kDown ? 1 : -1;
      // Example: with nothing hovered (-1), Down starts at item 0; if 0 is a separator and 1 is
      // enabled, it lands on 1.
      for (int idx = mHoverItem + step; idx >= 0 && idx < mShownMenu->NItems(); idx += step)
      {
        if (IsChoosable(*mShownMenu->GetItem(idx)))
        {
          mHoverItem = idx;
          g.SetAllControlsDirty();
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  Sync(g);
}

void InWindowPrompts::ChooseMenuItem(IGraphics& g, int idx)
{
  // A greyed item, a title or a separator leaves the menu open. The answer may open the next prompt,
  // which Sync then takes over.
  const IPopupMenu* shown = mShownMenu;
  // Hidden first, so that a menu the choice opens is seen as new by Sync. When the context refuses
  // the item, the pointer is restored: Sync sees the same menu and keeps the hover.
  HideMenu(g);
  if (!g.ChoosePopupMenuItem(idx))
    mShownMenu = shown;
}

void InWindowPrompts::HideMenu(IGraphics& g)
{
  // The menu hangs below its control, over what no dirty control covers: all of it is drawn again.
  mShownMenu = nullptr;
  g.SetAllControlsDirty();
}

void InWindowPrompts::CompleteTextEntry(IGraphics& g, bool confirm)
{
  const std::string text = mEntryLine.mText;
  // Cleared before the context call, so Sync below treats any entry the context then starts as new
  // and resets the line for it.
  mShownEntry = nullptr;
  if (confirm)
    g.CompleteTextEntry(text.c_str());
  else
    g.DismissTextEntry();
  Sync(g);
  g.SetAllControlsDirty();
}

void InWindowPrompts::AnswerMessageBox(IGraphics& g, EMsgBoxResult result)
{
  // Cleared first, so that a message box the answer opens is shown by Sync.
  mShownMessageBox = false;
  g.CompleteMessageBox(result);
  Sync(g);
  g.SetAllControlsDirty();
}

void InWindowPrompts::OpenPathField(IGraphics& g, const std::string& title, const std::string& path)
{
  // Replaces any earlier field, along with its uncollected answer.
  mPathField = PathField{title, {}, std::nullopt};
  mPathField->mLine.Reset(path);
  g.SetAllControlsDirty();
}

void InWindowPrompts::AnswerPathField(IGraphics& g, bool confirm)
{
  const std::string& text = mPathField->mLine.mText;
  // Return on an empty line counts as Cancel. The field stays open and drawn until
  // TakePathFieldAnswer collects this.
  mPathField->mAnswer = confirm && !text.empty() ? std::optional<std::string>(text) : std::nullopt;
  g.SetAllControlsDirty();
}

std::optional<std::optional<std::string>> InWindowPrompts::TakePathFieldAnswer()
{
  // An empty outer optional means no answer yet; an empty inner one means cancelled.
  if (!mPathField || !mPathField->mAnswer)
    return std::nullopt;
  const std::optional<std::string> answer = *mPathField->mAnswer;
  // Collecting the answer closes the field.
  mPathField.reset();
  return answer;
}

} // namespace iplug::igraphics
