/*
 * Checks how ZThresholdKnobControl draws three things: a track arc over the full sweep from -135
 * to 135 degrees, a meter arc from -135 to an angle that follows the level passed to
 * SetMeterValue, and a pointer for the knob's own value. Each test attaches a knob through the
 * fixture, feeds a level, draws some frames and inspects the recorded draw operations. It picks
 * the arcs out by the two colours that ArcStyle assigns. Levels are normalized by the bound
 * parameter, clamped to its range and smoothed over draws, so tests that check a settled angle
 * draw 400 frames first.
 */
#include "ComponentTestFixture.h"

#include <cmath>
#include <limits>

#include "components/ZThresholdKnobControl.h"

namespace component_test
{
namespace
{

// A level that must leave the meter arc at the start angle.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const IRECT kKnob(100.f, 100.f, 200.f, 200.f);
// Meter arc colour, put in the kX1 slot; tests find the meter arc by this colour.
const IColor kMeterColor(255, 230, 180, 42);
// Track arc colour, put in the kX3 slot.
const IColor kTrackColor(80, 205, 67, 255);

// Turns off the label, the value text and the shadows, so a knob's recorded operations are only
// its arcs and pointer; a thickness of 0 removes the matching arc.
IVStyle ArcStyle(float trackThickness = 4.f, float valueThickness = 4.f)
{
  IVStyle style;
  style.showLabel = false;
  style.showValue = false;
  style.drawShadows = false;
  style.trackArcThickness = trackThickness;
  style.valueArcThickness = valueThickness;
  style.arcStroke.mCapOption = ELineCap::Round;
  style.colorSpec.SetColor(kX1, kMeterColor);
  style.colorSpec.SetColor(kX3, kTrackColor);
  return style;
}

class ThresholdKnobTest : public ComponentTest
{
protected:
  // Every knob shares the rectangle kKnob and has an empty label; the parameter index decides what
  // range the level is normalized by.
  ZThresholdKnobControl* AttachKnob(int paramIdx = kParamThreshold, const IVStyle& style = ArcStyle())
  {
    return Attach(new ZThresholdKnobControl(kKnob, paramIdx, "", style));
  }

  /** The meter arc's end angle at the next draw; NaN when no meter arc is drawn. */
  float MeterArcEnd(const ZThresholdKnobControl* knob)
  {
    const auto arcs = OfType(DrawnBy(knob), EDrawOp::DrawArc, kMeterColor);
    // No arc, or more than one meter-coloured arc, both give NaN, which fails any EXPECT_NEAR
    // against a number.
    if (arcs.size() != 1)
      return std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(arcs[0].mArgs[3], -135.f) << "the meter arc always starts at the start angle";
    return arcs[0].mArgs[4];
  }
};

TEST_F(ThresholdKnobTest, MeterArcSettlesAtTheLevelsShareOfTheSweep)
{
  struct Case
  {
    int paramIdx;
    double level;
    float end;
  };
  // An angle is -135 plus the level's share of the parameter range times 270: 25 of 0..100 gives
  // -135 + 0.25 × 270 = -67.5. Levels outside the range clamp to the ends, and NaN lands at the
  // start. The stepped cases end at -81 and -54, which are 0.2 and 0.3 of the sweep past -135.
  const Case cases[] = {
    {kParamThreshold, 0., -135.f},  {kParamThreshold, 50., 0.f},     {kParamThreshold, 100., 135.f},
    {kParamThreshold, 150., 135.f}, {kParamThreshold, -20., -135.f}, {kParamThreshold, kNaN, -135.f},
    {kParamThreshold, 25., -67.5f},
    // Stepped by 1: 2.4 is taken as 2, 2.5 as 3 (halves away from zero).
    {kParamSteps, 2.4, -81.f},      {kParamSteps, 2.5, -54.f},
  };
  for (const auto& c : cases)
  {
    auto* knob = AttachKnob(c.paramIdx);
    knob->SetMeterValue(c.level);
    // 400 draws let the smoothed arc settle to within 0.01 degree of its target.
    DrawTimes(400);
    EXPECT_NEAR(MeterArcEnd(knob), c.end, 0.01f) << "level " << c.level;
    // Hides the finished knob before the next one is attached over the same rectangle.
    knob->Hide(true);
  }
}

TEST_F(ThresholdKnobTest, ArcStartsAtTheMiddleAndRisesAtOnceButFallsSlowly)
{
  auto* knob = AttachKnob();
  // The first draw already shows 0 degrees, so the arc starts in the middle rather than moving
  // there.
  EXPECT_EQ(MeterArcEnd(knob), 0.f) << "before any level the target is the middle of the sweep";

  knob->SetMeterValue(100.);
  // Dividing by 135 maps the angle onto -1..1 around the middle of the sweep, so 1 is the end and
  // -1 the start.
  const double risen = MeterArcEnd(knob) / 135.;
  knob->SetMeterValue(0.);
  const double fallen = MeterArcEnd(knob) / 135.;
  // One draw each at 60 frames per second, from 0 towards 1 and then towards -1.
  EXPECT_NEAR(1. - risen, 0.0000149, 2e-7);
  // After one draw the fall keeps 94.6% of the distance to -1: with risen near 1, fallen + 1 is
  // about 1.892, which puts the arc end at roughly 120 degrees.
  EXPECT_NEAR((fallen + 1.) / (risen + 1.), 0.946, 1e-3);
}

TEST_F(ThresholdKnobTest, DrawsTheTrackAndTheMeterButNoArcForItsOwnValue)
{
  auto* knob = AttachKnob();
  // A value of 1 puts the pointer at the end of the sweep while the level sits elsewhere, so the
  // pointer and the meter arc cannot be confused.
  knob->SetValueFromDelegate(1.);
  knob->SetMeterValue(20.);
  DrawTimes(400);
  const auto ops = DrawnBy(knob);
  const auto arcs = OfType(ops, EDrawOp::DrawArc);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0].mColor, kTrackColor);
  // The track arc is drawn first, centred on the rectangle's centre (150, 150), across the whole
  // sweep.
  EXPECT_EQ(arcs[0].mArgs, (std::vector<float>{150.f, 150.f, 49.f, -135.f, 135.f}));
  EXPECT_EQ(arcs[1].mColor, kMeterColor);
  // Level 20 is 0.2 of the range: -135 + 0.2 × 270 = -81.
  EXPECT_NEAR(arcs[1].mArgs[4], -81.f, 0.01f) << "the level, not the knob's value";
  for (const auto& arc : arcs)
  {
    EXPECT_EQ(arc.mThickness, 4.f);
    EXPECT_EQ(arc.mStroke.mCapOption, ELineCap::Round);
  }
  const auto pointer = OfType(ops, EDrawOp::DrawRadialLine);
  ASSERT_EQ(pointer.size(), 1u);
  EXPECT_EQ(pointer[0].mArgs[2], 135.f) << "the pointer shows the knob's own value";
}

TEST_F(ThresholdKnobTest, ZeroThicknessLeavesOutItsArc)
{
  struct Case
  {
    float track;
    float value;
    size_t trackArcs;
    size_t meterArcs;
  };
  for (const Case& c : {Case{0.f, 4.f, 0, 1}, Case{4.f, 0.f, 1, 0}, Case{0.f, 0.f, 0, 0}})
  {
    auto* knob = AttachKnob(kParamThreshold, ArcStyle(c.track, c.value));
    knob->SetMeterValue(80.);
    // One draw is enough here, because only the number of arcs in each colour is checked, not
    // their angles.
    const auto ops = DrawnBy(knob);
    EXPECT_EQ(OfType(ops, EDrawOp::DrawArc, kTrackColor).size(), c.trackArcs) << c.track;
    EXPECT_EQ(OfType(ops, EDrawOp::DrawArc, kMeterColor).size(), c.meterArcs) << c.value;
    knob->Hide(true);
  }
}

TEST_F(ThresholdKnobTest, LevelsRedrawAndAreIgnoredWithoutAParameter)
{
  auto* knob = AttachKnob();
  // Drawing once leaves the knob clean, so IsDirty afterwards reflects only the level.
  mGraphics.DrawAll();
  knob->SetMeterValue(70.);
  EXPECT_TRUE(knob->IsDirty());

  auto* unbound = AttachKnob(kNoParameter);
  mGraphics.DrawAll();
  unbound->SetMeterValue(100.);
  EXPECT_FALSE(unbound->IsDirty());
  DrawTimes(10);
  // 0 degrees is where the arc starts before any level, so the ignored level of 100 moved nothing.
  EXPECT_EQ(MeterArcEnd(unbound), 0.f) << "the arc stays where it was";

  // Not attached: no delegate, so no parameter to normalize by either.
  ZThresholdKnobControl detached(kKnob, kParamThreshold);
  // Cleared first, so IsDirty reflects only the level.
  detached.SetClean();
  detached.SetMeterValue(100.);
  EXPECT_FALSE(detached.IsDirty());
}

TEST_F(ThresholdKnobTest, ParameterOfOneValueSitsAtTheStartOfBothKnobs)
{
  // Minimum equal to maximum normalizes to 0; 0 / 0 gave NaN angles, and Cairo aborts on those.
  mDelegate.GetParam(kParamThreshold)->InitDouble("Fixed", 5., 5., 5., 0.01);
  // Checks every float argument of every operation, and on failure prints the operation type as an
  // integer.
  const auto expectFiniteArgs = [](const DrawOps& ops, const char* knob) {
    for (const auto& op : ops)
      for (const float arg : op.mArgs)
        EXPECT_TRUE(std::isfinite(arg)) << knob << ": " << static_cast<int>(op.mType);
  };

  // The stock IVKnobControl with the same one-value parameter: its pointer must also sit at the
  // start angle.
  auto* kit = Attach(new IVKnobControl(kKnob, kParamThreshold, "", ArcStyle()));
  const auto first = DrawnBy(kit);
  expectFiniteArgs(first, "kit knob, first draw");
  const auto pointer = OfType(first, EDrawOp::DrawRadialLine);
  ASSERT_EQ(pointer.size(), 1u);
  EXPECT_EQ(pointer[0].mArgs[2], -135.f);
  kit->Hide(true);

  auto* knob = AttachKnob();
  knob->SetMeterValue(5.);
  DrawTimes(400);
  expectFiniteArgs(DrawnBy(knob), "threshold knob");
  // The single value 5 normalizes to 0, the start of the sweep.
  EXPECT_NEAR(MeterArcEnd(knob), -135.f, 0.01f);
}

} // namespace
} // namespace component_test
