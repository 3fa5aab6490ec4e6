/*
 * Checks the first-order Butterworth filters and the biquad low shelf from dspfilters. It compares
 * measured sine gains with the transfer functions and checks the -3 dB corner and the shelf gains
 * at DC, at the corner and near Nyquist. Other tests check that a cut shelf undoes a boost, that
 * output does not depend on block splits or on other channels, and that long silence leaves no
 * subnormal values. Filters are set up either with a rate of 1 and cutoff over sample rate, or
 * with absolute Hz, and process blocks in place, per channel, with ProcessI or ProcessII.
 */
#include "SineGain.h"

#include "dspfilters/BiquadLowShelf.h"
#include "dspfilters/ButterHighPass.h"
#include "dspfilters/ButterLowPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace
{

// |H(e^jw)| of the first-order designs, from their transfer functions.
double butterworthMagnitude(bool highPass, double cutoffHz, double frequencyHz, double sampleRate)
{
  // Bilinear prewarping: K = tan(π·fc/fs), which makes the first-order magnitude 1/√2 at fc.
  const double K = std::tan(std::numbers::pi * cutoffHz / sampleRate);
  const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * frequencyHz / sampleRate);
  const std::complex<double> numerator = highPass ? 1.0 - zInv : K * (1.0 + zInv);
  // At z⁻¹ = 1 (DC) the low-pass gives 2K / 2K = 1; at z⁻¹ = -1 (Nyquist) the high-pass gives 2 /
  // 2 = 1.
  return std::abs(numerator / ((1.0 + K) + (K - 1.0) * zInv));
}

std::vector<double> noise(int count, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(static_cast<size_t>(count));
  for (double& x : v)
    x = dist(rng);
  return v;
}

bool subnormal(double v)
{
  return std::fpclassify(v) == FP_SUBNORMAL;
}

struct ButterCase
{
  bool highPass;
  double sampleRate;
  double cutoffHz;
  double frequencyHz;
};

} // namespace

TEST(FilterKit, ButterworthMagnitudeMatchesTransferFunction)
{
  // The cases sit below, at and above each cutoff; 40000 Hz at 192000 stays below Nyquist.
  const ButterCase cases[] = {
    {true, 48000.0, 80.0, 20.0},      {true, 48000.0, 80.0, 80.0},      {true, 48000.0, 80.0, 1000.0},
    {true, 176400.0, 1000.0, 500.0},  {false, 48000.0, 15000.0, 100.0}, {false, 48000.0, 15000.0, 15000.0},
    {false, 48000.0, 1000.0, 12000.0}, {false, 192000.0, 20000.0, 40000.0},
  };
  for (const ButterCase& c : cases)
  {
    Dsp::ButterHighPass<1, 1> hp;
    Dsp::ButterLowPass<1, 1> lp;
    // Designed on the normalised scale, as the plug-in does.
    hp.setup(1, 1.0, c.cutoffHz / c.sampleRate);
    lp.setup(1, 1.0, c.cutoffHz / c.sampleRate);
    const double measured = sineGain(
      [&](double* x, int n) { c.highPass ? hp.ProcessI(n, x, 0) : lp.ProcessI(n, x, 0); },
      c.frequencyHz, c.sampleRate, static_cast<int>(c.sampleRate), static_cast<int>(c.sampleRate));
    const double expected = butterworthMagnitude(c.highPass, c.cutoffHz, c.frequencyHz, c.sampleRate);
    // Compared in dB, within 1e-6 dB.
    EXPECT_NEAR(toDb(measured), toDb(expected), 1e-6)
      << (c.highPass ? "high-pass" : "low-pass") << " cutoff " << c.cutoffHz << " Hz at "
      << c.sampleRate << " Hz, sine " << c.frequencyHz << " Hz";
  }
}

TEST(FilterKit, ButterworthCornerIsThreeDecibelsDownAndRateScaleDoesNotMatter)
{
  Dsp::ButterLowPass<1, 1> normalised, absolute;
  normalised.setup(1, 1.0, 1000.0 / 48000.0);
  absolute.setup(1, 48000.0, 1000.0);
  std::vector<double> a = noise(4096, 1), b = a;
  normalised.ProcessI(4096, a.data(), 0);
  absolute.ProcessI(4096, b.data(), 0);
  // Rate 48000 with cutoff 1000 gives the same samples as rate 1 with 1000/48000, within 1e-15.
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_NEAR(a[i], b[i], 1e-15) << "sample " << i;

  const double corner = sineGain([&](double* x, int n) { normalised.ProcessI(n, x, 0); }, 1000.0,
                                 48000.0, 48000, 48000);
  // -3.0103 dB is 20·log10(1/√2).
  EXPECT_NEAR(toDb(corner), -3.0103, 1e-3);
}

TEST(FilterKit, LowShelfHitsItsGainAtDcMidpointAtCornerAndUnityAtNyquist)
{
  struct ShelfCase
  {
    double cornerHz, gainDb, slope;
  };
  const double rate = 176400.0;
  for (const ShelfCase& c : {ShelfCase{120.0, 10.0, 1.4}, ShelfCase{850.0, 6.0, 0.4}, ShelfCase{850.0, -6.0, 0.4}})
  {
    Dsp::BiquadLowShelf<1> shelf;
    shelf.Setup(c.cornerHz / rate, c.gainDb, c.slope);
    const auto run = [&](double* x, int n) { shelf.ProcessII(n, x, 0); };
    // The cookbook shelf passes half its gain (in dB) at its corner.
    EXPECT_NEAR(toDb(sineGain(run, c.cornerHz, rate, 176400, 176400)), c.gainDb / 2.0, 1e-6)
      << c.cornerHz << " Hz, " << c.gainDb << " dB, S " << c.slope;
    // 2 Hz stands in for DC, and 60 kHz, below the 88.2 kHz Nyquist, for the top; neither is the
    // true limit, hence the 0.01 dB tolerance.
    EXPECT_NEAR(toDb(sineGain(run, 2.0, rate, 176400, 176400)), c.gainDb, 0.01);
    EXPECT_NEAR(toDb(sineGain(run, 60000.0, rate, 8820, 8820)), 0.0, 0.01);
  }
}

TEST(FilterKit, CutShelfUndoesBoostShelf)
{
  const double rate = 176400.0;
  Dsp::BiquadLowShelf<1> lowBoost, midBoost, lowCut, midCut;
  lowBoost.Setup(120.0 / rate, 10.0, 1.4);
  midBoost.Setup(850.0 / rate, 6.0, 0.4);
  lowCut.Setup(120.0 / rate, -10.0, 1.4);
  midCut.Setup(850.0 / rate, -6.0, 0.4);

  const std::vector<double> input = noise(1 << 16, 7);
  std::vector<double> x = input;
  // 1 << 16 is exactly 128 blocks of 512, so no partial block is left over.
  for (int start = 0; start < static_cast<int>(x.size()); start += 512)
  {
    lowBoost.ProcessII(512, x.data() + start, 0);
    midBoost.ProcessII(512, x.data() + start, 0);
    // The cut shelves share the corners and slopes of the boosts, with the gains negated.
    lowCut.ProcessII(512, x.data() + start, 0);
    midCut.ProcessII(512, x.data() + start, 0);
  }
  double worst = 0.0;
  for (size_t i = 0; i < x.size(); ++i)
    worst = std::max(worst, std::abs(x[i] - input[i]));
  EXPECT_LT(worst, 1e-10) << "largest deviation of boost then cut from the input (rounding only)";
}

TEST(FilterKit, OutputDoesNotDependOnBlockSplit)
{
  const std::vector<double> input = noise(5000, 3);
  std::mt19937 rng(11);
  for (int form = 1; form <= 2; ++form)
  {
    Dsp::ButterHighPass<1, 1> whole, split;
    Dsp::BiquadLowShelf<1> shelfWhole, shelfSplit;
    whole.setup(1, 44100.0, 200.0);
    split.setup(1, 44100.0, 200.0);
    shelfWhole.Setup(0.01, 6.0, 0.4);
    shelfSplit.Setup(0.01, 6.0, 0.4);
    const auto run = [form](auto& filter, auto& shelf, double* x, int n) {
      if (form == 1)
      {
        filter.ProcessI(n, x, 0);
        shelf.ProcessI(n, x, 0);
      }
      else
      {
        filter.ProcessII(n, x, 0);
        shelf.ProcessII(n, x, 0);
      }
    };

    std::vector<double> a = input, b = input;
    run(whole, shelfWhole, a.data(), static_cast<int>(a.size()));
    for (int start = 0; start < static_cast<int>(b.size());)
    {
      // Lengths run from 0 to 700, cut to what is left, so empty blocks occur too.
      const int n = std::min(std::uniform_int_distribution<int>(0, 700)(rng), static_cast<int>(b.size()) - start);
      run(split, shelfSplit, b.data() + start, n);
      start += n;
    }
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_EQ(a[i], b[i]) << "Direct Form " << form << ", sample " << i;
  }
}

TEST(FilterKit, ChannelsKeepSeparateHistories)
{
  Dsp::ButterLowPass<1, 2> twoChannels;
  Dsp::ButterLowPass<1, 1> alone;
  twoChannels.setup(1, 48000.0, 500.0);
  alone.setup(1, 48000.0, 500.0);
  std::vector<double> a = noise(1024, 5), other = noise(1024, 6), b = a;
  twoChannels.ProcessI(512, a.data(), 0);
  // Channel 1 runs between the two halves of channel 0, and channel 0 must still come out as if it
  // were processed alone.
  twoChannels.ProcessI(1024, other.data(), 1);
  twoChannels.ProcessI(512, a.data() + 512, 0);
  alone.ProcessI(1024, b.data(), 0);
  EXPECT_EQ(a, b);
}

TEST(FilterKit, LongSilenceLeavesNoSubnormals)
{
  // Poles close to 1 decay slowest and are the ones that stall in subnormal numbers.
  Dsp::ButterHighPass<1, 1> highPass;
  Dsp::ButterLowPass<1, 1> lowPass;
  Dsp::BiquadLowShelf<1> shelf;
  // A 5 Hz corner at 192 kHz puts the poles very close to 1.
  highPass.setup(1, 192000.0, 5.0);
  lowPass.setup(1, 192000.0, 5.0);
  shelf.Setup(20.0 / 192000.0, 10.0, 1.4);

  std::vector<double> a(512, 0.0), b(512, 0.0), c(512, 0.0);
  a[0] = b[0] = c[0] = 1.0;
  const int blocks = 192000 * 60 / 512; // a minute of silence after one impulse
  for (int k = 0; k < blocks; ++k)
  {
    highPass.ProcessI(512, a.data(), 0);
    lowPass.ProcessII(512, b.data(), 0);
    shelf.ProcessII(512, c.data(), 0);
    // The last block is not refilled, so its output stays for the checks below.
    if (k + 1 < blocks)
      std::fill(a.begin(), a.end(), 0.0), std::fill(b.begin(), b.end(), 0.0), std::fill(c.begin(), c.end(), 0.0);
  }
  for (int i = 0; i < 512; ++i)
  {
    ASSERT_FALSE(subnormal(a[i]) || subnormal(b[i]) || subnormal(c[i]))
      << "sample " << i << ": " << a[i] << " " << b[i] << " " << c[i];
  }
  // The high-pass and the shelf must reach exactly 0; the low-pass only has to avoid subnormals.
  EXPECT_EQ(a[511], 0.0);
  EXPECT_EQ(c[511], 0.0);
}
