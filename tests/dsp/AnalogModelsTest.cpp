/*
 * Tests the AnalogModels channel chain and the saturationCurve it uses. It checks fixed points of
 * the curve and of the op-amp and transistor stages, how setSampleRate derives filter corners and
 * headroom gain from tolerance and age, and how the constructor draws its tolerance from rand. It
 * also checks that process matches referenceProcess bit for bit across many configurations and
 * block lengths. Further tests cover the output limit, linearity with saturation off, empty
 * blocks, the level of hiss, and recovery from NaN without subnormal tails. Models are set up by
 * writing public members and then calling setSampleRate.
 */
#include "AnalogModelsReference.h"

#include "dsp/AnalogModels.h"
#include "dsp/SaturationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace
{

// A model whose filters pass the signal through and whose gains are 1, so a test sees the model
// stage alone.
AnalogModels transparentModel(int model)
{
  AnalogModels m;
  m.mModel = model;
  m.mHissOn = false;
  m.mHeadroomDb = 0.0;
  // setSampleRate rebuilds the sections, so the pass-through sections must be written after it.
  m.setSampleRate(44100);
  for (OnePole* section : {&m.mInHighPass, &m.mOutHighPass, &m.mOutLowPass})
    *section = OnePole{1.0, 0.0, 0.0, 0.0, 0.0};
  return m;
}

double runOne(AnalogModels& m, double x)
{
  // A one-sample block, processed in place.
  m.process(&x, 1);
  return x;
}

std::vector<double> testSignal(int count, double amplitude, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-0.3, 0.3);
  std::vector<double> v(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    v[i] = amplitude * (std::sin(0.013 * i) + noise(rng));
  return v;
}

bool subnormal(double v)
{
  return std::fpclassify(v) == FP_SUBNORMAL;
}

} // namespace

TEST(SaturationCurve, KnownPointsAndShape)
{
  EXPECT_DOUBLE_EQ(saturationCurve(0.5), 0.4621414634268957);
  EXPECT_DOUBLE_EQ(saturationCurve(1.0), 0.7616947319108089);
  EXPECT_DOUBLE_EQ(saturationCurve(-1.0), -0.7616947319108089);
  EXPECT_EQ(saturationCurve(0.0), 0.0);
  EXPECT_LT(saturationCurve(100.0), 1.0);
  // Starting below every value, the loop requires the curve to rise strictly at each step of 0.01.
  double previous = -1.0;
  for (double x = -20.0; x <= 20.0; x += 0.01)
  {
    ASSERT_GT(saturationCurve(x), previous) << "x = " << x;
    previous = saturationCurve(x);
  }
}

TEST(AnalogModels, OpAmpStageCurvesUpToOneAndClipsBeyond)
{
  struct Case
  {
    double in, out;
  };
  // 1.0 still goes through the curve while 1.0000001 is clipped, so the boundary is checked from
  // both sides.
  for (const Case& c : {Case{1.0, 0.7616947319108089}, Case{1.0000001, 1.0}, Case{-1.0, -0.7616947319108089},
                        Case{-1.0000001, -1.0}, Case{0.5, 0.4621414634268957}, Case{4.0, 1.0}})
  {
    AnalogModels m = transparentModel(AnalogModels::kOpAmp);
    EXPECT_DOUBLE_EQ(runOne(m, c.in), c.out) << "input " << c.in;
    // With gains of 1, the peak is the input's magnitude.
    EXPECT_EQ(m.mBlockPeak, std::abs(c.in));
  }
}

TEST(AnalogModels, TransistorCurvePoints)
{
  const double c = 0.07576568547998053;
  struct Case
  {
    double in, out, tolerance;
  };
  // At 0 the curve leaves 0.0000486 before the output scaling.
  const Case cases[] = {
    {0.0, 1.25458 * 0.0000486, 1e-7},  {1.0, 0.7517, 1e-4},  {-3.0, -3.0707, 1e-4},
    {1.5, 1.25458 * (1.0 + c), 1e-15}, {-4.0, 1.25458 * (-3.0 + c), 1e-15},
  };
  // The last two inputs leave -1..1 after halving and shifting: 1.5 becomes 1.25 and clamps to 1 +
  // c, and -4 becomes -1.5 and clamps to -3 + c. Both are then multiplied by 1.25458.
  for (const Case& k : cases)
  {
    AnalogModels m;
    m.mInputGain = 1.0;
    double x = k.in;
    // processTransistor skips the filters, so only the input gain, the curve and the output
    // scaling apply.
    m.processTransistor(&x, 1);
    EXPECT_NEAR(x, k.out, k.tolerance) << "input " << k.in;
  }
  AnalogModels linear;
  linear.mSaturationOff = true;
  linear.mInputGain = 2.0;
  double x = 0.25;
  linear.processTransistor(&x, 1);
  // 0.25 times a gain of 2 is 0.5, multiplied by 1.25458 with no curve; the peak is that 0.5 after
  // the gain.
  EXPECT_EQ(x, 0.5 * 1.25458);
  EXPECT_EQ(linear.mBlockPeak, 0.5);
}

TEST(AnalogModels, ToleranceIsDrawnFromRandAtConstruction)
{
  std::srand(1234);
  std::vector<double> expected;
  for (int i = 0; i < 40; ++i)
    expected.push_back((std::rand() % 20 - 9) / 100.0);
  std::srand(1234);
  for (int i = 0; i < 40; ++i)
  {
    // Reseeding and comparing in order checks that each construction takes exactly one rand()
    // value, since any extra call would shift all later values.
    const AnalogModels m;
    EXPECT_EQ(m.mTolerance, expected[i]) << "model " << i;
    EXPECT_GE(m.mTolerance, -0.09 - 1e-12);
    EXPECT_LE(m.mTolerance, 0.10 + 1e-12);
  }
}

TEST(AnalogModels, CornersFollowToleranceAndAge)
{
  struct Case
  {
    double tolerance, age, highPassHz, lowPassHz;
  };
  // The table fits 10·(1 + t) + 80·age Hz for the high-pass and 20000·(1 + t) − 10000·age Hz for
  // the low-pass; t = 0 and age = 0.5 give 50 and 15000 Hz.
  const Case cases[] = {
    {0.10, 0.0, 11.0, 22000.0}, {-0.09, 1.0, 89.1, 8200.0}, {-0.09, 0.0, 9.1, 18200.0},
    {0.10, 1.0, 91.0, 12000.0}, {0.0, 0.5, 50.0, 15000.0},
  };
  const int rate = 176400;
  for (const Case& c : cases)
  {
    AnalogModels m;
    m.mTolerance = c.tolerance;
    m.mAge = c.age;
    m.setSampleRate(rate);
    EXPECT_NEAR(m.highPassCornerHz(), c.highPassHz, 1e-9) << "t " << c.tolerance << " age " << c.age;
    EXPECT_NEAR(m.lowPassCornerHz(), c.lowPassHz, 1e-9) << "t " << c.tolerance << " age " << c.age;
    // The pole comes from f/F rounded to single precision.
    const double p = std::pow(2.718281828459045,
                              static_cast<double>(static_cast<float>(m.highPassCornerHz()) / static_cast<float>(rate)) * -6.283185307179586);
    // The input high-pass pole must match exactly, while the output low-pass pole is checked
    // against the double-precision formula only within 1e-6.
    EXPECT_EQ(m.mInHighPass.a1, p);
    EXPECT_EQ(m.mOutHighPass.b0, (1.0 + p) / 2.0);
    EXPECT_NEAR(m.mOutLowPass.a1, std::exp(-2.0 * std::numbers::pi * c.lowPassHz / rate), 1e-6);
    EXPECT_EQ(m.mOutLowPass.b1, 0.0);
  }
}

TEST(AnalogModels, HeadroomGainFollowsHeadroomAndAge)
{
  struct Case
  {
    double headroomDb, age, gain;
  };
  // The cases fit a gain of 10^(headroomDb · (1 − age/2) / 20): 18 dB becomes 9 dB at age 1
  // (2.818) and 13.5 dB at age 0.5 (4.7315), and 0 dB stays at a gain of 1.
  for (const Case& c : {Case{18.0, 0.0, 7.943282347242815}, Case{18.0, 1.0, 2.8183829312644537},
                        Case{0.0, 0.0, 1.0}, Case{0.0, 1.0, 1.0}, Case{18.0, 0.5, 4.7315125896148}})
  {
    AnalogModels m;
    m.mHeadroomDb = c.headroomDb;
    m.mAge = c.age;
    m.setSampleRate(48000);
    EXPECT_NEAR(m.mHeadroomGain, c.gain, 1e-11) << c.headroomDb << " dB at age " << c.age;
  }
}

// Every configuration, in both compiled copies of process() (the AVX-512 one runs where the
// processor has it), against the step-by-step computation. The blocks cover empty, single-sample,
// odd and chunk-boundary lengths; the signal holds a silent stretch and a NaN.
TEST(AnalogModels, FusedProcessingEqualsStepByStepBitForBit)
{
  // The lengths add up to 4000, the signal's length, which the assert after the loop confirms.
  const int blocks[] = {512, 0, 1, 700, 3, 63, 65, 64, 129, 1, 1, 2000, 461};
  std::vector<double> signal = testSignal(4000, 1.2, 21);
  // The silent stretch runs across several block boundaries.
  std::fill(signal.begin() + 1500, signal.begin() + 2300, 0.0);
  signal[2700] = std::nan("");
  for (bool baselineOnly : {false, true})
    for (int rate : {176400, 32000})
      for (int model : {AnalogModels::kOpAmp, AnalogModels::kTransistor, AnalogModels::kTube, 7})
        for (bool saturationOff : {false, true})
          for (bool hissOn : {true, false})
          {
            AnalogModels fused;
            fused.mModel = model;
            fused.mSaturationOff = saturationOff;
            fused.mHissOn = hissOn;
            fused.mHissGain = 1e-3;
            fused.mAge = 0.3;
            fused.mBaselineOnly = baselineOnly;
            fused.setSampleRate(rate);
            // A copy rather than a second construction, so both start with the same tolerance,
            // filters and noise state; constructing again would draw a new tolerance from rand.
            AnalogModels stepwise = fused;

            std::vector<double> a = signal, b = a;
            int start = 0;
            for (int n : blocks)
            {
              // The input gain changes between blocks as the automatic gain would change it.
              fused.mInputGain = stepwise.mInputGain = 0.5 + start / 1000.0;
              fused.process(a.data() + start, n);
              referenceProcess(stepwise, b.data() + start, n);
              // The peak is compared after every block, the empty one included.
              ASSERT_EQ(fused.mBlockPeak, stepwise.mBlockPeak) << "model " << model << " block at " << start;
              start += n;
            }
            ASSERT_EQ(start, static_cast<int>(a.size()));
            for (size_t i = 0; i < a.size(); ++i)
              ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))
                << "model " << model << ", saturation off " << saturationOff << ", hiss " << hissOn << ", rate "
                << rate << ", baseline only " << baselineOnly << ", sample " << i << ": " << a[i] << " vs " << b[i];
          }
}

TEST(AnalogModels, SaturationOnLimitsToOneAndOffStaysLinear)
{
  for (int model : {AnalogModels::kOpAmp, AnalogModels::kTransistor, AnalogModels::kTube})
  {
    AnalogModels m;
    m.mModel = model;
    // An input gain of 30 on samples up to 2.6 drives the chain far past the limit.
    m.mInputGain = 30.0;
    m.setSampleRate(176400);
    std::vector<double> x = testSignal(8192, 2.0, 4);
    m.process(x.data(), static_cast<int>(x.size()));
    // The limit is written |x/2 + 1/2| - |x/2 - 1/2|, whose rounding may leave an ulp above 1.
    for (double v : x)
      ASSERT_LE(std::abs(v), 1.0 + 1e-15) << "model " << model;

    // Without saturation the chain is linear: twice the input gives twice the output (no hiss).
    AnalogModels one;
    one.mModel = model;
    one.mSaturationOff = true;
    one.mHissOn = false;
    one.setSampleRate(176400);
    // A copy keeps the same tolerance and therefore the same filters.
    AnalogModels two = one;
    std::vector<double> a = testSignal(4096, 1.0, 9), b = a;
    for (double& v : b)
      v *= 2.0;
    one.process(a.data(), 4096);
    two.process(b.data(), 4096);
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_NEAR(b[i], 2.0 * a[i], 1e-12 + 1e-12 * std::abs(b[i])) << "model " << model << ", sample " << i;
  }
}

TEST(AnalogModels, EmptyBlockOnlyClearsThePeak)
{
  AnalogModels m;
  m.setSampleRate(44100);
  std::vector<double> x = testSignal(64, 0.5, 2);
  m.process(x.data(), 64);
  ASSERT_GT(m.mBlockPeak, 0.0);
  const AnalogModels before = m;
  // nullptr with 0 samples means no sample may be read; only the peak is reset, and the filter
  // history stays as it was.
  m.process(nullptr, 0);
  EXPECT_EQ(m.mBlockPeak, 0.0);
  EXPECT_EQ(m.mOutLowPass.y1, before.mOutLowPass.y1);
}

TEST(AnalogModels, HissInSilenceIsBoundedNoise)
{
  AnalogModels m;
  m.mHissGain = 1e-3;
  m.mHeadroomDb = 0.0;
  m.setSampleRate(176400);
  std::vector<double> x(176400, 0.0);
  m.process(x.data(), static_cast<int>(x.size()));
  double sumSquares = 0.0;
  for (double v : x)
  {
    // No sample may exceed twice the hiss gain.
    ASSERT_LE(std::abs(v), 2e-3);
    sumSquares += v * v;
  }
  // Uniform noise in [-1, 1] has an RMS of 1/sqrt(3); the output low-pass (pole p, 20 kHz) keeps
  // (1 - p) / (1 + p) of white noise's power.
  const double p = m.mOutLowPass.a1;
  const double expectedRms = 1e-3 / std::sqrt(3.0) * std::sqrt((1.0 - p) / (1.0 + p));
  EXPECT_NEAR(std::sqrt(sumSquares / x.size()), expectedRms, 0.02 * expectedRms);

  AnalogModels other;
  other.mHissGain = 1e-3;
  other.mHeadroomDb = 0.0;
  other.setSampleRate(176400);
  std::vector<double> y(512, 0.0);
  other.process(y.data(), 512);
  // Both models are built the same way, yet their noise must still start differently.
  EXPECT_NE(std::vector<double>(x.begin(), x.begin() + 512), y) << "two channels must not hiss alike";
}

TEST(AnalogModels, RecoversFromNanAndLeavesNoSubnormalsInSilence)
{
  for (int model : {AnalogModels::kOpAmp, AnalogModels::kTransistor, AnalogModels::kTube})
  {
    AnalogModels m;
    m.mModel = model;
    m.mHissOn = false;
    m.setSampleRate(176400);
    std::vector<double> x(512, std::nan(""));
    m.process(x.data(), 512);
    // Two minutes of silence: every section's tail decays past the subnormal range.
    for (int k = 0; k < 176400 * 120 / 512; ++k)
    {
      // Refilled with zeros for every block, because process writes its output in place.
      std::fill(x.begin(), x.end(), 0.0);
      m.process(x.data(), 512);
    }
    for (double v : x)
      ASSERT_TRUE(std::isfinite(v) && !subnormal(v)) << "model " << model << ": " << v;
  }
}
