/*
 * Checks ZVGraphDisplay through recorded draw operations. Covered: how block data becomes curve
 * heights, grid and scale lines on linear and log axes, highlights, the frame, when the control is
 * marked for redraw, unsupported ranges, and block updates that allocate nothing. Each display is
 * built from a GraphSetup with designated initializers, so a case changes only the fields it
 * needs. CurvePoints and GridLines take the curve and the kFR lines out of a single redraw.
 * Looping checks attach a new display for each case and hide the old one.
 */
#include "ComponentTestFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "components/ZVGraphDisplay.h"
#include "support/AllocationCounter.h"

namespace component_test
{
namespace
{

// Used both as data values and as axis ends in the edge cases.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// With label size 10 the margins are 20: the plot area is (120, 100, 520, 300), 400 x 200.
const IRECT kBounds(100.f, 100.f, 540.f, 320.f);
// This plot area is expected even when no scale is shown: 20 px off the left, right and bottom,
// and nothing off the top.
const IRECT kPlot(120.f, 100.f, 520.f, 300.f);

// The constructor arguments, in order; the defaults give a one-point linear graph with no scales,
// Y from -60 to 0.
struct GraphSetup
{
  int blockSize = 1;
  int sampleRate = 0;
  float minX = 0.f;
  float maxX = 10.f;
  float minY = -60.f;
  float maxY = 0.f;
  bool showXScale = false;
  bool showYScale = false;
  bool logX = false;
  bool fill = false;
};

class GraphDisplayTest : public ComponentTest
{
protected:
  ZVGraphDisplay* AttachGraph(const GraphSetup& s, const IRECT& bounds = kBounds, const IVStyle& style = MeterStyle())
  {
    // The fields are passed in the constructor's order. The style defaults to the opaque
    // MeterStyle so that read-back pixels match the painted colours.
    return Attach(new ZVGraphDisplay(bounds, s.blockSize, s.sampleRate, s.minX, s.maxX, s.minY, s.maxY, s.showXScale, s.showYScale,
                                     s.logX, style, s.fill));
  }

  /** The curve's path as (x, y) points. */
  static std::vector<std::pair<float, float>> CurvePoints(const DrawOps& ops)
  {
    std::vector<std::pair<float, float>> points;
    for (const auto& op : ops)
    {
      // Both the stroked and the filled curve carry their points as flat x, y arguments.
      if (op.mType != EDrawOp::DrawData && op.mType != EDrawOp::FillData)
        continue;
      // The i + 1 bound drops an odd trailing value.
      for (size_t i = 0; i + 1 < op.mArgs.size(); i += 2)
        points.emplace_back(op.mArgs[i], op.mArgs[i + 1]);
    }
    return points;
  }

  /** Grid and scale lines in kFR running across (horizontal) or down (vertical) the control. */
  static DrawOps GridLines(const DrawOps& ops, bool vertical)
  {
    DrawOps lines;
    for (const auto& op : OfType(ops, EDrawOp::DrawLine, MeterStyle().GetColor(kFR)))
    {
      // Keeps lines whose two x (vertical) or two y (horizontal) coordinates match. Highlights are
      // drawn in kHL and the frame as a DrawRect, so neither is counted.
      if ((vertical && op.mArgs[0] == op.mArgs[2]) || (!vertical && op.mArgs[1] == op.mArgs[3]))
        lines.push_back(op);
    }
    return lines;
  }
};

TEST_F(GraphDisplayTest, BlockDataBecomesHeightsWithTheFloorAtMinY)
{
  struct Case
  {
    double value;
    bool inDisplayUnits;
    float height;
  };
  // Linear inputs (false) are converted to dB on the -60..0 range. 1.0 is 0 dB at full height, and
  // 0.001 (-60 dB), anything smaller, 0 and NaN all sit on the floor. 2.0 is 6.02 dB, so 1 + 6.02
  // / 60 = 1.1003. -0.5 counts by its size: -6.02 dB, 0.8997. Display-unit inputs map directly:
  // -30 is halfway, 6 overshoots to 1.1, and -80, -inf and NaN sit on the floor.
  const Case cases[] = {
    {1.0, false, 1.f},          {0.001, false, 0.f},          {1e-6, false, 0.f},         {0.0, false, 0.f},
    {2.0, false, 1.1003433f},   {-0.5, false, 0.8996567f},    {kNaN, false, 0.f},         {-30., true, 0.5f},
    {-80., true, 0.f},          {6., true, 1.1f},             {-kInf, true, 0.f},         {kNaN, true, 0.f},
  };
  auto* graph = AttachGraph({});
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value << (c.inDisplayUnits ? " in display units" : " converted to dB"));
    graph->SetBlockData(&c.value, c.inDisplayUnits);
    const auto points = CurvePoints(DrawnBy(graph));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].first, kPlot.L);
    // Height is measured up from the plot bottom as a share of the plot's 200 px.
    EXPECT_NEAR((kPlot.B - points[0].second) / kPlot.H(), c.height, 1e-5f);
  }
}

TEST_F(GraphDisplayTest, CurveRunsThroughThePointsAndNewBlockSizeStartsFlat)
{
  auto* graph = AttachGraph({.blockSize = 5});
  // Even 15 dB steps land 100 px apart across the 400 px plot and 50 px apart up its 200 px.
  const double block[] = {-60., -45., -30., -15., 0.};
  graph->SetBlockData(block, true);
  const auto ops = DrawnBy(graph);
  const auto curve = OfType(ops, EDrawOp::DrawData);
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].mColor, MeterStyle().GetColor(kFG));
  EXPECT_EQ(curve[0].mThickness, 2.f);
  EXPECT_EQ(curve[0].mRect, kPlot);
  const auto points = CurvePoints(ops);
  ASSERT_EQ(points.size(), 5u);
  for (size_t i = 0; i < points.size(); ++i)
  {
    EXPECT_FLOAT_EQ(points[i].first, kPlot.L + 100.f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(points[i].second, kPlot.B - 50.f * static_cast<float>(i)) << i;
  }

  // A new block size drops the old data: all three points lie on the floor until a block arrives.
  graph->SetBlockSize(3);
  const auto flat = CurvePoints(DrawnBy(graph));
  ASSERT_EQ(flat.size(), 3u);
  for (const auto& [x, y] : flat)
    EXPECT_EQ(y, kPlot.B);

  graph->SetBlockSize(0);
  // A size of 0 with a null block draws no curve, and the plot shows the background colour.
  graph->SetBlockData(nullptr, false);
  EXPECT_TRUE(CurvePoints(DrawnBy(graph)).empty()) << "a block of no points draws no curve";
  EXPECT_TRUE(Near(mGraphics.GetPixel(kPlot.MW(), kPlot.B - 5.f), MeterStyle().GetColor(kBG)));

  // After the exception the display still draws, with no curve.
  EXPECT_THROW(graph->SetBlockSize(-1), std::length_error) << "a size that cannot be allocated reaches the caller";
  EXPECT_TRUE(CurvePoints(DrawnBy(graph)).empty());
}

TEST_F(GraphDisplayTest, FilledCurveClosesAlongTheBottomWithoutOutline)
{
  auto* graph = AttachGraph({.blockSize = 2, .fill = true});
  // Two points at -30 dB: the fill covers the lower half, so 50 px above the bottom is kFG and 50
  // px below the top is not.
  const double block[] = {-30., -30.};
  graph->SetBlockData(block, true);
  const auto ops = DrawnBy(graph);
  EXPECT_TRUE(OfType(ops, EDrawOp::DrawData).empty());
  ASSERT_EQ(OfType(ops, EDrawOp::FillData).size(), 1u);
  const IColor fg = MeterStyle().GetColor(kFG);
  EXPECT_TRUE(Near(mGraphics.GetPixel(kPlot.MW(), kPlot.B - 50.f), fg)) << "under the curve";
  EXPECT_FALSE(Near(mGraphics.GetPixel(kPlot.MW(), kPlot.T + 50.f), fg)) << "above it";
}

TEST_F(GraphDisplayTest, ValueScaleNumbersUnitsDownFromTheTopOnBothSides)
{
  struct Case
  {
    float minY;
    float maxY;
    std::vector<float> offsets;
    std::vector<std::string> numbers;
  };
  // Lines and numbers are placed from the top, and each number counts units down from maxY, not
  // the value itself. Both are truncated: the fourth line sits at 3 × 200 / 14 = 42.86 → 42 px and
  // shows 3 × 60 / 14 = 12.86 → 12.
  const Case cases[] = {
    // 200 px for 60 units leaves no room for a number per unit: 200 / 14 = 14 divisions.
    {-60.f,
     0.f,
     {0, 14, 28, 42, 57, 71, 85, 100, 114, 128, 142, 157, 171, 185, 200},
     {"0", "4", "8", "12", "17", "21", "25", "30", "34", "38", "42", "47", "51", "55", "60"}},
    // 20 px per unit is room enough: one division per unit, whatever the range's offset.
    {-30.f, -20.f, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "range " << c.minY << " to " << c.maxY);
    auto* graph = AttachGraph({.minY = c.minY, .maxY = c.maxY, .showYScale = true});
    const auto ops = DrawnBy(graph);
    const auto lines = GridLines(ops, false);
    const auto texts = OfType(ops, EDrawOp::DrawText);
    ASSERT_EQ(lines.size(), c.offsets.size());
    ASSERT_EQ(texts.size(), 2 * c.offsets.size());
    for (size_t k = 0; k < lines.size(); ++k)
    {
      const float y = kPlot.T + c.offsets[k];
      // Each line spans the full width of the control. Its number is drawn twice, in a 20 × 10 box
      // just below the line, left copy first and then right.
      EXPECT_EQ(lines[k].mArgs, (std::vector<float>{kBounds.L, y, kBounds.R, y})) << k;
      EXPECT_EQ(lines[k].mThickness, 1.f);
      EXPECT_EQ(texts[2 * k].mText, c.numbers[k]) << k;
      EXPECT_EQ(texts[2 * k].mRect, IRECT(kBounds.L, y, kBounds.L + 20.f, y + 10.f)) << k;
      EXPECT_EQ(texts[2 * k + 1].mText, c.numbers[k]) << k;
      EXPECT_EQ(texts[2 * k + 1].mRect, IRECT(kBounds.R - 20.f, y, kBounds.R, y + 10.f)) << k;
    }
    graph->Hide(true);
  }
}

TEST_F(GraphDisplayTest, LinearGridStepsWholePixelsFromThePlotsLeftEdge)
{
  struct Case
  {
    float minX;
    float maxX;
    float step;
    size_t count;
  };
  // The step is the plot width over whole units, truncated: 400 / 10 = 40 px, and 400 / 3 = 133 px
  // for both 0..3 and 0..3.9. Lines only fall left of the right edge: with 40 px they stop at 360,
  // with 133 px the fourth reaches 399. -5..5 matches 0..10, so the offset of the range does not
  // matter.
  const Case cases[] = {{0.f, 10.f, 40.f, 10}, {-5.f, 5.f, 40.f, 10}, {0.f, 3.f, 133.f, 4}, {0.f, 3.9f, 133.f, 4}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "X from " << c.minX << " to " << c.maxX);
    auto* graph = AttachGraph({.minX = c.minX, .maxX = c.maxX, .showXScale = true});
    const auto ops = DrawnBy(graph);
    const auto lines = GridLines(ops, true);
    ASSERT_EQ(lines.size(), c.count);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].mArgs, (std::vector<float>{kPlot.L + c.step * i, kBounds.T, kPlot.L + c.step * i, kBounds.B})) << i;
    EXPECT_TRUE(OfType(ops, EDrawOp::DrawText).empty()) << "the linear grid has no numbers";
    graph->Hide(true);
  }
}

TEST_F(GraphDisplayTest, LogAxisPlacesBinsAndDecadesFromTenHertzToMaxX)
{
  // The constructor's rate is the initial one: no SetSampleRate needed.
  auto* graph = AttachGraph({.blockSize = 512, .sampleRate = 48000, .maxX = 20000.f, .showXScale = true, .logX = true});
  const auto ops = DrawnBy(graph);
  // The log axis runs from 10 Hz at the left plot edge to maxX at the right.
  const double logSpan = std::log(20000. / 10.);

  // 48000 / 1024 truncates to 46 Hz per bin; bin 0 starts the curve on the left edge.
  const auto points = CurvePoints(ops);
  ASSERT_EQ(points.size(), 512u);
  EXPECT_EQ(points[0].first, kPlot.L);
  for (const int i : {1, 2, 100, 434, 511})
    EXPECT_NEAR(points[static_cast<size_t>(i)].first, kPlot.L + 400. * std::log(46. * i / 10.) / logSpan, 1e-3) << "bin " << i;

  // Decades 10 to 10000, all nine lines each: 30000 to 90000 Hz lie right of the plot.
  const auto lines = GridLines(ops, true);
  // Four decades with nine lines each (1 to 9 times 10, 100, 1000 and 10000) make 36. Index 28 is
  // 2 × 10000 Hz.
  ASSERT_EQ(lines.size(), 36u);
  const auto lineX = [&](int idx) { return lines[static_cast<size_t>(idx)].mArgs[0]; };
  EXPECT_EQ(lineX(0), kPlot.L) << "10 Hz on the left edge";
  EXPECT_EQ(lineX(28), kPlot.R) << "20000 Hz on the right edge";
  for (int idx = 29; idx < 36; ++idx)
    EXPECT_GT(lineX(idx), kPlot.R) << (idx - 26) << "0000 Hz";

  const auto texts = OfType(ops, EDrawOp::DrawText);
  ASSERT_EQ(texts.size(), 4u);
  const char* numbers[] = {"10", "100", "1000", "10000"};
  for (int d = 0; d < 4; ++d)
  {
    // Decade d sits at 400 · d · ln 10 / ln 2000 px, rounded to a whole pixel, e.g. about 121 px
    // for 100 Hz.
    const float x = std::round(kPlot.L + 400.f * static_cast<float>(d * std::log(10.) / logSpan));
    const auto& first = lines[static_cast<size_t>(9 * d)];
    EXPECT_EQ(first.mArgs, (std::vector<float>{x, kBounds.T, x, kBounds.B})) << numbers[d];
    EXPECT_EQ(texts[static_cast<size_t>(d)].mText, numbers[d]);
    // The label box is 10 px wide per digit, from 20 px for "10" to 50 px for "10000", in the
    // bottom 20 px.
    EXPECT_EQ(texts[static_cast<size_t>(d)].mRect, IRECT(x, kBounds.B - 20.f, x + 10.f * (d + 2), kBounds.B));
    const auto& second = lines[static_cast<size_t>(9 * d + 1)];
    EXPECT_EQ(second.mArgs[3], kBounds.B - 15.f) << "lines 2 to 9 stop 1.5 label heights above the bottom";
  }

  // The decades belong to the axis, not to the rate: without a rate the bins have no frequencies,
  // and the curve keeps only its start on the left edge.
  for (const int rate : {0, -48000})
  {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    graph->SetSampleRate(rate);
    const auto withoutRate = DrawnBy(graph);
    const auto decades = GridLines(withoutRate, true);
    ASSERT_EQ(decades.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(decades[i].mArgs, lines[i].mArgs) << "line " << i;
    EXPECT_EQ(OfType(withoutRate, EDrawOp::DrawText).size(), texts.size());
    const auto start = CurvePoints(withoutRate);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].first, kPlot.L);
  }
}

TEST_F(GraphDisplayTest, HighlightsAreKeptOnceAndMeasuredOverTheWholeControl)
{
  auto* graph = AttachGraph({.showXScale = true, .showYScale = true});
  const IColor hl = MeterStyle().GetColor(kHL);
  // Collects the kHL lines of one redraw in draw order, in which Y highlights come before X
  // highlights.
  const auto highlights = [&] {
    const auto lines = OfType(DrawnBy(graph), EDrawOp::DrawLine, hl);
    std::vector<std::vector<float>> args;
    for (const auto& op : lines)
      args.push_back(op.mArgs);
    return args;
  };
  // |2.5 / 10| of 440 px, and |-15 / 60| of 220 px, from the control's left and top edges.
  const std::vector<float> x25{210.f, kPlot.T, 210.f, kPlot.B};
  const std::vector<float> y15{kPlot.L, 155.f, kPlot.R, 155.f};

  struct Step
  {
    const char* what;
    std::function<void()> action;
    std::vector<std::vector<float>> lines;
  };
  // Adding 2.5 twice keeps one entry. -2.5 is a separate entry that draws in the same place.
  // Deleting 7, which is absent, changes nothing, and deleting 2.5 removes only that entry.
  const Step steps[] = {
    {"add X 2.5 twice", [&] { graph->AddHighlightX(2.5f); graph->AddHighlightX(2.5f); }, {x25}},
    {"add Y -15", [&] { graph->AddHighlightY(-15.f); }, {y15, x25}},
    {"add X -2.5, the same place", [&] { graph->AddHighlightX(-2.5f); }, {y15, x25, x25}},
    {"delete X 7, not in the list", [&] { graph->DelHighlightX(7.f); }, {y15, x25, x25}},
    {"delete X 2.5", [&] { graph->DelHighlightX(2.5f); }, {y15, x25}},
    {"clear Y", [&] { graph->ClearHighlightY(); }, {x25}},
    {"clear X", [&] { graph->ClearHighlightX(); }, {}},
  };
  for (const auto& step : steps)
  {
    step.action();
    EXPECT_EQ(highlights(), step.lines) << step.what;
  }
}

TEST_F(GraphDisplayTest, RangesAndBlocksRedrawWhileHighlightsSizesAndRatesWaitForTheNextDraw)
{
  // One value, so SetBlockData has a full block at the default size of 1.
  const double value = -10.;
  struct Case
  {
    const char* what;
    std::function<void(ZVGraphDisplay&)> call;
    bool redraws;
  };
  const Case cases[] = {
    {"SetMinX", [](ZVGraphDisplay& g) { g.SetMinX(1.f); }, true},
    {"SetMaxX", [](ZVGraphDisplay& g) { g.SetMaxX(5.f); }, true},
    {"SetMinY", [](ZVGraphDisplay& g) { g.SetMinY(-40.f); }, true},
    {"SetMaxY", [](ZVGraphDisplay& g) { g.SetMaxY(6.f); }, true},
    {"SetBlockData", [&](ZVGraphDisplay& g) { g.SetBlockData(&value, true); }, true},
    {"SetBlockSize", [](ZVGraphDisplay& g) { g.SetBlockSize(8); }, false},
    {"SetSampleRate", [](ZVGraphDisplay& g) { g.SetSampleRate(44100); }, false},
    {"AddHighlightX", [](ZVGraphDisplay& g) { g.AddHighlightX(1.f); }, false},
    {"AddHighlightY", [](ZVGraphDisplay& g) { g.AddHighlightY(-6.f); }, false},
    {"DelHighlightX", [](ZVGraphDisplay& g) { g.DelHighlightX(1.f); }, false},
    {"ClearHighlightY", [](ZVGraphDisplay& g) { g.ClearHighlightY(); }, false},
  };
  auto* graph = AttachGraph({});
  for (const auto& c : cases)
  {
    // Each case starts from a clean control after a full redraw.
    mGraphics.DrawAll();
    ASSERT_FALSE(graph->IsDirty());
    c.call(*graph);
    EXPECT_EQ(graph->IsDirty(), c.redraws) << c.what;
  }
}

TEST_F(GraphDisplayTest, FrameGoesAroundThePlotAreaWhenTheStyleAsksForIt)
{
  for (const bool drawFrame : {true, false})
  {
    IVStyle style = MeterStyle();
    style.drawFrame = drawFrame;
    style.frameThickness = 2.f;
    auto* graph = AttachGraph({}, kBounds, style);
    // The frame is one DrawRect around the plot, not the whole control, drawn in kFR at the
    // style's thickness.
    const auto frames = OfType(DrawnBy(graph), EDrawOp::DrawRect);
    if (!drawFrame)
    {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].mRect, kPlot);
    EXPECT_EQ(frames[0].mColor, style.GetColor(kFR));
    EXPECT_EQ(frames[0].mThickness, 2.f);
    graph->Hide(true);
  }
}

TEST_F(GraphDisplayTest, UnsupportedRangesDrawNoGridForTheirAxisButStillTheCurve)
{
  struct Case
  {
    const char* what;
    GraphSetup setup;
    bool vertical; // which grid is left out
  };
  // X cases must leave out the vertical grid and Y cases the horizontal grid. Log ends of 10 Hz or
  // below, 900 MHz, infinity and NaN are rejected. Linear ranges below one unit, reversed, NaN, or
  // with a step under a pixel (500 units in 400 px) are rejected too.
  const Case cases[] = {
    {"log axis ending at 10 Hz", {.blockSize = 64, .sampleRate = 48000, .maxX = 10.f, .showXScale = true, .logX = true}, true},
    {"log axis ending below 10 Hz", {.blockSize = 64, .sampleRate = 48000, .maxX = 0.f, .showXScale = true, .logX = true}, true},
    {"log axis ending at 900 MHz", {.blockSize = 64, .sampleRate = 48000, .maxX = 9e8f, .showXScale = true, .logX = true}, true},
    {"log axis ending at infinity", {.blockSize = 64, .sampleRate = 48000, .maxX = kInf, .showXScale = true, .logX = true}, true},
    {"log axis ending at NaN", {.blockSize = 64, .sampleRate = 48000, .maxX = kNaN, .showXScale = true, .logX = true}, true},
    {"linear X range of no unit", {.blockSize = 8, .minX = 5.f, .maxX = 5.f, .showXScale = true}, true},
    {"linear X range under one unit", {.blockSize = 8, .maxX = 0.5f, .showXScale = true}, true},
    {"linear step under a pixel", {.blockSize = 8, .maxX = 500.f, .showXScale = true}, true},
    {"reversed linear X range", {.blockSize = 8, .minX = 10.f, .maxX = 0.f, .showXScale = true}, true},
    {"linear X range of NaN", {.blockSize = 8, .maxX = kNaN, .showXScale = true}, true},
    {"Y range under one unit", {.blockSize = 8, .minY = -0.5f, .maxY = 0.f, .showYScale = true}, false},
    {"Y range of no unit", {.blockSize = 8, .minY = 0.f, .maxY = 0.f, .showYScale = true}, false},
    {"reversed Y range", {.blockSize = 8, .minY = 0.f, .maxY = -60.f, .showYScale = true}, false},
    {"Y range beyond an int", {.blockSize = 8, .minY = -1e20f, .maxY = 0.f, .showYScale = true}, false},
    {"Y range of NaN", {.blockSize = 8, .minY = kNaN, .maxY = 0.f, .showYScale = true}, false},
  };
  const std::vector<double> block(64, 0.5);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto* graph = AttachGraph(c.setup);
    // Highlights are added in every case. With an unsupported Y range the check below expects no
    // kHL line at all, so the X highlight is left out as well.
    graph->AddHighlightX(2.f);
    graph->AddHighlightY(-6.f);
    graph->SetBlockData(block.data(), false);
    const auto ops = DrawnBy(graph);
    EXPECT_TRUE(GridLines(ops, c.vertical).empty());
    EXPECT_EQ(OfType(ops, EDrawOp::DrawData).size(), 1u) << "the curve is still drawn";
    if (!c.vertical)
    {
      EXPECT_TRUE(OfType(ops, EDrawOp::DrawLine, MeterStyle().GetColor(kHL)).empty()) << "nor the value highlights";
    }
    graph->Hide(true);
  }

  // A control smaller than its margins leaves a plot of negative size.
  auto* tiny = AttachGraph({.blockSize = 4, .sampleRate = 48000, .maxX = 20000.f, .showXScale = true, .showYScale = true},
                           IRECT(10.f, 10.f, 20.f, 20.f));
  tiny->SetBlockData(block.data(), false);
  EXPECT_FALSE(DrawnBy(tiny).empty());
}

TEST_F(GraphDisplayTest, NewBlocksAllocateNothing)
{
  // The block size is set before counting starts.
  auto* graph = AttachGraph({.blockSize = 512, .sampleRate = 48000, .maxX = 20000.f, .logX = true});
  std::vector<double> block(512);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = std::sin(0.01 * static_cast<double>(i));

  // Only allocations on this thread between Start and Stop are counted. Alternating display-unit
  // and linear blocks, each with a new maxY, must make none.
  allocation_counter::Clear();
  allocation_counter::StartCountingOnThisThread();
  for (int tick = 0; tick < 10; ++tick)
  {
    graph->SetBlockData(block.data(), tick % 2 == 0);
    graph->SetMaxY(static_cast<float>(tick));
  }
  allocation_counter::StopCountingOnThisThread();
  EXPECT_EQ(allocation_counter::Count(), 0);
}

} // namespace
} // namespace component_test
