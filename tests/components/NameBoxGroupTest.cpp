/*
 * Drives two text boxes through the fixture's fake graphics and delegate: an edit box that opens a
 * text field on a double click and sends what is typed as a message, and a group selector whose
 * left press lists nine groups and whose rename field sends all nine names at once. Helpers in the
 * fixture class attach each control at fixed bounds, select a group the way a host update would,
 * read back the last text a control drew, and open the rename field by either route. Each test
 * then checks the menu or text field the graphics holds pending, the messages and values the
 * delegate recorded, and the draw operations the control emitted.
 */
#include "ComponentTestFixture.h"

#include <string>

#include "components/ZVEditBoxControl.h"
#include "components/ZVGroupControl.h"

namespace component_test
{
namespace
{

// Both boxes are 150 by 40 and sit side by side at the same height without overlapping, so a press
// at the centre of one never lands on the other.
const IRECT kNameBox(458, 259, 608, 299);
const IRECT kSelector(622, 259, 772, 299);
// Size 20 in the font named "Text"; the ellipsis test loads a font under that name before it
// measures anything with it.
const IText kBoxText(20.f, IColor(255, 240, 240, 240), "Text");

std::vector<uint8_t> Bytes(const std::string& s)
{
  // Copies bytes up to the string's size, so a std::string built with an explicit length keeps the
  // NUL it counts: std::string("12", 3) gives three bytes, the last one 0.
  return {s.begin(), s.end()};
}

/** Nine names, each followed by a NUL. */
std::vector<uint8_t> Block(const std::vector<std::string>& names)
{
  std::vector<uint8_t> block;
  for (const std::string& name : names)
  {
    // An empty name still adds its NUL, so the block holds at least one byte per name; Drums in
    // slot 1, Bass in slot 2 and seven empty names make 6 + 5 + 7 = 18 bytes.
    block.insert(block.end(), name.begin(), name.end());
    block.push_back(0);
  }
  return block;
}

class NameBoxGroupTest : public ComponentTest
{
protected:
  // Unbound by default, so its message carries kNoParameter as the control tag; passing a
  // parameter index binds the shown text to that parameter.
  ZVEditBoxControl* AttachNameBox(int paramIdx = kNoParameter)
  {
    return Attach(new ZVEditBoxControl(kNameBox, paramIdx, kBoxText, IVStyle().WithShowLabel(false)));
  }
  ZVGroupControl* AttachSelector() { return Attach(new ZVGroupControl(kSelector, kParamGroup, kBoxText, IVStyle().WithShowLabel(false))); }

  // The parameter is set first so that GetNormalized reads the new value, which is then pushed
  // into the bound control as a host update would, without any mouse gesture.
  void SelectGroup(double group)
  {
    mDelegate.GetParam(kParamGroup)->Set(group);
    mGraphics.SetParamValueFromDelegate(kParamGroup, mDelegate.GetParam(kParamGroup)->GetNormalized());
  }

  std::string DrawnText(const IControl* pControl)
  {
    // Takes the last text draw, so if a control drew more than one string the most recent wins; a
    // control that drew no text gives an empty string rather than a failure.
    const DrawOps texts = OfType(DrawnBy(pControl), EDrawOp::DrawText);
    return texts.empty() ? std::string() : texts.back().mText;
  }

  void RightClick(const IRECT& r)
  {
    // Press and release both carry the right button, at the rectangle's centre, which is how these
    // tests open a control's context menu.
    mGraphics.OnMouseDown(r.MW(), r.MH(), IMouseMod(false, true));
    mGraphics.OnMouseUp(r.MW(), r.MH(), IMouseMod(false, true));
  }

  /** The group selector's rename field, opened with a double click or through its "Edit" item. */
  void OpenRenameField(bool viaDoubleClick)
  {
    if (viaDoubleClick)
    {
      mGraphics.OnMouseDblClick(kSelector.MW(), kSelector.MH(), IMouseMod(true));
      return;
    }
    // Item 0 of the right-click menu is Edit; choosing it fails when Edit is greyed, and
    // ASSERT_TRUE stops the helper there.
    RightClick(kSelector);
    ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(0));
  }
};

TEST_F(NameBoxGroupTest, NameBoxAnswersOnlyADoubleClickAndSendsTheTypedTextWithItsNul)
{
  auto* box = AttachNameBox();
  box->SetText("Lead vocal");
  // None of these presses and upward drags, with the right button, both buttons or a modifier
  // held, may open a menu or a text field or send anything; only the double click below opens the
  // field.
  for (const IMouseMod mod : {IMouseMod(true), IMouseMod(false, true), IMouseMod(true, true), IMouseMod(true, false, false, false, true)})
  {
    mGraphics.OnMouseDown(kNameBox.MW(), kNameBox.MH(), mod);
    mGraphics.OnMouseDrag(kNameBox.MW(), kNameBox.MH() - 30.f, mod);
    mGraphics.OnMouseUp(kNameBox.MW(), kNameBox.MH() - 30.f, mod);
  }
  EXPECT_EQ(mGraphics.GetPendingPopupMenu(), nullptr);
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);
  EXPECT_TRUE(mDelegate.mMessages.empty());
  EXPECT_TRUE(mDelegate.mSent.empty());

  struct Case
  {
    const char* typed;
    std::vector<uint8_t> bytes;
  };
  // Each expected length counts the text's bytes plus one: 7 + 1 for Snare 2, 5 + 1 for the third
  // name, and the empty entry still sends its lone NUL.
  const Case cases[] = {
    {"Snare 2", Bytes(std::string("Snare 2", 8))},
    {"", {0}},
    {"Gr\xC3\xBC" "n", Bytes(std::string("Gr\xC3\xBC" "n", 6))},
  };
  for (const Case& c : cases)
  {
    mDelegate.mMessages.clear();
    // The field opens holding the box's current text, so from the second round on it starts with
    // the previous case's answer.
    const std::string before = box->GetStr();
    mGraphics.OnMouseDblClick(kNameBox.MW(), kNameBox.MH(), IMouseMod(true));
    EXPECT_EQ(mGraphics.GetControlInTextEntry(), box);
    EXPECT_EQ(mGraphics.GetTextEntryString(), before);
    EXPECT_EQ(mGraphics.GetTextEntryBounds(), kNameBox);
    mGraphics.CompleteTextEntry(c.typed);
    EXPECT_STREQ(box->GetTextValue(), c.typed);
    ASSERT_EQ(mDelegate.mMessages.size(), 1u);
    EXPECT_EQ(mDelegate.mMessages[0].msgTag, 99);
    EXPECT_EQ(mDelegate.mMessages[0].ctrlTag, kNoParameter);
    EXPECT_EQ(mDelegate.mMessages[0].data, c.bytes) << "the text and its NUL, no byte more";
  }
}

TEST_F(NameBoxGroupTest, ANameWiderThanItsBoxShowsItsBeginningCutWithAnEllipsis)
{
  ASSERT_TRUE(mGraphics.LoadFont("Text", "TitilliumWeb-Regular.ttf"));
  auto* box = AttachNameBox();
  auto* selector = AttachSelector();
  // Group 2 is selected so that SetGroupName(2, ...) below changes the name the selector shows.
  SelectGroup(2.);
  const std::string ellipsis = "\xE2\x80\xA6";
  const auto width = [this](const std::string& s) {
    IRECT bounds;
    return mGraphics.MeasureText(kBoxText, s.c_str(), bounds);
  };
  std::string twoByteLetters;
  // Six copies of four two-byte letters give 48 bytes, so a byte-wise cut could split a letter;
  // the case expects this text to be too wide for the box.
  for (int i = 0; i < 6; ++i)
    twoByteLetters += "\xC3\x84\xC3\xB6\xC3\xBC\xC3\x9F"; // "Äöüß"
  struct Case
  {
    const char* what;
    ZVEditBoxControl* control;
    std::string name;
    bool cut;
  };
  const Case cases[] = {
    {"a name that fits", box, "Lead vocal", false},
    {"a long name", box, "A long track name for the lead vocal", true},
    {"letters of two bytes", box, twoByteLetters, true},
    {"a group name that fits", selector, "Drums", false},
    {"a long group name", selector, "Background vocals and the choir", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    if (c.control == selector)
      selector->SetGroupName(2, c.name.c_str());
    else
      box->SetText(c.name.c_str());
    // The selector shows its name followed by a blank.
    const std::string full = c.control == selector ? c.name + " " : c.name;
    const float boxWidth = c.control->GetRECT().W();
    const std::string shown = DrawnText(c.control);
    if (!c.cut)
    {
      ASSERT_LE(width(full), boxWidth);
      EXPECT_EQ(shown, full);
      continue;
    }
    ASSERT_GT(width(full), boxWidth);
    ASSERT_TRUE(shown.ends_with(ellipsis)) << shown;
    // What precedes the ellipsis must be a prefix of the full text: the beginning is kept and the
    // end dropped.
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_TRUE(full.starts_with(kept)) << "the beginning shows: " << shown;
    EXPECT_LE(width(shown), boxWidth) << shown;
    // Cut between letters, and no shorter than it must be: one letter more would not fit.
    size_t next = kept.size();
    ASSERT_LT(next, full.size());
    // A byte whose top two bits are 10 continues a UTF-8 letter; the first dropped byte must not
    // be one, or the kept part ended in the middle of a letter.
    EXPECT_NE(static_cast<unsigned char>(full[next]) & 0xC0, 0x80) << "a letter cut in half: " << shown;
    // Steps over one whole letter, its lead byte and every continuation byte after it: 2 bytes for
    // the two-byte letters, 1 for ASCII. That longer prefix plus the ellipsis must overflow the
    // box, which proves the cut kept as much as fits.
    do
      ++next;
    while (next < full.size() && (static_cast<unsigned char>(full[next]) & 0xC0) == 0x80);
    EXPECT_GT(width(full.substr(0, next) + ellipsis), boxWidth) << shown;
  }
}

TEST_F(NameBoxGroupTest, BoundNameBoxStillTakesFreeText)
{
  // Bound to the age parameter, the box shows that parameter's display text until something is
  // typed.
  auto* box = AttachNameBox(kParamAge);
  EXPECT_EQ(DrawnText(box), "0 Years old");
  mGraphics.OnMouseDblClick(kNameBox.MW(), kNameBox.MH(), IMouseMod(true));
  mGraphics.CompleteTextEntry("12");
  EXPECT_EQ(mDelegate.GetParam(kParamAge)->Value(), 0.) << "value index -1: the answer is text, not a value";
  ASSERT_EQ(mDelegate.mMessages.size(), 1u);
  // The control tag now carries the bound parameter index, and the payload is still the typed text
  // with its NUL.
  EXPECT_EQ(mDelegate.mMessages[0].ctrlTag, kParamAge);
  EXPECT_EQ(mDelegate.mMessages[0].data, Bytes(std::string("12", 3)));
}

TEST_F(NameBoxGroupTest, GroupMenuListsTheNineNamesWithTheSelectedOneTicked)
{
  auto* selector = AttachSelector();
  selector->SetGroupName(3, "Drums");
  SelectGroup(2.);
  EXPECT_EQ(DrawnText(selector), "group 2 ") << "the shown text ends in one blank";

  // A left press opens the group list in the same menu object as the share menu, told apart by
  // mShareMenuOpen staying false, and anchored to the selector's own bounds.
  mGraphics.OnMouseDown(kSelector.MW(), kSelector.MH(), IMouseMod(true));
  IPopupMenu* menu = mGraphics.GetPendingPopupMenu();
  ASSERT_EQ(menu, &selector->mShareMenu);
  EXPECT_FALSE(selector->mShareMenuOpen);
  EXPECT_EQ(mGraphics.GetPendingPopupMenuBounds(), kSelector);
  ASSERT_EQ(menu->NItems(), 9);
  // Group 0 reads No group, groups without a stored name read group N, and only group 3 was
  // renamed.
  const char* expected[] = {"No group", "group 1", "group 2", "Drums", "group 4", "group 5", "group 6", "group 7", "group 8"};
  for (int i = 0; i < 9; ++i)
  {
    EXPECT_STREQ(menu->GetItemText(i), expected[i]);
    // Only the current value's item, group 2, is ticked.
    EXPECT_EQ(menu->IsItemChecked(i), i == 2) << i;
  }

  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(3));
  EXPECT_EQ(mDelegate.GetParam(kParamGroup)->Value(), 3.);
  EXPECT_STREQ(selector->GetStr(), "Drums") << "the chosen group's name shows at once";
  EXPECT_EQ(DrawnText(selector), "Drums ");
  // Picking a group changes only the parameter value and sends no message.
  EXPECT_TRUE(mDelegate.mMessages.empty());
}

TEST_F(NameBoxGroupTest, EditIsGreyedOnNoGroupAndOpensTheRenameFieldOtherwise)
{
  auto* selector = AttachSelector();
  struct Case
  {
    double group;
    bool enabled;
    const char* field;
  };
  // Group 0 greys Edit, and its empty field text is never read because that branch leaves early;
  // group 1 enables Edit and fills the field with its default display name.
  for (const Case& c : {Case{0., false, ""}, Case{1., true, "group 1"}})
  {
    SelectGroup(c.group);
    RightClick(kSelector);
    IPopupMenu* menu = mGraphics.GetPendingPopupMenu();
    ASSERT_EQ(menu, &selector->mShareMenu);
    EXPECT_TRUE(selector->mShareMenuOpen);
    // While pending, this single-item Edit menu is held in mShareMenu with mShareMenuOpen set, and
    // carries no value index.
    EXPECT_EQ(mGraphics.GetPendingPopupMenuValIdx(), kNoValIdx);
    ASSERT_EQ(menu->NItems(), 1);
    EXPECT_STREQ(menu->GetItemText(0), "Edit");
    EXPECT_EQ(menu->GetItem(0)->GetEnabled(), c.enabled) << c.group;
    // Choosing a greyed item returns false, which leaves the menu to be dismissed by hand.
    EXPECT_EQ(mGraphics.ChoosePopupMenuItem(0), c.enabled);
    if (!c.enabled)
    {
      mDelegate.mSent.clear();
      mGraphics.DismissPopupMenu();
      EXPECT_FALSE(selector->mShareMenuOpen);
      EXPECT_EQ(mDelegate.mSent.size(), 1u) << "a dismissed menu sends the value again";
      EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);
      continue;
    }
    // Choosing Edit clears the menu flag and hands the selector a text field preset with the
    // group's name.
    EXPECT_FALSE(selector->mShareMenuOpen);
    EXPECT_EQ(mGraphics.GetControlInTextEntry(), selector);
    EXPECT_EQ(mGraphics.GetTextEntryString(), c.field);
  }
  // Neither opening Edit nor greying it sends a message.
  EXPECT_TRUE(mDelegate.mMessages.empty());
}

TEST_F(NameBoxGroupTest, RenameSendsTheNineNamesAsOneFlatBlockOfItsExactSize)
{
  auto* selector = AttachSelector();
  selector->SetGroupName(1, "Drums");
  SelectGroup(2.);
  // Mirrors the stored names: nine entries, empty wherever a group has no name of its own, so
  // Block(names) is exactly the payload expected.
  std::vector<std::string> names(9);
  names[1] = "Drums";

  struct Case
  {
    bool viaDoubleClick;
    const char* typed;
    const char* shownAfterDraw;
  };
  // The empty name is accepted and stored as empty, after which the selector falls back to its
  // display text, group 2.
  const Case cases[] = {
    {false, "Bass", "Bass "},
    {true, "Keys \xE2\x99\xAB", "Keys \xE2\x99\xAB "},
    {false, "", "group 2 "}, // accepted; the display text shows again
  };
  for (const Case& c : cases)
  {
    mDelegate.mMessages.clear();
    OpenRenameField(c.viaDoubleClick);
    ASSERT_EQ(mGraphics.GetControlInTextEntry(), selector);
    mGraphics.CompleteTextEntry(c.typed);
    // Each rename replaces slot 2, so the next expected block carries the latest answer while slot
    // 1 keeps Drums.
    names[2] = c.typed;

    ASSERT_EQ(mDelegate.mMessages.size(), 1u) << c.typed;
    // Renames go out under message tag 0, unlike the name box's 99, with the group parameter as
    // control tag.
    EXPECT_EQ(mDelegate.mMessages[0].msgTag, 0);
    EXPECT_EQ(mDelegate.mMessages[0].ctrlTag, kParamGroup);
    EXPECT_EQ(mDelegate.mMessages[0].data, Block(names)) << c.typed;
    EXPECT_STREQ(selector->GetStr(), c.typed);
    EXPECT_EQ(DrawnText(selector), c.shownAfterDraw);
  }
  // Renaming never changes which group is selected.
  EXPECT_EQ(mDelegate.GetParam(kParamGroup)->Value(), 2.);
}

TEST_F(NameBoxGroupTest, TheRenameFieldHoldsTheStoredNameAndConfirmedUnchangedRenamesNothing)
{
  auto* selector = AttachSelector();
  selector->SetGroupName(1, "Drums");
  struct Case
  {
    double group;
    bool viaDoubleClick;
    const char* name;
  };
  // Group 1 has a stored name; group 2 has none, so its field holds the display text instead.
  const Case cases[] = {
    {1., true, "Drums"},
    {1., false, "Drums"},
    {2., true, "group 2"}, // no name of its own: the display text
    {2., false, "group 2"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + (c.viaDoubleClick ? ", double click" : ", Edit"));
    SelectGroup(c.group);
    const std::string shown = std::string(c.name) + " ";
    ASSERT_EQ(DrawnText(selector), shown);
    OpenRenameField(c.viaDoubleClick);
    ASSERT_EQ(mGraphics.GetControlInTextEntry(), selector);
    EXPECT_EQ(mGraphics.GetTextEntryString(), c.name) << "the name without the blank that the box shows after it";
    // Confirming exactly what the field held sends no message and leaves both the name and the
    // display as they were.
    mGraphics.CompleteTextEntry(c.name);
    EXPECT_TRUE(mDelegate.mMessages.empty()) << "nothing to publish";
    EXPECT_EQ(selector->GetGroupName(static_cast<int>(c.group)), c.name);
    EXPECT_EQ(DrawnText(selector), shown);
  }
}

TEST_F(NameBoxGroupTest, NeitherBoxDrawsAFrameOrALight)
{
  auto* box = AttachNameBox();
  auto* selector = AttachSelector();
  // Set so that the selector would have a reason to light up if it drew a light at all.
  selector->mSharedWithAll = true;
  for (const IControl* control : {static_cast<IControl*>(box), static_cast<IControl*>(selector)})
  {
    const DrawOps ops = DrawnBy(control);
    EXPECT_TRUE(OfType(ops, EDrawOp::FillCircle).empty());
    EXPECT_TRUE(OfType(ops, EDrawOp::DrawRoundRect).empty());
    const DrawOps boxes = OfType(ops, EDrawOp::FillRoundRect);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].mColor, IColor(255, 60, 60, 60));
    // Four equal corner radii of 5.
    EXPECT_EQ(boxes[0].mArgs, (std::vector<float>{5.f, 5.f, 5.f, 5.f}));
  }
  box->SetDisabled(true);
  // Disabling keeps the colour and drops its alpha from 255 to 63.
  EXPECT_EQ(OfType(DrawnBy(box), EDrawOp::FillRoundRect)[0].mColor, IColor(63, 60, 60, 60));
  EXPECT_TRUE(mGraphics.MouseOverEnabled()) << "drawing the box switches mouse-over tracking on";
}

} // namespace
} // namespace component_test
