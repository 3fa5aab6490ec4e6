/*
 * Checks how the knob control draws, and how it answers dragging, the mouse wheel, double clicks
 * and typed or menu values. The fixture records each draw op (DrawnBy, OfType) and has a delegate
 * (mDelegate) that stores sent values and counts gestures. Each test attaches a knob with the
 * editor's knob style and feeds mouse events through mGraphics. It then checks the recorded ops,
 * the control's normalized value, the delegate's parameter and what was sent. The gain parameter's
 * checks (0.25 is -12, 0.75 is 12, the default 6 is 30/48, the limit is 24) put it on a -24..24
 * range.
 */
#include "tests/igraphics/ControlTestFixture.h"

#include <cmath>
#include <string>

#include "gui/EditorStyles.h"
#include "igraphics/IVKnobControl.h"

namespace iplug::igraphics::test
{
namespace
{

using EDrawOp = IGraphics::EDrawOp;

// Style colours that the draw checks expect, given alpha first: kAmber for the value arc, handle
// outline and pointer, kTrackBlue for the track, kHandle for the handle fill.
constexpr IColor kAmber(255, 230, 180, 42);
constexpr IColor kTrackBlue(80, 205, 67, 255);
constexpr IColor kHandle(255, 32, 32, 32);

class KnobControlTest : public ControlTest
{
protected:
  // Builds a vertical-drag knob labelled "Input" with the editor knob style. The drag cases show
  // that a full-range drag is 1.6 times the knob height: 192 px for 120 px, 160 px for 100 px.
  IVKnobControl* AttachKnob(const IRECT& bounds, int paramIdx)
  {
    return Attach(
      new IVKnobControl(bounds, paramIdx, "Input", editor_style::KnobStyle(), true, false, EDirection::Vertical, 4.));
  }

  /** Drags from (x, y) by dy in steps of 4 pixels (negative dy moves up). */
  void Drag(float x, float y, float dy, const IMouseMod& mod = IMouseMod(true))
  {
    // The drag moves in whole 4 px steps, truncated, and each step is stretched so that the last
    // drag event lands on y + dy. For dy = -50 that is 12 events of about -4.17 px. The mouse up
    // repeats the end point, so it should add no movement of its own.
    mGraphics.OnMouseDown(x, y, mod);
    const int steps = static_cast<int>(std::fabs(dy) / 4.f);
    const float step = dy / static_cast<float>(steps);
    for (int i = 1; i <= steps; ++i)
      mGraphics.OnMouseDrag(x, y + step * static_cast<float>(i), mod);
    mGraphics.OnMouseUp(x, y + dy, mod);
  }
};

// Expected geometry for one size and value. In every case the handle diameter is 2 * radius - 8,
// pointerInner is 0.4 and pointerOuter is 0.54 of the handle diameter, and valueAngle is -135 +
// 270 * value (0.25 gives -67.5).
struct KnobGeometryCase
{
  IRECT bounds;
  double value;
  float radius;
  float handleDiameter;
  float pointerInner;
  float pointerOuter;
  float valueAngle;
};

TEST_F(KnobControlTest, DrawsTrackValueArcHandleAndPointerWithTheKnobStyle)
{
  const KnobGeometryCase cases[] = {
    {{36, 168, 156, 288}, 0.5, 47.f, 86.f, 34.4f, 46.44f, 0.f},
    {{36, 168, 156, 288}, 0., 47.f, 86.f, 34.4f, 46.44f, -135.f},
    {{36, 168, 156, 288}, 1., 47.f, 86.f, 34.4f, 46.44f, 135.f},
    {{305, 353, 405, 453}, 0.25, 39.f, 70.f, 28.f, 37.8f, -67.5f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "knob " << c.bounds.W() << " px at value " << c.value);
    auto* knob = AttachKnob(c.bounds, kParamGain);
    knob->SetValueFromDelegate(c.value);
    // The recorded ops are checked in order: a transparent background fill first, then the track
    // and value arcs, handle, outline, pointer and text.
    const auto ops = DrawnBy(knob);
    const float cx = c.bounds.MW();
    const float cy = c.bounds.MH();

    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().mType, EDrawOp::FillRect);
    EXPECT_EQ(ops.front().mRect, c.bounds);
    EXPECT_EQ(ops.front().mColor, IColor(0, 0, 0, 0));

    const auto arcs = OfType(ops, EDrawOp::DrawArc);
    ASSERT_EQ(arcs.size(), 2u);
    // The track arc always spans the full -135..135 sweep whatever the value. Its args are centre
    // x, centre y, radius, start angle and end angle.
    const auto& track = arcs[0];
    EXPECT_EQ(track.mColor, kTrackBlue);
    EXPECT_EQ(track.mThickness, 4.f);
    EXPECT_EQ(track.mStroke.mCapOption, ELineCap::Round);
    ASSERT_EQ(track.mArgs.size(), 5u);
    EXPECT_FLOAT_EQ(track.mArgs[0], cx);
    EXPECT_FLOAT_EQ(track.mArgs[1], cy);
    EXPECT_FLOAT_EQ(track.mArgs[2], c.radius);
    EXPECT_FLOAT_EQ(track.mArgs[3], -135.f);
    EXPECT_FLOAT_EQ(track.mArgs[4], 135.f);

    // The value arc starts at -135 and ends at the value's angle, so value 0 gives a zero-length
    // arc from -135 to -135.
    const auto& value = arcs[1];
    EXPECT_EQ(value.mColor, kAmber);
    EXPECT_EQ(value.mThickness, 4.f);
    EXPECT_EQ(value.mStroke.mCapOption, ELineCap::Round);
    ASSERT_EQ(value.mArgs.size(), 5u);
    EXPECT_FLOAT_EQ(value.mArgs[2], c.radius);
    EXPECT_FLOAT_EQ(value.mArgs[3], -135.f);
    EXPECT_FLOAT_EQ(value.mArgs[4], c.valueAngle);

    const IRECT handle = IRECT::MakeMidXYWH(cx, cy, c.handleDiameter, c.handleDiameter);
    const auto fills = OfType(ops, EDrawOp::FillEllipse);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].mRect, handle);
    EXPECT_EQ(fills[0].mColor, kHandle);
    const auto outlines = OfType(ops, EDrawOp::DrawEllipse);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].mRect, handle);
    EXPECT_EQ(outlines[0].mColor, kAmber);
    EXPECT_EQ(outlines[0].mThickness, 1.f);

    // Pointer args [2..4] are the angle, the inner radius and the outer radius, so the pointer is
    // a short stroke across the outer part of the handle.
    const auto pointers = OfType(ops, EDrawOp::DrawRadialLine);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].mColor, kAmber);
    EXPECT_EQ(pointers[0].mThickness, 4.f);
    EXPECT_EQ(pointers[0].mStroke.mCapOption, ELineCap::Round);
    ASSERT_EQ(pointers[0].mArgs.size(), 5u);
    EXPECT_FLOAT_EQ(pointers[0].mArgs[2], c.valueAngle);
    EXPECT_NEAR(pointers[0].mArgs[3], c.pointerInner, 1e-4);
    EXPECT_NEAR(pointers[0].mArgs[4], c.pointerOuter, 1e-4);

    // Track, value arc, handle, pointer, then the value text on top, centred on the knob.
    const auto texts = OfType(ops, EDrawOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    // The text is the denormalized value's display plus " dB". For example 0.5 maps to 0 on the
    // -24..24 gain range.
    EXPECT_EQ(texts[0].mText, mDelegate.GetParam(kParamGain)->GetDisplay(mDelegate.GetParam(kParamGain)->FromNormalized(c.value)) + " dB");
    EXPECT_EQ(texts[0].mTextStyle.mFGColor, IColor(255, 255, 205, 67));
    EXPECT_FLOAT_EQ(texts[0].mRect.MW(), cx);
    EXPECT_FLOAT_EQ(texts[0].mRect.MH(), cy);
    // The text must be the last op so that it sits above the pointer.
    EXPECT_EQ(ops.back().mType, EDrawOp::DrawText);
  }
}

// (96, 190) lies inside the handle, whose top edge is 185, and above the value text centred at
// 228. Hovering there adds a second fill over the handle in the kHL colour. Pressing removes that
// tint and fills the handle with the kPR colour instead.
TEST_F(KnobControlTest, HandleShowsTheHoverTintOnlyWhileNotPressed)
{
  IVStyle style = editor_style::KnobStyle();
  style.colorSpec.SetColor(kHL, IColor(40, 255, 255, 255));
  style.colorSpec.SetColor(kPR, IColor(255, 90, 90, 90));
  auto* knob = Attach(new IVKnobControl(IRECT(36, 168, 156, 288), kParamGain, "", style, true));
  mGraphics.EnableMouseOver(true);

  mGraphics.OnMouseOver(96.f, 190.f, IMouseMod());
  auto fills = OfType(DrawnBy(knob), EDrawOp::FillEllipse);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].mColor, kHandle);
  EXPECT_EQ(fills[1].mColor, IColor(40, 255, 255, 255));

  mGraphics.OnMouseDown(96.f, 190.f, IMouseMod(true));
  fills = OfType(DrawnBy(knob), EDrawOp::FillEllipse);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].mColor, IColor(255, 90, 90, 90));
}

// Hovering at y 228, on the value text, adds a second FillRect over GetValueBounds(). Moving to y
// 190, on the handle, leaves only the background fill.
TEST_F(KnobControlTest, ValueTextIsTintedWhileTheMouseIsOverIt)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamGain);
  mGraphics.EnableMouseOver(true);
  mGraphics.OnMouseOver(96.f, 228.f, IMouseMod());
  auto tints = OfType(DrawnBy(knob), EDrawOp::FillRect);
  ASSERT_EQ(tints.size(), 2u);
  EXPECT_EQ(tints[1].mRect, knob->GetValueBounds());
  EXPECT_EQ(tints[1].mColor, COLOR_TRANSLUCENT);

  mGraphics.OnMouseOver(96.f, 190.f, IMouseMod());
  EXPECT_EQ(OfType(DrawnBy(knob), EDrawOp::FillRect).size(), 1u);
}

TEST_F(KnobControlTest, ShadowedStyleDrawsTheWidgetInALayerWhoseShadowDropsToZeroWhilePressed)
{
  IVStyle style = editor_style::KnobStyle();
  style.drawShadows = true;
  auto* knob = Attach(new IVKnobControl(IRECT(36, 168, 156, 288), kParamGain, "", style, true));

  // If there is not exactly one shadow, the lambda returns an empty vector so that the comparison
  // fails instead of indexing out of range. Each draw must also wrap the widget in exactly one
  // layer.
  const auto shadowArgs = [this, knob] {
    const auto ops = DrawnBy(knob);
    const auto shadows = OfType(ops, EDrawOp::DropShadow);
    EXPECT_EQ(OfType(ops, EDrawOp::StartLayer).size(), 1u);
    EXPECT_EQ(OfType(ops, EDrawOp::DrawLayer).size(), 1u);
    if (shadows.size() != 1u)
      return std::vector<float>();
    EXPECT_EQ(shadows[0].mPattern.GetColor(), IColor(255, 0, 0, 0));
    return shadows[0].mArgs;
  };
  // blur, x offset, y offset, opacity, foreground drawn
  EXPECT_EQ(shadowArgs(), (std::vector<float>{10.f, 0.f, 6.f, 0.8f, 1.f}));
  mGraphics.OnMouseDown(96.f, 190.f, IMouseMod(true));
  EXPECT_EQ(shadowArgs(), (std::vector<float>{10.f, 0.f, 0.f, 0.8f, 1.f}));
}

struct DragCase
{
  const char* name;
  IRECT bounds;
  float dy;
  IMouseMod mod;
  double expected;
};

// Cases run on a fresh knob at 0: full range from the 1.6 * height rule, half range from half the
// distance, one tenth with shift or ctrl, a limit at 1 above the top, and a limit at 0 when
// dragging down from 0.
TEST_F(KnobControlTest, VerticalDragFollowsGearingAndFineModifiers)
{
  const DragCase cases[] = {
    {"120 px, 192 up", {36, 168, 156, 288}, -192.f, IMouseMod(true), 1.},
    {"100 px, 160 up", {305, 353, 405, 453}, -160.f, IMouseMod(true), 1.},
    {"120 px, 96 up", {36, 168, 156, 288}, -96.f, IMouseMod(true), 0.5},
    {"shift", {36, 168, 156, 288}, -192.f, IMouseMod(true, false, true), 0.1},
    {"ctrl", {36, 168, 156, 288}, -192.f, IMouseMod(true, false, false, true), 0.1},
    {"beyond the top", {36, 168, 156, 288}, -400.f, IMouseMod(true), 1.},
    {"down from 0", {36, 168, 156, 288}, 100.f, IMouseMod(true), 0.},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto* knob = AttachKnob(c.bounds, kParamGain);
    knob->SetValueFromDelegate(0.);
    // The delegate's sent list and gesture counters build up across cases, so they are reset so
    // that each case must show exactly one gesture.
    mDelegate.mSent.clear();
    mDelegate.mGesturesBegun = mDelegate.mGesturesEnded = 0;

    // Pressed above the value text, inside the handle.
    Drag(c.bounds.MW(), c.bounds.T + 0.2f * c.bounds.H(), c.dy, c.mod);

    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-6);
    ASSERT_FALSE(mDelegate.mSent.empty());
    EXPECT_NEAR(mDelegate.mSent.back().value, c.expected, 1e-6);
    EXPECT_NEAR(mDelegate.GetParam(kParamGain)->GetNormalized(), c.expected, 1e-6);
    EXPECT_EQ(mDelegate.mGesturesBegun, 1);
    EXPECT_EQ(mDelegate.mGesturesEnded, 1);
    EXPECT_FALSE(mGraphics.IsCursorHidden());
  }
}

// Pressing hides the cursor and releasing shows it again. Each drag event sends its own value, and
// 10 px up on the 120 px knob is 10/192 of the range.
TEST_F(KnobControlTest, DragHidesTheCursorAndSendsEveryMove)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamGain);
  knob->SetValueFromDelegate(0.);
  mGraphics.OnMouseDown(96.f, 190.f, IMouseMod(true));
  EXPECT_TRUE(mGraphics.IsCursorHidden());
  mGraphics.OnMouseDrag(96.f, 180.f, IMouseMod(true));
  mGraphics.OnMouseDrag(96.f, 170.f, IMouseMod(true));
  ASSERT_EQ(mDelegate.mSent.size(), 2u);
  EXPECT_NEAR(mDelegate.mSent[0].value, 10. / 192., 1e-6);
  EXPECT_NEAR(mDelegate.mSent[1].value, 20. / 192., 1e-6);
  mGraphics.OnMouseUp(96.f, 170.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics.IsCursorHidden());
}

TEST_F(KnobControlTest, SteppedParameterSnapsWhileDragging)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamSteps);
  // 50 pixels is 0.26 of the range: 2.6 steps, shown and sent as step 3.
  Drag(96.f, 190.f, -50.f);
  // The knob's own value snaps to the step as well, not only the value sent: step 3 of the
  // parameter's 10 is 0.3.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.3);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamSteps)->Value(), 3.);
}

struct WheelCase
{
  const char* name;
  int paramIdx;
  IMouseMod mod;
  float delta;
  double expected;
};

// On the gain knob a wheel unit moves 0.01, or 0.001 with shift or ctrl, scaled by delta, so -2
// moves 0.02. A stepped parameter moves by exactly one step in the sign's direction, whether delta
// is 0.2 or -3.
TEST_F(KnobControlTest, WheelMovesByGearingOrByOneStep)
{
  const WheelCase cases[] = {
    {"up", kParamGain, IMouseMod(), 1.f, 0.51},
    {"down twice as far", kParamGain, IMouseMod(), -2.f, 0.48},
    {"fine with shift", kParamGain, IMouseMod(false, false, true), 1.f, 0.501},
    {"fine with ctrl", kParamGain, IMouseMod(false, false, false, true), -1.f, 0.499},
    {"stepped up", kParamSteps, IMouseMod(), 0.2f, 0.6},
    {"stepped down", kParamSteps, IMouseMod(), -3.f, 0.4},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto* knob = AttachKnob(IRECT(36, 168, 156, 288), c.paramIdx);
    knob->SetValueFromDelegate(0.5);
    mGraphics.OnMouseWheel(96.f, 190.f, c.mod, c.delta);
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-9);
    EXPECT_NEAR(mDelegate.GetParam(c.paramIdx)->GetNormalized(), c.expected, 1e-9);
  }
}

// A double click sets the default of 6 dB, normalized (6 + 24) / 48 = 30/48, and sends it to the
// delegate.
TEST_F(KnobControlTest, DoubleClickReturnsToTheDefault)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamGain);
  knob->SetValueFromDelegate(0.);
  mGraphics.OnMouseDblClick(96.f, 190.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), 6.);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 30. / 48.);
  ASSERT_FALSE(mDelegate.mSent.empty());
  EXPECT_DOUBLE_EQ(mDelegate.mSent.back().value, 30. / 48.);
}

// A click on the value text opens a text prompt over the value bounds, filled with the number
// without its unit. Opening it starts no gesture. Typed text sets the parameter in one gesture.
TEST_F(KnobControlTest, ClickOnTheValueOpensThePromptAndTypedTextSetsTheValue)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamGain);
  mGraphics.OnMouseDown(96.f, 228.f, IMouseMod(true));
  mGraphics.OnMouseUp(96.f, 228.f, IMouseMod(true));
  ASSERT_EQ(mGraphics.GetControlInTextEntry(), knob);
  EXPECT_EQ(mGraphics.GetTextEntryBounds(), knob->GetValueBounds());
  EXPECT_EQ(mGraphics.GetTextEntryString(), "6.0");
  EXPECT_EQ(mDelegate.mGesturesBegun, 0); // no drag started

  mGraphics.CompleteTextEntry("-12");
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), -12.);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
  EXPECT_EQ(mDelegate.mGesturesBegun, 1);
  EXPECT_EQ(mDelegate.mGesturesEnded, 1);
  EXPECT_STREQ(knob->GetValueStr(), "-12.0 dB");

  // Out of range is limited; text that is no number changes nothing.
  mGraphics.OnMouseDown(96.f, 228.f, IMouseMod(true));
  mGraphics.CompleteTextEntry("99");
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), 24.);
  mGraphics.OnMouseDown(96.f, 228.f, IMouseMod(true));
  mDelegate.mSent.clear();
  mGraphics.CompleteTextEntry("loud");
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), 24.);
  EXPECT_TRUE(mDelegate.mSent.empty());
}

// For an enumerated parameter the value click opens a popup menu, and the chosen item index
// becomes the value. Typed text that matches an entry's display text gives that entry:
// "Transistor" is 1, which is 0.5 of the 0..2 range.
TEST_F(KnobControlTest, PromptOfAnEnumeratedKnobIsAMenuAndTypedDisplayTextsMapBack)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamModel);
  mGraphics.OnMouseDown(96.f, 228.f, IMouseMod(true));
  ASSERT_EQ(mGraphics.GetPendingPopupMenuControl(), knob);
  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(2));
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamModel)->Value(), 2.);
  EXPECT_STREQ(knob->GetValueStr(), "Tube");

  knob->CompleteTextEntry("Transistor", 0);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamModel)->Value(), 1.);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
}

TEST_F(KnobControlTest, ValuePushedByThePlugInShowsAtOnce)
{
  auto* knob = AttachKnob(IRECT(36, 168, 156, 288), kParamGain);
  // 0.75 on the -24..24 range is 12 dB. A value set from the delegate updates the string at once
  // and sends nothing back.
  knob->SetValueFromDelegate(0.75);
  EXPECT_STREQ(knob->GetValueStr(), "12.0 dB");
  EXPECT_TRUE(mDelegate.mSent.empty());
}

} // namespace
} // namespace iplug::igraphics::test
