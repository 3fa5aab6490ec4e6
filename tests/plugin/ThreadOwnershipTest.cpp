// Every field of the chain has one writer, the audio thread: handlers on other threads store values and
// flag them, and the next block applies them. The stress test runs under ThreadSanitizer in CI.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/PluginHost.h"
#include "tests/plugin/ZorvekQuindrelleProbe.h"

using namespace iplug;

namespace
{

/** Two channels of noise for a host's in-place blocks. */
struct Buffers
{
  explicit Buffers(int nFrames, unsigned seed)
  : data(2, std::vector<double>(static_cast<size_t>(nFrames)))
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    for (auto& channel : data)
      for (double& x : channel)
        x = dist(rng);
    channels = {data[0].data(), data[1].data()};
  }

  bool AllFinite() const
  {
    for (const auto& channel : data)
      for (const double x : channel)
        if (!std::isfinite(x))
          return false;
    return true;
  }

  std::vector<std::vector<double>> data;
  std::vector<double*> channels;
};

} // namespace

TEST(ThreadOwnership, AChangeDuringABlockIsInEffectFromTheNextBlock)
{
  constexpr int kBlock = 512;
  PluginHost host;
  host.Prepare(44100., kBlock, 2);
  ZorvekQuindrelle& plug = host.Plug();
  const ZorvekQuindrelleProbe probe{plug};
  Buffers buffers(kBlock, 1);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> years(0, 30);

  for (int trial = 0; trial < 200; ++trial)
  {
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
      while (running.load())
      {
        host.ProcessBlock(buffers.channels, kBlock);
        ++blocks;
      }
    });
    // Blocks run back to back, so the new design lands while one is under way.
    while (blocks.load() < 2)
      std::this_thread::yield();
    const double age = years(rng);
    plug.SendParameterValueFromUI(kAge, plug.GetParam(kAge)->ToNormalized(age));
    running = false;
    audio.join();
    host.ProcessBlock(buffers.channels, kBlock);

    for (int c = 0; c < 2; ++c)
    {
      const AnalogModels& model = probe.Model(c);
      ASSERT_EQ(model.mAge, age / 30.) << "trial " << trial << ", channel " << c;
      OnePole expected;
      expected.setLowPass(model.lowPassCornerHz(), model.mSampleRate);
      ASSERT_EQ(model.mOutLowPass.a1, expected.a1) << "trial " << trial << ", channel " << c << ", " << age << " years";
      expected.setHighPass(model.highPassCornerHz(), model.mSampleRate);
      ASSERT_EQ(model.mInHighPass.a1, expected.a1) << "trial " << trial << ", channel " << c << ", " << age << " years";
    }
  }
}

TEST(ThreadOwnership, AudioWindowHostAndIdleTicksTogether)
{
  constexpr int kBlock = 256;
  PluginHost first;
  PluginHost second;
  for (PluginHost* host : {&first, &second})
  {
    host->Prepare(48000., kBlock, 2);
    host->Plug().SendParameterValueFromUI(kGroup, host->Plug().GetParam(kGroup)->ToNormalized(1.));
  }
  first.Plug().GetExchange().enableParam(kInputGain, false);
  first.Plug().GetExchange().enableParam(kHiPassFreq, false);
  Buffers firstBuffers(kBlock, 1);
  Buffers secondBuffers(kBlock, 2);

  std::atomic<bool> running{true};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    while (running.load())
    {
      first.ProcessBlock(firstBuffers.channels, kBlock);
      second.ProcessBlock(secondBuffers.channels, kBlock);
      ++blocks;
    }
  });
  std::thread automation([&] {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> param(0, kNumParams - 1);
    std::uniform_real_distribution<double> value(0., 1.);
    while (running.load())
    {
      const int p = param(rng);
      if (p != kGroup) // the host moving Group would take the instances apart
        (p % 2 ? first : second).Plug().HostSetParameter(p, value(rng));
    }
  });

  // The window moves every parameter, which publishes it; the idle ticks link the two instances.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(0., 1.);
  for (int round = 0; round < 40 || blocks.load() < 400; ++round)
  {
    for (int p = 0; p < kNumParams; ++p)
    {
      if (p == kGroup)
        continue;
      first.Plug().SendParameterValueFromUI(p, value(rng));
      first.Idle();
      second.Idle();
    }
  }
  running = false;
  audio.join();
  automation.join();

  first.Plug().SendParameterValueFromUI(kHiPassFreq, 0.25);
  second.Idle();
  EXPECT_EQ(second.Plug().GetParam(kHiPassFreq)->GetNormalized(), 0.25) << "the instances stay linked";
  second.ProcessBlock(secondBuffers.channels, kBlock);
  EXPECT_TRUE(firstBuffers.AllFinite());
  EXPECT_TRUE(secondBuffers.AllFinite());
}
