/*
 * Tests IVButtonControl in the ControlTest window. Each test attaches a button, clicks it through
 * mGraphics, and moves the window clock with RunFrames. It then checks the action count, the
 * button's value and what the button drew on the latest full redraw, found with DrawnBy and
 * OfType. With the splash action, the button stays pressed after mouse-up until the splash
 * animation ends. With a plain action, mouse-up releases it at once.
 */
#include "ControlTestFixture.h"

#include "igraphics/IVButtonControl.h"

namespace iplug::igraphics::test
{
namespace
{

using EDrawOp = IGraphics::EDrawOp;

// The same rectangle RectHelpers derives from IRECT(400, 532, 792, 592). The click point (460,
// 560) used below lies inside it.
constexpr IRECT kLoadBounds(449, 547, 547, 577);

class ButtonControlTest : public ControlTest
{
protected:
  // Frame and shadows are off, so the body is a single FillRoundRect and no DrawRoundRect appears.
  // kBG and kHL have alpha 0. The tests expect a 3-unit corner radius for this 30-unit-tall
  // button, which is 0.2 times half its height.
  static IVStyle ButtonStyle()
  {
    IVStyle style;
    style.drawFrame = false;
    style.drawShadows = false;
    style.roundness = 0.2f;
    style.colorSpec.SetColor(kBG, IColor(0, 255, 205, 67));
    style.colorSpec.SetColor(kFG, IColor(255, 70, 70, 70));
    style.colorSpec.SetColor(kPR, IColor(255, 139, 139, 139));
    style.colorSpec.SetColor(kHL, IColor(0, 255, 205, 67));
    style.labelText = IText(18.f, IColor(255, 240, 240, 240), "Text");
    style.valueText = style.labelText;
    return style;
  }

  // Redraws the window and returns the colour of the button's first FillRoundRect. It returns a
  // default IColor if there is none. This tells the kFG (unpressed) and kPR (pressed) body colours
  // apart.
  IColor BodyColor(const IControl* pButton)
  {
    const auto fills = OfType(DrawnBy(pButton), EDrawOp::FillRoundRect);
    return fills.empty() ? IColor() : fills.front().mColor;
  }
};

// The action counts its calls and then hands over to SplashClickActionFunc. The splash animation
// is what holds the value at 1 after the mouse is released.
TEST_F(ButtonControlTest, PressRunsTheActionOnceAndShowsPressedUntilTheSplashEnds)
{
  int actions = 0;
  auto* button = Attach(new IVButtonControl(
    kLoadBounds,
    [&actions](IControl* pCaller) {
      ++actions;
      SplashClickActionFunc(pCaller);
    },
    "LOAD", ButtonStyle()));

  const auto fills = OfType(DrawnBy(button), EDrawOp::FillRoundRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].mRect, kLoadBounds);
  EXPECT_FLOAT_EQ(fills[0].mArgs[0], 3.f);
  EXPECT_EQ(fills[0].mColor, IColor(255, 70, 70, 70));
  EXPECT_TRUE(OfType(DrawnBy(button), EDrawOp::DrawRoundRect).empty());
  const auto labels = OfType(DrawnBy(button), EDrawOp::DrawText);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].mText, "LOAD");
  EXPECT_EQ(labels[0].mRect, kLoadBounds);

  // Down and up at the same point make one click. The action has run once by mouse-up, but the
  // value is still 1.
  mGraphics.OnMouseDown(460.f, 560.f, IMouseMod(true));
  mGraphics.OnMouseUp(460.f, 560.f, IMouseMod(true));
  EXPECT_EQ(actions, 1);
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.);

  // After 80 ms the splash is a FillCircle centred on the click point, with a radius already above
  // 40. The body shows the pressed colour.
  RunFrames(80.);
  EXPECT_EQ(BodyColor(button), IColor(255, 139, 139, 139));
  const auto splashes = OfType(DrawnBy(button), EDrawOp::FillCircle);
  ASSERT_EQ(splashes.size(), 1u);
  EXPECT_FLOAT_EQ(splashes[0].mArgs[0], 460.f);
  EXPECT_FLOAT_EQ(splashes[0].mArgs[1], 560.f);
  EXPECT_GT(splashes[0].mArgs[2], 40.f);

  // By 110 ms in all, the splash has ended: value 0, unpressed colour, and no second action.
  RunFrames(30.);
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.);
  EXPECT_EQ(BodyColor(button), IColor(255, 70, 70, 70));
  EXPECT_EQ(actions, 1);
}

// Without an animation, the value follows the mouse: 1 on down and 0 on up. A double-click acts as
// another press and runs the action a second time.
TEST_F(ButtonControlTest, ActionWithoutAnimationReleasesWithTheMouseAndDoubleClickPressesAgain)
{
  int actions = 0;
  auto* button = Attach(new IVButtonControl(kLoadBounds, [&actions](IControl*) { ++actions; }, "", ButtonStyle()));
  mGraphics.OnMouseDown(460.f, 560.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.);
  mGraphics.OnMouseUp(460.f, 560.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.);
  EXPECT_EQ(actions, 1);

  mGraphics.OnMouseDblClick(460.f, 560.f, IMouseMod(true));
  mGraphics.OnMouseUp(460.f, 560.f, IMouseMod(true));
  EXPECT_EQ(actions, 2);
}

} // namespace
} // namespace iplug::igraphics::test
