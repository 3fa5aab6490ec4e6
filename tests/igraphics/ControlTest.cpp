/*
 * Tests IControl's shared behaviour through the ControlTest window and its RecordingDelegate.
 * Areas covered: the attach callbacks, how a value reaches the delegate and other controls on the
 * same parameter, host gestures, which stacked control gets a click, text entry, animation on the
 * window clock, and ITextControl and ICaptionControl. ProbeControl logs what the base class calls
 * on it. The tests then read those logs together with the delegate's mSent and gesture counters.
 */
#include "ControlTestFixture.h"

#include <string>

#include "igraphics/ICaptionControl.h"
#include "igraphics/ITextControl.h"

namespace iplug::igraphics::test
{
namespace
{

// Draws nothing, so it adds no drawing ops. It logs the lifecycle callbacks by name in call order,
// counts mouse-downs, and keeps the last text-entry completion.
class ProbeControl : public IControl
{
public:
  using IControl::IControl;

  void Draw(IGraphics&) override {}
  void OnInit() override { mCalls.push_back("OnInit"); }
  void OnResize() override { mCalls.push_back("OnResize"); }
  void OnRescale() override { mCalls.push_back("OnRescale"); }
  void OnAttached() override { mCalls.push_back("OnAttached"); }
  void OnMouseDown(float, float, const IMouseMod&) override { ++mPresses; }
  void OnTextEntryCompletion(const char* str, int valIdx) override
  {
    mFreeText = str;
    mFreeTextValIdx = valIdx;
  }

  std::vector<std::string> mCalls;
  int mPresses = 0;
  std::string mFreeText;
  // Starts at -2 so a test can tell a completion received with -1 from no completion at all.
  int mFreeTextValIdx = -2;
};

// Gain spans -24..24 dB. Setting 12 dB gives the normalized value (12 + 24) / 48 = 0.75, which the
// control must pick up when attached, after the four callbacks run in order.
TEST_F(ControlTest, AttachRunsInitResizeRescaleAttachedInOrderWithTheParameterValue)
{
  mDelegate.GetParam(kParamGain)->Set(12.);
  auto* probe = Attach(new ProbeControl(IRECT(10, 10, 50, 50), kParamGain));
  EXPECT_EQ(probe->mCalls, (std::vector<std::string>{"OnInit", "OnResize", "OnRescale", "OnAttached"}));
  EXPECT_EQ(probe->GetUI(), &mGraphics);
  EXPECT_EQ(probe->GetDelegate(), &mDelegate);
  EXPECT_DOUBLE_EQ(probe->GetValue(), 0.75);
}

// Three controls: a has an action, peer shares kParamGain, and other is on kParamSteps.
TEST_F(ControlTest, SetDirtySendsAndUpdatesPeersOnlyWhenAsked)
{
  int actions = 0;
  auto* a = Attach(new ProbeControl(IRECT(10, 10, 50, 50), kParamGain, [&actions](IControl*) { ++actions; }));
  auto* peer = Attach(new ProbeControl(IRECT(60, 10, 100, 50), kParamGain));
  auto* other = Attach(new ProbeControl(IRECT(110, 10, 150, 50), kParamSteps));

  // SetDirty(false) only redraws. Nothing is sent and no action runs. The peer keeps the default
  // of 6 dB, which is (6 + 24) / 48 = 30 / 48.
  a->SetValue(0.25);
  a->SetDirty(false);
  EXPECT_TRUE(mDelegate.mSent.empty());
  EXPECT_EQ(actions, 0);
  EXPECT_DOUBLE_EQ(peer->GetValue(), 30. / 48.);

  // Per the comment, SetDirty limits the value. The test expects 1.5 to become 1, which is sent
  // once and sets the parameter to 24 dB and the peer to 1. The control on another parameter keeps
  // its value, and the action runs exactly once.
  a->SetValue(1.5); // limited by SetDirty
  a->SetDirty(true);
  ASSERT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_EQ(mDelegate.mSent[0].paramIdx, kParamGain);
  EXPECT_DOUBLE_EQ(mDelegate.mSent[0].value, 1.);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), 24.);
  EXPECT_DOUBLE_EQ(peer->GetValue(), 1.);
  EXPECT_DOUBLE_EQ(other->GetValue(), 0.);
  EXPECT_EQ(actions, 1);
}

// The control is bound to two parameters, and the value index picks one.
TEST_F(ControlTest, ValueFromUserInputIsOneHostGestureAndDefaultRestoresEveryValue)
{
  auto* multi = Attach(new ProbeControl(IRECT(10, 10, 50, 50), {kParamGain, kParamSteps}));
  // Index 1 is kParamSteps (0..10), so 0.5 becomes 5. One user input makes exactly one begin and
  // one end of a host gesture.
  multi->SetValueFromUserInput(0.5, 1);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamSteps)->Value(), 5.);
  EXPECT_EQ(mDelegate.mGesturesBegun, 1);
  EXPECT_EQ(mDelegate.mGesturesEnded, 1);

  multi->SetValueFromUserInput(0., 0);
  // kNoValIdx resets every bound parameter, so gain returns to 6 dB after being set to -24, and
  // Steps to 0.
  multi->SetValueToDefault(kNoValIdx);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamGain)->Value(), 6.);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamSteps)->Value(), 0.);
  // For this two-parameter control, the position (20, 20) maps to no single value index.
  EXPECT_EQ(multi->GetValIdxForPos(20.f, 20.f), kNoValIdx);
}

// Two controls share one rectangle, and the one attached later gets the click. Each of hidden,
// disabled and mouse-ignoring passes the click to the one below. The upper control keeps its
// single press, and the lower one collects three.
TEST_F(ControlTest, HiddenDisabledAndMouseIgnoringControlsLetClicksThrough)
{
  auto* below = Attach(new ProbeControl(IRECT(10, 10, 50, 50)));
  auto* above = Attach(new ProbeControl(IRECT(10, 10, 50, 50)));
  mGraphics.OnMouseDown(20.f, 20.f, IMouseMod(true));
  EXPECT_EQ(above->mPresses, 1);

  above->Hide(true);
  mGraphics.OnMouseDown(20.f, 20.f, IMouseMod(true));
  above->Hide(false);
  above->SetDisabled(true);
  // A disabled control draws at a blend weight of 0.25.
  EXPECT_FLOAT_EQ(above->GetBlend().mWeight, 0.25f);
  mGraphics.OnMouseDown(20.f, 20.f, IMouseMod(true));
  above->SetDisabled(false);
  above->SetIgnoreMouse(true);
  mGraphics.OnMouseDown(20.f, 20.f, IMouseMod(true));
  EXPECT_EQ(above->mPresses, 1);
  EXPECT_EQ(below->mPresses, 3);
}

// With no parameter, the completed text and the valIdx of -1 given to CreateTextEntry reach
// OnTextEntryCompletion unchanged.
TEST_F(ControlTest, TextEntryWithoutParameterReachesOnTextEntryCompletion)
{
  auto* free = Attach(new ProbeControl(IRECT(10, 10, 50, 50)));
  mGraphics.CreateTextEntry(*free, free->GetText(), free->GetRECT(), "old", -1);
  mGraphics.CompleteTextEntry("new name");
  EXPECT_EQ(free->mFreeText, "new name");
  EXPECT_EQ(free->mFreeTextValIdx, -1);

  // A bound control asked with no value index gets the text too, and its value stays.
  auto* bound = Attach(new ProbeControl(IRECT(60, 10, 100, 50), kParamGain));
  bound->CompleteTextEntry("3", kNoValIdx);
  EXPECT_EQ(bound->mFreeText, "3");
  EXPECT_TRUE(mDelegate.mSent.empty());
}

// The animation function samples progress on each frame and ends the animation once progress
// passes 1. Ending it clears the function.
TEST_F(ControlTest, AnimationRunsOnTheWindowClockUntilItEnds)
{
  auto* probe = Attach(new ProbeControl(IRECT(10, 10, 50, 50)));
  std::vector<double> progress;
  probe->SetAnimation(
    [&progress](IControl* pCaller) {
      progress.push_back(pCaller->GetAnimationProgress());
      if (progress.back() > 1.)
        pCaller->OnEndAnimation();
    },
    DEFAULT_ANIMATION_DURATION);
  RunFrames(150.);
  EXPECT_FALSE(probe->GetAnimationFunction());
  ASSERT_GE(progress.size(), 6u);
  // The first frame already gives 1/6 progress, and at least six frames run before the end.
  EXPECT_NEAR(progress.front(), 1. / 6., 1e-9);
  EXPECT_GT(progress.back(), 1.);
}

// With its last argument true, ITextControl resizes to the measured string about the old centre.
// For (8, 532, 400, 592) that centre is (204, 562). The new size equals the measured size and is
// narrower than the original 392. The control also ignores the mouse.
TEST_F(ControlTest, TextControlShrinksToItsStringAboutTheCentre)
{
  mGraphics.LoadFont("Title", "Oxanium-Medium.ttf");
  const IText title(30.f, IColor(255, 127, 127, 127), "Title", EAlign::Center, EVAlign::Top);
  auto* text = Attach(new ITextControl(IRECT(8, 532, 400, 592), "Zorvek Quindrelle", title, COLOR_TRANSPARENT, true));
  IRECT measured;
  mGraphics.MeasureText(title, "Zorvek Quindrelle", measured);
  EXPECT_FLOAT_EQ(text->GetRECT().MW(), 204.f);
  EXPECT_FLOAT_EQ(text->GetRECT().MH(), 562.f);
  EXPECT_FLOAT_EQ(text->GetRECT().W(), measured.W());
  EXPECT_FLOAT_EQ(text->GetRECT().H(), measured.H());
  EXPECT_LT(text->GetRECT().W(), 392.f);
  EXPECT_TRUE(text->GetIgnoreMouse());
  const auto drawn = OfType(DrawnBy(text), IGraphics::EDrawOp::DrawText);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].mText, "Zorvek Quindrelle") << "a text as wide as its control draws whole";

  // While its own text field is open, the field shows the text instead.
  mGraphics.CreateTextEntry(*text, title, text->GetRECT(), "x", -1);
  // An open text entry on the control stops it drawing its own text.
  EXPECT_TRUE(OfType(DrawnBy(text), IGraphics::EDrawOp::DrawText).empty());
}

// Captions show the parameter's display text and unit. An enum shows its entry name. A click on
// the gain caption opens a text entry, and typing "-6" sets -6.0 dB. The modified click on the
// enum caption opens a popup menu instead, and item 2 selects value 2.
TEST_F(ControlTest, CaptionShowsDisplayAndLabelAndClickPromptsForTheValue)
{
  auto* gain = Attach(new ICaptionControl(IRECT(300, 256, 400, 296), kParamGain));
  auto* model = Attach(new ICaptionControl(IRECT(458, 208, 558, 248), kParamModel));
  DrawnBy(gain);
  EXPECT_STREQ(gain->GetStr(), "6.0 dB");
  EXPECT_STREQ(model->GetStr(), "OpAmp ");
  EXPECT_TRUE(gain->GetMouseDblAsSingleClick());

  mGraphics.OnMouseDown(350.f, 276.f, IMouseMod(true));
  ASSERT_EQ(mGraphics.GetControlInTextEntry(), gain);
  mGraphics.CompleteTextEntry("-6");
  DrawnBy(gain);
  EXPECT_STREQ(gain->GetStr(), "-6.0 dB");

  mGraphics.OnMouseDown(500.f, 228.f, IMouseMod(false, true));
  ASSERT_EQ(mGraphics.GetPendingPopupMenuControl(), model);
  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(2));
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamModel)->Value(), 2.);
  DrawnBy(model);
  EXPECT_STREQ(model->GetStr(), "Tube ");

  // Dismissing the menu changes nothing.
  mGraphics.OnMouseDown(500.f, 228.f, IMouseMod(true));
  // Cleared first, so the check below sees only what dismissing the menu sends, which is nothing.
  mDelegate.mSent.clear();
  mGraphics.DismissPopupMenu();
  EXPECT_TRUE(mDelegate.mSent.empty());
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kParamModel)->Value(), 2.);

  // A hidden caption opens no text entry when prompted.
  gain->Hide(true);
  gain->PromptUserInput(0);
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);
}

} // namespace
} // namespace iplug::igraphics::test
