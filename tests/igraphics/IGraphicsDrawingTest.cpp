/*
 * Tests IGraphics drawing on its Cairo canvas. The helper structs are tested first. Each primitive
 * is then checked twice: as the op the DrawRecord captured and as painted pixels read back with
 * GetPixel, in canvas units. Further tests cover non-finite coordinates, text measuring and
 * alignment, layers with drop shadows, dirty-area redraws, the detached recorder, SVG backgrounds,
 * PNG snapshots and resource lookup by name. Most tests use the fixture's empty 800 x 600 window,
 * whose pixels start transparent.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "igraphics/drawing/CairoHandles.h"

#include "ColorsNear.h"
#include "DrawRecord.h"

using namespace iplug::igraphics;
using iplug::igraphics::test::DrawRecord;

namespace
{

// The kit's default font, from the resources folder.
const char* kRobotoFile = "Roboto-Regular.ttf";

/** A control that fills its rectangle in one colour. */
class SolidControl : public IControl
{
public:
  // Fills its own rectangle with one colour, so a pixel inside shows whether the control was
  // drawn.
  SolidControl(const IRECT& bounds, const IColor& color)
  : IControl(bounds)
  , mColor(color)
  {
  }
  void Draw(IGraphics& g) override { g.FillRect(mColor, GetRECT()); }

private:
  IColor mColor;
};

::testing::AssertionResult Near(const IColor& actual, const IColor& expected, int tolerance = 2)
{
  // A default of 2 per channel allows small rounding differences in painted pixels.
  return ColorsNear(actual, expected, tolerance);
}

// Members are built in declaration order and destroyed in reverse. The recorder attaches to
// mGraphics after the window exists and detaches before the window is destroyed.
class IGraphicsDrawing : public ::testing::Test
{
protected:
  IGEditorDelegate mDelegate{4};
  IGraphics mGraphics{mDelegate, 800, 600, 60, 1.f};
  DrawRecord mRecord{mGraphics};
};

} // namespace

TEST(IGraphicsStructs, ColorFromHSLAFollowsTheHslRuleAndTruncates)
{
  // Hue 0, saturation 1 and lightness 0.5 give pure red. Lightness 1 gives white whatever the hue.
  EXPECT_EQ(IColor::FromHSLA(0.8223404f, 0.5838509f, 0.6313726f, 1.f), IColor(255, 208, 106, 215));
  EXPECT_EQ(IColor::FromHSLA(0.f, 1.f, 0.5f), IColor(255, 255, 0, 0));
  EXPECT_EQ(IColor::FromHSLA(0.f, 0.f, 1.f), COLOR_WHITE);
}

TEST(IGraphicsStructs, RectHelpers)
{
  const IRECT r(400, 532, 792, 592);
  // The halves are 400..596 and 596..792. Scaling the left half by 0.5 about its centre gives
  // width 196 → 98 centred on 498, so 449..547. Height 60 → 30 centred on 562 gives 547..577.
  EXPECT_EQ(r.GetLeftHalf().GetScaledAboutCentre(0.5f), IRECT(449, 547, 547, 577));
  EXPECT_EQ(r.GetRightHalf().GetScaledAboutCentre(0.5f), IRECT(645, 547, 743, 577));
  EXPECT_EQ(r.SubRectHorizontal(2, 1), r.GetRightHalf());
  EXPECT_EQ(IRECT(46, 305, 146, 345).GetPadded(-0.5f), IRECT(46.5f, 305.5f, 145.5f, 344.5f));
  EXPECT_EQ(IRECT(0, 0, 10, 10).Union(IRECT(20, 20, 30, 30)), IRECT(0, 0, 30, 30));
  EXPECT_TRUE(IRECT(0, 0, 10, 10).Intersect(IRECT(10, 0, 20, 10)).Empty());
  // Contains includes the left edge and excludes the right, so neighbouring rectangles never share
  // a point. An empty rectangle contains nothing.
  EXPECT_TRUE(IRECT(0, 0, 10, 10).Contains(0.f, 9.9f));
  EXPECT_FALSE(IRECT(0, 0, 10, 10).Contains(10.f, 5.f)); // the right neighbour's point
  EXPECT_FALSE(IRECT().Contains(0.f, 0.f));
}

TEST(IGraphicsStructs, StyleDefaults)
{
  const IVStyle style;
  EXPECT_TRUE(style.hideCursor && style.showLabel && style.showValue && style.drawFrame && style.drawShadows);
  EXPECT_FALSE(style.emboss);
  EXPECT_EQ(style.minAngle, -135.f);
  EXPECT_EQ(style.maxAngle, 135.f);
  EXPECT_EQ(style.arcStroke.mMiterLimit, 10.f);
  EXPECT_EQ(style.arcStroke.mCapOption, ELineCap::Butt);
  EXPECT_EQ(style.GetColor(kSH), IColor(60, 0, 0, 0));
  EXPECT_EQ(style.GetColor(kX3), IColor(255, 0, 0, 255));
  EXPECT_EQ(style.labelText.mFont, "Roboto-Regular");
  EXPECT_EQ(style.labelText.mSize, 19.f);
  EXPECT_EQ(style.labelText.mVAlign, EVAlign::Top);
  EXPECT_EQ(style.valueText.mSize, 14.f);
  EXPECT_EQ(style.valueText.mVAlign, EVAlign::Bottom);
  EXPECT_EQ(style.valueText.mTextEntryBGColor, COLOR_WHITE);
}

// Ops are recorded in call order, with their blend, centre and radius, or corner coordinates.
TEST_F(IGraphicsDrawing, PrimitivesAreRecordedAndPainted)
{
  const IBlend half(EBlend::Default, 0.5f);
  mGraphics.FillRect(COLOR_RED, IRECT(10, 10, 50, 50));
  mGraphics.FillRect(COLOR_BLUE, IRECT(60, 10, 100, 50), &half);
  mGraphics.FillCircle(COLOR_GREEN, 200, 100, 20);
  mGraphics.FillTriangle(COLOR_WHITE, 300, 140, 340, 100, 340, 140);

  const auto& record = mRecord.Ops();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[0].mType, IGraphics::EDrawOp::FillRect);
  EXPECT_EQ(record[0].mRect, IRECT(10, 10, 50, 50));
  EXPECT_EQ(record[1].mBlend.mWeight, 0.5f);
  EXPECT_EQ(record[2].mArgs, (std::vector<float>{200, 100, 20}));
  EXPECT_EQ(record[3].mArgs, (std::vector<float>{300, 140, 340, 100, 340, 140}));

  EXPECT_TRUE(Near(mGraphics.GetPixel(30, 30), COLOR_RED));
  // Blue at weight 0.5 over a transparent canvas has alpha 128.
  EXPECT_TRUE(Near(mGraphics.GetPixel(80, 30), IColor(128, 0, 0, 255)));
  EXPECT_TRUE(Near(mGraphics.GetPixel(200, 100), COLOR_GREEN));
  EXPECT_EQ(mGraphics.GetPixel(200, 125), COLOR_TRANSPARENT);
  // The lower-right half of the square is filled, the upper-left is not.
  EXPECT_TRUE(Near(mGraphics.GetPixel(336, 136), COLOR_WHITE));
  // (304, 104) lies above the diagonal from (300, 140) to (340, 100).
  EXPECT_EQ(mGraphics.GetPixel(304, 104), COLOR_TRANSPARENT);
}

// Angles are in degrees, with 0 at the top, increasing clockwise. The 47-unit radius puts the
// stroke through the points tested below.
TEST_F(IGraphicsDrawing, ArcsRunClockwiseFromTheTop)
{
  IStrokeOptions round;
  round.mCapOption = ELineCap::Round;
  // A knob's track: -135 to 135 degrees, the gap at the bottom.
  mGraphics.DrawArc(COLOR_BLUE, 100, 100, 47, -135, 135, nullptr, 4, round);
  const auto& op = mRecord.Ops().back();
  EXPECT_EQ(op.mType, IGraphics::EDrawOp::DrawArc);
  EXPECT_EQ(op.mArgs, (std::vector<float>{100, 100, 47, -135, 135}));
  EXPECT_EQ(op.mThickness, 4.f);
  EXPECT_EQ(op.mStroke.mCapOption, ELineCap::Round);

  EXPECT_TRUE(Near(mGraphics.GetPixel(100, 53), COLOR_BLUE));  // top, 0 degrees
  EXPECT_TRUE(Near(mGraphics.GetPixel(147, 100), COLOR_BLUE)); // right, 90 degrees
  EXPECT_TRUE(Near(mGraphics.GetPixel(53, 100), COLOR_BLUE));  // left, -90 degrees
  EXPECT_EQ(mGraphics.GetPixel(100, 147), COLOR_TRANSPARENT);  // bottom: the gap

  // A pie from 0 to 90 degrees fills the upper-right quarter only.
  mGraphics.FillArc(COLOR_RED, 400, 100, 40, 0, 90);
  EXPECT_TRUE(Near(mGraphics.GetPixel(420, 80), COLOR_RED));
  EXPECT_EQ(mGraphics.GetPixel(380, 80), COLOR_TRANSPARENT);
  EXPECT_EQ(mGraphics.GetPixel(420, 120), COLOR_TRANSPARENT);

  // At 90 degrees the line runs right from radius 10 to 40, covering x 610..640. So 630 is inked,
  // and 605 lies inside the inner radius.
  mGraphics.DrawRadialLine(COLOR_GREEN, 600, 100, 90, 10, 40, nullptr, 2);
  EXPECT_TRUE(Near(mGraphics.GetPixel(630, 100), COLOR_GREEN));
  EXPECT_EQ(mGraphics.GetPixel(605, 100), COLOR_TRANSPARENT);
}

TEST_F(IGraphicsDrawing, GradientsFillPaths)
{
  // A bar meter's shading: transparent at the top, (178, 0, 0, 0) at the bottom.
  const IRECT bar(100, 100, 140, 300);
  mGraphics.PathRect(bar);
  // Alpha runs from 0 at y 100 to 178 at y 300. Halfway, at y 200, it is 89.
  mGraphics.PathFill(IPattern::CreateLinearGradient(120, 100, 120, 300, {{COLOR_TRANSPARENT, 0.f}, {IColor(178, 0, 0, 0), 1.f}}));
  EXPECT_LT(mGraphics.GetPixel(120, 101).A, 4);
  EXPECT_NEAR(mGraphics.GetPixel(120, 200).A, 89, 3);
  EXPECT_NEAR(mGraphics.GetPixel(120, 299).A, 178, 3);
  EXPECT_EQ(mRecord.Ops().back().mType, IGraphics::EDrawOp::PathFill);
  EXPECT_EQ(mRecord.Ops().back().mPattern.mType, EPatternType::Linear);

  // A fan's shading: clear up to 30 % of the radius, then darkening toward the rim.
  mGraphics.PathMoveTo(400, 200);
  mGraphics.PathArc(400, 200, 100, -135, -45);
  mGraphics.PathClose();
  // Stops at 0 and 0.3 keep the inner 30 % clear. From there, alpha rises to 255 at the rim.
  mGraphics.PathFill(IPattern::CreateRadialGradient(400, 200, 100, {{COLOR_TRANSPARENT, 0.f}, {COLOR_TRANSPARENT, 0.3f}, {IColor(255, 32, 32, 32), 1.f}}));
  EXPECT_EQ(mGraphics.GetPixel(380, 200).A, 0);       // 20 % of the radius
  // 65 units out is (65 - 30) / (100 - 30) = 0.5 of the way through the ramp, so alpha is about
  // 127.
  EXPECT_NEAR(mGraphics.GetPixel(335, 200).A, 127, 6); // 65 %: halfway between 30 % and the rim
  // The pie covers the left side from -135 to -45 degrees. Straight down, at 180 degrees, lies
  // outside it.
  EXPECT_EQ(mGraphics.GetPixel(400, 250).A, 0);       // outside the pie
}

// Each case draws through one entry point with a NaN or infinite value. The 400 x 400 corner,
// sampled every 3 pixels, must then still be fully transparent. The canvas is never cleared
// between cases, so ink from any earlier case would fail the next one too.
TEST_F(IGraphicsDrawing, NonFiniteCoordinatesDrawNothing)
{
  // Cairo asserts on a NaN angle, which ends the process, and puts other non-finite coordinates
  // anywhere on the canvas.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(mGraphics.LoadFont("Roboto-Regular", kRobotoFile));
  struct Case
  {
    const char* what;
    std::function<void(IGraphics&)> draw;
  };
  const Case cases[] = {
    {"arc to a NaN angle", [](IGraphics& g) { g.DrawArc(COLOR_RED, 100, 100, 40, -135, kNaN, nullptr, 4); }},
    {"arc from a NaN angle", [](IGraphics& g) { g.DrawArc(COLOR_RED, 100, 100, 40, kNaN, 135, nullptr, 4); }},
    {"arc about a NaN centre", [](IGraphics& g) { g.DrawArc(COLOR_RED, kNaN, 100, 40, -135, 135, nullptr, 4); }},
    {"arc of infinite radius", [](IGraphics& g) { g.DrawArc(COLOR_RED, 100, 100, kInf, -135, 135, nullptr, 4); }},
    {"pie to a NaN angle", [](IGraphics& g) { g.FillArc(COLOR_RED, 100, 100, 40, 0, kNaN); }},
    {"radial line at a NaN angle", [](IGraphics& g) { g.DrawRadialLine(COLOR_RED, 100, 100, kNaN, 10, 40, nullptr, 2); }},
    {"line to infinity", [](IGraphics& g) { g.DrawLine(COLOR_RED, 100, 100, kInf, 200, nullptr, 2); }},
    {"circle about a NaN centre", [](IGraphics& g) { g.FillCircle(COLOR_RED, kNaN, 100, 40); }},
    {"circle of NaN radius", [](IGraphics& g) { g.DrawCircle(COLOR_RED, 100, 100, kNaN, nullptr, 2); }},
    {"rectangle from NaN", [](IGraphics& g) { g.FillRect(COLOR_RED, IRECT(kNaN, 10, 300, 300)); }},
    {"frame to infinity", [](IGraphics& g) { g.DrawRect(COLOR_RED, IRECT(10, 10, kInf, 300), nullptr, 2); }},
    {"rounded rectangle of NaN radius", [](IGraphics& g) { g.FillRoundRect(COLOR_RED, IRECT(10, 10, 300, 300), kNaN); }},
    {"ellipse to infinity", [](IGraphics& g) { g.FillEllipse(COLOR_RED, IRECT(10, 10, 300, kInf)); }},
    {"triangle with a NaN corner", [](IGraphics& g) { g.FillTriangle(COLOR_RED, 10, 300, 300, kNaN, 300, 300); }},
    {"text in a NaN rectangle", [](IGraphics& g) { g.DrawText(IText(40.f, COLOR_RED, "Roboto-Regular"), "LOAD", IRECT(kNaN, 10, 300, 300)); }},
    {"curve in a NaN plot", [](IGraphics& g) {
       const float y[] = {0.5f, 1.f};
       g.DrawData(COLOR_RED, IRECT(kNaN, 10, 300, 300), y, 2, nullptr, nullptr, 2.f, true);
     }},
    {"path with a NaN arc", [](IGraphics& g) {
       g.PathMoveTo(100, 100);
       g.PathArc(100, 100, 80, 0, kNaN);
       g.PathLineTo(100, 300);
       g.PathClose();
       g.PathFill(IPattern(COLOR_RED));
     }},
    {"path from a NaN point", [](IGraphics& g) {
       g.PathMoveTo(kNaN, 10);
       g.PathLineTo(300, 300);
       g.PathLineTo(10, 300);
       g.PathStroke(IPattern(COLOR_RED), 4.f);
     }},
    {"path of a rectangle to infinity", [](IGraphics& g) {
       g.PathRect(IRECT(10, 10, kInf, 300));
       g.PathFill(IPattern(COLOR_RED));
     }},
  };
  for (const Case& c : cases)
  {
    c.draw(mGraphics);
    for (float y = 0.f; y < 400.f; y += 3.f)
      for (float x = 0.f; x < 400.f; x += 3.f)
        ASSERT_EQ(mGraphics.GetPixel(x, y), COLOR_TRANSPARENT) << c.what << " at (" << x << ", " << y << ")";
  }
  // A spoilt path is dropped with its fill: the next one draws.
  mGraphics.PathRect(IRECT(10, 10, 50, 50));
  mGraphics.PathFill(IPattern(COLOR_RED));
  EXPECT_TRUE(Near(mGraphics.GetPixel(30, 30), COLOR_RED));
}

// Points are spaced evenly across the plot. y 1 maps to the top (100), 0 to the bottom (200) and
// 0.5 to 150, giving (100, 150), (200, 100) and (300, 200).
TEST_F(IGraphicsDrawing, DataCurveStartsAtTheLeftEdgeAndFillsDownToTheBottom)
{
  const IRECT plot(100, 100, 300, 200);
  const float y[] = {0.5f, 1.f, 0.f};
  mGraphics.DrawData(COLOR_RED, plot, y, 3, nullptr, nullptr, 2.f, false);
  EXPECT_EQ(mRecord.Ops().back().mArgs, (std::vector<float>{100, 150, 200, 100, 300, 200}));

  const float x[] = {0.3f, 0.5f, 1.f};
  // With an x array, the test still expects the same recorded points, starting at the left edge.
  // The fill goes down to the plot's bottom, so (200, 190) is blue and (110, 110) above the curve
  // stays clear.
  mGraphics.DrawData(COLOR_BLUE, plot, y, 3, x, nullptr, 2.f, true);
  const auto& fill = mRecord.Ops().back();
  EXPECT_EQ(fill.mType, IGraphics::EDrawOp::FillData);
  EXPECT_EQ(fill.mArgs, (std::vector<float>{100, 150, 200, 100, 300, 200}));
  EXPECT_TRUE(Near(mGraphics.GetPixel(200, 190), COLOR_BLUE));
  EXPECT_EQ(mGraphics.GetPixel(110, 110), COLOR_TRANSPARENT);

  // Zero points record an op with no coordinates.
  mGraphics.DrawData(COLOR_BLUE, plot, y, 0);
  EXPECT_TRUE(mRecord.Ops().back().mArgs.empty());
}

TEST_F(IGraphicsDrawing, TextIsMeasuredAndAlignedInItsRectangle)
{
  // A missing font file makes LoadFont return false.
  EXPECT_FALSE(mGraphics.LoadFont("Missing", "no-such-font.ttf"));
  ASSERT_TRUE(mGraphics.LoadFont("Roboto-Regular", kRobotoFile));

  const IText text(20.f, COLOR_BLACK, "Roboto-Regular");
  IRECT box;
  // MeasureText returns the string's width and sets the box. The box height equals the 20-unit
  // size, and an empty box is centred on the origin.
  const float width = mGraphics.MeasureText(text, "LOAD", box);
  EXPECT_GT(width, 30.f);
  EXPECT_LT(width, 70.f);
  EXPECT_FLOAT_EQ(box.W(), width);
  EXPECT_FLOAT_EQ(box.H(), 20.f);
  EXPECT_FLOAT_EQ(box.MW(), 0.f); // centred on the origin when no rectangle is given

  IRECT empty;
  // An empty string measures zero wide.
  EXPECT_EQ(mGraphics.MeasureText(text, "", empty), 0.f);

  const IRECT r(100, 100, 300, 160);
  struct Case
  {
    EAlign align;
    EVAlign valign;
    float left;
    float top;
  };
  // Inside the 200 x 60 rectangle: centre gives 200 - width / 2, middle gives 100 + (60 - 20) / 2
  // = 120, and bottom gives 160 - 20 = 140.
  const Case cases[] = {{EAlign::Near, EVAlign::Top, 100.f, 100.f},
                        {EAlign::Center, EVAlign::Middle, 200.f - width / 2.f, 120.f},
                        {EAlign::Far, EVAlign::Bottom, 300.f - width, 140.f}};
  for (const Case& c : cases)
  {
    IRECT placed = r;
    mGraphics.MeasureText(text.WithAlign(c.align).WithVAlign(c.valign), "LOAD", placed);
    EXPECT_FLOAT_EQ(placed.L, c.left);
    EXPECT_FLOAT_EQ(placed.T, c.top);
  }

  // Drawn text leaves ink inside its box only.
  mGraphics.DrawText(text, "LOAD", r);
  IRECT inked = r;
  mGraphics.MeasureText(text, "LOAD", inked);
  int inkInside = 0;
  int inkOutside = 0;
  for (float y = r.T; y < r.B; y += 1.f)
    for (float x = r.L; x < r.R; x += 1.f)
    {
      if (mGraphics.GetPixel(x, y).A == 0)
        continue;
      (inked.GetPadded(1.f).Contains(x, y) ? inkInside : inkOutside)++;
    }
  EXPECT_GT(inkInside, 50);
  EXPECT_EQ(inkOutside, 0);
  const auto& op = mRecord.Ops().back();
  EXPECT_EQ(op.mType, IGraphics::EDrawOp::DrawText);
  EXPECT_EQ(op.mText, "LOAD");
  EXPECT_EQ(op.mRect, r);
}

TEST_F(IGraphicsDrawing, UnknownFontFallsBackToTheDefaultFont)
{
  // "Title" is never loaded here, so it measures exactly like the default font.
  ASSERT_TRUE(mGraphics.LoadFont(DEFAULT_FONT, kRobotoFile));
  IRECT a;
  IRECT b;
  mGraphics.MeasureText(IText(16.f, COLOR_BLACK, "Title"), "Zorvek", a);
  mGraphics.MeasureText(IText(16.f, COLOR_BLACK, DEFAULT_FONT), "Zorvek", b);
  EXPECT_EQ(a, b);
}

TEST_F(IGraphicsDrawing, LayerDropShadowLiesUnderTheContentWithItsOffsetAndOpacity)
{
  const IRECT layerArea(100, 100, 200, 200);
  // Drawing between StartLayer and EndLayer goes into the layer and leaves the canvas untouched
  // until DrawLayer.
  mGraphics.StartLayer(nullptr, layerArea);
  mGraphics.FillRect(COLOR_WHITE, IRECT(120, 120, 160, 160));
  ILayerPtr layer = mGraphics.EndLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(mGraphics.GetPixel(140, 140), COLOR_TRANSPARENT); // nothing on the canvas yet

  // Offset (10, 10) at opacity 0.5 puts the shadow at 130..170, under the content. At (165, 165)
  // only the shadow shows: half-transparent black. (115, 115) is outside both.
  mGraphics.ApplyLayerDropShadow(layer, IShadow(COLOR_BLACK, 0.f, 10.f, 10.f, 0.5f, true));
  mGraphics.DrawLayer(layer);
  EXPECT_TRUE(Near(mGraphics.GetPixel(140, 140), COLOR_WHITE));
  EXPECT_TRUE(Near(mGraphics.GetPixel(165, 165), IColor(128, 0, 0, 0)));
  EXPECT_EQ(mGraphics.GetPixel(115, 115), COLOR_TRANSPARENT);

  // The test expects the shadow op at index 3, with blur, offsets, opacity, and the
  // draw-foreground flag as 1.
  const auto& shadowOp = mRecord.Ops()[3];
  EXPECT_EQ(shadowOp.mType, IGraphics::EDrawOp::DropShadow);
  EXPECT_EQ(shadowOp.mArgs, (std::vector<float>{0.f, 10.f, 10.f, 0.5f, 1.f}));

  // Blurred, the shadow's edge fades instead of stopping.
  IGEditorDelegate delegate(0);
  // A separate window with a blurred shadow, shifted 20 down, and without the foreground. The
  // square is black, not white, and its lower edge at y 180 is partly transparent.
  IGraphics g(delegate, 300, 300);
  g.StartLayer(nullptr, layerArea);
  g.FillRect(COLOR_WHITE, IRECT(120, 120, 160, 160));
  ILayerPtr blurred = g.EndLayer();
  g.ApplyLayerDropShadow(blurred, IShadow(COLOR_BLACK, 10.f, 0.f, 20.f, 1.f, false));
  g.DrawLayer(blurred);
  EXPECT_EQ(g.GetPixel(140, 140).R, 0); // no foreground
  const int edge = g.GetPixel(140, 180).A;
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 215);
  EXPECT_GT(g.GetPixel(140, 165).A, 240);
}

TEST_F(IGraphicsDrawing, RedrawCoversTheDirtyControlsOnly)
{
  auto* left = static_cast<SolidControl*>(mGraphics.AttachControl(new SolidControl(IRECT(0, 0, 100, 100), COLOR_RED)));
  auto* right = static_cast<SolidControl*>(mGraphics.AttachControl(new SolidControl(IRECT(200, 0, 300, 100), COLOR_BLUE)));
  // The first frame draws both controls. The next finds nothing dirty and returns false.
  ASSERT_TRUE(mGraphics.DrawFrame()); // first frame: everything
  EXPECT_EQ(mRecord.Ops().size(), 2u);
  EXPECT_FALSE(mGraphics.DrawFrame());

  // Marking one control dirty makes its rectangle the dirty area. Drawing that area records only
  // that control's op, since each redraw clears the record.
  right->SetDirty(false);
  IRECT area;
  ASSERT_TRUE(mGraphics.IsDirty(area));
  EXPECT_EQ(area, right->GetRECT());
  mGraphics.Draw(area);
  ASSERT_EQ(mRecord.Ops().size(), 1u);
  EXPECT_EQ(mRecord.Ops()[0].mControl, right);

  // A hidden control is skipped on a full redraw, so its pixels stay transparent.
  left->Hide(true);
  mGraphics.DrawAll();
  EXPECT_EQ(mGraphics.GetPixel(50, 50), COLOR_TRANSPARENT);
  EXPECT_TRUE(Near(mGraphics.GetPixel(250, 50), COLOR_BLUE));
}

TEST_F(IGraphicsDrawing, RemovedRecorderHearsNothingAndDrawingGoesOn)
{
  mGraphics.AttachControl(new SolidControl(IRECT(0, 0, 100, 100), COLOR_RED));
  // After the recorder is removed, nothing is recorded, but controls and primitives still paint.
  mGraphics.SetDrawRecorder(nullptr);
  mGraphics.DrawAll();
  mGraphics.FillCircle(COLOR_GREEN, 200, 100, 20);
  EXPECT_TRUE(mRecord.Ops().empty());
  EXPECT_TRUE(Near(mGraphics.GetPixel(50, 50), COLOR_RED));
  EXPECT_TRUE(Near(mGraphics.GetPixel(200, 100), COLOR_GREEN));
}

TEST_F(IGraphicsDrawing, BackgroundSvgIsDrawnUnderEveryControl)
{
  // Writes a small SVG: a dark fill with a grey line at y 150.
  const auto path = std::filesystem::temp_directory_path() / "zq_igraphics_bg.svg";
  {
    std::ofstream svg(path);
    svg << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">)svg"
        << R"svg(<rect x="0" y="0" width="800" height="600" fill="rgb(32,32,32)"/>)svg"
        << R"svg(<line x1="0" y1="150" x2="800" y2="150" stroke="rgb(150,150,150)" stroke-width="2"/></svg>)svg";
  }
  // A missing file fails. The loaded background is the first op of each full redraw, below the
  // control.
  EXPECT_FALSE(mGraphics.AttachSVGBackground("no-such-background.svg"));
  ASSERT_TRUE(mGraphics.AttachSVGBackground(path.string().c_str()));
  mGraphics.AttachControl(new SolidControl(IRECT(300, 300, 400, 400), COLOR_RED));
  mGraphics.DrawAll();
  // The file can go once drawn, because the pixels are already on the canvas.
  std::filesystem::remove(path);

  EXPECT_TRUE(Near(mGraphics.GetPixel(10, 10), IColor(255, 32, 32, 32)));
  EXPECT_TRUE(Near(mGraphics.GetPixel(400.5f, 150.f), IColor(255, 150, 150, 150)));
  EXPECT_TRUE(Near(mGraphics.GetPixel(350, 350), COLOR_RED));
  EXPECT_EQ(mRecord.Ops().front().mType, IGraphics::EDrawOp::DrawSVG);
}

// A snapshot is the window's pixel size, 800 x 600 times the scale: 1200 x 900 at 1.5. GetPixel
// stays in canvas units.
TEST(IGraphicsSnapshot, PngHasTheWindowSizeAtEachScale)
{
  IGEditorDelegate delegate(0);
  IGraphics g(delegate, 800, 600);
  g.SetSizeConstraints(400, 1600, 300, 1200);
  g.AttachControl(new SolidControl(IRECT(100, 100, 200, 200), COLOR_GREEN));
  const auto path = std::filesystem::temp_directory_path() / "zq_igraphics_snapshot.png";
  for (const auto& [scale, w, h] : {std::tuple{1.f, 800, 600}, std::tuple{1.5f, 1200, 900}})
  {
    g.SetDrawScale(scale);
    ASSERT_TRUE(g.Snapshot(path.string().c_str()));
    const CairoSurfacePtr png(cairo_image_surface_create_from_png(path.string().c_str()));
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), w);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), h);
    // Canvas units stay the same: the control's middle is green at every scale.
    EXPECT_TRUE(Near(g.GetPixel(150, 150), COLOR_GREEN));
    EXPECT_EQ(g.GetPixel(250, 150), COLOR_TRANSPARENT);
  }
  std::filesystem::remove(path);
  // Saving into a directory that does not exist returns false.
  EXPECT_FALSE(g.Snapshot("/no-such-dir/x.png"));
}

// Fonts and the background are found by file name alone. An SVG given as a font is rejected.
TEST(IGraphicsResources, FontsAndBackgroundAreFoundByNameInTheResourcesFolder)
{
  IGEditorDelegate delegate(0);
  IGraphics g(delegate, 800, 600);
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_TRUE(g.LoadFont("Text", "TitilliumWeb-Regular.ttf"));
  EXPECT_TRUE(g.LoadFont("Title", "Oxanium-Medium.ttf"));
  EXPECT_FALSE(g.LoadFont("Text", "bg.svg")); // not a font
  ASSERT_TRUE(g.AttachSVGBackground("bg.svg"));
  g.DrawAll();
  EXPECT_TRUE(Near(g.GetPixel(20, 20), IColor(255, 32, 32, 32)));
  EXPECT_TRUE(Near(g.GetPixel(500, 450), IColor(255, 48, 48, 48)));   // the panel
  EXPECT_TRUE(Near(g.GetPixel(400, 149.5f), IColor(255, 150, 150, 150))); // the line at y = 150
  // A 1-unit line centred on y = 230 covers half of the pixel rows 229 and 230.
  EXPECT_TRUE(Near(g.GetPixel(190, 229), IColor(255, 134, 134, 134), 3));
  EXPECT_TRUE(Near(g.GetPixel(190, 230), IColor(255, 134, 134, 134), 3));
}
