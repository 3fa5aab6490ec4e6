// Cost of the channel model per console model at 176400 Hz (the rate with no oversampling, and the
// rate the 4x chain runs at for 44.1 kHz), 512-sample blocks, saturation and hiss on.
// The figure to read is ns_per_sample (per channel; shown as seconds with an SI prefix, "n").
// "baseline" forces the copy for processors without AVX-512 (what the others run where "process"
// takes the AVX-512 copy); "stepwise" runs the same arithmetic one step over the whole block at a
// time (the reference of tests/dsp), for comparison with the pipelined chunks the product uses.
#include "dsp/AnalogModels.h"
#include "tests/dsp/AnalogModelsReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kBlock = 512;
constexpr int kRate = 176400;

enum class Run
{
  process,
  baseline,
  stepwise
};

template <Run How>
void analogModels(benchmark::State& state)
{
  AnalogModels m;
  m.mModel = static_cast<int>(state.range(0));
  m.mHissGain = std::pow(10.0, -80.0 / 20.0);
  m.mInputGain = std::pow(10.0, 6.0 / 20.0);
  m.mBaselineOnly = How == Run::baseline;
  m.setSampleRate(kRate);

  std::vector<double> source(kBlock * 64);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = 0.8 * std::sin(2.0 * 3.141592653589793 * 997.0 * i / kRate) + 0.1 * std::sin(0.37 * i);
  std::vector<double> block(kBlock);
  size_t offset = 0;
  for (auto _ : state)
  {
    std::copy_n(source.begin() + offset, kBlock, block.begin());
    offset = (offset + kBlock) % source.size();
    if constexpr (How == Run::stepwise)
      referenceProcess(m, block.data(), kBlock);
    else
      m.process(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns_per_sample"] =
    benchmark::Counter(static_cast<double>(state.iterations() * kBlock), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void modelArgs(benchmark::internal::Benchmark* b)
{
  b->ArgName("model")->Arg(AnalogModels::kOpAmp)->Arg(AnalogModels::kTransistor)->Arg(AnalogModels::kTube);
}

} // namespace

BENCHMARK_TEMPLATE(analogModels, Run::process)->Name("AnalogModels_process")->Apply(modelArgs);
BENCHMARK_TEMPLATE(analogModels, Run::baseline)->Name("AnalogModels_baseline")->Apply(modelArgs);
BENCHMARK_TEMPLATE(analogModels, Run::stepwise)->Name("AnalogModels_stepwise")->Apply(modelArgs);
