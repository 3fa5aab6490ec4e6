/*
 * Checks that the AVX2 versions of the op-amp, transistor and transformer curves and of the tube
 * table lookup give results bit-identical to scalar formulas built from saturationCurve and
 * TubeStage::lookup, including the running peaks they report. The tests skip when
 * VectorCurves::available() is false. Inputs hit every clamp threshold, and also signed zero,
 * infinities, NaN and a subnormal.
 */
#include "dsp/SaturationCurve.h"
#include "dsp/TubeStage.h"
#include "dsp/VectorCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Inputs around every decision point of the curves, plus random values; 103 of them, so the lanes
// and the scalar tail both run.
std::vector<double> edgeInputs()
{
  const double inf = std::numeric_limits<double>::infinity();
  // The fixed points are the values at and just beside each threshold of the curves (plus or minus
  // 1, -3), huge values, infinities, NaN, the subnormal 1e-310 and both zeros.
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0),
                           std::nextafter(1.0, 0.0), 3.0, -3.0, std::nextafter(-3.0, -4.0), 1e300, -1e300,
                           inf, -inf, std::nan(""), 1e-310, 0.5, -0.5};
  // A fixed seed makes the random inputs the same on every run.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> dist(-4.0, 4.0);
  // 103 = 25 * 4 + 3, so with four doubles per 256-bit register the last three values go through
  // the scalar tail.
  while (v.size() < 103)
    v.push_back(dist(rng));
  return v;
}

bool sameBits(double a, double b)
{
  // Comparing bytes tells 0.0 from -0.0 and treats identical NaNs as equal, which == cannot do.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(VectorCurves, LanesEqualTheScalarCurvesBitForBit)
{
  if (!VectorCurves::available())
    GTEST_SKIP() << "no AVX2 on this processor: the scalar loops run instead";
  const std::vector<double> input = edgeInputs();
  const int n = static_cast<int>(input.size());
  std::vector<double> hiss(input.size());
  for (int i = 0; i < n; ++i)
    hiss[i] = 1e-3 * std::sin(i);

  std::vector<double> opAmp = input, transistor = input, transformer = input;
  // The peaks are running maxima carried in by reference. Starting the op-amp peak at 0.25 shows
  // the old value is kept unless an input exceeds it.
  double opAmpPeak = 0.25, transistorPeak = 0.0;
  VectorCurves::opAmp(opAmp.data(), n, 1.5, hiss.data(), opAmpPeak);
  // No hiss buffer is passed for the transistor, so its reference formula adds none.
  VectorCurves::transistor(transistor.data(), n, 0.75, nullptr, transistorPeak);
  VectorCurves::transformerCurve(transformer.data(), n);

  double expectedOpAmpPeak = 0.25, expectedTransistorPeak = 0.0;
  for (int i = 0; i < n; ++i)
  {
    // Op-amp reference: scale by the drive and track the peak of the scaled magnitude before
    // clamping. Clamp beyond plus or minus 1, otherwise shape, then add that sample's hiss. NaN
    // fails both comparisons, so it reaches saturationCurve.
    double x = 1.5 * input[i];
    expectedOpAmpPeak = std::max(expectedOpAmpPeak, std::abs(x));
    x = (x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : saturationCurve(x))) + hiss[i];
    EXPECT_TRUE(sameBits(opAmp[i], x)) << "OpAmp, input " << input[i] << ": " << opAmp[i] << " vs " << x;

    // Transistor reference: t is mapped into the curve's input as 0.5t + 0.5, shaped, mapped back
    // by 2r - 1, offset by the constant and scaled.
    double t = 0.75 * input[i];
    expectedTransistorPeak = std::max(expectedTransistorPeak, std::abs(t));
    const double v = 0.5 * t + 0.5;
    const double r = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : saturationCurve(v));
    t = (2.0 * r - 1.0 + 0.07576568547998053) * 1.25458;
    EXPECT_TRUE(sameBits(transistor[i], t)) << "Transistor, input " << input[i] << ": " << transistor[i] << " vs " << t;

    // Transformer reference: shape strictly inside (-1, 1); everything else, NaN included, passes
    // through unchanged.
    const double y = input[i] > -1.0 && input[i] < 1.0 ? saturationCurve(input[i]) : input[i];
    EXPECT_TRUE(sameBits(transformer[i], y)) << "transformer, input " << input[i];
  }
  // std::max keeps the old value when the new one is NaN, so NaN inputs leave the expected peaks
  // unchanged.
  EXPECT_EQ(opAmpPeak, expectedOpAmpPeak);
  EXPECT_EQ(transistorPeak, expectedTransistorPeak);
}

TEST(VectorCurves, TubeLookupEqualsTheScalarLookupBitForBit)
{
  if (!VectorCurves::available())
    GTEST_SKIP() << "no AVX2 on this processor: the scalar loop runs instead";
  // Subtracting the cathode 1.205726, -3.794274 lands on -5 V, the first table entry. -3.799274
  // and -3.795 land just below it, where extrapolation and holding meet.
  std::vector<double> input = {-3.794274, -3.799274, -3.795, -6.0, 6.2, 3.794274 + 5.0, std::nan(""),
                               std::numeric_limits<double>::infinity(), -1e9, 1e9};
  // The sweep covers grids of about -5.7 V to 5.8 V after the cathode shift, so both held ends and
  // many interior segments are crossed.
  for (double v = -4.5; v < 7.0; v += 0.0137)
    input.push_back(v);
  const double cathode = 1.205726, offset = -202.960243902439;
  std::vector<double> lanes = input;
  VectorCurves::tubeLookup(lanes.data(), static_cast<int>(lanes.size()), cathode, offset);
  for (size_t i = 0; i < input.size(); ++i)
  {
    const double expected = offset + TubeStage::lookup(input[i] - cathode);
    EXPECT_TRUE(sameBits(lanes[i], expected)) << "input " << input[i] << ": " << lanes[i] << " vs " << expected;
  }
}
