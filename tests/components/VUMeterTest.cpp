/*
 * Checks how ZVUMeter turns levels set with setSignalVal into drawn rectangles. Channel 0 drives
 * an upper band and other channels a lower band, with scale numbers between the bands, a tick in
 * each band and a peak marker 3 wide that holds. Bars up to 0 dB use the below colour. Louder bars
 * are drawn in the above colour first, and the stretch up to 0 dB is then drawn again in the below
 * colour. The Bars and Markers helpers sort fills by band top, colour and width, and positions are
 * read against the offsets in the comment below.
 */
#include "ComponentTestFixture.h"

#include <cmath>
#include <limits>
#include <string>

#include "components/ZVUMeter.h"

namespace component_test
{
namespace
{

// The window's meter: W = 736, H = 102, mid = 83, bands 32..75 and 91..134, 0 dB at 491.
const IRECT kMeter(32, 32, 768, 134);
// Bar colour up to 0 dB, set on every meter.
const IColor kBelow(255, 255, 205, 67);
// Bar colour past 0 dB.
const IColor kAbove(255, 208, 106, 215);
// Tick colour, which tells scale ticks apart from the other fills.
const IColor kTick(255, 120, 120, 120);
constexpr double kInf = std::numeric_limits<double>::infinity();

class VUMeterTest : public ComponentTest
{
protected:
  // mMeter's member initializer has already attached the meter, so the colours are set on a meter
  // that is in place.
  VUMeterTest()
  {
    mMeter->mColorBelowZero = kBelow;
    mMeter->mColorAboveZero = kAbove;
  }

  /** The bar fills of a band (0 upper, 1 lower) in one colour, markers (3 wide) left out. */
  static DrawOps Bars(const DrawOps& ops, int band, const IColor& color)
  {
    DrawOps bars;
    for (const auto& op : OfType(ops, EDrawOp::FillRect, color))
    {
      // Bands are told apart by their top edge: 32 for the upper band, 91 for the lower.
      if (op.mRect.T == (band == 0 ? 32.f : 91.f) && op.mRect.W() != 3.f)
        bars.push_back(op);
    }
    return bars;
  }

  /** The peak markers of a band, in either bar colour. */
  static DrawOps Markers(const DrawOps& ops, int band)
  {
    DrawOps markers;
    for (const auto& op : OfType(ops, EDrawOp::FillRect))
    {
      if ((op.mColor == kBelow || op.mColor == kAbove) && op.mRect.T == (band == 0 ? 32.f : 91.f) && op.mRect.W() == 3.f)
        markers.push_back(op);
    }
    return markers;
  }

  // Used by most tests; the per-level cases attach a fresh meter of their own each time.
  ZVUMeter* mMeter = Attach(new ZVUMeter(kMeter, MeterStyle()));
};

TEST_F(VUMeterTest, ScaleMarksStandWhereBarsOfTheirLevelEnd)
{
  const int marks[] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
  // Left offsets of the marks inside the meter; 491 is both the 0 mark and the end of a bar at
  // level 1.0.
  const float x[] = {52, 160, 223, 280, 350, 392, 439, 491, 549, 615, 688};
  const DrawOps ops = DrawnBy(mMeter);
  const DrawOps numbers = OfType(ops, EDrawOp::DrawText);
  const DrawOps ticks = OfType(ops, EDrawOp::FillRect, kTick);
  ASSERT_EQ(numbers.size(), 11u);
  ASSERT_EQ(ticks.size(), 22u);
  for (size_t i = 0; i < 11; ++i)
  {
    const float X = kMeter.L + x[i];
    EXPECT_EQ(numbers[i].mText, std::to_string(marks[i]));
    // Each number is 14 wide, centred on its mark, in the gap between the bands (75 to 91).
    EXPECT_EQ(numbers[i].mRect, IRECT(X - 7, 75, X + 7, 91)) << marks[i];
    // Ticks come in pairs for each mark, upper band first, each 1 wide and the full height of its
    // band.
    EXPECT_EQ(ticks[2 * i].mRect, IRECT(X, 32, X + 1, 32 + 43)) << marks[i];
    EXPECT_EQ(ticks[2 * i + 1].mRect, IRECT(X, 91, X + 1, 134)) << marks[i];
  }
  // One background fill per band, full width, in the style's kBG colour.
  const DrawOps backgrounds = OfType(ops, EDrawOp::FillRect, MeterStyle().GetColor(kBG));
  ASSERT_EQ(backgrounds.size(), 2u);
  EXPECT_EQ(backgrounds[0].mRect, IRECT(32, 32, 768, 75));
  EXPECT_EQ(backgrounds[1].mRect, IRECT(32, 91, 768, 134));
}

TEST_F(VUMeterTest, LevelsBecomeBarsInTwoColoursSplitAtZeroDb)
{
  struct Case
  {
    double level;
    float length;   // 0: no bar
    bool above;     // drawn in the above colour first, then the part up to 0 dB again below
    float marker;   // -1: none
    IColor markerColor;
  };
  // Bar lengths line up with the scale: 0.1 ends at 52, the -20 mark, and 1.0 ends at 491, the 0
  // mark. Levels from 2.0 up, and both infinities, fill all 736 pixels.
  const Case cases[] = {
    {1.0, 491, true, 491, kBelow},        // exactly 0 dB takes the path of the levels above it
    {0.5, 249, false, 249, kBelow},
    {0.1, 52, false, 52, kBelow},
    {1.5, 729, true, 729, kAbove},
    {2.0, 736, true, -1, kAbove},         // full width, no marker
    {0.0, 0, false, 0, kBelow},           // no bar, the marker at the left edge
    {-0.5, 249, false, 249, kBelow},      // by magnitude
    {std::nan(""), 0, false, 0, kBelow},  // NaN: no bar
    {kInf, 736, true, -1, kAbove},
    {-kInf, 736, true, -1, kAbove},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // A fresh meter for each case, so a peak held from an earlier case cannot show as a marker.
    auto* meter = Attach(new ZVUMeter(kMeter, MeterStyle()));
    meter->mColorBelowZero = kBelow;
    meter->mColorAboveZero = kAbove;
    // Channel 0, which is the upper band.
    meter->setSignalVal(c.level, 0);
    const DrawOps ops = DrawnBy(meter);
    const DrawOps below = Bars(ops, 0, kBelow);
    const DrawOps above = Bars(ops, 0, kAbove);
    if (c.length == 0)
    {
      EXPECT_TRUE(below.empty());
      EXPECT_TRUE(above.empty());
    }
    else if (c.above)
    {
      ASSERT_EQ(above.size(), 1u);
      EXPECT_EQ(above[0].mRect, IRECT(32, 32, 32 + c.length, 75));
      ASSERT_EQ(below.size(), 1u);
      // Whatever the level, the below-colour part covers exactly the stretch up to 0 dB.
      EXPECT_EQ(below[0].mRect, IRECT(32, 32, 32 + 491, 75));
    }
    else
    {
      EXPECT_TRUE(above.empty());
      ASSERT_EQ(below.size(), 1u);
      EXPECT_EQ(below[0].mRect, IRECT(32, 32, 32 + c.length, 75));
    }
    const DrawOps markers = Markers(ops, 0);
    if (c.marker < 0)
    {
      EXPECT_TRUE(markers.empty());
    }
    else
    {
      ASSERT_EQ(markers.size(), 1u);
      // The marker starts where the bar ends and is 3 wide, even when the bar has length 0.
      EXPECT_EQ(markers[0].mRect, IRECT(32 + c.marker, 32, 32 + c.marker + 3, 75));
      EXPECT_EQ(markers[0].mColor, c.markerColor);
    }
    meter->Hide(true);
  }
}

TEST_F(VUMeterTest, ChannelZeroIsTheUpperBarAndEveryOtherTheLower)
{
  mMeter->setSignalVal(0.5, 0);
  // Channel 5 lands in the lower band, like every channel other than 0.
  mMeter->setSignalVal(0.1, 5);
  const DrawOps ops = DrawnBy(mMeter);
  ASSERT_EQ(Bars(ops, 0, kBelow).size(), 1u);
  EXPECT_EQ(Bars(ops, 0, kBelow)[0].mRect.W(), 249.f);
  ASSERT_EQ(Bars(ops, 1, kBelow).size(), 1u);
  EXPECT_EQ(Bars(ops, 1, kBelow)[0].mRect, IRECT(32, 91, 32 + 52, 134));

  mMeter->setSignalVal(1.5, 1);
  EXPECT_TRUE(mMeter->IsDirty()) << "a level asks for a redraw";
  // At 1.5, channel 1 takes the above colour in the lower band, as channel 0 does in the upper.
  EXPECT_EQ(Bars(DrawnBy(mMeter), 1, kAbove)[0].mRect, IRECT(32, 91, 32 + 729, 134));
}

TEST_F(VUMeterTest, PeakHoldsItsLongestBarUntilTheCountdownClearsIt)
{
  // The first draw clears the peaks and starts a countdown of 2 x 60 draws.
  mMeter->setSignalVal(1.0, 0);
  // Draw 1 puts the marker at the 0 dB offset for the level 1.0.
  EXPECT_EQ(Markers(DrawnBy(mMeter), 0)[0].mRect.L, 32.f + 491.f);
  mMeter->setSignalVal(0.5, 0);
  for (int draw = 2; draw <= 120; ++draw)
  {
    const DrawOps markers = Markers(DrawnBy(mMeter), 0);
    ASSERT_EQ(markers.size(), 1u);
    // Draws 2 to 120 keep the marker at the peak of 1.0 although the level is now 0.5.
    ASSERT_EQ(markers[0].mRect.L, 32.f + 491.f) << "draw " << draw;
    ASSERT_EQ(markers[0].mColor, kBelow);
  }
  EXPECT_EQ(Markers(DrawnBy(mMeter), 0)[0].mRect.L, 32.f + 249.f) << "draw 121 starts a new hold";
}

} // namespace
} // namespace component_test
