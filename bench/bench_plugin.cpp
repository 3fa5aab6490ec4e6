// Whole-plug-in ProcessBlock: stereo, 512-frame blocks, saturation and hiss on. The counter
// "realtime" is seconds of audio per second of CPU.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/PluginHost.h"

namespace
{

constexpr int kBlock = 512;

void ProcessBlock(benchmark::State& state)
{
  const int model = static_cast<int>(state.range(0));
  const double rate = static_cast<double>(state.range(1));
  PluginHost host;
  host.Prepare(rate, kBlock, 2);
  ZorvekQuindrelle& plug = host.Plug();
  // ToNormalized turns the model index into the 0 to 1 value that HostSetParameter takes.
  plug.HostSetParameter(kConsoleType, plug.GetParam(kConsoleType)->ToNormalized(model));

  // A fixed seed gives every run the same noise.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> dist(-0.5, 0.5);
  std::vector<std::vector<double>> source(2, std::vector<double>(kBlock));
  for (auto& channel : source)
    for (double& s : channel)
      s = dist(rng);
  std::vector<std::vector<double>> buffers = source;
  std::vector<double*> channels = {buffers[0].data(), buffers[1].data()};

  for (auto _ : state)
  {
    // This restores the input so that each pass processes the same noise and not the previous
    // block's output.
    buffers = source;
    host.ProcessBlock(channels, kBlock);
    benchmark::DoNotOptimize(buffers[0].data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Each iteration stands for 512/rate seconds of audio; at 48000 Hz that is about 10.67 ms, so 20
  // µs of CPU per block reads as about 533.
  state.counters["realtime"] =
    benchmark::Counter(static_cast<double>(kBlock) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(ProcessBlock)
  ->ArgNames({"model", "rate"})
  ->ArgsProduct({{kModelOpAmp, kModelTransistor, kModelTube}, {44100, 48000, 96000}});
