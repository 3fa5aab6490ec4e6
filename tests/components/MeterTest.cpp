/*
 * Checks the bar meter ZVMeter and the fan meter ZVMeterRadial, which the tests handle through
 * ZVMeter pointers. It covers how values are limited, the zones, mask, shade, peak line and scale
 * marks, ballistics and peak hold, the disabled look, redraw requests, ranges too small to use,
 * and SetValue without allocation. Probe exposes the stored value (mValue), the smoothed drawn
 * value (mDisplayValue) and the held peak (mPeakValue). Ballistics and peak hold move once per
 * DrawAll, so the tests step time by drawing.
 */
#include "ComponentTestFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "components/ZVMeter.h"
#include "components/ZVMeterRadial.h"
#include "support/AllocationCounter.h"

namespace component_test
{
namespace
{

// NaN and infinities test the limiting of values and of ranges that cannot be used.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A bar 200 px high and a fan 100 px wide and 200 px high.
const IRECT kBar(100.f, 100.f, 130.f, 300.f);
const IRECT kFan(300.f, 100.f, 400.f, 300.f);

/** Read access to the meter's state. */
template <class Meter>
class Probe : public Meter
{
public:
  using Meter::Meter;
  using Meter::mDisplayValue;
  using Meter::mPeakValue;
  using Meter::mValue;
};

using BarProbe = Probe<ZVMeter>;
using FanProbe = Probe<ZVMeterRadial>;

class MeterTest : public ComponentTest
{
protected:
  BarProbe* AttachBar(double minVal = -60., double maxVal = 0., bool showScale = false, bool shading = false,
                      const IRECT& bounds = kBar)
  {
    // Both meters take the range as float, so a double such as -1e20 is narrowed before the meter
    // sees it.
    return Attach(new BarProbe(bounds, MeterStyle(), static_cast<float>(minVal), static_cast<float>(maxVal), showScale, false, shading));
  }

  FanProbe* AttachFan(double minVal = -60., double maxVal = 0., bool showScale = false)
  {
    return Attach(new FanProbe(kFan, MeterStyle(), static_cast<float>(minVal), static_cast<float>(maxVal), showScale, false));
  }

  /** Lets the drawn value settle on the value, and the peak with it. The first draw drops the peak
      that the meter starts with; the climb from the floor outlasts the peak's hold, so the value is
      given once more at the end to raise the peak again. */
  template <class Meter>
  void SettleOn(Meter* meter, double value)
  {
    mGraphics.DrawAll();
    meter->SetValue(value);
    // Whichever coefficient applies, the gap shrinks to at most 0.94596 of itself per draw, so
    // after 300 draws it is about 6e-8 of where it began.
    DrawTimes(300);
    meter->SetValue(value);
  }

  static IColor StyleColor(EVColor c) { return MeterStyle().GetColor(c); }
  // The mask is the background colour at alpha 229; the draw tests find the mask fill by this
  // colour.
  static IColor MaskColor()
  {
    IColor mask = StyleColor(kBG);
    mask.A = 229;
    return mask;
  }
};

// Stored values are limited to minVal..min(maxVal, 0). For example 3 on -60..6 gives 0 and -3 on
// -60..-10 gives -10. NaN and -inf go to the minimum and +inf to 0.
TEST_F(MeterTest, SetValueLimitsToTheRangeAndToZero)
{
  struct Case
  {
    double minVal;
    double maxVal;
    double value;
    double stored;
  };
  const Case cases[] = {
    {-60., 6., 3., 0.},     {-60., 6., -80., -60.},  {-60., 6., -20., -20.}, {-60., -10., -3., -10.},
    {-60., 6., kNaN, -60.}, {-60., 6., kInf, 0.},    {-60., 6., -kInf, -60.},
  };
  for (const auto& c : cases)
  {
    auto* meter = AttachBar(c.minVal, c.maxVal);
    EXPECT_EQ(meter->mValue, c.minVal) << "a new meter starts at its minimum";
    meter->SetValue(c.value);
    EXPECT_EQ(meter->mValue, c.stored) << c.value << " on " << c.minVal << ".." << c.maxVal;
  }

  auto* meter = AttachBar();
  meter->SetValue(-20.);
  // -20 is above the new maximum of -30 and is still kept, while SetMinVal(-40) moves even an
  // in-range -20 down to -40.
  meter->SetMaxVal(-30.);
  EXPECT_EQ(meter->mValue, -20.) << "SetMaxVal leaves the value";
  meter->SetMinVal(-40.);
  EXPECT_EQ(meter->mValue, -40.) << "SetMinVal moves it to the new minimum";
}

// On -60..0 a bar 200 px high has 10/3 px per unit. kX1 covers the top 40 px (-12..0) and kX2 the
// top 20 px (-6..0). At -30 the mask covers the top half, ending at y 200.
TEST_F(MeterTest, BarDrawsThreeZonesUnderAMaskDownToTheValue)
{
  auto* meter = AttachBar(-60., 0., false, true);
  SettleOn(meter, -30.);
  const auto ops = DrawnBy(meter);
  const auto fills = OfType(ops, EDrawOp::FillRect);
  // Background, the three zones, the mask.
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_EQ(fills[0].mRect, kBar);
  EXPECT_EQ(fills[0].mColor, StyleColor(kBG));
  EXPECT_EQ(fills[1].mColor, StyleColor(kFG));
  EXPECT_EQ(fills[1].mRect, IRECT(100.f, 140.f, 130.f, 300.f));
  EXPECT_EQ(fills[2].mColor, StyleColor(kX1));
  EXPECT_EQ(fills[2].mRect, IRECT(100.f, 100.f, 130.f, 140.f)) << "the top 40 px";
  EXPECT_EQ(fills[3].mColor, StyleColor(kX2));
  EXPECT_EQ(fills[3].mRect, IRECT(100.f, 100.f, 130.f, 120.f)) << "the top 20 px";
  EXPECT_EQ(fills[4].mColor, MaskColor());
  EXPECT_NEAR(fills[4].mRect.B, 200.f, 1e-3f) << "-30 masks the top 100 px";
  EXPECT_EQ(fills[4].mRect.T, 100.f);

  // The shade lies between the zones and the mask.
  const auto shade = OfType(ops, EDrawOp::PathFill);
  ASSERT_EQ(shade.size(), 1u);
  const IPattern& p = shade[0].mPattern;
  // The shade is a vertical gradient down the bar's centre line, from transparent at the top to
  // translucent black at the bottom.
  EXPECT_EQ(p.mType, EPatternType::Linear);
  EXPECT_EQ(std::vector<float>({p.mX1, p.mY1, p.mX2, p.mY2}), std::vector<float>({115.f, 100.f, 115.f, 300.f}));
  ASSERT_EQ(p.NStops(), 2);
  EXPECT_EQ(p.GetStop(0).mColor, COLOR_TRANSPARENT);
  EXPECT_EQ(p.GetStop(1).mColor, IColor(178, 0, 0, 0));
  EXPECT_EQ(p.GetStop(1).mOffset, 1.f);

  // These two checks sample the rendered pixels rather than the recorded ops.
  EXPECT_TRUE(Near(mGraphics.GetPixel(115.f, 110.f), IColor(255, 53, 28, 28))) << "red zone under the mask";
  EXPECT_TRUE(Near(mGraphics.GetPixel(115.f, 295.f), IColor(255, 0, 81, 0))) << "green zone, shaded near the bottom";

  // In reverse mode the mask covers from the value to the bottom, so the zones show above the
  // value.
  meter->SetReverse(true);
  const auto reversed = OfType(DrawnBy(meter), EDrawOp::FillRect, MaskColor());
  ASSERT_EQ(reversed.size(), 1u);
  EXPECT_NEAR(reversed[0].mRect.T, 200.f, 1e-3f) << "in reverse mode the zones show above the value";
  EXPECT_EQ(reversed[0].mRect.B, 300.f);
}

TEST_F(MeterTest, PeakLineTakesTheColourOfItsZone)
{
  struct Case
  {
    double peak;
    EVColor color;
  };
  // Zone limits include their lower edge: -12 is already kX1 and -6 already kX2.
  for (const Case& c : {Case{-13., kFG}, Case{-12., kX1}, Case{-7., kX1}, Case{-6., kX2}, Case{0., kX2}})
  {
    auto* meter = AttachBar();
    // One draw first lets the starting peak fall back, so the line then shows the peak of the
    // value just set.
    mGraphics.DrawAll();
    meter->SetValue(c.peak);
    const auto lines = OfType(DrawnBy(meter), EDrawOp::DrawLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mColor, StyleColor(c.color)) << c.peak;
    EXPECT_EQ(lines[0].mThickness, 2.f);
    // The line's y is truncated; for example -13 gives 100 + 43.33, so y 143.
    const float y = std::trunc(100.f + static_cast<float>(-c.peak / 60.) * 200.f);
    EXPECT_EQ(lines[0].mArgs, (std::vector<float>{100.f, y, 130.f, y})) << c.peak;
    meter->Hide(true);
  }
}

TEST_F(MeterTest, BarScaleShowsGivenOrAutomaticMarks)
{
  struct Case
  {
    std::vector<double> marks;
    std::vector<float> offsets;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
    // Automatic: 60 units in steps of 8 from the bottom, each number with its 10 px and room.
    {{}, {200, 173, 146, 120, 93, 66, 40, 13}, {"-60", "-52", "-44", "-36", "-28", "-20", "-12", "-4"}},
    {{0., -3., -20.5, -60.}, {0, 10, 68, 200}, {"0", "-3", "-20", "-60"}},
  };
  for (const auto& c : cases)
  {
    auto* meter = AttachBar(-60., 0., true);
    meter->SetScaleMarks(c.marks);
    const auto ops = DrawnBy(meter);
    // Only mark lines in the kFR colour are counted, which keeps the peak line out.
    const auto lines = OfType(ops, EDrawOp::DrawLine, StyleColor(kFR));
    const auto texts = OfType(ops, EDrawOp::DrawText);
    ASSERT_EQ(lines.size(), c.offsets.size());
    ASSERT_EQ(texts.size(), c.offsets.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
      const float y = 100.f + c.offsets[i];
      EXPECT_EQ(lines[i].mArgs, (std::vector<float>{100.f, y, 130.f, y})) << i;
      EXPECT_EQ(lines[i].mThickness, 1.f);
      EXPECT_EQ(texts[i].mText, c.numbers[i]) << i;
      EXPECT_EQ(texts[i].mRect, IRECT(100.f, y, 130.f, y + 10.f)) << i;
    }
    meter->Hide(true);
  }
}

// Each draw computes display = target + c * (old - target). In normal mode drops use the fast c
// and climbs the slow c; reverse mode swaps them.
TEST_F(MeterTest, BallisticsClimbSlowlyAndDropAtOnceAtTheFrameRate)
{
  const double cSlow = 0.94596;
  const double cFast = 0.0000149;
  for (const bool reverse : {false, true})
  {
    SCOPED_TRACE(reverse ? "reverse" : "normal");
    auto* meter = AttachBar();
    meter->SetReverse(reverse);
    meter->SetValue(-30.);
    mGraphics.DrawAll();
    const double first = meter->mDisplayValue;
    // From 0 down to -30: a drop, fast in normal mode, slow in reverse mode; then back up to 0.
    const double cDown = 1. + first / 30.;
    meter->SetValue(0.);
    mGraphics.DrawAll();
    // With the target 0, the draw gives c * first, so the ratio is the climb coefficient.
    const double cUp = meter->mDisplayValue / first;
    EXPECT_NEAR(cDown, reverse ? cSlow : cFast, reverse ? 1e-5 : 1e-7);
    EXPECT_NEAR(cUp, reverse ? cFast : cSlow, reverse ? 1e-7 : 1e-5);
  }
}

// After one draw the peak is held for 120 more draws and falls back on the next. The starting peak
// falls to the bottom in normal mode and to 0 in reverse mode.
TEST_F(MeterTest, PeakHoldsForTwiceTheFrameRateInDraws)
{
  for (const bool reverse : {false, true})
  {
    SCOPED_TRACE(reverse ? "reverse" : "normal");
    auto* meter = AttachBar();
    meter->SetReverse(reverse);
    mGraphics.DrawAll();
    EXPECT_EQ(meter->mPeakValue, reverse ? 0. : -60.) << "the first draw lets the initial peak fall back";
    meter->SetValue(-10.);
    mGraphics.DrawAll();
    for (int draw = 1; draw <= 120; ++draw)
    {
      mGraphics.DrawAll();
      ASSERT_EQ(meter->mPeakValue, -10.) << "held at draw " << draw;
    }
    mGraphics.DrawAll();
    EXPECT_EQ(meter->mPeakValue, reverse ? 0. : -60.) << "falls back at the next draw";
    meter->Hide(true);
  }
}

TEST_F(MeterTest, DisabledMeterDrawsAtTheBottomAndFaded)
{
  for (const bool reverse : {false, true})
  {
    SCOPED_TRACE(reverse ? "reverse" : "normal");
    auto* meter = AttachBar(-60., 0., true);
    meter->SetReverse(reverse);
    SettleOn(meter, -30.);
    meter->SetDisabled(true);
    const auto ops = DrawnBy(meter);
    const auto fills = OfType(ops, EDrawOp::FillRect);
    ASSERT_EQ(fills.size(), 5u);
    // Fills 1..3 are the zones, faded with blend weight 0.4.
    for (int zone = 1; zone <= 3; ++zone)
      EXPECT_EQ(fills[static_cast<size_t>(zone)].mBlend.mWeight, 0.4f) << zone;
    const IRECT mask = fills[4].mRect;
    EXPECT_EQ(mask, reverse ? IRECT(100.f, 300.f, 130.f, 300.f) : IRECT(100.f, 100.f, 130.f, 300.f))
      << "masked up to t = 1, which leaves nothing to mask in reverse mode";
    EXPECT_EQ(fills[4].mBlend.mWeight, 1.f) << "the mask has no blend";
    const auto lines = OfType(ops, EDrawOp::DrawLine);
    ASSERT_FALSE(lines.empty());
    // The peak line is drawn at the bottom of the bar, y 300, in both modes.
    EXPECT_EQ(lines[0].mArgs[1], 300.f) << "the peak at the bottom";
    for (const auto& line : lines)
      EXPECT_EQ(line.mBlend.mWeight, 0.4f);
    meter->Hide(true);
  }
}

// Only SetValue on a meter that is shown and enabled marks it dirty. Range, mark and reverse
// setters do not.
TEST_F(MeterTest, OnlyAcceptedValuesOfAShownMeterRequestARedraw)
{
  struct Case
  {
    const char* what;
    std::function<void(ZVMeter&)> call;
    bool redraws;
  };
  const Case cases[] = {
    {"SetValue", [](ZVMeter& m) { m.SetValue(-10.); }, true},
    {"SetMinVal", [](ZVMeter& m) { m.SetMinVal(-50.); }, false},
    {"SetMaxVal", [](ZVMeter& m) { m.SetMaxVal(-1.); }, false},
    {"SetScaleMarks", [](ZVMeter& m) { m.SetScaleMarks({-6.}); }, false},
    {"SetReverse", [](ZVMeter& m) { m.SetReverse(true); }, false},
    {"SetValue while disabled", [](ZVMeter& m) { m.SetDisabled(true); m.SetClean(); m.SetValue(-10.); }, false},
    {"SetValue while hidden", [](ZVMeter& m) { m.Hide(true); m.SetClean(); m.SetValue(-10.); }, false},
  };
  for (const auto& c : cases)
  {
    auto* meter = AttachBar();
    // The first draw clears the dirty state left by attaching. SetClean after disabling or hiding
    // does the same, so each check sees only the call under test.
    mGraphics.DrawAll();
    c.call(*meter);
    EXPECT_EQ(meter->IsDirty(), c.redraws) << c.what;
  }
}

TEST_F(MeterTest, FanSpansTheRaysToTheFarCornersInBothOrientations)
{
  struct Case
  {
    bool flipped;
    float pivotX;
    float upperRay;
    float lowerRay;
    float half; // the angle of t = 0.5
  };
  // The pivot sits at the middle of the edge away from the rays, (400, 200) by default and (300,
  // 200) when flipped. The rays reach the far corners, so they sit at -45 and -135, or 45 and 135.
  for (const Case& c : {Case{false, 400.f, -45.f, -135.f, -90.f}, Case{true, 300.f, 45.f, 135.f, 90.f}})
  {
    SCOPED_TRACE(c.flipped ? "flipped" : "default");
    auto* fan = AttachFan();
    fan->SetHFlipped(c.flipped);
    SettleOn(fan, -30.);
    const auto ops = DrawnBy(fan);
    // An empty result when there is not exactly one matching pie makes the size check in expectPie
    // fail.
    const auto pie = [&](const IColor& color) {
      const auto pies = OfType(ops, EDrawOp::FillArc, color);
      return pies.size() == 1 ? pies[0].mArgs : std::vector<float>{};
    };
    const auto expectPie = [&](const IColor& color, float from, float to) {
      const auto args = pie(color);
      ASSERT_EQ(args.size(), 5u);
      EXPECT_EQ(args[0], c.pivotX);
      EXPECT_EQ(args[1], 200.f);
      EXPECT_EQ(args[2], 100.f) << "radius W";
      // Start and end are compared as min and max because the sweep's direction changes with the
      // flip.
      EXPECT_NEAR(args[3], std::min(from, to), 1e-3f);
      EXPECT_NEAR(args[4], std::max(from, to), 1e-3f);
    };
    const float sweep = c.lowerRay - c.upperRay;
    expectPie(StyleColor(kFG), c.upperRay, c.lowerRay);
    // kX1 takes 0.2 and kX2 0.1 of the sweep from the upper ray, the same 12 and 6 units of 60 as
    // the bar.
    expectPie(StyleColor(kX1), c.upperRay, c.upperRay + 0.2f * sweep);
    expectPie(StyleColor(kX2), c.upperRay, c.upperRay + 0.1f * sweep);
    expectPie(MaskColor(), c.upperRay, c.half);

    const auto needles = OfType(ops, EDrawOp::DrawRadialLine);
    ASSERT_EQ(needles.size(), 1u);
    EXPECT_EQ(needles[0].mColor, StyleColor(kFG)) << "a peak of -30 is in the lowest zone";
    EXPECT_NEAR(needles[0].mArgs[2], c.half, 1e-3f);
    EXPECT_EQ(needles[0].mArgs[4], 100.f);

    const auto shade = OfType(ops, EDrawOp::PathFill);
    ASSERT_EQ(shade.size(), 1u);
    const IPattern& p = shade[0].mPattern;
    EXPECT_EQ(p.mType, EPatternType::Radial);
    EXPECT_EQ(std::vector<float>({p.mX1, p.mY1, p.mRadius}), std::vector<float>({c.pivotX, 200.f, 100.f}));
    ASSERT_EQ(p.NStops(), 3);
    EXPECT_EQ(p.GetStop(1).mColor, COLOR_TRANSPARENT);
    EXPECT_EQ(p.GetStop(1).mOffset, 0.3f);
    EXPECT_EQ(p.GetStop(2).mColor, IColor(255, 32, 32, 32));
    EXPECT_TRUE(OfType(ops, EDrawOp::DrawText).empty()) << "no marks given, no scale";

    // In the lower half the green zone shows, shaded; near the upper ray the red zone is masked.
    const auto mirrored = [&](float x) { return c.flipped ? 700.f - x : x; };
    EXPECT_TRUE(Near(mGraphics.GetPixel(mirrored(340.f), 230.f), IColor(255, 9, 128, 9), 4)) << "green";
    EXPECT_TRUE(Near(mGraphics.GetPixel(mirrored(354.f), 161.f), IColor(255, 37, 22, 22))) << "masked red";
    fan->Hide(true);
  }
}

// 0 sits on the upper ray, -30 at 90 degrees and -60 on the lower ray. Each number sits in a 40 x
// 10 rect at its mark's height, against the edge opposite the pivot.
TEST_F(MeterTest, FanMarksAreRaysWithNumbersOppositeThePivot)
{
  for (const bool flipped : {false, true})
  {
    SCOPED_TRACE(flipped ? "flipped" : "default");
    auto* fan = AttachFan(-60., 0., true);
    fan->SetHFlipped(flipped);
    fan->SetScaleMarks({0., -30., -60.});
    const auto ops = DrawnBy(fan);
    const auto rays = OfType(ops, EDrawOp::DrawRadialLine, StyleColor(kFR));
    const auto texts = OfType(ops, EDrawOp::DrawText);
    ASSERT_EQ(rays.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    const float angles[] = {45.f, 90.f, 135.f};
    const float ys[] = {100.f, 200.f, 300.f};
    const char* numbers[] = {"0", "-30", "-60"};
    for (size_t i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(rays[i].mArgs[2], flipped ? angles[i] : -angles[i], 1e-3f);
      EXPECT_EQ(rays[i].mThickness, 2.f);
      EXPECT_EQ(texts[i].mText, numbers[i]);
      EXPECT_EQ(texts[i].mRect, flipped ? IRECT(360.f, ys[i], 400.f, ys[i] + 10.f) : IRECT(300.f, ys[i], 340.f, ys[i] + 10.f));
    }
    fan->Hide(true);
  }
}

TEST_F(MeterTest, RangesUnderOneUnitDrawNoScaleAndEndDrawing)
{
  struct Case
  {
    double minVal;
    double maxVal;
  };
  // Spans under one unit, empty, inverted, NaN, huge and infinite ranges must all draw no scale,
  // and every op argument must stay finite.
  const Case cases[] = {{-0.5, 0.}, {0., 0.}, {-3., -3.}, {0., -60.}, {kNaN, 0.}, {-60., kNaN}, {-1e20, 0.}, {-kInf, 0.}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "range " << c.minVal << " to " << c.maxVal);
    ZVMeter* meters[] = {AttachBar(c.minVal, c.maxVal, true), AttachFan(c.minVal, c.maxVal, true)};
    // The fan is given marks so that only the range check can stop it drawing them.
    meters[1]->SetScaleMarks({-1., -6.});
    for (ZVMeter* meter : meters)
    {
      for (int frame = 0; frame < 3; ++frame)
      {
        // Values of 0, -10 and -20 over three frames run the ballistics on each range.
        meter->SetValue(-10. * frame);
        mGraphics.DrawAll();
      }
      const auto ops = DrawnBy(meter);
      EXPECT_TRUE(OfType(ops, EDrawOp::DrawText).empty());
      EXPECT_TRUE(OfType(ops, EDrawOp::DrawLine, StyleColor(kFR)).empty());
      EXPECT_TRUE(OfType(ops, EDrawOp::DrawRadialLine, StyleColor(kFR)).empty());
      for (const auto& op : ops)
      {
        for (const float arg : op.mArgs)
          EXPECT_TRUE(std::isfinite(arg)) << "op " << static_cast<int>(op.mType);
      }
      meter->Hide(true);
    }
  }
}

TEST_F(MeterTest, SetValueAllocatesNothing)
{
  // Covers both meters, with the bar's scale shown. Only allocations on this thread are counted,
  // over 200 SetValue calls.
  ZVMeter* meters[] = {AttachBar(-60., 0., true), AttachFan()};
  allocation_counter::Clear();
  allocation_counter::StartCountingOnThisThread();
  for (int tick = 0; tick < 100; ++tick)
  {
    for (ZVMeter* meter : meters)
      meter->SetValue(-0.5 * tick);
  }
  allocation_counter::StopCountingOnThisThread();
  EXPECT_EQ(allocation_counter::Count(), 0);
}

} // namespace
} // namespace component_test
