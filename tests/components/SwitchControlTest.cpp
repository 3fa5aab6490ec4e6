/*
 * Checks how the kit's toggle and multi-state switch look and respond under the editor's toggle
 * style, by reading the draw operations each control emits through the test fixture. AttachToggle
 * places one toggle on the on parameter with the same text for both states, and BodyFills reduces
 * a drawing to the colours of its rounded body fills, one per fill drawn. Tests cover the drawn
 * shape and colours, the hover and on fills, the press splash animation, cycling through three
 * states, and hit testing with a label.
 */
#include "tests/igraphics/ControlTestFixture.h"

#include "gui/EditorStyles.h"
#include "igraphics/IVSwitchControl.h"
#include "igraphics/IVToggleControl.h"

namespace iplug::igraphics::test
{
namespace
{

using EDrawOp = IGraphics::EDrawOp;

constexpr IRECT kMicBounds(46, 305, 146, 345);
// One pixel inside the bounds on every side, 46..146 becoming 47..145, while the widget bounds sit
// half a pixel in at 46.5..145.5.
constexpr IRECT kMicShape(47, 306, 145, 344);

class SwitchControlTest : public ControlTest
{
protected:
  IVToggleControl* AttachToggle()
  {
    return Attach(
      new IVToggleControl(kMicBounds, kParamOn, "Mic", editor_style::ToggleStyle(), "Mic (+20dB)", "Mic (+20dB)"));
  }

  static std::vector<IColor> BodyFills(const std::vector<IGraphics::DrawOp>& ops)
  {
    std::vector<IColor> colors;
    for (const auto& op : OfType(ops, EDrawOp::FillRoundRect))
      colors.push_back(op.mColor);
    return colors;
  }
};

TEST_F(SwitchControlTest, DrawsTheRoundedBodyOutlineAndTextOfTheToggleStyle)
{
  auto* toggle = AttachToggle();
  EXPECT_EQ(toggle->GetWidgetBounds(), IRECT(46.5f, 305.5f, 145.5f, 344.5f));

  const auto ops = DrawnBy(toggle);
  ASSERT_FALSE(ops.empty());
  // The background fill comes first and is fully transparent.
  EXPECT_EQ(ops.front().mType, EDrawOp::FillRect);
  EXPECT_EQ(ops.front().mColor, IColor(0, 0, 0, 0));

  const auto fills = OfType(ops, EDrawOp::FillRoundRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].mRect, kMicShape);
  // Off, the body is the style's amber at alpha 0, so only the darker amber outline shows.
  EXPECT_EQ(fills[0].mColor, IColor(0, 255, 205, 67));
  ASSERT_EQ(fills[0].mArgs.size(), 4u);
  for (const float radius : fills[0].mArgs)
    EXPECT_FLOAT_EQ(radius, 3.8f);

  const auto frames = OfType(ops, EDrawOp::DrawRoundRect);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].mRect, kMicShape);
  EXPECT_EQ(frames[0].mColor, IColor(255, 230, 180, 42));
  EXPECT_EQ(frames[0].mThickness, 1.f);

  const auto texts = OfType(ops, EDrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].mText, "Mic (+20dB)");
  EXPECT_EQ(texts[0].mRect, toggle->GetWidgetBounds());
  EXPECT_EQ(texts[0].mTextStyle.mFGColor, IColor(255, 255, 205, 67));
  EXPECT_EQ(texts[0].mTextStyle.mVAlign, EVAlign::Middle);
}

TEST_F(SwitchControlTest, OffHoverAndOnFillTheBodyDifferently)
{
  auto* toggle = AttachToggle();
  mGraphics.EnableMouseOver(true);
  EXPECT_EQ(BodyFills(DrawnBy(toggle)), (std::vector<IColor>{{0, 255, 205, 67}}));

  mGraphics.OnMouseOver(96.f, 325.f, IMouseMod());
  // Hovering keeps the off fill and adds a second one at alpha 32 over it.
  EXPECT_EQ(BodyFills(DrawnBy(toggle)), (std::vector<IColor>{{0, 255, 205, 67}, {32, 255, 205, 67}}));

  toggle->SetValueFromDelegate(1.);
  // On replaces both with a single fill at alpha 128.
  EXPECT_EQ(BodyFills(DrawnBy(toggle)), (std::vector<IColor>{{128, 255, 205, 67}}));
}

TEST_F(SwitchControlTest, PressFlipsSendsAndSplashesForOneHundredMilliseconds)
{
  auto* toggle = AttachToggle();
  mGraphics.OnMouseDown(60.f, 320.f, IMouseMod(true));
  // The value flips on the press, before the release, and reaches the delegate exactly once.
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 1.);
  EXPECT_TRUE(mDelegate.GetParam(kParamOn)->Bool());
  ASSERT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_EQ(mDelegate.mSent[0].paramIdx, kParamOn);
  EXPECT_DOUBLE_EQ(mDelegate.mSent[0].value, 1.);
  mGraphics.OnMouseUp(60.f, 320.f, IMouseMod(true));

  // Halfway through the splash its circle is centred on the press point at alpha 32, with a radius
  // between 0 and 50.
  RunFrames(50.);
  const auto splashes = OfType(DrawnBy(toggle), EDrawOp::FillCircle);
  ASSERT_EQ(splashes.size(), 1u);
  EXPECT_EQ(splashes[0].mColor, IColor(32, 255, 205, 67));
  EXPECT_FLOAT_EQ(splashes[0].mArgs[0], 60.f);
  EXPECT_FLOAT_EQ(splashes[0].mArgs[1], 320.f);
  EXPECT_GT(splashes[0].mArgs[2], 0.f);
  EXPECT_LT(splashes[0].mArgs[2], 50.f);

  // 50 + 60 = 110 milliseconds runs past the splash's end, so the animation is cleared and no
  // circle is drawn.
  RunFrames(60.);
  EXPECT_FALSE(toggle->GetAnimationFunction());
  EXPECT_TRUE(OfType(DrawnBy(toggle), EDrawOp::FillCircle).empty());

  // A second press switches off; a double click counts as one more press.
  mGraphics.OnMouseDown(60.f, 320.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 0.);
  mGraphics.OnMouseDblClick(60.f, 320.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(toggle->GetValue(), 1.);
  EXPECT_TRUE(mDelegate.GetParam(kParamOn)->Bool());
}

TEST_F(SwitchControlTest, MultiStateSwitchCyclesThroughItsStatesAndWraps)
{
  auto* sw = Attach(new IVSwitchControl(IRECT(300, 208, 400, 248), kParamModel, "", editor_style::ToggleStyle()));
  EXPECT_EQ(sw->GetNumStates(), 3);
  EXPECT_STREQ(sw->GetValueStr(), "OpAmp");

  const struct
  {
    double value;
    const char* text;
  } expected[] = {{0.5, "Transistor"}, {1., "Tube"}, {0., "OpAmp"}, {0.5, "Transistor"}};
  for (const auto& e : expected)
  {
    mGraphics.OnMouseDown(350.f, 228.f, IMouseMod(true));
    mGraphics.OnMouseUp(350.f, 228.f, IMouseMod(true));
    EXPECT_DOUBLE_EQ(sw->GetValue(), e.value);
    EXPECT_STREQ(sw->GetValueStr(), e.text);
    EXPECT_STREQ(mDelegate.GetParam(kParamModel)->GetDisplay().c_str(), e.text);
  }
}

TEST_F(SwitchControlTest, TakesClicksOnlyInsideItsWidget)
{
  IVStyle style = editor_style::ToggleStyle();
  style.showLabel = true;
  // Taller bounds with a visible label, so the widget takes only the part below the label.
  auto* toggle = Attach(new IVToggleControl(IRECT(46, 305, 146, 385), kParamOn, "Label", style, "off", "on"));
  // One pixel above the widget, in the label area, is not a hit.
  EXPECT_FALSE(toggle->IsHit(96.f, toggle->GetWidgetBounds().T - 1.f));
  EXPECT_TRUE(toggle->IsHit(96.f, toggle->GetWidgetBounds().MH()));
  EXPECT_GT(toggle->GetLabelBounds().H(), 0.f);
  EXPECT_LE(toggle->GetLabelBounds().B, toggle->GetWidgetBounds().T);
}

} // namespace
} // namespace iplug::igraphics::test
