// The plug-in's own window: a whole frame of the real layout, and one idle tick with the window open
// followed by the frame it dirties (meter, name box, group selector), as the 20 ms timer and the
// 60 fps frame timer run it.
#include <benchmark/benchmark.h>

#include "ZorvekQuindrelle.h"
#include "igraphics/IGraphics.h"

/** The whole window redrawn, at scale 1 and 2. */
static void BM_DrawEditorWindow(benchmark::State& state)
{
  ZorvekQuindrelle plug{iplug::InstanceInfo{}};
  plug.OpenWindow();
  plug.GetUI()->SetDrawScale(static_cast<float>(state.range(0)) / 100.f);
  for (auto _ : state)
  {
    plug.GetUI()->DrawAll();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawEditorWindow)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

/** One idle tick and the frame after it. */
static void BM_IdleTickAndFrame(benchmark::State& state)
{
  ZorvekQuindrelle plug{iplug::InstanceInfo{}};
  plug.OpenWindow();
  plug.GetExchange().setInstanceName("Lead vocal");
  plug.GetUI()->DrawAll();
  for (auto _ : state)
  {
    plug.HostIdle();
    plug.GetUI()->DrawFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IdleTickAndFrame)->Unit(benchmark::kMicrosecond);
