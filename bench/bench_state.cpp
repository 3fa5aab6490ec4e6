// Restoring a state document the way a host's setState does, on long lists of the shapes that once
// took time in the square of their length and on one long name, at sizes up to the largest state a host
// may hand over.
// Counters: "MB" the document's size, "peakMB" the most heap the restore held at once beyond what was
// live before it, "peak/size" their ratio.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "ZorvekQuindrelle.h"

namespace
{

std::atomic<size_t> gLiveBytes{0};
std::atomic<size_t> gPeakBytes{0};

void* Allocate(size_t size)
{
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p)
    throw std::bad_alloc();
  const size_t live = gLiveBytes += malloc_usable_size(p);
  size_t peak = gPeakBytes.load(std::memory_order_relaxed);
  while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
  {
  }
  return p;
}

void Free(void* p)
{
  if (!p)
    return;
  gLiveBytes -= malloc_usable_size(p);
  std::free(p);
}

enum Shape
{
  kObjects, // [{},{},…]
  kEntries, // {"params":[{"name":"Input Gain","value":0.5},…]}
  kKeys,    // {"k0":{},"k1":{},…}
  kName,    // {"instanceName":"xxx…"}: one value, the most a document that is not refused may hold
};

std::string Document(Shape shape, size_t bytes)
{
  if (shape == kName)
    return "{\"instanceName\":\"" + std::string(bytes - 20, 'x') + "\"}";
  std::string text = shape == kEntries ? "{\"params\":[" : shape == kKeys ? "{" : "[";
  const size_t closing = shape == kEntries ? 2 : 1;
  for (size_t i = 0;; ++i)
  {
    const std::string item = shape == kObjects ? "{}"
                             : shape == kEntries ? "{\"name\":\"Input Gain\",\"value\":0.5}"
                                                 : "\"k" + std::to_string(i) + "\":{}";
    if (text.size() + item.size() + 1 + closing > bytes)
      break;
    if (i > 0)
      text += ',';
    text += item;
  }
  text += shape == kEntries ? "]}" : shape == kKeys ? "}" : "]";
  return text;
}

void RestoreState(benchmark::State& state)
{
  const auto shape = static_cast<Shape>(state.range(0));
  const std::string text = Document(shape, static_cast<size_t>(state.range(1)) << 20);
  iplug::IByteChunk chunk;
  chunk.PutStr(text.c_str());
  ZorvekQuindrelle plug(iplug::InstanceInfo{});

  size_t peak = 0;
  for (auto _ : state)
  {
    const size_t before = gLiveBytes.load();
    gPeakBytes = before;
    benchmark::DoNotOptimize(plug.UnserializeState(chunk, 0));
    peak = std::max(peak, gPeakBytes.load() - before);
  }
  const double mb = static_cast<double>(text.size()) / (1 << 20);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["MB"] = mb;
  state.counters["peakMB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["peak/size"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

} // namespace

void* operator new(size_t size)
{
  return Allocate(size);
}
void* operator new[](size_t size)
{
  return Allocate(size);
}
void operator delete(void* p) noexcept
{
  Free(p);
}
void operator delete[](void* p) noexcept
{
  Free(p);
}
void operator delete(void* p, size_t) noexcept
{
  Free(p);
}
void operator delete[](void* p, size_t) noexcept
{
  Free(p);
}

BENCHMARK(RestoreState)
  ->ArgNames({"shape", "MiB"})
  ->ArgsProduct({{kObjects, kEntries, kKeys, kName}, {1, 4, 16}})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
