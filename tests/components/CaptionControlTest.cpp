/*
 * Drives ZCaptionControl through the fixture's graphics and delegate. Each test attaches a field
 * at kField, sets parameters through the delegate and mirrors them into the graphics, then sends
 * mouse events. It then checks parameter values, values sent to the host, the pending popup menu,
 * text entry, the cursor and the recorded draw operations. Tests that attach more than one field
 * at the same rectangle hide each one before attaching the next.
 */
#include "ComponentTestFixture.h"

#include <string>

#include "components/ZCaptionControl.h"

namespace component_test
{
namespace
{

// Every event lands at this rectangle's centre, and its 40 px height is the drag unit: one height
// of movement is a quarter of the parameter range.
const IRECT kField(300, 256, 400, 296); // 40 high
// The hover check finds the hover fill by matching FillRoundRect ops against this exact colour, so
// it has to stay equal to the kHL colour that FieldStyle sets.
const IColor kHover(32, 255, 205, 67);

/** The window's value-field look: amber outline, faint amber hover fill, no label. */
IVStyle FieldStyle()
{
  IVStyle style;
  // The checks expect the value string to be the only text the field draws, which depends on the
  // label being off.
  style.showLabel = false;
  style.drawShadows = false;
  style.roundness = 0.2f;
  style.colorSpec.SetColor(kFG, IColor(0, 255, 205, 67));
  style.colorSpec.SetColor(kFR, IColor(255, 230, 180, 42));
  style.colorSpec.SetColor(kHL, kHover);
  style.valueText = IText(20.f, IColor(255, 255, 205, 67), "Text");
  return style;
}

class CaptionControlTest : public ComponentTest
{
protected:
  // Mouse-over has to be enabled for OnMouseOver to reach the field and change the cursor in the
  // hover check.
  CaptionControlTest() { mGraphics.EnableMouseOver(true); }

  // Binds a field to paramIdx, or to nothing with kNoParameter, using the window's field style and
  // an empty label.
  ZCaptionControl* AttachField(int paramIdx) { return Attach(new ZCaptionControl(kField, paramIdx, IText(20.f), FieldStyle(), "")); }

  void SetParam(int paramIdx, double value)
  {
    // The value is given in real units, e.g. Age 12 of 0..30, and the graphics then receive it
    // normalized as 0.4, the way a host change would arrive.
    mDelegate.GetParam(paramIdx)->Set(value);
    mGraphics.SetParamValueFromDelegate(paramIdx, mDelegate.GetParam(paramIdx)->GetNormalized());
  }

  /** The strings the control drew. */
  std::vector<std::string> Texts(const IControl* pControl)
  {
    std::vector<std::string> texts;
    // Only one full redraw is taken, so the strings come out in draw order and repeat nothing.
    for (const auto& op : OfType(DrawnBy(pControl), EDrawOp::DrawText))
      texts.push_back(op.mText);
    return texts;
  }
};

TEST_F(CaptionControlTest, EnumeratedValueMenuListsTheDisplayTextsInValueOrderWithTheCurrentOneTicked)
{
  auto* field = AttachField(kParamModel);
  // Recorded for the caller, read by no behaviour: the menu keeps value order.
  EXPECT_EQ(field->GetEnumDisplayPosition(2), 2);
  field->SetEnumDisplayOrder(2, 0);
  EXPECT_EQ(field->GetEnumDisplayPosition(2), 0);
  // Value 0 still reports position 0 after value 2 has been moved there, so setting one entry
  // shifts no other.
  EXPECT_EQ(field->GetEnumDisplayPosition(0), 0);
  SetParam(kParamModel, 1.);
  // A plain left click queues the share menu as a pending popup; mShareMenuOpen stays false on
  // this path, unlike the right click below.
  mGraphics.OnMouseDown(kField.MW(), kField.MH(), IMouseMod(true));

  IPopupMenu* menu = mGraphics.GetPendingPopupMenu();
  ASSERT_EQ(menu, &field->mShareMenu);
  EXPECT_FALSE(field->mShareMenuOpen);
  EXPECT_EQ(mGraphics.GetPendingPopupMenuBounds(), kField);
  // The pending item index is 0 although value 1 is current: the current value is shown only by
  // the tick.
  EXPECT_EQ(mGraphics.GetPendingPopupMenuValIdx(), 0);
  ASSERT_EQ(menu->NItems(), 3);
  const char* expected[] = {"OpAmp", "Transistor", "Tube"};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(menu->GetItemText(i), expected[i]);
    EXPECT_EQ(menu->IsItemChecked(i), i == 1) << expected[i];
  }

  // Item 2 sets Model to its real value 2, which is sent normalized as 1 because the range is
  // 0..2; the field then draws "Tube " with its trailing blank.
  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(2));
  EXPECT_EQ(mDelegate.GetParam(kParamModel)->Value(), 2.);
  ASSERT_FALSE(mDelegate.mSent.empty());
  EXPECT_EQ(mDelegate.mSent.back().value, 1.);
  EXPECT_TRUE(mDelegate.mMessages.empty());
  EXPECT_EQ(Texts(field), std::vector<std::string>{"Tube "}) << "an enumerated value ends in one blank";

  mDelegate.mSent.clear();
  // PromptUserInput(0) reopens the menu, and dismissing it without a choice sends the current
  // normalized value 1 once more.
  field->PromptUserInput(0);
  mGraphics.DismissPopupMenu();
  ASSERT_EQ(mDelegate.mSent.size(), 1u) << "a menu closed without a choice sends the value again";
  EXPECT_EQ(mDelegate.mSent[0].value, 1.);

  // Kept for the caller too: the share menu still opens on a right click.
  EXPECT_TRUE(field->IsContextMenuEnabled());
  field->EnableContextMenu(false);
  EXPECT_FALSE(field->IsContextMenuEnabled());
  // IMouseMod(false, true) is a right click; it opens the same menu even with the context menu
  // disabled, and this time it sets mShareMenuOpen.
  mGraphics.OnMouseDown(kField.MW(), kField.MH(), IMouseMod(false, true));
  EXPECT_EQ(mGraphics.GetPendingPopupMenu(), &field->mShareMenu);
  EXPECT_TRUE(field->mShareMenuOpen);
}

TEST_F(CaptionControlTest, AltClickRestoresTheDefaultInsteadOfOpeningTheMenu)
{
  // Checked for an enumerated parameter and a continuous one; both default to 0, so value 2 has to
  // come back to 0.
  for (const int paramIdx : {kParamModel, kParamAge})
  {
    auto* field = AttachField(paramIdx);
    SetParam(paramIdx, 2.);
    // The fifth IMouseMod flag is Alt. A down and up with it restores the default and leaves no
    // popup queued.
    mGraphics.OnMouseDown(kField.MW(), kField.MH(), IMouseMod(true, false, false, false, true));
    mGraphics.OnMouseUp(kField.MW(), kField.MH(), IMouseMod(true, false, false, false, true));
    EXPECT_EQ(mDelegate.GetParam(paramIdx)->Value(), 0.) << paramIdx;
    EXPECT_EQ(mGraphics.GetPendingPopupMenu(), nullptr) << paramIdx;
    // Hidden before the next field is attached at the same rectangle.
    field->Hide(true);
  }
}

TEST_F(CaptionControlTest, DragMovesAQuarterOfTheRangePerHeightAndStaysInRange)
{
  struct Case
  {
    double startYears;
    float dY; // pointer movement, up is negative
    IMouseMod mod;
    double years;
  };
  // Age spans 0..30, so a quarter of the range is 7.5 years per 40 px, and Shift or Control cut
  // that to 0.75. Starting at 27, adding 7.5 stops at 30; starting at 3, removing 7.5 stops at 0.
  const Case cases[] = {
    {0., -40.f, IMouseMod(true), 7.5},                              // +0.25
    {0., -40.f, IMouseMod(true, false, true), 0.75},                // Shift: +0.025
    {0., -40.f, IMouseMod(true, false, false, true), 0.75},         // Control: +0.025
    {15., 40.f, IMouseMod(true), 7.5},                              // down: -0.25
    {27., -40.f, IMouseMod(true), 30.},                             // stops at the top
    {3., 40.f, IMouseMod(true), 0.},                                // and at the bottom
  };
  auto* field = AttachField(kParamAge);
  for (const Case& c : cases)
  {
    SetParam(kParamAge, c.startYears);
    const float x = kField.MW();
    const float y = kField.MH();
    // Each case is one press, one drag and one release. The control's own value is also checked,
    // in years over 30, e.g. 7.5 gives 0.25.
    mGraphics.OnMouseDown(x, y, c.mod);
    mGraphics.OnMouseDrag(x, y + c.dY, c.mod);
    mGraphics.OnMouseUp(x, y + c.dY, c.mod);
    EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamAge)->Value(), c.years) << c.startYears << " years, dY " << c.dY;
    EXPECT_DOUBLE_EQ(field->GetValue(), c.years / 30.);
  }
  EXPECT_EQ(mGraphics.GetPendingPopupMenu(), nullptr) << "a left click on a continuous value opens nothing";
}

TEST_F(CaptionControlTest, DragOfAnEnumeratedValueRestartsFromItsStepAtEveryMove)
{
  AttachField(kParamModel);
  // Each move starts again from the value's whole step: 30 px is 0.19 of the range, less than half a
  // step, however often it comes; 50 px is 0.31, more than half a step.
  mGraphics.OnMouseDown(kField.MW(), kField.MH(), IMouseMod(true, false, false, false, true));
  // Moves to 30, 60, 90 and 120 px above the press point; Model stays 0 throughout, so the moves
  // do not add up.
  for (int i = 1; i <= 4; ++i)
    mGraphics.OnMouseDrag(kField.MW(), kField.MH() - 30.f * i, IMouseMod(true));
  EXPECT_EQ(mDelegate.GetParam(kParamModel)->Value(), 0.);
  // The next move goes 50 px beyond the last one, and that alone lifts Model one step to 1.
  mGraphics.OnMouseDrag(kField.MW(), kField.MH() - 120.f - 50.f, IMouseMod(true));
  EXPECT_EQ(mDelegate.GetParam(kParamModel)->Value(), 1.);
}

TEST_F(CaptionControlTest, HoverShowsTheUpDownCursorOnlyOnBoundContinuousValues)
{
  struct Case
  {
    int paramIdx;
    bool hover;
  };
  // Only Age is both bound and continuous. Model is enumerated and kNoParameter is unbound, so
  // both keep the arrow cursor and draw no hover fill.
  for (const Case c : {Case{kParamAge, true}, Case{kParamModel, false}, Case{kNoParameter, false}})
  {
    auto* field = AttachField(c.paramIdx);
    mGraphics.OnMouseOver(kField.MW(), kField.MH(), IMouseMod());
    EXPECT_EQ(mGraphics.GetMouseCursor(), c.hover ? ECursor::SIZENS : ECursor::ARROW) << c.paramIdx;
    // The hover fill shows as exactly one FillRoundRect in kHover.
    EXPECT_EQ(OfType(DrawnBy(field), EDrawOp::FillRoundRect, kHover).size(), c.hover ? 1u : 0u) << c.paramIdx;

    // When the pointer leaves, the cursor goes back to the arrow and the next redraw has no fill.
    mGraphics.OnMouseOut();
    EXPECT_EQ(mGraphics.GetMouseCursor(), ECursor::ARROW) << c.paramIdx;
    EXPECT_TRUE(OfType(DrawnBy(field), EDrawOp::FillRoundRect, kHover).empty()) << c.paramIdx;
    field->Hide(true);
  }
}

TEST_F(CaptionControlTest, DoubleClickOpensTheKitsPromptOrAFreeTextEntry)
{
  auto* age = AttachField(kParamAge);
  // Age 12 is offered for editing as "12" without its unit, and typing "20" sets the real value
  // 20.
  SetParam(kParamAge, 12.);
  mGraphics.OnMouseDblClick(kField.MW(), kField.MH(), IMouseMod(true));
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), age);
  EXPECT_EQ(mGraphics.GetTextEntryString(), "12");
  mGraphics.CompleteTextEntry("20");
  EXPECT_EQ(mDelegate.GetParam(kParamAge)->Value(), 20.);
  age->Hide(true);

  auto* model = AttachField(kParamModel);
  // On an enumerated field a double click opens a menu titled with the parameter's name instead of
  // a text entry.
  mGraphics.OnMouseDblClick(kField.MW(), kField.MH(), IMouseMod(true));
  ASSERT_NE(mGraphics.GetPendingPopupMenu(), nullptr);
  EXPECT_STREQ(mGraphics.GetPendingPopupMenu()->GetRootTitle(), "Model");
  mGraphics.DismissPopupMenu();
  model->Hide(true);

  // Unbound: free text, which the field shows as typed.
  auto* free = AttachField(kNoParameter);
  // Text set on an unbound field is drawn exactly as given, without the trailing blank that
  // enumerated values get.
  free->SetText("Kick in");
  EXPECT_EQ(Texts(free), std::vector<std::string>{"Kick in"});
  mGraphics.OnMouseDblClick(kField.MW(), kField.MH(), IMouseMod(true));
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), free);
  EXPECT_EQ(mGraphics.GetTextEntryString(), "Kick in");
  mGraphics.CompleteTextEntry("Kick out");
  EXPECT_STREQ(free->GetStr(), "Kick out");
  EXPECT_TRUE(mDelegate.mMessages.empty());
  free->Hide(true);

  // With an action instead of a parameter: free text too, and the answer runs the action, once
  // from the redraw request that takes the new text and once more after it.
  mDelegate.mSent.clear();
  std::vector<std::string> seen;
  // The action records the control's text each time it runs, so the number of entries is the
  // number of runs.
  const auto record = [&](IControl* pCaller) { seen.push_back(static_cast<ZCaptionControl*>(pCaller)->GetStr()); };
  // This constructor takes an action in place of a parameter index, and a null label.
  auto* action = Attach(new ZCaptionControl(kField, record, IText(20.f), FieldStyle(), nullptr));
  EXPECT_EQ(action->GetParamIdx(), kNoParameter);
  mGraphics.OnMouseDblClick(kField.MW(), kField.MH(), IMouseMod(true));
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), action);
  mGraphics.CompleteTextEntry("Tom 1");
  // Two identical entries: the action ran twice, and both times it already saw the typed text.
  EXPECT_EQ(seen, (std::vector<std::string>{"Tom 1", "Tom 1"}));
  EXPECT_EQ(Texts(action), std::vector<std::string>{"Tom 1"});
  EXPECT_TRUE(mDelegate.mMessages.empty());
  EXPECT_TRUE(mDelegate.mSent.empty());
}

TEST_F(CaptionControlTest, EmptyTextStillDrawsTheFrame)
{
  // The display text of value 0, Model's current value, is blanked, so the bound field has nothing
  // to show.
  mDelegate.GetParam(kParamModel)->SetDisplayText(0, "");
  auto* bound = AttachField(kParamModel);
  auto* unbound = AttachField(kNoParameter);
  unbound->SetText(nullptr);
  for (const IControl* field : {static_cast<IControl*>(bound), static_cast<IControl*>(unbound)})
  {
    const DrawOps ops = DrawnBy(field);
    const DrawOps frames = OfType(ops, EDrawOp::DrawRoundRect);
    ASSERT_EQ(frames.size(), 1u);
    // Exactly one rounded frame is drawn even with no text; the -0.5 padding keeps the frame
    // inside the widget.
    EXPECT_EQ(frames[0].mRect, kField.GetPadded(-0.5f)) << "the frame is the widget less half its width";
    // Any text that is drawn may only be blanks, which lets the enumerated trailing blank pass on
    // its own.
    for (const auto& op : OfType(ops, EDrawOp::DrawText))
      EXPECT_EQ(op.mText.find_first_not_of(' '), std::string::npos) << op.mText;
  }
}

} // namespace
} // namespace component_test
