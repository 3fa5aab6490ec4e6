/*
 * Drives a ZorvekQuindrelle plug-in through PluginHost and reads its inner state through
 * ZorvekQuindrelleProbe to check resets, automatic gain and block processing. Each test builds its
 * own host and calls Prepare. It then sets parameters through HostSetParameter, the path a host's
 * changes take, and renders audio. Inputs come from Noise, a seeded generator, so runs that are
 * compared see identical samples. Outputs are then checked sample by sample, by phase, by peak
 * level or by floating-point class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/PluginHost.h"
#include "support/AllocationCounter.h"
#include "tests/plugin/ZorvekQuindrelleProbe.h"

using namespace iplug;

namespace
{

// Converts decibels to a linear amplitude factor: 20 dB gives 10, -6 dB about 0.501 and 0 dB
// exactly 1.
double DbToGain(double db)
{
  return std::pow(10., db / 20.);
}

// Fills the channels in order from one generator, so channel 1 continues the sequence where
// channel 0 ended. The same seed and sizes always give the same buffer, which lets paired runs
// compare their outputs bit for bit.
AudioBuffer Noise(int sampleRate, int nChannels, int nFrames, double amplitude, unsigned seed = 1)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  AudioBuffer audio;
  audio.sampleRate = sampleRate;
  audio.channels.assign(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(nFrames)));
  for (auto& channel : audio.channels)
    for (double& s : channel)
      s = dist(rng);
  return audio;
}

// Zero amplitude makes every sample come out as zero.
AudioBuffer Silence(int sampleRate, int nChannels, int nFrames)
{
  return Noise(sampleRate, nChannels, nFrames, 0.);
}

/** A host with a linear chain: OpAmp, saturation and hiss off. */
void MakeLinear(PluginHost& host)
{
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kSaturation, 0.);
  plug.HostSetParameter(kHiss, 0.);
}

} // namespace

// Each row pairs a host rate with the oversampling ratio and the latency expected after Prepare.
// The models run at ratio × rate while the detectors stay at the host rate. For example, 44100 × 4
// = 176400 and 24000 × 8 = 192000, so every oversampled row puts the models at 176.4 or 192 kHz.
TEST(Reset, RateTable)
{
  struct Row
  {
    double rate;
    int ratio;
    int latency;
  };
  const Row rows[] = {
    {44100., 4, 5}, {48000., 4, 5}, {88200., 2, 4}, {96000., 2, 4}, {22050., 8, 5},
    {24000., 8, 5}, {32000., 1, 0}, {64000., 1, 0}, {176400., 1, 0}, {192000., 1, 0}, {400000., 1, 0},
  };
  for (const Row& row : rows)
  {
    // A new host for each row, so no state carries over from one rate to the next.
    PluginHost host;
    host.Prepare(row.rate, 512, 2);
    const ZorvekQuindrelleProbe probe{host.Plug()};
    SCOPED_TRACE(row.rate);
    EXPECT_EQ(probe.OversampleRatio(), row.ratio);
    EXPECT_EQ(host.Plug().GetLatency(), row.latency);
    EXPECT_EQ(host.Plug().GetOversampleRatio(), row.ratio);
    // The rates in the table are whole numbers, so the int cast loses nothing: 4 × 44100 = 176400
    // exactly.
    EXPECT_EQ(probe.Model(0).mSampleRate, row.ratio * static_cast<int>(row.rate));
    EXPECT_EQ(probe.Model(1).mSampleRate, row.ratio * static_cast<int>(row.rate));
    EXPECT_EQ(probe.Detector(0).mSampleRate, static_cast<int>(row.rate));
    EXPECT_EQ(probe.Detector(1).mThresholdDb, -30.);
    EXPECT_EQ(probe.Channels(), 2);
  }
}

// Without Prepare no oversampler exists, and ProcessBlock leaves the output as it was. Prefilling
// the output with 7 shows that no sample was written.
TEST(Reset, NothingRunsBeforeTheFirstReset)
{
  PluginHost host;
  ZorvekQuindrelle& plug = host.Plug();
  const ZorvekQuindrelleProbe probe{plug};
  EXPECT_FALSE(probe.HasOversampler());
  std::vector<double> in(64, 0.5), out(64, 7.);
  // Both channels share one input vector and one output vector; only the first output sample is
  // checked.
  double* ins[2] = {in.data(), in.data()};
  double* outs[2] = {out.data(), out.data()};
  plug.ProcessBlock(ins, outs, 64);
  EXPECT_EQ(out[0], 7.); // untouched
}

// A format call with the same rate and block size keeps the smoothed gain, the held level and the
// filter history. Changing only the block size from 256 to 512 resets the smoothed gain to 0 and
// the held level to -100 dB.
TEST(Reset, SameFormatKeepsEveryState)
{
  PluginHost host;
  host.Prepare(48000., 256, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kAutoGain, 1.);
  host.Render(Noise(48000, 2, 4800, 0.3), 0);
  const ZorvekQuindrelleProbe probe{plug};
  // Readings are taken after 0.1 s of noise (4800 frames at 48 kHz), so they differ from their
  // reset values; the ASSERT_GT guards this for the gain.
  const double smoothed = probe.SmoothedAutoGain();
  const double held = probe.Detector(0).mHeldLevelDb;
  const double history = probe.Model(0).mOutLowPass.y1;
  ASSERT_GT(smoothed, 0.);

  plug.HostSetStreamFormat(48000., 256, 2, 2);
  EXPECT_EQ(probe.SmoothedAutoGain(), smoothed);
  EXPECT_EQ(probe.Detector(0).mHeldLevelDb, held);
  EXPECT_EQ(probe.Model(0).mOutLowPass.y1, history);

  plug.HostSetStreamFormat(48000., 512, 2, 2);
  EXPECT_EQ(probe.SmoothedAutoGain(), 0.);
  EXPECT_EQ(probe.Detector(0).mHeldLevelDb, -100.);
}

// The tail size depends on the host name the plug-in was given, and it is read after the reset
// that follows SetHost.
TEST(Reset, LogicGetsTheLongTail)
{
  PluginHost host;
  host.Prepare(48000., 512, 2);
  EXPECT_EQ(host.Plug().GetTailSize(), 0);
  host.Plug().SetHost("Logic Pro X");
  host.Plug().HostSetStreamFormat(48000., 512, 2, 2); // an early-out reset still sets the tail
  EXPECT_EQ(host.Plug().GetTailSize(), 16777215);
}

// Twenty renders of 0.25 s of noise at -24 dB are quiet enough to invite a gain rise, yet with one
// channel the input gain never goes above 0 dB. The second detector, which gets no channel, keeps
// a target of exactly 1.
TEST(AutoGain, MonoNeverRaisesInputGain)
{
  PluginHost host;
  host.Prepare(44100., 512, 1);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kAutoGain, 1.);
  AudioBuffer quiet = Noise(44100, 1, 44100 / 4, DbToGain(-24.));
  // Starts below any gain seen in these tests, so std::max takes the first reading.
  double highest = -100.;
  for (int i = 0; i < 20; ++i)
  {
    host.Render(quiet, 0);
    highest = std::max(highest, plug.GetParam(kInputGain)->Value());
  }
  EXPECT_LE(highest, 0.);
  EXPECT_EQ(ZorvekQuindrelleProbe{plug}.Detector(1).mTargetGain, 1.);
}

TEST(AutoGain, SmootherRisesInTenSecondsAndFallsInTenMilliseconds)
{
  constexpr int kRate = 48000;
  constexpr int kBlock = kRate / 100; // 10 ms
  PluginHost host;
  host.Prepare(kRate, kBlock, 2);
  ZorvekQuindrelle& plug = host.Plug();
  // The detectors carry out the reset the host's announcement asked for in the first block; then
  // automatic gain goes on without the handler, whose reset would take back the gains set below.
  host.Render(Silence(kRate, 2, kBlock), 0);
  plug.GetParam(kAutoGain)->Set(1.);
  ZorvekQuindrelleProbe probe{plug};
  // Writes both detectors' target gains directly. With silent input the detectors leave the
  // targets as written, so the smoother alone decides the gain.
  const auto setTargets = [&](double g0, double g1) {
    probe.Detector(0).mTargetGain = g0;
    probe.Detector(1).mTargetGain = g1;
  };

  // The smaller gain wins; silence never moves the detectors.
  setTargets(DbToGain(6.), DbToGain(-3.));
  host.Render(Silence(kRate, 2, 10 * kRate), 0);
  // After 10 s the smoother has covered 99 % of the way from 0 to the smaller target of -3 dB, so
  // its ratio to that target is 0.99.
  EXPECT_NEAR(probe.SmoothedAutoGain() / DbToGain(-3.), 0.99, 1e-6);

  setTargets(DbToGain(10.), DbToGain(10.));
  host.Render(Silence(kRate, 2, 30 * kRate), 0);
  // Thirty more seconds finish the rise: the input gain reads 10 dB and the linked output gain
  // moves to -10 dB.
  EXPECT_NEAR(plug.GetParam(kInputGain)->Value(), 10., 1e-3);
  EXPECT_NEAR(plug.GetParam(kOutputGain)->Value(), -10., 1e-3); // the link follows

  const double before = probe.SmoothedAutoGain();
  setTargets(DbToGain(4.), DbToGain(4.));
  host.Render(Silence(kRate, 2, kBlock), 0);
  // A fall takes one 10 ms block to leave 1 % of the linear distance. For example, from 3.162 (10
  // dB) toward 1.585 (4 dB) the gain lands at 1.585 + 0.01 × 1.577 ≈ 1.601, which is about 4.09
  // dB.
  EXPECT_NEAR((probe.SmoothedAutoGain() - DbToGain(4.)) / (before - DbToGain(4.)), 0.01, 1e-9);
  EXPECT_NEAR(plug.GetParam(kInputGain)->Value(), 4., 0.1); // 1 % of the linear distance is left

  setTargets(DbToGain(26.), DbToGain(26.));
  host.Render(Silence(kRate, 2, 40 * kRate), 0);
  // A 26 dB target held for 40 s leaves the input gain at exactly 20 dB, the highest value it
  // reaches.
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 20.);
}

TEST(AutoGain, ValueReachesTheWindowThroughTheQueueOnly)
{
  PluginHost host;
  host.Prepare(48000., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kAutoGain, 1.);
  host.Idle();
  std::vector<std::vector<double>> buffers(2, std::vector<double>(512, 0.1));
  std::vector<double*> channels = {buffers[0].data(), buffers[1].data()};
  // A separate std::thread, so the block runs away from the thread that set the parameters, as on
  // a host's audio thread.
  std::thread audio([&] { host.ProcessBlock(channels, 512); });
  audio.join();
  // The smoother starts from a gain of 0, and the link moved the output the other way.
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), -20.);
  EXPECT_EQ(plug.GetParam(kOutputGain)->Value(), 20.);
  host.Idle(); // delivers on the main thread; no window is open, so nothing moves
}

TEST(AutoGain, NonFiniteSampleMovesNeitherTheMeterNorInputGain)
{
  // The detectors count a non-finite sample as silence, so the same input with 0 in its place is
  // the reference, bit for bit.
  constexpr int kBlock = 512;
  constexpr int kBlocks = 200; // about 2 s: the gain has left the -20 dB floor it starts from
  struct Reading
  {
    double inputGainDb;
    double levelDb;
  };
  // Runs a fresh host over 200 blocks of -24 dB noise with one sample replaced by `odd`. It
  // returns the input gain and channel 0's level after the last block.
  const auto run = [](double odd) {
    PluginHost host;
    host.Prepare(48000., kBlock, 2);
    ZorvekQuindrelle& plug = host.Plug();
    plug.HostSetParameter(kAutoGain, 1.);
    AudioBuffer input = Noise(48000, 2, kBlock * kBlocks, DbToGain(-24.));
    // Frame 512 × 199 + 100 = 101988 lies in the last block, so the odd value reaches the detector
    // just before the readings.
    input.channels[0][kBlock * (kBlocks - 1) + 100] = odd;
    for (int b = 0; b < kBlocks; ++b)
    {
      // Each block is processed in place, and the blocks still to come are untouched until their
      // turn.
      std::vector<double*> channels = {input.channels[0].data() + b * kBlock, input.channels[1].data() + b * kBlock};
      host.ProcessBlock(channels, kBlock);
    }
    return Reading{plug.GetParam(kInputGain)->Value(), ZorvekQuindrelleProbe{plug}.Detector(0).mLevelDb.load()};
  };
  const Reading reference = run(0.);
  // Because the reference has left the floor, equal readings show that the odd sample had no
  // effect, not that the gain was clamped.
  ASSERT_GT(reference.inputGainDb, -20.);
  // Positive infinity, negative infinity and a quiet NaN must each match the reference with 0
  // exactly.
  for (const double odd : {HUGE_VAL, -HUGE_VAL, std::nan("")})
  {
    const Reading reading = run(odd);
    EXPECT_EQ(reading.inputGainDb, reference.inputGainDb) << odd;
    EXPECT_EQ(reading.levelDb, reference.levelDb) << odd;
  }
}

// With a linear chain, mic mode raises the level inside the model tenfold and takes it back
// afterwards. The outputs match within 1e-12 while the model's block peak is ten times higher.
TEST(Processing, MicModeCancelsAroundALinearChain)
{
  const AudioBuffer input = Noise(48000, 2, 9600, 0.05);
  AudioBuffer outputs[2];
  double peaks[2] = {};
  for (int mic = 0; mic < 2; ++mic)
  {
    std::srand(7); // same tolerances for both runs
    PluginHost host;
    host.Prepare(48000., 512, 2);
    MakeLinear(host);
    host.Plug().HostSetParameter(kMicMode, mic);
    outputs[mic] = host.Render(input, 0);
    peaks[mic] = ZorvekQuindrelleProbe{host.Plug()}.Model(0).mBlockPeak;
  }
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < outputs[0].channels[0].size(); ++i)
      ASSERT_NEAR(outputs[1].channels[static_cast<size_t>(c)][i], outputs[0].channels[static_cast<size_t>(c)][i], 1e-12)
        << "channel " << c << " sample " << i;
  EXPECT_NEAR(peaks[1], 10. * peaks[0], 1e-12);
}

// Exact equality is required, with no tolerance. From the same seeded input, each channel-1 sample
// with inversion on must be the negation of the sample with it off.
TEST(Processing, PhaseInvertNegatesEverySample)
{
  const AudioBuffer input = Noise(44100, 2, 4410, 0.5);
  AudioBuffer outputs[2];
  for (int phase = 0; phase < 2; ++phase)
  {
    std::srand(3);
    PluginHost host;
    host.Prepare(44100., 512, 2);
    host.Plug().HostSetParameter(kHiss, 0.);
    host.Plug().HostSetParameter(kPhaseInvert, phase);
    outputs[phase] = host.Render(input, 0);
  }
  for (size_t i = 0; i < outputs[0].channels[1].size(); ++i)
    ASSERT_EQ(outputs[1].channels[1][i], -outputs[0].channels[1][i]) << "sample " << i;
}

TEST(Processing, OutputLinesUpWithInputAtTheReportedLatency)
{
  // The delay of the whole linear chain at 1 kHz, from the phase of a steady sine, lies within half a
  // host sample of the latency the plug-in reports. Without oversampling (176.4 kHz and up) the
  // channel model's own analog low-pass still shifts the phase by about half a sample: that belongs
  // to the sound, not to the latency, so those rates are not in the table.
  constexpr double kHz = 1000.;
  for (const int rate : {22050, 24000, 44100, 48000, 88200, 96000})
  {
    PluginHost host;
    host.Prepare(rate, 512, 1);
    MakeLinear(host);
    AudioBuffer input;
    input.sampleRate = rate;
    // One second of a 1 kHz sine at amplitude 0.25.
    input.channels.assign(1, std::vector<double>(static_cast<size_t>(rate)));
    for (int i = 0; i < rate; ++i)
      input.channels[0][static_cast<size_t>(i)] = 0.25 * std::sin(2. * std::numbers::pi * kHz * i / rate);
    const AudioBuffer output = host.Render(input, 0);

    // Correlates the signal with a complex exponential at 1 kHz, a single DFT bin, and returns the
    // angle of that bin.
    const auto phaseAt = [&](const std::vector<double>& x) {
      double re = 0.;
      double im = 0.;
      for (int i = rate / 2; i < rate; ++i) // after the filters settle
      {
        const double w = 2. * std::numbers::pi * kHz * i / rate;
        re += x[static_cast<size_t>(i)] * std::cos(w);
        im -= x[static_cast<size_t>(i)] * std::sin(w);
      }
      return std::atan2(im, re);
    };
    // Input phase minus output phase is the lag. std::remainder folds it into [-π, π], so a wrap
    // past ±π does not read as nearly a whole cycle.
    double lag = phaseAt(input.channels[0]) - phaseAt(output.channels[0]);
    lag = std::remainder(lag, 2. * std::numbers::pi);
    // Converts radians to samples. At 48 kHz a lag of 2π × 1000 × 5 / 48000 ≈ 0.654 rad is 5
    // samples, the latency the rate table gives there.
    const double delaySamples = lag / (2. * std::numbers::pi * kHz) * rate;
    EXPECT_NEAR(delaySamples, host.Plug().GetLatency(), 0.5) << "at " << rate << " Hz";
  }
}

TEST(Processing, SilenceStaysSilentAfterAResetOrASwitchOfModel)
{
  // Stages with a standing offset (the tube's plate voltage, the Transistor curve's offset) start at
  // their rest point: no thump from the first sample, not even from a tube stage last left driven.
  struct Config
  {
    int model;
    bool saturation;
  };
  struct Case
  {
    const char* what;
    std::optional<Config> from; // none: a reset with `to` selected
    Config to;
  };
  const Case cases[] = {
    {"reset with Tube", std::nullopt, {kModelTube, true}},
    {"reset with Transistor", std::nullopt, {kModelTransistor, true}},
    {"OpAmp to Tube", Config{kModelOpAmp, true}, {kModelTube, true}},
    {"Transistor to Tube", Config{kModelTransistor, true}, {kModelTube, true}},
    {"Tube, saturation on", Config{kModelTube, false}, {kModelTube, true}},
    {"OpAmp to Transistor", Config{kModelOpAmp, true}, {kModelTransistor, true}},
    {"Transistor to OpAmp", Config{kModelTransistor, true}, {kModelOpAmp, true}},
    {"Transistor, saturation off", Config{kModelTransistor, true}, {kModelTransistor, false}},
  };
  for (const Case& c : cases)
  {
    PluginHost host;
    host.Prepare(48000., 512, 2);
    ZorvekQuindrelle& plug = host.Plug();
    plug.HostSetParameter(kHiss, 0.);
    const auto select = [&](const Config& config) {
      // ToNormalized maps the model's plain value to the normalized value HostSetParameter takes.
      plug.HostSetParameter(kConsoleType, plug.GetParam(kConsoleType)->ToNormalized(config.model));
      plug.HostSetParameter(kSaturation, config.saturation ? 1. : 0.);
    };
    // The stages to come are left driven; then the chain they leave is silent again.
    select(c.to);
    host.Render(Noise(48000, 2, 12000, 0.5), 0);
    // With a `from` config the chain is driven with other settings and then switched back to `to`,
    // so the switch itself must not bring back an offset.
    if (c.from)
    {
      select(*c.from);
      host.Render(Noise(48000, 2, 12000, 0.5), 2 * 48000);
      select(c.to);
    }
    else
    {
      // Another rate forces a full reset rather than the same-format early out, while the `to`
      // stages were last left driven.
      host.Prepare(44100., 512, 2);
    }
    const AudioBuffer output = host.Render(Silence(48000, 2, 24000), 0);
    double peak = 0.;
    size_t at = 0;
    for (const auto& channel : output.channels)
      for (size_t i = 0; i < channel.size(); ++i)
        if (!(std::abs(channel[i]) <= peak))
        {
          peak = std::abs(channel[i]);
          at = i;
        }
    // -120 dBFS is a linear gain of 1e-6.
    EXPECT_LT(peak, DbToGain(-120.)) << c.what << ": " << 20. * std::log10(peak) << " dBFS at sample " << at;
  }
}

// The NaN at sample 300 and the infinity at 310 fall in the second 256-frame block. Outputs are
// checked from 768 = 3 × 256, which leaves one block after the bad one for recovery.
TEST(Processing, RecoversFromNonFiniteInputWithinOneBlock)
{
  for (const int model : {kModelOpAmp, kModelTransistor, kModelTube})
  {
    PluginHost host;
    host.Prepare(48000., 256, 2);
    ZorvekQuindrelle& plug = host.Plug();
    plug.HostSetParameter(kConsoleType, plug.GetParam(kConsoleType)->ToNormalized(model));
    plug.HostSetParameter(kHiPassOn, 1.);
    plug.HostSetParameter(kLowPassOn, 1.);
    AudioBuffer input = Noise(48000, 2, 256 * 8, 0.5);
    input.channels[0][300] = std::nan("");
    input.channels[1][310] = INFINITY;
    const AudioBuffer output = host.Render(input, 0);
    for (int c = 0; c < 2; ++c)
      for (size_t i = 3 * 256; i < output.channels[0].size(); ++i)
        ASSERT_TRUE(std::isfinite(output.channels[static_cast<size_t>(c)][i]))
          << "model " << model << " channel " << c << " sample " << i;
  }
}

// The reference comes from Render. The second host, prepared for 64 frames, gets all 2000 frames
// in one in-place ProcessBlock call, which is 31 full 64-frame pieces and one of 16, and its
// output must equal the reference exactly.
TEST(Processing, LongerBlocksThanPreparedAreServedInPieces)
{
  const AudioBuffer input = Noise(44100, 2, 2000, 0.4);
  AudioBuffer expected;
  {
    std::srand(11);
    PluginHost host;
    host.Prepare(44100., 64, 2);
    host.Plug().HostSetParameter(kHiss, 0.);
    expected = host.Render(input, 0);
  }
  std::srand(11);
  PluginHost host;
  host.Prepare(44100., 64, 2);
  host.Plug().HostSetParameter(kHiss, 0.);
  AudioBuffer whole = input;
  std::vector<double*> channels = {whole.channels[0].data(), whole.channels[1].data()};
  host.ProcessBlock(channels, whole.NumFrames());
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < expected.channels[0].size(); ++i)
      ASSERT_EQ(whole.channels[static_cast<size_t>(c)][i], expected.channels[static_cast<size_t>(c)][i]) << i;
}

// One unit impulse followed by 20 s of silence lets every filter decay toward zero, where
// subnormals appear. Output samples and channel 0's filter states must both stay out of the
// subnormal class.
TEST(Processing, SilenceLeavesNoSubnormals)
{
  for (const int model : {kModelOpAmp, kModelTransistor, kModelTube})
  {
    PluginHost host;
    host.Prepare(44100., 512, 2);
    ZorvekQuindrelle& plug = host.Plug();
    plug.HostSetParameter(kConsoleType, plug.GetParam(kConsoleType)->ToNormalized(model));
    plug.HostSetParameter(kHiss, 0.);
    plug.HostSetParameter(kHiPassOn, 1.);
    plug.HostSetParameter(kLowPassOn, 1.);
    AudioBuffer input = Silence(44100, 2, 44100 * 20);
    input.channels[0][0] = 1.;
    const AudioBuffer output = host.Render(input, 0);
    for (const auto& channel : output.channels)
      for (size_t i = 0; i < channel.size(); ++i)
        ASSERT_NE(std::fpclassify(channel[i]), FP_SUBNORMAL) << "model " << model << " sample " << i;
    const AnalogModels& m = ZorvekQuindrelleProbe{plug}.Model(0);
    for (const double state : {m.mInHighPass.x1, m.mInHighPass.y1, m.mOutHighPass.y1, m.mOutLowPass.y1})
      EXPECT_NE(std::fpclassify(state), FP_SUBNORMAL) << "model " << model;
  }
}

TEST(Processing, InputBuffersStayUntouchedAtEveryRate)
{
  // A host may read its inputs again after the block (sends, parallel routing).
  for (const double rate : {22050., 24000., 32000., 44100., 48000., 64000., 88200., 96000., 176400., 192000.})
  {
    PluginHost host;
    host.Prepare(rate, 256, 2);
    ZorvekQuindrelle& plug = host.Plug();
    plug.HostSetParameter(kHiPassOn, 1.);
    plug.HostSetParameter(kLowPassOn, 1.);
    plug.HostSetParameter(kMicMode, 1.);
    const AudioBuffer noise = Noise(static_cast<int>(rate), 2, 256, 0.5);
    // Separate in and out copies, so comparing the inputs with the original noise catches any
    // write into them.
    std::vector<std::vector<double>> in = noise.channels;
    std::vector<std::vector<double>> out(2, std::vector<double>(256));
    double* ins[2] = {in[0].data(), in[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    for (int block = 0; block < 3; ++block)
      plug.HostProcess(ins, outs, 256, true);
    EXPECT_EQ(in, noise.channels) << rate << " Hz";
    // Shows that the block was processed, so unchanged inputs do not come from a skipped block.
    EXPECT_NE(out, noise.channels) << rate << " Hz";
  }
}

TEST(Processing, LowPassStaysStableUpToTheChainsNyquistFrequency)
{
  // Below 16 kHz no oversampling factor fits from 8 kHz up to 12 kHz, and 15 kHz (the default) or
  // 20 kHz lie beyond the chain's Nyquist frequency at 16, 32 and 384 kHz.
  for (const double rate : {8000., 11025., 16000., 32000., 44100., 64000., 96000., 192000., 384000.})
  {
    for (const double cutoffHz : {1000., 3999., 7999., 15000., 16000., 17000., 20000.})
    {
      PluginHost host;
      host.Prepare(rate, 256, 2);
      ZorvekQuindrelle& plug = host.Plug();
      MakeLinear(host);
      plug.HostSetParameter(kLowPassOn, 1.);
      plug.HostSetParameter(kLowPassFreq, plug.GetParam(kLowPassFreq)->ToNormalized(cutoffHz));
      const AudioBuffer output = host.Render(Noise(static_cast<int>(rate), 2, static_cast<int>(rate) / 10, 0.5), 0);
      double peak = 0.;
      for (const auto& channel : output.channels)
        for (const double x : channel)
          peak = std::isfinite(x) ? std::max(peak, std::abs(x)) : HUGE_VAL;
      EXPECT_LT(peak, 2.) << rate << " Hz, cutoff " << cutoffHz << " Hz";
    }
  }
}

TEST(Processing, CutoffsBelowTheLimitKeepTheirDesign)
{
  // 15 kHz at 32 kHz (no oversampling) is below the limit: K = tan(pi * 15000 / 32000).
  PluginHost host;
  host.Prepare(32000., 256, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kLowPassFreq, plug.GetParam(kLowPassFreq)->ToNormalized(15000.));
  const ZorvekQuindrelleProbe probe{plug};
  // Applies the pending parameter change now, so the filter has the new cutoff before it is
  // copied.
  probe.ApplyParamChanges();
  // A first-order Butterworth at the same rate and cutoff is the reference. Both filters get a
  // unit impulse, and 16 samples of the two responses are compared.
  Dsp::ButterLowPass<1, 1> expected;
  expected.setup(1, 32000., 15000.);
  double inExpected = 1., inActual = 1.;
  // Declared by value, so running it leaves the plug-in's own filter state as it was.
  Dsp::ButterLowPass<1, 1> actual = probe.LowPass(0);
  for (int i = 0; i < 16; ++i)
  {
    expected.ProcessI(1, &inExpected, 0);
    actual.ProcessI(1, &inActual, 0);
    EXPECT_NEAR(inActual, inExpected, 1e-12) << "sample " << i;
    inExpected = inActual = 0.;
  }
}

TEST(Processing, BlockProcessingAllocatesAndLocksNothing)
{
  PluginHost host;
  host.Prepare(48000., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kAutoGain, 1.);
  plug.HostSetParameter(kConsoleType, 1.);
  plug.HostSetParameter(kHiPassOn, 1.);
  std::vector<std::vector<double>> buffers(2, std::vector<double>(512, 0.1));
  std::vector<double*> channels = {buffers[0].data(), buffers[1].data()};
  // Counting starts inside the audio thread, so setup on the test thread is not counted.
  allocation_counter::Clear();
  std::thread audio([&] {
    allocation_counter::StartCountingOnThisThread();
    for (int i = 0; i < 50; ++i)
    {
      // Every change a handler flags is applied on this thread at the next block.
      if (i % 10 == 0)
        for (const int p : {kAge, kHeadroom, kHiPassFreq, kLowPassFreq, kConsoleType, kAutoGain, kOutputGain})
          plug.OnParamChange(p, EParamSource::kHost, -1);
      host.ProcessBlock(channels, 512);
    }
    // A final block of 300 frames, shorter than prepared, must not allocate or lock either.
    host.ProcessBlock(channels, 300);
    allocation_counter::StopCountingOnThisThread();
  });
  audio.join();
  EXPECT_EQ(allocation_counter::Count(), 0);
  EXPECT_EQ(allocation_counter::LockCount(), 0);
}

TEST(Reset, EveryRateAHostCanSendProcessesBoundedAudio)
{
  // Hosts send 1 Hz to 2^31 - 1 Hz. Around the transformer's shelf corners (120 and 850 Hz) and
  // their multiples the shelves must stay stable; from 14,316,558 Hz on, the level detector's
  // coefficient once overflowed an int.
  const double rates[] = {1.,   2.,    100.,   150.,   200.,   239.,      500.,      850.,       1000.,
                          1200., 1699., 1700., 8000., 22050., 14316557., 14316558., 1e8, 2147483647.};
  for (const double rate : rates)
    for (const int model : {kModelOpAmp, kModelTransistor, kModelTube})
    {
      PluginHost host;
      host.Prepare(rate, 256, 2);
      ZorvekQuindrelle& plug = host.Plug();
      plug.HostSetParameter(kConsoleType, plug.GetParam(kConsoleType)->ToNormalized(model));
      plug.HostSetParameter(kHiPassOn, 1.);
      plug.HostSetParameter(kLowPassOn, 1.);
      // The noise buffer is labelled 1000 Hz whatever rate the host was prepared with.
      const AudioBuffer output = host.Render(Noise(1000, 2, 256 * 4, 0.5), 0);
      double peak = 0.;
      for (const auto& channel : output.channels)
        for (const double x : channel)
          peak = std::isfinite(x) ? std::max(peak, std::abs(x)) : HUGE_VAL;
      EXPECT_LT(peak, 2.) << rate << " Hz, model " << model;
      const ZorvekQuindrelleProbe probe{plug};
      // The detector stores the rate as an int, even at 2147483647, the largest int value.
      EXPECT_EQ(probe.Detector(0).mSampleRate, static_cast<int>(rate));
      EXPECT_TRUE(std::isfinite(probe.Detector(0).mLevelDb.load())) << rate << " Hz";
    }
}
