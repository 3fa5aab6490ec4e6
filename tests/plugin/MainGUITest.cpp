/*
 * Checks the plug-in's main window as OpenWindow builds it. The MainGUITest fixture opens a fresh
 * instance's window before each test and closes it afterwards. Tests reach controls either by
 * attach index or by the parameter bound to them. They compare layout rectangles, pixels read back
 * after DrawAll or DrawFrame, recorded draw operations, and control values after simulated mouse
 * events. The MainGUIWindow tests build their own instance to cover three cases: opening and
 * closing the window repeatedly, rendering snapshots to PNG files, and updating meters when no
 * meter is present.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "ZorvekQuindrelle.h"
#include "components/ZCaptionControl.h"
#include "components/ZKnobControl.h"
#include "components/ZToggleControl.h"
#include "components/ZVEditBoxControl.h"
#include "components/ZVGroupControl.h"
#include "components/ZVUMeter.h"
#include "host/Snapshot.h"
#include "igraphics/IControl.h"
#include "igraphics/IGraphics.h"
#include "igraphics/ITextControl.h"
#include "igraphics/IVButtonControl.h"
#include "tests/igraphics/DrawRecord.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Attach order of the window's furniture, before the controls of DrawGUI.
constexpr int kTitleIdx = 0;
constexpr int kTaglineIdx = 1;
constexpr int kAboutIdx = 2;
constexpr int kLoadIdx = 3;
constexpr int kSaveIdx = 4;
constexpr int kMeterIdx = 5; // the first control of DrawGUI

// The window's fill colour, expected wherever a probe point lands on bare background.
const IColor kFill(255, 32, 32, 32);

::testing::AssertionResult SameRect(const IRECT& actual, const IRECT& expected)
{
  // Exact comparison; on failure both rectangles are printed as (L, T, R, B), so the message shows
  // which edge moved.
  if (actual == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.L << ", " << actual.T << ", " << actual.R << ", " << actual.B
                                       << ") instead of (" << expected.L << ", " << expected.T << ", " << expected.R << ", "
                                       << expected.B << ")";
}

::testing::AssertionResult SameColor(const IColor& actual, const IColor& expected, int tolerance = 0)
{
  // Alpha must match exactly, while each of R, G and B may differ by up to tolerance, which
  // absorbs rounding in blended colours; the default of 0 demands an exact match.
  if (actual.A == expected.A && std::abs(actual.R - expected.R) <= tolerance && std::abs(actual.G - expected.G) <= tolerance &&
      std::abs(actual.B - expected.B) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.A << ", " << actual.R << ", " << actual.G << ", " << actual.B
                                       << ") instead of (" << expected.A << ", " << expected.R << ", " << expected.G << ", "
                                       << expected.B << ")";
}

/** An instance with its window open. */
class MainGUITest : public ::testing::Test
{
protected:
  // The ASSERT stops the test before UI() or GUI() dereference pointers that only an open window
  // provides.
  void SetUp() override { ASSERT_TRUE(mPlug.OpenWindow()); }
  void TearDown() override { mPlug.CloseWindow(); }

  IGraphics& UI() { return *mPlug.GetUI(); }
  MainGUI& GUI() { return *mPlug.GetMainGUI(); }
  // There is no null check, so idx must be below UI().NControls().
  IControl& Control(int idx) { return *UI().GetControl(idx); }
  /** The control bound to the parameter; null when none is. */
  IControl* ControlOf(int paramIdx)
  {
    // ForStandardControlsFunc visits every control, so if several are bound to the parameter the
    // last one visited is returned; only the first parameter slot (index 0) is compared.
    IControl* found = nullptr;
    UI().ForStandardControlsFunc([&found, paramIdx](IControl& control) {
      if (control.GetParamIdx(0) == paramIdx)
        found = &control;
    });
    return found;
  }

  // Each test gets its own instance, built from a default InstanceInfo, and therefore its own
  // window.
  ZorvekQuindrelle mPlug{InstanceInfo{}};
};

/** Width and height from a PNG file's header. */
bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type (8 more bytes),
  // which puts width at offset 16 and height at offset 20, both big-endian. A file shorter than 24
  // bytes fails the read and returns false.
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof(header)))
    return false;
  // Big-endian read of four bytes; for example, bytes 00 00 03 20 give 0x320 = 800.
  const auto be32 = [&header](int at) {
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) | header[at + 3];
  };
  width = be32(16);
  height = be32(20);
  // Only the three letters after the signature's first byte are checked, and width and height are
  // written even when this returns false.
  return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

} // namespace

TEST_F(MainGUITest, LaysOutTheWindowAtItsCanvasSize)
{
  // MainGUI keeps a pointer to the IGraphics it was laid out in.
  EXPECT_EQ(GUI().mGraphics, &UI());
  // On the 800 by 600 canvas an 8-unit margin leaves 8..792 across; the top area ends at y = 532,
  // where the bottom strip, split at x = 400, begins and runs to 592.
  EXPECT_TRUE(SameRect(GUI().mBottomLeftRect, IRECT(8, 532, 400, 592)));
  EXPECT_TRUE(SameRect(GUI().mTopRect, IRECT(8, 8, 792, 532)));
  EXPECT_TRUE(SameRect(GUI().mBottomRightRect, IRECT(400, 532, 792, 592)));
  EXPECT_TRUE(SameRect(Control(kAboutIdx).GetRECT(), IRECT(8, 552, 400, 592)));
  EXPECT_TRUE(SameRect(Control(kLoadIdx).GetRECT(), IRECT(449, 547, 547, 577)));
  EXPECT_TRUE(SameRect(Control(kSaveIdx).GetRECT(), IRECT(645, 547, 743, 577)));
  ASSERT_NE(UI().GetCornerResizer(), nullptr);
  // The resizer is 18 units square in the bottom-right corner and ends one unit inside the canvas
  // edge.
  EXPECT_TRUE(SameRect(UI().GetCornerResizer()->GetRECT(), IRECT(781, 581, 799, 599)));

  EXPECT_STREQ(dynamic_cast<IVButtonControl&>(Control(kLoadIdx)).GetLabelStr(), "LOAD");
  EXPECT_STREQ(dynamic_cast<IVButtonControl&>(Control(kSaveIdx)).GetLabelStr(), "SAVE");
  EXPECT_TRUE(UI().HasBackground());
  // Each font must be loaded under exactly this name; the streamed name tells which one is
  // missing.
  for (const char* font : {"Roboto-Regular", "Text", "Title"})
    EXPECT_TRUE(UI().HasFont(font)) << font;
  EXPECT_TRUE(UI().TooltipsEnabled());
}

TEST_F(MainGUITest, TitleAndTaglineShrinkToTheirTextAboutTheirCentres)
{
  // A dynamic_cast to a reference throws std::bad_cast if the control at that index has another
  // type, and gtest reports the exception as a failure.
  auto& title = dynamic_cast<ITextControl&>(Control(kTitleIdx));
  auto& tagline = dynamic_cast<ITextControl&>(Control(kTaglineIdx));
  EXPECT_STREQ(title.GetStr(), "Zorvek Quindrelle");
  EXPECT_GT(std::string(tagline.GetStr()).size(), 0u);

  struct Case
  {
    ITextControl& control;
    IText text;
    float cx, cy;
    float maxW;
  };
  // Both texts are centred at x = 204, the middle of 8..400; maxW is that span's width of 392, and
  // each shrunk control must stay narrower than it.
  const Case cases[] = {
    {title, IText(30.f, IColor(255, 127, 127, 127), "Title", EAlign::Center, EVAlign::Top), 204.f, 562.f, 392.f},
    // The tagline starts from (8, 574, 400, 590), 16 high like its text.
    {tagline, IText(16.f, IColor(255, 127, 127, 127), "Text", EAlign::Near, EVAlign::Middle), 204.f, 582.f, 392.f},
  };
  for (const Case& c : cases)
  {
    IRECT measured;
    // MeasureText returns the text's width and fills measured with its bounds; the control's rect
    // must match both within 1e-3 while keeping its centre.
    const float width = UI().MeasureText(c.text, c.control.GetStr(), measured);
    const IRECT& r = c.control.GetRECT();
    EXPECT_FLOAT_EQ(r.MW(), c.cx) << c.control.GetStr();
    EXPECT_FLOAT_EQ(r.MH(), c.cy) << c.control.GetStr();
    EXPECT_NEAR(r.W(), width, 1e-3) << c.control.GetStr();
    EXPECT_NEAR(r.H(), measured.H(), 1e-3) << c.control.GetStr();
    EXPECT_GT(r.W(), 0.f) << c.control.GetStr();
    EXPECT_LT(r.W(), c.maxW) << c.control.GetStr();
  }
}

TEST_F(MainGUITest, BackgroundDrawsItsSixItems)
{
  // At scale 2 the one-unit lines cover whole device pixels, so their colour is exact. The points
  // stay clear of the controls drawn over the background.
  UI().SetDrawScale(2.f);
  UI().DrawAll();
  const IColor panel(255, 48, 48, 48);
  const IColor divider(255, 150, 150, 150);
  const IColor thinLine(255, 235, 235, 235);
  struct Probe
  {
    float x, y;
    IColor color;
    const char* what;
  };
  // Each probe is a point in canvas units with the colour expected there. The fill probes beside,
  // above or below a drawn item check that the item ends where the layout says.
  const Probe probes[] = {
    {16.f, 16.f, kFill, "fill"},
    {780.f, 300.f, kFill, "fill beside the panel"},
    {530.f, 340.f, kFill, "fill above the panel"},
    {532.f, 462.f, panel, "panel"},
    {290.f, 348.f, kFill, "rounded corner of the panel"},
    {300.f, 360.f, panel, "inside the panel's corner"},
    {400.f, 149.25f, divider, "line at y = 150"},
    {5.f, 150.75f, divider, "line at y = 150, left end"},
    {400.f, 152.f, kFill, "below the line at y = 150"},
    {190.f, 230.f, thinLine, "line 4, horizontal part"},
    {224.f, 260.f, thinLine, "line 4, vertical part"},
    {224.f, 300.f, kFill, "below line 4"},
    {158.f, 230.f, kFill, "left of line 4"},
    {190.f, 421.f, thinLine, "line 5, horizontal part"},
    {224.f, 390.f, thinLine, "line 5, vertical part"},
    {224.f, 350.f, kFill, "above line 5"},
    {260.f, 230.f, thinLine, "line 6"},
    {293.f, 230.f, kFill, "right of line 6"},
  };
  // GetPixel reads back the last DrawAll; the failure message names the probe and its point.
  for (const Probe& p : probes)
    EXPECT_TRUE(SameColor(UI().GetPixel(p.x, p.y), p.color)) << p.what << " at (" << p.x << ", " << p.y << ")";
}

TEST_F(MainGUITest, CornerHandleLooksTheSameIdleAndHovered)
{
  UI().DrawAll();
  // (128, 255, 205, 67) over the fill.
  const IColor handle(255, 144, 119, 50);
  // Worked blend: alpha 128 of 255 is about one half, so red is 255·0.502 + 32·0.498 ≈ 144, green
  // ≈ 119 and blue ≈ 50; tolerance 1 absorbs rounding. The hovered colour is later compared with
  // this value as read, not with the constant.
  const IColor idle = UI().GetPixel(797.f, 597.f);
  EXPECT_TRUE(SameColor(idle, handle, 1));
  // Near the resizer's top-left corner the pixel must still be fill, so the handle covers only the
  // lower-right half.
  EXPECT_TRUE(SameColor(UI().GetPixel(783.f, 583.f), kFill)) << "upper-left half of the handle stays clear";

  // Hovering the resizer must set the diagonal resize cursor without restyling the handle.
  UI().OnMouseOver(797.f, 597.f, IMouseMod());
  EXPECT_EQ(UI().GetMouseCursor(), ECursor::SIZENWSE);
  UI().DrawAll();
  EXPECT_TRUE(SameColor(UI().GetPixel(797.f, 597.f), idle));
}

TEST_F(MainGUITest, LoadShowsPressedUntilItsClickAnimationEnds)
{
  // The button's resting and pressed fill colours at the probe point.
  const IColor rest(255, 70, 70, 70);
  const IColor pressed(255, 139, 139, 139);
  // Left of the label, inside the rounded corners.
  const float x = 460.f;
  const float y = 562.f;
  IControl& load = Control(kLoadIdx);

  UI().DrawAll();
  EXPECT_TRUE(SameColor(UI().GetPixel(x, y), rest));
  UI().OnMouseOver(x, y, IMouseMod());
  UI().DrawAll();
  EXPECT_TRUE(SameColor(UI().GetPixel(x, y), rest)) << "hovering changes nothing";

  // IMouseMod(true) is a left-button press; down then up is one click, after which the control's
  // value must be 1.
  UI().OnMouseDown(x, y, IMouseMod(true));
  UI().OnMouseUp(x, y, IMouseMod(true));
  EXPECT_EQ(load.GetValue(), 1.);
  // The pressed look must show in the very next frame.
  UI().DrawFrame();
  EXPECT_TRUE(SameColor(UI().GetPixel(x, y), pressed));

  // Frames covering 100 ms, plus one for a partial frame; for example, at 60 frames per second
  // this is ceil(6) + 1 = 7. After these frames the value must be back to 0 and the rest colour
  // must return.
  const int framesFor100Ms = static_cast<int>(std::ceil(100. * UI().FPS() / 1000.)) + 1;
  for (int i = 0; i < framesFor100Ms; ++i)
    UI().DrawFrame();
  EXPECT_EQ(load.GetValue(), 0.);
  EXPECT_TRUE(SameColor(UI().GetPixel(x, y), rest));
}

TEST(MainGUIWindow, EachOpeningBuildsItsOwnLayout)
{
  ZorvekQuindrelle plug{InstanceInfo{}};
  // No window has been opened yet, so there is no layout.
  EXPECT_EQ(plug.GetMainGUI(), nullptr);

  ASSERT_TRUE(plug.OpenWindow());
  ASSERT_NE(plug.GetMainGUI(), nullptr);
  EXPECT_EQ(plug.GetMainGUI()->mGraphics, plug.GetUI());
  EXPECT_TRUE(plug.GetMainGUI()->mPresetFilePath.empty());
  const int nControls = plug.GetUI()->NControls();
  // Gives this layout a remembered preset path that must not carry over into the next window.
  plug.GetMainGUI()->mPresetFilePath = "/a/b/x.fxp";

  plug.CloseWindow();
  EXPECT_EQ(plug.GetMainGUI(), nullptr);
  // Closing an already closed window is accepted and still leaves no layout.
  plug.CloseWindow();
  EXPECT_EQ(plug.GetMainGUI(), nullptr);

  ASSERT_TRUE(plug.OpenWindow());
  ASSERT_NE(plug.GetMainGUI(), nullptr);
  EXPECT_EQ(plug.GetMainGUI()->mGraphics, plug.GetUI());
  EXPECT_TRUE(plug.GetMainGUI()->mPresetFilePath.empty()) << "a new window starts without a remembered preset";
  // An equal count shows that the second opening rebuilds the layout rather than adding to the old
  // controls.
  EXPECT_EQ(plug.GetUI()->NControls(), nControls);
  // Destroyed with its window open: the layout goes with the instance.
}

TEST(MainGUIWindow, SnapshotIsDrawnAtTheDrawScale)
{
  ZorvekQuindrelle plug{InstanceInfo{}};
  const std::string dir = ::testing::TempDir();
  struct Case
  {
    double scale;
    uint32_t width, height;
  };
  for (const Case& c : {Case{1., 800, 600}, Case{1.5, 1200, 900}})
  {
    // std::to_string of a double gives six decimals, for example "1.500000", so each scale writes
    // its own file.
    const std::string path = dir + "zq-window-" + std::to_string(c.scale) + ".png";
    std::string error;
    // RenderSnapshot must leave the window closed; when it returns false, error holds the reason.
    ASSERT_TRUE(RenderSnapshot(plug, path, c.scale, error)) << error;
    EXPECT_EQ(plug.GetUI(), nullptr) << "the window is closed again";
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(ReadPngSize(path, width, height)) << path;
    // The PNG is the 800 by 600 canvas times the scale, so 1.5 gives 1200 by 900.
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    std::filesystem::remove(path);
  }

  // Scales just below 0.5 or just above 2, and NaN, must be refused with "scale" in the error,
  // before any file is written.
  for (const double scale : {0.49, 2.01, std::numeric_limits<double>::quiet_NaN()})
  {
    const std::string path = dir + "zq-window-refused.png";
    std::string error;
    EXPECT_FALSE(RenderSnapshot(plug, path, scale, error)) << scale;
    EXPECT_NE(error.find("scale"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(plug.GetUI(), nullptr);
  }

  std::string error;
  // A path inside a missing folder must fail, with "cannot write" in the error.
  EXPECT_FALSE(RenderSnapshot(plug, dir + "no-such-folder/window.png", 1., error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(MainGUITest, EveryParameterHasExactlyOneControlOfItsKind)
{
  enum EKind
  {
    kKnob,
    kSwitch,
    kField,
    kGroupSelector
  };
  // The control type each parameter should have, in parameter index order.
  const EKind kinds[kNumParams] = {
    kKnob,   kKnob,  kSwitch, kSwitch, kField, kSwitch, kField, kSwitch, kKnob,
    kField,  kSwitch, kGroupSelector, kKnob, kSwitch, kKnob, kSwitch, kKnob, kSwitch,
  };
  // Counts controls per parameter, so the final loop catches both a duplicate control and a
  // missing one.
  int bound[kNumParams] = {};
  int unbound = 0;
  UI().ForStandardControlsFunc([&](IControl& control) {
    const int p = control.GetParamIdx(0);
    if (p < 0)
    {
      ++unbound;
      return;
    }
    // A fatal assertion returns only from this lambda, so an out-of-range index skips that control
    // and the walk goes on.
    ASSERT_LT(p, kNumParams);
    ++bound[p];
    switch (kinds[p])
    {
      case kKnob: EXPECT_NE(dynamic_cast<ZKnobControl*>(&control), nullptr) << p; break;
      case kSwitch: EXPECT_NE(dynamic_cast<ZToggleControl*>(&control), nullptr) << p; break;
      case kField:
        // A field is a caption control and must not be the editable box.
        EXPECT_NE(dynamic_cast<ZCaptionControl*>(&control), nullptr) << p;
        EXPECT_EQ(dynamic_cast<ZVEditBoxControl*>(&control), nullptr) << p;
        break;
      case kGroupSelector: EXPECT_NE(dynamic_cast<ZVGroupControl*>(&control), nullptr) << p; break;
    }
  });
  for (int p = 0; p < kNumParams; ++p)
    EXPECT_EQ(bound[p], 1) << "parameter " << p;
  // Five furniture controls plus 20 from DrawGUI; with every parameter bound once and 7 controls
  // unbound, the walk must account for all 25.
  EXPECT_EQ(UI().NControls(), 5 + 20);
  EXPECT_EQ(unbound, 5 + 2) << "the furniture, the meter and the name box";
}

TEST_F(MainGUITest, FiveControlsCarryTheTagsTheCoreAndTheMeterAreFoundBy)
{
  int tagged = 0;
  // Adds 1 for each control whose tag is set.
  UI().ForStandardControlsFunc([&tagged](IControl& control) { tagged += control.GetTag() != kNoTag; });
  EXPECT_EQ(tagged, 5);
  // The meter carries its tag and is the first control DrawGUI attaches.
  EXPECT_EQ(UI().GetControlWithTag(kCtrlTagMeter), &Control(kMeterIdx));
  EXPECT_NE(dynamic_cast<ZVUMeter*>(UI().GetControlWithTag(kCtrlTagMeter)), nullptr);
  EXPECT_EQ(UI().GetControlWithTag(kCtrlTagMeter)->GetRECT(), IRECT(32, 32, 768, 134));
  auto* box = dynamic_cast<ZVEditBoxControl*>(UI().GetControlWithTag(kCtrlTagInstanceName));
  ASSERT_NE(box, nullptr);
  // The name box is found by its tag and is bound to no parameter.
  EXPECT_EQ(box->GetParamIdx(0), kNoParameter);
  EXPECT_EQ(box->GetRECT(), IRECT(458, 259, 608, 299));
  EXPECT_EQ(UI().GetControlWithTag(kCtrlTagGroup), ControlOf(kGroup));
  EXPECT_EQ(UI().GetControlWithTag(kCtrlTagInputGain), ControlOf(kInputGain));
  EXPECT_EQ(UI().GetControlWithTag(kCtrlTagOutputGain), ControlOf(kOutputGain));
}

TEST_F(MainGUITest, ShareLightsSitAtTheirControls)
{
  struct Case
  {
    int paramIdx;
    float x, y;
  };
  const Case cases[] = {
    {kInputGain, 96, 281}, {kOutputGain, 96, 474}, {kMicMode, 139, 338}, {kAutoGainTarget, 393, 289}, {kSaturation, 750, 504},
    {kHeadroom, 707, 446}, {kAge, 674, 241},
  };
  // DrawRecord logs each draw operation together with the control that issued it, which the loop
  // below filters on.
  test::DrawRecord record(UI());
  for (const Case& c : cases)
  {
    IControl* control = ControlOf(c.paramIdx);
    // The cast throws if the control is not a ZSharedControl. The flag stays set on later
    // iterations, so later draws include earlier lights, but only this control's operations are
    // searched.
    dynamic_cast<ZSharedControl&>(*control).mSharedWithAll = true;
    UI().DrawAll();
    std::vector<float> centre;
    // The last FillCircle this control issued wins; its arguments are centre x, centre y and
    // radius.
    for (const auto& op : record.Ops())
    {
      if (op.mControl == control && op.mType == IGraphics::EDrawOp::FillCircle)
        centre = op.mArgs;
    }
    EXPECT_EQ(centre, (std::vector<float>{c.x, c.y, 5.f})) << "parameter " << c.paramIdx;
    EXPECT_TRUE(SameColor(UI().GetPixel(c.x, c.y), IColor(255, 67, 205, 255))) << "parameter " << c.paramIdx;
  }
}

TEST_F(MainGUITest, MeterShowsTheLevelsItIsGivenInAmberAndVioletSplitAtZeroDb)
{
  auto& meter = dynamic_cast<ZVUMeter&>(Control(kMeterIdx));
  EXPECT_EQ(meter.mColorBelowZero, IColor(255, 255, 205, 67));
  EXPECT_EQ(meter.mColorAboveZero, IColor(255, 208, 106, 215));

  // The upper level is 1, the 0 dB point; the lower one is 1.5, about +3.5 dB since 20·log10(1.5)
  // ≈ 3.52. Channel 0 feeds the upper bar (y = 50) and channel 1 the lower one (y = 120).
  const double upper = 1.;
  const double lower = 1.5;
  GUI().UpdateMeters(&upper, 0);
  GUI().UpdateMeters(&lower, 1);
  // UpdateMeters must mark the meter dirty so that the next draw shows the levels.
  EXPECT_TRUE(meter.IsDirty());
  UI().DrawAll();
  // 0 dB at x = 32 + 491; the lower bar runs on to 32 + 729.
  struct Probe
  {
    float x, y;
    IColor color;
  };
  // The upper bar stops at the 0 dB point between x = 520 and 530. The lower bar turns violet
  // there and runs to 761, so x = 765 is fill.
  const Probe probes[] = {
    {100, 50, meter.mColorBelowZero}, {520, 50, meter.mColorBelowZero}, {530, 50, kFill},
    {100, 120, meter.mColorBelowZero}, {600, 120, meter.mColorAboveZero}, {758, 120, meter.mColorAboveZero},
    {765, 120, kFill},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(SameColor(UI().GetPixel(p.x, p.y), p.color)) << "(" << p.x << ", " << p.y << ")";
}

TEST(MainGUIWindow, UpdateMetersWithoutAMeterDoesNothing)
{
  ZorvekQuindrelle plug{InstanceInfo{}};
  ASSERT_TRUE(plug.OpenWindow());
  // This IGraphics has no controls, so no control carries the meter's tag; then mGraphics is set
  // to null. Both UpdateMeters calls must simply return.
  IGraphics empty(plug, 800, 600);
  MainGUI& gui = *plug.GetMainGUI();
  gui.mGraphics = &empty;
  const double level = 1.;
  gui.UpdateMeters(&level, 0);
  gui.mGraphics = nullptr;
  gui.UpdateMeters(&level, 1);
  plug.CloseWindow();
}

TEST_F(MainGUITest, KnobsAndSwitchesHandleTheMouseAsLaidOut)
{
  IControl& input = *ControlOf(kInputGain);
  IParam& gain = *mPlug.GetParam(kInputGain);
  // Above the value text, inside the 96-pixel widget.
  const float x = 96.f;
  const float y = 190.f;
  struct Case
  {
    IMouseMod mod;
    double normalized;
  };
  // Without shift, a 192-unit drag up moves the knob from 0 to 1. The third IMouseMod argument is
  // shift, which gears the same drag down to 0.1.
  for (const Case& c : {Case{IMouseMod(true), 1.}, Case{IMouseMod(true, false, true), 0.1}})
  {
    // Each drag starts from the minimum.
    input.SetValueFromUserInput(0.);
    UI().OnMouseDown(x, y, c.mod);
    UI().OnMouseDrag(x, y - 192.f, c.mod);
    UI().OnMouseUp(x, y - 192.f, c.mod);
    EXPECT_NEAR(gain.GetNormalized(), c.normalized, 1e-9) << "192 px up, shift " << c.mod.S;
  }
  // A double click resets the gain to its default of 0 dB.
  UI().OnMouseDblClick(x, y, IMouseMod(true));
  EXPECT_EQ(gain.Value(), 0.) << "double click: the default";

  // The Mic switch: off shows the background through its outline, hovering tints it, on fills it.
  IControl& mic = *ControlOf(kMicMode);
  const float mx = 52.f; // left of the text
  const float my = 325.f;
  UI().DrawAll();
  // While the switch is off, the fill shows through at this point.
  EXPECT_TRUE(SameColor(UI().GetPixel(mx, my), kFill));
  UI().OnMouseOver(mx, my, IMouseMod());
  UI().DrawAll();
  // The hover tint matches the amber (255, 205, 67) at about one-eighth opacity over the fill: 32
  // + (255 − 32)/8 ≈ 60, 32 + 173/8 ≈ 54, 32 + 35/8 ≈ 36.
  EXPECT_TRUE(SameColor(UI().GetPixel(mx, my), IColor(255, 60, 54, 36), 1));
  UI().OnMouseDown(mx, my, IMouseMod(true));
  UI().OnMouseUp(mx, my, IMouseMod(true));
  EXPECT_EQ(mPlug.GetParam(kMicMode)->Value(), 1.);
  EXPECT_EQ(mic.GetValue(), 1.);
  // After ten frames the switch must show fully on, in the same blended amber as the corner
  // handle.
  for (int i = 0; i < 10; ++i)
    UI().DrawFrame();
  EXPECT_TRUE(SameColor(UI().GetPixel(mx, my), IColor(255, 144, 119, 50), 1));
}
