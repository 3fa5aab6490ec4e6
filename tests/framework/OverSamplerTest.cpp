/*
 * Tests iplug::OverSampler<double> at every host rate and factor. Quality checks cover a flat
 * passband, a delay equal to the reported latency, and rejection of images and aliases. Each is
 * measured with single-bin DFTs over windows of whole periods after a settling stretch. Further
 * checks cover how calls of any size are split, Reset, subnormals, sign symmetry, recovery from
 * non-finite input, allocation-free processing, and how the user function is called at each
 * factor. run feeds ProcessBlock in chunks, and tone and noise make inputs.
 */
#include "iplug/OverSampler.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

using iplug::EFactor;
using OverSampler = iplug::OverSampler<double>;
using Channels = std::vector<std::vector<double>>;

constexpr double kPi = std::numbers::pi;
constexpr int kBlock = 512;
constexpr int kSettle = 4096; // host samples until every stage's transient is far below 1e-150
constexpr int kWindow = 8192; // host samples analysed, a whole number of periods of every tone

struct RateCase
{
  double sampleRate;
  EFactor factor;
  int latency; // host samples the plug-in reports for this factor
};

// The rates that choose each factor; the band kept is 0..20 kHz, scaled down at the rates
// whose Nyquist frequency lies below it.
const RateCase kRateCases[] = {
  {44100, EFactor::k4x, 5}, {48000, EFactor::k4x, 5}, {88200, EFactor::k2x, 4},
  {96000, EFactor::k2x, 4}, {22050, EFactor::k8x, 5}, {24000, EFactor::k8x, 5},
};

const EFactor kFactors[] = {EFactor::kNone, EFactor::k2x, EFactor::k4x, EFactor::k8x};

// The factor's enum value is the base-2 logarithm of the rate, so shifting 1 by it prints 1, 2, 4
// or 8.
void PrintTo(const RateCase& rc, std::ostream* os)
{
  *os << rc.sampleRate << " Hz, x" << (1 << static_cast<int>(rc.factor));
}

// At 44100 Hz and above the band is 20 kHz; at 22050 Hz it scales to 10 kHz.
double bandHz(double sampleRate) { return std::min(20000.0, sampleRate * 20000.0 / 44100.0); }

/** The frequency on the analysis grid (a whole number of periods in kWindow) nearest to hz. */
double onGrid(double hz, double sampleRate)
{
  // For example, 1000 Hz at 44100 Hz gives 1000 * 8192 / 44100 = 185.76, rounded to 186 periods,
  // that is 1001.29 Hz.
  return std::round(hz * kWindow / sampleRate) * sampleRate / kWindow;
}

// One DFT bin at any fractional frequency, in cycles per sample. The ratio of two such bins gives
// a complex gain.
std::complex<double> dftBin(const double* x, int n, double cyclesPerSample)
{
  std::complex<double> sum = 0;
  for (int i = 0; i < n; i++)
    sum += x[i] * std::polar(1.0, -2 * kPi * cyclesPerSample * i);
  return sum;
}

double db(double ratio) { return 20 * std::log10(ratio); }

// Uniform noise in [-1, 1); the seed fixes it, so runs can be compared exactly.
Channels noise(int nChans, int nFrames, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1, 1);
  Channels x(nChans, std::vector<double>(nFrames));
  for (auto& ch : x)
    for (double& s : ch)
      s = dist(rng);
  return x;
}

/** Runs x through the oversampler in calls of the given sizes (cycled) and returns the output. */
template <typename Func>
Channels run(OverSampler& os, Channels x, const std::vector<int>& callSizes, Func&& func)
{
  // x is taken by value and y starts at zero. At most two channels fit the pointer arrays. Call
  // sizes repeat in turn, and the last call is clipped to the frames left.
  const int nChans = static_cast<int>(x.size());
  const int nFrames = static_cast<int>(x[0].size());
  Channels y(nChans, std::vector<double>(nFrames, 0.0));
  std::size_t call = 0;
  for (int start = 0; start < nFrames;)
  {
    const int n = std::min(callSizes[call++ % callSizes.size()], nFrames - start);
    double* in[2] = {};
    double* out[2] = {};
    for (int c = 0; c < nChans; c++)
    {
      in[c] = x[c].data() + start;
      out[c] = y[c].data() + start;
    }
    os.ProcessBlock(in, out, n, nChans, nChans, func);
    start += n;
  }
  return y;
}

void copyFunc(double** in, double** out, int n, int nChans)
{
  for (int c = 0; c < nChans; c++)
    std::copy(in[c], in[c] + n, out[c]);
}

// Adapts copyFunc to the three-argument form that ProcessBlock calls.
auto stereoCopy = [](double** in, double** out, int n) { copyFunc(in, out, n, 2); };

/** A one-pole low-pass per channel: its output depends on every earlier upsampled sample, so it
 *  shows whether the function sees the upsampled stream whole and in order. */
struct OnePoleFunc
{
  // The state carries over between calls, so any gap, repeat or reordering of upsampled samples
  // changes later outputs.
  double state[2] = {0, 0};
  void operator()(double** in, double** out, int n)
  {
    for (int c = 0; c < 2; c++)
      for (int i = 0; i < n; i++)
        out[c][i] = state[c] += 0.1 * (in[c][i] - state[c]);
  }
};

Channels tone(double hz, double sampleRate, int nFrames)
{
  // Channel 1 is half of channel 0, so a swap or mix of channels would show.
  Channels x(2, std::vector<double>(nFrames));
  for (int i = 0; i < nFrames; i++)
  {
    x[0][i] = std::sin(2 * kPi * hz * i / sampleRate);
    x[1][i] = 0.5 * x[0][i];
  }
  return x;
}

/** Complex gain of the whole up/down path with a copy function, per channel, at hz. */
std::complex<double> pathGain(const RateCase& rc, double hz, int channel)
{
  OverSampler os(rc.factor, true, 2, 2);
  os.Reset(kBlock);
  const Channels x = tone(hz, rc.sampleRate, kSettle + kWindow);
  const Channels y = run(os, x, {kBlock}, stereoCopy);
  const double cycles = hz / rc.sampleRate;
  // Output bin over input bin, both taken after the settle: its size is the gain and its angle is
  // the phase.
  return dftBin(y[channel].data() + kSettle, kWindow, cycles) /
         dftBin(x[channel].data() + kSettle, kWindow, cycles);
}

class OverSamplerQuality : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(OverSamplerQuality, PassbandIsFlatToTheBandEdge)
{
  const RateCase rc = GetParam();
  const double band = bandHz(rc.sampleRate);
  // Fractions run up to the band edge; each tone must pass within 0.1 dB on both channels.
  for (double fraction : {0.001, 0.05, 0.25, 0.5, 0.75, 0.9, 0.95, 0.98, 1.0})
  {
    const double hz = onGrid(fraction * band, rc.sampleRate);
    for (int c = 0; c < 2; c++)
    {
      const double gainDb = db(std::abs(pathGain(rc, hz, c)));
      EXPECT_NEAR(gainDb, 0.0, 0.1) << rc.sampleRate << " Hz host, tone " << hz << " Hz, channel " << c;
    }
  }
}

TEST_P(OverSamplerQuality, DelayAt1kHzMatchesReportedLatency)
{
  const RateCase rc = GetParam();
  const double hz = onGrid(1000, rc.sampleRate);
  for (int c = 0; c < 2; c++)
  {
    // Phase is -2 pi f times the delay over the rate. For example, a 5-sample latency at 1001.29
    // Hz and 44100 Hz is a phase of -0.713 rad.
    const double delay = -std::arg(pathGain(rc, hz, c)) * rc.sampleRate / (2 * kPi * hz);
    EXPECT_NEAR(delay, rc.latency, 0.5) << rc.sampleRate << " Hz host, factor "
                                        << (1 << static_cast<int>(rc.factor)) << ", channel " << c;
  }
}

TEST_P(OverSamplerQuality, ImpulseResponsePeaksAtReportedLatency)
{
  // Broadband audio lines up best where the impulse response peaks.
  const RateCase rc = GetParam();
  OverSampler os(rc.factor, true, 2, 2);
  os.Reset(kBlock);
  Channels x(2, std::vector<double>(64, 0.0));
  // A unit impulse at frame 0; 64 frames easily hold a peak at a latency of 4 or 5.
  x[0][0] = x[1][0] = 1.0;
  const Channels h = run(os, x, {kBlock}, stereoCopy);
  for (int c = 0; c < 2; c++)
  {
    const auto peak = std::max_element(h[c].begin(), h[c].end(),
                                       [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - h[c].begin(), rc.latency)
      << rc.sampleRate << " Hz host, channel " << c << ": peak " << *peak;
  }
}

TEST_P(OverSamplerQuality, ImagesOfBandTonesAreRejected)
{
  const RateCase rc = GetParam();
  const int rate = 1 << static_cast<int>(rc.factor);
  const double band = bandHz(rc.sampleRate);
  for (double toneHz : {1000.0, band / 2, band})
  {
    const double hz = onGrid(toneHz, rc.sampleRate);
    OverSampler os(rc.factor, true, 2, 2);
    os.Reset(kBlock);
    std::vector<double> upsampled;
    upsampled.reserve(static_cast<std::size_t>(rate) * (kSettle + kWindow));
    // The function copies channel 0 of the upsampled signal as it receives it, so images can be
    // measured before downsampling.
    run(os, tone(hz, rc.sampleRate, kSettle + kWindow), {kBlock}, [&](double** in, double** out, int n) {
      upsampled.insert(upsampled.end(), in[0], in[0] + n);
      copyFunc(in, out, n, 2);
    });
    const double* steady = upsampled.data() + rate * kSettle;
    const int n = rate * kWindow;
    const double upRate = rate * rc.sampleRate;
    const double toneLevel = std::abs(dftBin(steady, n, hz / upRate));
    double worstDb = -400;
    double worstHz = 0;
    for (int j = 1; j < rate; j++)
    {
      // Images of tone hz sit at j times the host rate, plus or minus hz. Only those below the
      // upsampled Nyquist are checked. For example, at 44100 Hz and x4, 1001.29 Hz gives 43098.71,
      // 45101.29 and 87198.71 Hz, while 89201.29 Hz is above 88200 Hz and skipped.
      for (double image : {j * rc.sampleRate - hz, j * rc.sampleRate + hz})
      {
        // Adding 1e-20 keeps the logarithm finite when a bin is exactly zero.
        const double levelDb = db(std::abs(dftBin(steady, n, image / upRate)) / toneLevel + 1e-20);
        if (image <= upRate / 2 && levelDb > worstDb)
        {
          worstDb = levelDb;
          worstHz = image;
        }
      }
    }
    EXPECT_LE(worstDb, -100.0) << rc.sampleRate << " Hz host, tone " << hz << " Hz: image at "
                               << worstHz << " Hz is " << worstDb << " dB";
  }
}

TEST_P(OverSamplerQuality, TonesAboveHostNyquistDoNotAliasIntoTheBand)
{
  const RateCase rc = GetParam();
  const int rate = 1 << static_cast<int>(rc.factor);
  const double band = bandHz(rc.sampleRate);
  const double upRate = rate * rc.sampleRate;
  double worstDb = -400;
  double worstHz = 0;
  const int steps = 120;
  for (int s = 0; s <= steps; s++)
  {
    // Tones run from where they would fold onto the band edge up to the upsampled Nyquist
    // frequency, in 120 steps. folded is where each would land after downsampling. Only tones
    // landing inside the band are checked; for example, at 44100 Hz the sweep starts at 24100 Hz,
    // which folds to 20000 Hz.
    const double lowest = rc.sampleRate - band;
    const double hz = onGrid(lowest + s * (upRate / 2 - lowest) / steps, rc.sampleRate);
    const double folded = std::abs(hz - std::round(hz / rc.sampleRate) * rc.sampleRate);
    if (folded > band || hz >= upRate / 2)
      continue;
    // The function adds the tone at the oversampled rate, as a non-linear chain would.
    long t = 0;
    OverSampler os(rc.factor, true, 2, 2);
    os.Reset(kBlock);
    const Channels silence(2, std::vector<double>(kSettle + kWindow, 0.0));
    // The function ignores its input and writes a sine at the upsampled rate. t runs on across
    // calls, so the phase stays continuous. Whatever survives downsampling is alias.
    const Channels y = run(os, silence, {kBlock}, [&](double**, double** out, int n) {
      for (int i = 0; i < n; i++, t++)
        out[0][i] = out[1][i] = std::sin(2 * kPi * hz * t / upRate);
    });
    double sumSq = 0;
    for (int i = kSettle; i < kSettle + kWindow; i++)
      sumSq += y[0][i] * y[0][i];
    // The square root of 2 * sumSq / N is the peak amplitude of a sine, so -100 dB is relative to
    // a full-scale tone.
    const double levelDb = db(std::sqrt(2 * sumSq / kWindow) + 1e-20);
    if (levelDb > worstDb)
    {
      worstDb = levelDb;
      worstHz = hz;
    }
  }
  EXPECT_LE(worstDb, -100.0) << rc.sampleRate << " Hz host: a tone at " << worstHz
                             << " Hz comes back at " << worstDb << " dB";
}

INSTANTIATE_TEST_SUITE_P(Rates, OverSamplerQuality, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.sampleRate)) + "Hz";
                         });

class OverSamplerBlocks : public ::testing::TestWithParam<EFactor>
{
};

TEST_P(OverSamplerBlocks, RandomSplitsGiveTheSameOutputAsOneBlock)
{
  // The stateful one-pole shows whether 200 random call sizes from 1 to 700 give bit-identical
  // output to a single call.
  const Channels x = noise(2, 4096, 7);
  OverSampler whole(GetParam(), true, 2, 2);
  whole.Reset(4096);
  OnePoleFunc f1;
  const Channels expected = run(whole, x, {4096}, f1);

  std::mt19937 rng(11);
  std::uniform_int_distribution<int> size(1, 700);
  std::vector<int> sizes(200);
  for (int& s : sizes)
    s = size(rng);
  OverSampler split(GetParam(), true, 2, 2);
  split.Reset(4096);
  OnePoleFunc f2;
  EXPECT_EQ(run(split, x, sizes, f2), expected);
}

TEST_P(OverSamplerBlocks, LongerCallsThanPreparedAreServedInPieces)
{
  const Channels x = noise(2, 1000, 3);
  OverSampler whole(GetParam(), true, 2, 2);
  whole.Reset(1000);
  OnePoleFunc f1;
  const Channels expected = run(whole, x, {1000}, f1);

  OverSampler small(GetParam(), true, 2, 2);
  small.Reset(64);
  OnePoleFunc f2;
  int longest = 0;
  // With 64 frames prepared, a 1000-frame call must reach the function in pieces of at most 64 and
  // still give the same output.
  const Channels y = run(small, x, {1000}, [&](double** in, double** out, int n) {
    longest = std::max(longest, n);
    f2(in, out, n);
  });
  EXPECT_EQ(longest, 64);
  EXPECT_EQ(y, expected);
}

TEST_P(OverSamplerBlocks, ResetEqualsAFreshObject)
{
  const Channels x = noise(2, 2000, 5);
  // The object is built at kNone and switched to the factor under test, then used on other noise.
  // After Reset it must behave exactly like a new object.
  OverSampler used(EFactor::kNone, true, 2, 2);
  used.SetOverSampling(GetParam());
  used.Reset(256);
  run(used, noise(2, 3000, 9), {256}, stereoCopy);
  used.Reset(256);

  OverSampler fresh(GetParam(), true, 2, 2);
  fresh.Reset(256);
  EXPECT_EQ(run(used, x, {256}, stereoCopy), run(fresh, x, {256}, stereoCopy));
}

TEST(OverSampler, SilenceAndSubnormalInputGiveNoSubnormals)
{
  // An impulse decaying into long silence drives every history through the subnormal range
  // unless the filters prevent it; any subnormal history would show in the outputs. Without
  // oversampling only the function touches the audio.
  for (const EFactor factor : {EFactor::k2x, EFactor::k4x, EFactor::k8x})
  {
    OverSampler os(factor, true, 2, 2);
    os.Reset(kBlock);
    Channels x(2, std::vector<double>(40000, 0.0));
    x[0][0] = 1.0;
    // A small value on channel 1, then 100 subnormal inputs on alternating channels long after the
    // impulse.
    x[1][10] = -1e-3;
    for (int i = 30000; i < 30100; i++)
      x[i % 2][i] = 1e-310;
    const Channels y = run(os, x, {kBlock}, [](double** in, double** out, int n) {
      copyFunc(in, out, n, 2);
      out[1][n / 2] += 4e-320; // the function's own subnormal output
    });
    for (int c = 0; c < 2; c++)
      for (std::size_t i = 0; i < y[c].size(); i++)
        ASSERT_NE(std::fpclassify(y[c][i]), FP_SUBNORMAL)
          << "factor " << static_cast<int>(factor) << ", channel " << c << ", sample " << i << " is " << y[c][i];
  }
}

TEST_P(OverSamplerBlocks, NegatedInputGivesExactlyNegatedOutput)
{
  const Channels x = noise(2, 3000, 21);
  Channels negated = x;
  for (auto& ch : negated)
    for (double& s : ch)
      s = -s;
  OverSampler a(GetParam(), true, 2, 2);
  OverSampler b(GetParam(), true, 2, 2);
  // Exact negation on every sample, with no tolerance.
  const Channels y = run(a, x, {kBlock}, stereoCopy);
  const Channels yNegated = run(b, negated, {kBlock}, stereoCopy);
  for (int c = 0; c < 2; c++)
    for (std::size_t i = 0; i < y[c].size(); i++)
      ASSERT_EQ(yNegated[c][i], -y[c][i]) << "channel " << c << ", sample " << i;
}

TEST_P(OverSamplerBlocks, OutputIsFiniteOneBlockAfterNonFiniteInput)
{
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    OverSampler os(GetParam(), true, 2, 2);
    os.Reset(kBlock);
    Channels x = noise(2, 3 * kBlock, 13);
    // Non-finite samples fall in the second block; every sample of the third block must be finite
    // again.
    x[0][kBlock + 100] = bad;
    x[1][kBlock + 300] = bad;
    const Channels y = run(os, x, {kBlock}, stereoCopy);
    for (int c = 0; c < 2; c++)
      for (int i = 2 * kBlock; i < 3 * kBlock; i++)
        ASSERT_TRUE(std::isfinite(y[c][i])) << "after " << bad << ": channel " << c << ", sample " << i;
  }
}

TEST_P(OverSamplerBlocks, NoAllocationInProcessBlock)
{
  OverSampler os(GetParam(), true, 2, 2);
  os.Reset(256);
  Channels x = noise(2, 1000, 1);
  Channels y = x;
  // Mono and stereo, at the prepared size, shorter than it, and longer than it (1000 frames,
  // served in pieces). No heap allocation and no lock may occur inside ProcessBlock.
  for (int nChans : {2, 1})
  {
    for (int n : {256, 100, 1000})
    {
      double* in[2] = {x[0].data(), x[1].data()};
      double* out[2] = {y[0].data(), y[1].data()};
      const auto copy = [nChans](double** fin, double** fout, int len) { copyFunc(fin, fout, len, nChans); };
      allocation_counter::Clear();
      allocation_counter::StartCountingOnThisThread();
      os.ProcessBlock(in, out, n, nChans, nChans, copy);
      allocation_counter::StopCountingOnThisThread();
      EXPECT_EQ(allocation_counter::Count(), 0) << nChans << " channels, " << n << " frames";
      EXPECT_EQ(allocation_counter::LockCount(), 0) << nChans << " channels, " << n << " frames";
    }
  }
}

std::string factorName(const ::testing::TestParamInfo<EFactor>& info)
{
  // Indexed by the enum value, which runs 0 to 3 from kNone to k8x.
  static const char* const kNames[] = {"None", "x2", "x4", "x8"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Factors, OverSamplerBlocks, ::testing::ValuesIn(kFactors), factorName);

TEST(OverSampler, FactorSettingGivesRate)
{
  OverSampler os(EFactor::kNone, true, 2, 2);
  EXPECT_EQ(os.GetRate(), 1);
  for (EFactor f : kFactors)
  {
    os.SetOverSampling(f);
    EXPECT_EQ(os.GetOverSampling(), f);
    EXPECT_EQ(os.GetRate(), 1 << static_cast<int>(f));
  }
}

TEST(OverSampler, FactorNoneRunsTheFunctionOnTheHostBuffers)
{
  OverSampler os(EFactor::kNone, true, 2, 2);
  os.Reset(256);
  Channels x = noise(2, 256, 2);
  Channels y(2, std::vector<double>(256, 0.0));
  double* in[2] = {x[0].data(), x[1].data()};
  double* out[2] = {y[0].data(), y[1].data()};
  int calls = 0;
  // At kNone the function is called once, directly on the host's buffers, with the host's frame
  // count.
  os.ProcessBlock(in, out, 256, 2, 2, [&](double** fin, double** fout, int n) {
    calls++;
    EXPECT_EQ(n, 256);
    for (int c = 0; c < 2; c++)
    {
      EXPECT_EQ(fin[c], in[c]);
      EXPECT_EQ(fout[c], out[c]);
      for (int i = 0; i < n; i++)
        fout[c][i] = -fin[c][i];
    }
  });
  EXPECT_EQ(calls, 1);
  for (int c = 0; c < 2; c++)
    for (int i = 0; i < 256; i++)
      ASSERT_EQ(y[c][i], -x[c][i]);
}

TEST(OverSampler, FunctionRunsRateTimesOnHostLengthPieces)
{
  OverSampler os(EFactor::k4x, true, 2, 2);
  os.Reset(128);
  Channels x = noise(2, 100, 4);
  Channels y = x;
  double* in[2] = {x[0].data(), x[1].data()};
  double* out[2] = {y[0].data(), y[1].data()};
  std::vector<double*> seen;
  // At x4 with 100 host frames, the function runs four times on 100-frame pieces. Each piece
  // starts where the last ended, so together they make one contiguous upsampled buffer.
  os.ProcessBlock(in, out, 100, 2, 2, [&](double** fin, double** fout, int n) {
    EXPECT_EQ(n, 100);
    seen.push_back(fin[0]);
    copyFunc(fin, fout, n, 2);
  });
  ASSERT_EQ(seen.size(), 4u);
  for (std::size_t j = 1; j < seen.size(); j++)
    EXPECT_EQ(seen[j] - seen[j - 1], 100) << "call " << j << " does not start where the last ended";
}

TEST(OverSampler, MonoProcessesOnlyTheFirstChannel)
{
  OverSampler mono(EFactor::k4x, true, 2, 2);
  mono.Reset(256);
  OverSampler stereo(EFactor::k4x, true, 2, 2);
  stereo.Reset(256);
  const Channels x = noise(2, 1024, 8);
  // With one channel, the second input pointer is null, and the first channel's output must equal
  // the first channel of a stereo run.
  const Channels m = run(mono, Channels{x[0]}, {256}, [](double** in, double** out, int n) {
    EXPECT_EQ(in[1], nullptr);
    copyFunc(in, out, n, 1);
  });
  EXPECT_EQ(m[0], run(stereo, x, {256}, stereoCopy)[0]);
}

} // namespace
