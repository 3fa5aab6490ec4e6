// The VST3 bundle against a local build of the same plug-in: same input, same settings, same output.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include <gtest/gtest.h>

#include "ZorvekQuindrelle.h"
#include "host/PluginHost.h"
#include "tests/vst3/VST3Instance.h"

using namespace vst3_test;

namespace
{

// Both instances of a pair draw their channel tolerances after seeding the C library's generator with
// this. Hiss stays off: each image seeds its instances' noise generators from a counter of its own,
// which a test cannot bring in step across the two images.
constexpr unsigned kToleranceSeed = 7;

using Settings = std::vector<std::pair<int, double>>; // parameter index, normalized value

const Settings kDefaults = {{kHiss, 0.}};
// Tube with age, both filters, mic boost, +6 dB in (-6 dB out through the link), phase inverted.
const Settings kColoured = {{kHiss, 0.},       {kConsoleType, 1.},    {kAge, 0.4},   {kHiPassOn, 1.},
                            {kHiPassFreq, 0.39}, {kLowPassOn, 1.},    {kLowPassFreq, 0.73}, {kMicMode, 1.},
                            {kInputGain, 0.65},  {kPhaseInvert, 1.}};
// Transistor with automatic gain towards 1 VU: "Input Gain" moves every block.
const Settings kAutoGainOn = {{kHiss, 0.}, {kConsoleType, 0.5}, {kAutoGain, 1.}, {kAutoGainTarget, 1. / 3.}};

struct RenderCase
{
  double sampleRate;
  int nChannels;
  int32 sampleSize;
  int blockSize;
  const Settings* settings;
  const char* name;
};

/** A second of two tones and a little noise whose level grows into saturation; every sample is a float,
    so that the 32-bit path starts from the very same input. */
std::vector<std::vector<double>> TestSignal(double sampleRate, int nChannels)
{
  const int nFrames = static_cast<int>(sampleRate);
  std::vector<std::vector<double>> channels(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(nFrames)));
  unsigned noise = 12345;
  for (int c = 0; c < nChannels; ++c)
  {
    for (int i = 0; i < nFrames; ++i)
    {
      noise = noise * 1664525u + 1013904223u;
      const double t = i / sampleRate;
      const double level = 0.1 + 1.1 * i / nFrames;
      const double x = level * (0.6 * std::sin(2. * M_PI * 220. * t + c) + 0.3 * std::sin(2. * M_PI * 3100. * t)) +
                       0.02 * (noise / 4294967296.0 - 0.5);
      channels[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(x);
    }
  }
  return channels;
}

std::vector<std::vector<double>> RenderLocal(const RenderCase& rc, const std::vector<std::vector<double>>& input)
{
  std::srand(kToleranceSeed);
  PluginHost host;
  host.Prepare(rc.sampleRate, rc.blockSize, rc.nChannels);
  for (const auto& [paramIdx, value] : *rc.settings)
    host.Plug().HostSetParameter(paramIdx, value);
  AudioBuffer buffer;
  buffer.sampleRate = static_cast<int>(rc.sampleRate);
  buffer.channels = input;
  return host.Render(buffer, 0).channels;
}

/** Renders through the bundle in blocks of the case's size; the settings arrive in the first block's
    parameter queue. */
template <typename Sample>
std::vector<std::vector<double>> RenderVST3(const RenderCase& rc, const std::vector<std::vector<double>>& input)
{
  VST3Instance plug(kToleranceSeed);
  EXPECT_EQ(plug.Prepare(rc.sampleRate, rc.blockSize, rc.nChannels, rc.sampleSize), kResultOk);
  BlockChanges settings;
  for (const auto& [paramIdx, value] : *rc.settings)
    settings.Set(static_cast<ParamID>(paramIdx), value);

  const size_t nFrames = input.front().size();
  std::vector<std::vector<Sample>> in(input.size());
  std::vector<std::vector<Sample>> out(input.size(), std::vector<Sample>(nFrames));
  for (size_t c = 0; c < input.size(); ++c)
    in[c].assign(input[c].begin(), input[c].end());

  for (size_t start = 0; start < nFrames; start += static_cast<size_t>(rc.blockSize))
  {
    const int32 n = static_cast<int32>(std::min(nFrames - start, static_cast<size_t>(rc.blockSize)));
    std::vector<Sample*> inPtrs;
    std::vector<Sample*> outPtrs;
    for (size_t c = 0; c < input.size(); ++c)
    {
      inPtrs.push_back(in[c].data() + start);
      outPtrs.push_back(out[c].data() + start);
    }
    EXPECT_EQ(plug.Process(inPtrs, outPtrs, n, start == 0 ? settings.Get() : nullptr), kResultOk);
  }

  std::vector<std::vector<double>> result(input.size());
  for (size_t c = 0; c < input.size(); ++c)
    result[c].assign(out[c].begin(), out[c].end());
  return result;
}

void PrintTo(const RenderCase& rc, std::ostream* os)
{
  *os << rc.name;
}

class VST3Render : public ::testing::TestWithParam<RenderCase>
{
};

// The 64-bit path hands the chain the host's samples unconverted, so its output is the local one bit for
// bit; the 32-bit path converts on the way in (exactly, the input being floats) and on the way out, so
// its output is the local one rounded to float.
TEST_P(VST3Render, MatchesTheLocalInstanceSampleForSample)
{
  const RenderCase& rc = GetParam();
  const auto input = TestSignal(rc.sampleRate, rc.nChannels);
  const auto local = RenderLocal(rc, input);
  const auto vst3 = rc.sampleSize == kSample64 ? RenderVST3<double>(rc, input) : RenderVST3<float>(rc, input);

  ASSERT_EQ(local.size(), vst3.size());
  size_t mismatches = 0;
  size_t firstMismatch = 0;
  double maxDiff = 0.;
  double sumSquares = 0.;
  size_t nSamples = 0;
  for (size_t c = 0; c < local.size(); ++c)
  {
    ASSERT_EQ(local[c].size(), vst3[c].size());
    for (size_t i = 0; i < local[c].size(); ++i)
    {
      const double expected = rc.sampleSize == kSample64 ? local[c][i] : static_cast<float>(local[c][i]);
      const double diff = std::fabs(vst3[c][i] - expected);
      if (!(diff == 0.)) // NaN counts as a mismatch
      {
        if (mismatches++ == 0)
          firstMismatch = i;
        maxDiff = std::max(maxDiff, diff);
      }
      sumSquares += expected * expected;
      ++nSamples;
    }
  }
  const double rmsDb = 10. * std::log10(sumSquares / static_cast<double>(nSamples));
  EXPECT_EQ(mismatches, 0u) << rc.name << ": first mismatch at frame " << firstMismatch << ", largest difference "
                            << maxDiff;
  EXPECT_GT(rmsDb, -40.) << "the render is close to silence, which would prove little";
  std::cout << rc.name << ": " << nSamples << " samples compared, " << mismatches << " differ, output "
            << rmsDb << " dB RMS\n";
}

INSTANTIATE_TEST_SUITE_P(
  Cases, VST3Render,
  ::testing::Values(RenderCase{44100., 2, kSample64, 512, &kDefaults, "44.1k_stereo_f64_defaults"},
                    RenderCase{44100., 2, kSample64, 512, &kColoured, "44.1k_stereo_f64_coloured"},
                    RenderCase{96000., 2, kSample64, 512, &kColoured, "96k_stereo_f64_coloured"},
                    RenderCase{44100., 2, kSample64, 512, &kAutoGainOn, "44.1k_stereo_f64_autogain"},
                    RenderCase{96000., 2, kSample64, 512, &kAutoGainOn, "96k_stereo_f64_autogain"},
                    RenderCase{44100., 2, kSample32, 512, &kColoured, "44.1k_stereo_f32_coloured"},
                    RenderCase{96000., 2, kSample32, 512, &kAutoGainOn, "96k_stereo_f32_autogain"},
                    RenderCase{44100., 1, kSample64, 512, &kColoured, "44.1k_mono_f64_coloured"},
                    RenderCase{96000., 1, kSample64, 256, &kAutoGainOn, "96k_mono_f64_autogain"},
                    // Longer than the framework takes in one call: split alike in both formats.
                    RenderCase{44100., 2, kSample64, 20000, &kColoured, "44.1k_stereo_f64_20000_frame_blocks"}),
  [](const ::testing::TestParamInfo<RenderCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch)))
        ch = '_';
    return name;
  });

} // namespace
