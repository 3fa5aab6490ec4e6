/*
 * Benchmarks IGraphics drawing on its own, with no plug-in behind it. A Window holds a delegate
 * and an 800x600 graphics context with an SVG background, two fonts and six knob-like controls in
 * a row. BM_DrawWholeWindow redraws everything at scale 1 or 2, since the arguments 100 and 200
 * are divided by 100. BM_DrawOneDirtyKnob draws once, then on each pass marks the third knob and
 * draws one frame. BM_LayerDropShadow times building, shadowing and drawing a single 120x120
 * layer.
 */
#include <benchmark/benchmark.h>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

/** Draws what a knob draws: track and value arcs, handle, pointer and a value text. */
class KnobLike : public IControl
{
public:
  explicit KnobLike(const IRECT& bounds)
  : IControl(bounds)
  {
  }

  void Draw(IGraphics& g) override
  {
    IStrokeOptions round;
    round.mCapOption = ELineCap::Round;
    const IRECT& r = GetRECT();
    g.DrawArc(IColor(80, 205, 67, 255), r.MW(), r.MH(), 47, -135, 135, nullptr, 4, round);
    g.DrawArc(IColor(255, 230, 180, 42), r.MW(), r.MH(), 47, -135, 20, nullptr, 4, round);
    g.FillCircle(IColor(255, 32, 32, 32), r.MW(), r.MH(), 43);
    g.DrawCircle(IColor(255, 230, 180, 42), r.MW(), r.MH(), 43);
    g.DrawRadialLine(IColor(255, 230, 180, 42), r.MW(), r.MH(), 20, 34.4f, 46.44f, nullptr, 4, round);
    g.DrawText(IText(20, IColor(255, 255, 205, 67), "Text"), "-3.5 dB", r.GetMidVPadded(10));
  }
};

struct Window
{
  explicit Window(float scale)
  : graphics(delegate, 800, 600, 60, scale)
  {
    graphics.AttachSVGBackground("bg.svg");
    graphics.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    graphics.LoadFont("Text", "TitilliumWeb-Regular.ttf");
    // Knobs sit at x = 20 + 130·i, so the sixth spans 670 to 790 and stays inside the 800-wide
    // window.
    for (int i = 0; i < 6; ++i)
      knobs[i] = graphics.AttachControl(new KnobLike(IRECT::MakeXYWH(20.f + 130.f * i, 200, 120, 120)));
  }

  // The delegate is declared before graphics so that it is constructed first, because graphics's
  // constructor in the initializer list takes it.
  IGEditorDelegate delegate{0};
  IGraphics graphics;
  IControl* knobs[6] = {};
};

} // namespace

/** A whole frame: background and six knobs, at scale 1 and 2. */
static void BM_DrawWholeWindow(benchmark::State& state)
{
  Window window(static_cast<float>(state.range(0)) / 100.f);
  for (auto _ : state)
  {
    window.graphics.DrawAll();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawWholeWindow)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

/** One knob changed: the frame redraws its area only. */
static void BM_DrawOneDirtyKnob(benchmark::State& state)
{
  Window window(1.f);
  window.graphics.DrawAll();
  for (auto _ : state)
  {
    // Passing false marks the knob for redraw without calling its action function.
    window.knobs[2]->SetDirty(false);
    window.graphics.DrawFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawOneDirtyKnob)->Unit(benchmark::kMicrosecond);

/** A knob-sized layer with a blurred drop shadow (blur 10, the knob style's). */
static void BM_LayerDropShadow(benchmark::State& state)
{
  IGEditorDelegate delegate(0);
  IGraphics g(delegate, 800, 600);
  const IRECT area(0, 0, 120, 120);
  for (auto _ : state)
  {
    g.StartLayer(nullptr, area);
    g.FillCircle(COLOR_GRAY, 60, 60, 43);
    ILayerPtr layer = g.EndLayer();
    g.ApplyLayerDropShadow(layer, IShadow(COLOR_BLACK, 10.f, 0.f, 6.f, 0.8f));
    g.DrawLayer(layer);
  }
}
BENCHMARK(BM_LayerDropShadow)->Unit(benchmark::kMicrosecond);
