// Cost of the oversampler alone: stereo, 512-frame host blocks, a copy as the function.
// The figure to read is time_per_sample: seconds per host sample and channel.
#include "iplug/OverSampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kBlock = 512;
constexpr int kChannels = 2;

void BM_OverSampler(benchmark::State& state)
{
  // DenseRange gives the arguments 0 to 3, and each is cast straight to an EFactor, so each run
  // covers one factor.
  const auto factor = static_cast<iplug::EFactor>(state.range(0));
  iplug::OverSampler<double> os(factor, true, kChannels, kChannels);
  // Reset gets the host block size before any processing, as the plug-in's OnReset does.
  os.Reset(kBlock);

  std::vector<std::vector<double>> in(kChannels, std::vector<double>(kBlock));
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kBlock));
  for (int c = 0; c < kChannels; c++)
    for (int i = 0; i < kBlock; i++)
      in[c][i] = 0.5 * std::sin(0.01 * (i + 1) * (c + 1));
  double* inPtrs[kChannels] = {in[0].data(), in[1].data()};
  double* outPtrs[kChannels] = {out[0].data(), out[1].data()};

  const auto copy = [](double** x, double** y, int n) {
    for (int c = 0; c < kChannels; c++)
      std::copy(x[c], x[c] + n, y[c]);
  };
  for (auto _ : state)
  {
    os.ProcessBlock(inPtrs, outPtrs, kBlock, kChannels, kChannels, copy);
    // Reading the last output sample keeps the copy from being optimized away.
    benchmark::DoNotOptimize(outPtrs[0][kBlock - 1]);
    benchmark::ClobberMemory();
  }
  // The rate multiplies 1024 samples (512 frames times 2 channels) by the iterations and divides
  // by time, and kInvert turns that into seconds per sample; 10 µs per iteration gives about 9.8
  // ns.
  state.counters["time_per_sample"] = benchmark::Counter(
    kBlock * kChannels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  
}

BENCHMARK(BM_OverSampler)->DenseRange(0, 3)->ArgName("factor");

} // namespace
