// Cost of the group exchange with the table full: 128 live instances, no group.
// BM_IdleRead: one idle tick's read with nothing to apply.
// BM_GlobalWrite: publishing one globally shared parameter (32 blocks, 127 records marked, names copied).
#include "ZorvekQuindrelle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kNumInstances = exchangeData::kNumClaimableRecords;

std::vector<std::unique_ptr<ZorvekQuindrelle>> MakeInstances()
{
  std::vector<std::unique_ptr<ZorvekQuindrelle>> instances;
  for (int i = 0; i < kNumInstances; ++i)
    instances.push_back(std::make_unique<ZorvekQuindrelle>(iplug::InstanceInfo{}));
  return instances;
}

void BM_IdleRead(benchmark::State& state)
{
  const auto instances = MakeInstances();
  exchangeData& exchange = instances[kNumInstances / 2]->GetExchange();
  for (auto _ : state)
  {
    exchange.read(false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IdleRead);

void BM_GlobalWrite(benchmark::State& state)
{
  const auto instances = MakeInstances();
  exchangeData& exchange = instances[0]->GetExchange();
  for (auto _ : state)
  {
    exchange.write(kConsoleType);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlobalWrite);

} // namespace
