/*
 * Checks the transformer and tube-stage models against reference numbers. The transformer is
 * checked for small-signal gain over frequency and sample rate, and for where its saturation curve
 * applies. The 12AX7 table is checked against a bisection solve of Koren's triode equations and
 * against fixed rows. The tube stage is checked for interpolation, rest state, gain and the rate
 * its filters are designed at. sineGain measures steady-state gain, and korenPlateVoltage gives
 * the reference plate voltages.
 */
#include "SineGain.h"

#include "dsp/AnalogModels.h"
#include "dsp/SaturationCurve.h"
#include "dsp/Transformer.h"
#include "dsp/TubeStage.h"
#include "dsp/TubeTable12AX7.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Plate voltage of Koren's triode model (12AX7 constants) on a 100 kOhm load from 340 V.
double korenPlateVoltage(double gridVoltage)
{
  // Plate current for plate voltage vp at the captured grid voltage. When e1 is not positive the
  // current is zero, so it never goes negative.
  const auto current = [gridVoltage](double vp) {
    const double e1 = vp / 600.0 * std::log1p(std::exp(600.0 * (1.0 / 100.0 + gridVoltage / std::sqrt(300.0 + vp * vp))));
    return e1 > 0.0 ? 2.0 * std::pow(e1, 1.4) / 1060.0 : 0.0;
  };
  // Bisection on the load line: the plate voltage plus the drop across 100 kOhm must equal 340 V.
  // Current rises with vp, so the residual mid - 340 + R*I(mid) rises too. A positive residual
  // puts the root below mid. After 200 halvings of the 340 V bracket it has stopped shrinking in
  // double precision.
  double lo = 0.0, hi = 340.0;
  for (int i = 0; i < 200; ++i)
  {
    const double mid = 0.5 * (lo + hi);
    (mid - 340.0 + 100000.0 * current(mid) > 0.0 ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

} // namespace

TEST(Transformer, SmallSignalsPassWithTheCurveSlopeAtEveryFrequency)
{
  // The amplitude is tiny, so only the slope of the curve near zero shows. The test expects that
  // slope in dB at every frequency, within 1e-3 dB.
  const double slopeDb = toDb(0.773062670268356 / 0.795956503022967); // about 0.9712
  for (int rate : {176400, 44100 * 4})
    for (double frequency : {30.0, 120.0, 400.0, 850.0, 3000.0, 15000.0})
    {
      Transformer t;
      t.setSampleRate(rate);
      // One second settles and one second is measured. Each integer frequency then fits a whole
      // number of periods, for example 30 Hz gives 30 periods in 176400 samples, which keeps
      // sineGain exact for a linear path.
      const double gain = sineGain([&](double* x, int n) { t.process(x, n); }, frequency, rate, rate, rate, 1e-5);
      EXPECT_NEAR(toDb(gain), slopeDb, 1e-3) << frequency << " Hz at " << rate << " Hz";
    }
}

TEST(Transformer, CurveActsInsidePlusMinusOneOnly)
{
  Transformer t; // shelves not designed yet: they pass the signal, leaving the curve alone
  // 0.999 lies inside (-1, 1) and is shaped. Plus or minus 1 and 1.5 lie outside and must come
  // back bit-identical. NaN must stay NaN.
  std::vector<double> x = {0.999, 1.0, 1.5, -1.0, -0.999, std::nan("")};
  t.process(x.data(), static_cast<int>(x.size()));
  EXPECT_DOUBLE_EQ(x[0], saturationCurve(0.999));
  EXPECT_NEAR(x[0], 0.7613, 1e-4);
  EXPECT_EQ(x[1], 1.0);
  EXPECT_EQ(x[2], 1.5);
  EXPECT_EQ(x[3], -1.0);
  EXPECT_DOUBLE_EQ(x[4], -saturationCurve(0.999));
  EXPECT_TRUE(std::isnan(x[5]));
}

TEST(TubeTable, FollowsKorenUpToMinusTwoVoltsAndHitsEveryMeasuredRow)
{
  // The header fixes the grid: 2001 entries from -5 V to 5 V at 200 per volt, so entry k is grid
  // -5 + k/200. For example, entry 800 is -1 V.
  const TubeTable& table = tubetable_12AX7;
  EXPECT_EQ(table.low, -5.0f);
  EXPECT_EQ(table.high, 5.0f);
  EXPECT_EQ(table.istep, 200.0f);
  EXPECT_EQ(table.size, 2001);
  EXPECT_EQ(table.fc, 16264.86328125f);

  // Entries 0 to 600 cover -5 V to -2 V, and only there must the table follow the bisection solve,
  // within 2.8e-5 V.
  for (int k = 0; k <= 600; ++k)
    ASSERT_NEAR(table.data[k], korenPlateVoltage(-5.0 + k / 200.0), 2.8e-5) << "entry " << k;

  struct Row
  {
    int entry;
    float volts;
  };
  // Exact float contents of sampled rows up to the last entry. Each must match with ==.
  const Row rows[] = {
    {0, 338.496826171875f},    {1, 338.4796447753906f},   {200, 328.7715148925781f},  {400, 298.4278869628906f},
    {500, 275.3536071777344f}, {600, 248.180908203125f},  {700, 217.7283172607422f},  {750, 201.50247192382812f},
    {800, 184.767822265625f},  {850, 167.89254760742188f}, {900, 152.3518829345703f}, {950, 140.8670654296875f},
    {1000, 133.59596252441406f}, {1100, 125.39968872070312f}, {1200, 120.67627716064453f},
    {1300, 117.42684173583984f}, {1400, 114.9678955078125f}, {1600, 111.35465240478516f},
    {1800, 108.7216796875f},   {1999, 106.6635971069336f}, {2000, 106.65428924560547f},
  };
  for (const Row& r : rows)
    EXPECT_EQ(table.data[r.entry], r.volts) << "entry " << r.entry;

  // Plate voltage must fall strictly as the grid rises, across the whole table.
  for (int k = 0; k + 1 < table.size; ++k)
    ASSERT_LT(table.data[k + 1], table.data[k]) << "entry " << k;
  // Smooth across the seam at -2 V: neighbouring steps differ little.
  const double before = table.data[600] - table.data[599], after = table.data[601] - table.data[600];
  EXPECT_NEAR(after / before, 1.0, 0.02);
}

TEST(TubeStage, LookupInterpolatesAndHoldsTheEnds)
{
  const float* d = tubetable_12AX7.data;
  struct Case
  {
    double grid, plate;
  };
  // Exact entries come back unchanged; for example, -1 V is entry 800. Grids above 5 V hold the
  // last entry. Half a step below -5 V the first segment is extrapolated, while -6 V and -1e9 V
  // hold entry 0.
  const Case cases[] = {
    {-5.0, 338.496826171875}, {5.0, 106.65428924560547}, {5.2, 106.65428924560547}, {1e9, 106.65428924560547},
    {-1.0, 184.767822265625}, {-6.0, 338.496826171875}, {-1e9, 338.496826171875},
    {-5.0025, d[0] + 0.5 * (d[0] - d[1])}, // just below the first entry the first segment extends
    {-4.9975, 0.5 * d[0] + 0.5 * d[1]},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TubeStage::lookup(c.grid), c.plate) << "grid " << c.grid << " V";
  // 1.2 steps below the first entry the result is already held at d[0], not extrapolated, and NaN
  // also gives d[0].
  EXPECT_EQ(TubeStage::lookup(-5.006), d[0]);
  EXPECT_EQ(TubeStage::lookup(std::nan("")), d[0]);
}

TEST(TubeStage, StartsAtRestSoSilenceStaysSilent)
{
  TubeStage tube;
  // setup must leave the stage so that zero input gives exactly zero output. rest must restore
  // that after the state has been driven.
  tube.setup();
  // The plate rests at L(-1.205726) = 198.57 V, 4.389 V below the stage's reference: the output
  // high-pass starts with that standing voltage already behind it.
  EXPECT_NEAR(tube.mOutputHighPass.x1, -4.389, 1e-3);
  const auto expectSilence = [&](const char* when) {
    for (int i = 0; i < 4410; ++i)
      ASSERT_EQ(tube.process(0.0), 0.0) << when << ", sample " << i;
  };
  expectSilence("after setup");
  // A sine moves every internal state away from rest before rest() is called.
  for (int i = 0; i < 1000; ++i)
    tube.process(std::sin(0.05 * i));
  tube.rest();
  expectSilence("after a driven stage is put at rest");
}

TEST(TubeStage, SmallSignalGainOfTheTubeStepIsAbout0948)
{
  TubeStage tube;
  tube.setup();
  for (double frequency : {400.0, 1000.0})
  {
    // The closure scales the input by 5 and the output by -1/350. sineGain uses hypot, so only the
    // size of the result counts. Amplitude 1e-4 keeps the stage small-signal, and one-second
    // windows hold whole periods of 400 Hz and 1000 Hz.
    const auto step = [&](double* x, int n) {
      for (int i = 0; i < n; ++i)
        x[i] = tube.process(5.0 * x[i]) / -350.0;
    };
    const double gain = sineGain(step, frequency, 44100.0, 44100, 44100, 1e-4);
    EXPECT_NEAR(gain, 0.948, 0.003) << frequency << " Hz";
  }
}

TEST(TubeStage, FiltersStayDesignedFor44100WhateverTheModelRate)
{
  AnalogModels m;
  // At four times 44100 the transformer runs at the model rate. The tube keeps 44100 and designs
  // its output high-pass at 10 Hz and its input low-pass at the table's fc.
  m.setSampleRate(4 * 44100);
  EXPECT_EQ(m.mTube.mSampleRate, 44100);
  EXPECT_EQ(m.mTube.mOutputHighPass.a1, OnePole::pole(10.0, 44100));
  EXPECT_EQ(m.mTube.mInputLowPass.a1, OnePole::pole(16264.86328125, 44100));
  EXPECT_EQ(m.mTransformer.mSampleRate, 4 * 44100);
}
