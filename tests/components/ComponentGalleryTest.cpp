/*
 * Renders graph displays, bar meters, radial meters and threshold knobs in several settings over a
 * captioned backdrop. The backdrop is attached first, then the exhibits. The meters and knobs
 * receive the same values for 120 frames before the picture is written as component-gallery.png
 * under ZQ_TEST_OUTPUT_DIR. A few sampled pixels then check fills, masking and arcs.
 */
#include "ComponentTestFixture.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "components/ZThresholdKnobControl.h"
#include "components/ZVGraphDisplay.h"
#include "components/ZVMeter.h"
#include "components/ZVMeterRadial.h"
#include "gui/EditorStyles.h"

namespace component_test
{
namespace
{

const IColor kPanel(255, 48, 48, 48);
const IColor kCaption(255, 180, 180, 180);

/** The gallery's panel with a caption under each exhibit. */
class Backdrop : public IControl
{
public:
  // Takes each exhibit's rectangle together with the caption that Draw puts beneath it.
  Backdrop(const IRECT& bounds, std::vector<std::pair<IRECT, std::string>> captions)
  : IControl(bounds)
  , mCaptions(std::move(captions))
  {
  }

  void Draw(IGraphics& g) override
  {
    // The panel fills the whole backdrop bounds, which the gallery sets to the full window.
    g.FillRect(kPanel, mRECT);
    const IText text(12.f, kCaption, "Roboto-Regular", EAlign::Center, EVAlign::Top);
    for (const auto& [r, caption] : mCaptions)
      g.DrawText(text, caption.c_str(), IRECT(r.L - 20.f, r.B + 4.f, r.R + 20.f, r.B + 18.f));
  }

private:
  std::vector<std::pair<IRECT, std::string>> mCaptions;
};

/** The editor's meter look. */
IVStyle GalleryMeterStyle()
{
  // Starts from the fixture's opaque meter style and replaces only the highlight colour.
  IVStyle style = MeterStyle();
  style.colorSpec.SetColor(kHL, IColor(255, 230, 180, 42));
  return style;
}

/** The editor's knob look, without its texts. */
/** The editor's knob look, without the value text in the middle. */
IVStyle GalleryKnobStyle()
{
  // Starts from editor_style::KnobStyle and turns off only the value text.
  IVStyle style = editor_style::KnobStyle();
  style.showValue = false;
  return style;
}

using ComponentGallery = ComponentTest;

TEST_F(ComponentGallery, ShowsEachComponentInAFewConfigurations)
{
  // The exhibits leave room for a caption under each one within the 800 x 600 window.
  const IRECT responseRect(40.f, 20.f, 390.f, 200.f);
  const IRECT spectrumRect(420.f, 20.f, 780.f, 200.f);
  const IRECT noGridRect(420.f, 240.f, 600.f, 340.f);
  const IRECT barRects[] = {{40.f, 240.f, 80.f, 440.f}, {120.f, 240.f, 160.f, 440.f}, {200.f, 240.f, 240.f, 440.f}};
  const IRECT fanRects[] = {{280.f, 240.f, 360.f, 400.f}, {640.f, 240.f, 720.f, 400.f}};
  const IRECT knobRects[] = {{420.f, 440.f, 520.f, 540.f}, {540.f, 440.f, 640.f, 540.f}, {660.f, 440.f, 760.f, 540.f}};

  Attach(new Backdrop(mGraphics.GetBounds(), {{responseRect, "graph: dB response, linear grid, highlights at 5 and -12"},
                                              {spectrumRect, "graph: filled spectrum on a log axis, 48 kHz, 512 bins"},
                                              {noGridRect, "graph: log axis at rate 0, decades without a curve"},
                                              {barRects[0], "-20, auto marks"},
                                              {barRects[1], "reverse, shaded"},
                                              {barRects[2], "disabled"},
                                              {fanRects[0], "fan at -20"},
                                              {fanRects[1], "flipped at -40"},
                                              {knobRects[0], "level 10 %, knob 0.2"},
                                              {knobRects[1], "level 50 %, knob 0.5"},
                                              {knobRects[2], "level 90 %, knob 0.8"}}));

  const IVStyle meterStyle = GalleryMeterStyle();
  // Arguments: 200 points, rate 0, X 0..10, Y -60..0, both scales on, linear X, no fill.
  auto* response = Attach(new ZVGraphDisplay(responseRect, 200, 0, 0.f, 10.f, -60.f, 0.f, true, true, false, meterStyle, false));
  std::vector<double> curve(200);
  for (size_t i = 0; i < curve.size(); ++i)
  {
    // A bell centred on point 100, falling to about -48 dB at the ends and peaking at -48 + 40 =
    // -8 dB, which the response pixel check samples.
    const double x = (static_cast<double>(i) - 100.) / 25.;
    curve[i] = -48. + 40. * std::exp(-x * x);
  }
  // true: the values are already in display units (dB).
  response->SetBlockData(curve.data(), true);
  response->AddHighlightX(5.f);
  response->AddHighlightY(-12.f);

  auto* spectrum =
    Attach(new ZVGraphDisplay(spectrumRect, 512, 48000, 0.f, 20000.f, -60.f, 0.f, true, true, true, meterStyle.WithDrawFrame(false), true));
  std::vector<double> levels(512);
  for (size_t i = 0; i < levels.size(); ++i)
    levels[i] = 0.9 / (1. + static_cast<double>(i) / 8.) * (1. + 0.4 * std::sin(static_cast<double>(i) / 5.));
  spectrum->SetBlockData(levels.data(), false);

  // A log axis with rate 0 keeps its decade grid, but its bins have no frequencies to spread
  // across it.
  auto* noGrid = Attach(new ZVGraphDisplay(noGridRect, 64, 0, 0.f, 20000.f, -60.f, 0.f, true, false, true, meterStyle, false));
  noGrid->SetBlockData(std::vector<double>(64, 0.1).data(), false);

  // The three bars differ only in their last constructor flag, which is set on the middle one, the
  // bar the captions call shaded.
  ZVMeter* bars[] = {Attach(new ZVMeter(barRects[0], meterStyle, -60.f, 0.f, true, false, false)),
                     Attach(new ZVMeter(barRects[1], meterStyle, -60.f, 0.f, true, false, true)),
                     Attach(new ZVMeter(barRects[2], meterStyle, -60.f, 0.f, true, false, false))};
  bars[1]->SetReverse(true);
  // The reversed bar gets fixed marks every 12 dB, while bar 0 keeps its automatic ones.
  bars[1]->SetScaleMarks({0., -12., -24., -36., -48.});
  ZVMeterRadial* fans[] = {Attach(new ZVMeterRadial(fanRects[0], meterStyle, -60.f, 0.f, true, false)),
                           Attach(new ZVMeterRadial(fanRects[1], meterStyle, -60.f, 0.f, true, false))};
  // The second fan is mirrored, and both fans share the same five marks.
  fans[1]->SetHFlipped(true);
  for (ZVMeterRadial* fan : fans)
    fan->SetScaleMarks({0., -6., -12., -30., -60.});

  ZThresholdKnobControl* knobs[3];
  const double knobValues[] = {0.2, 0.5, 0.8};
  const double levelsPercent[] = {10., 50., 90.};
  for (int k = 0; k < 3; ++k)
  {
    knobs[k] = Attach(new ZThresholdKnobControl(knobRects[k], kParamThreshold, "", GalleryKnobStyle()));
    // The knob positions 0.2, 0.5 and 0.8 are set directly as normalized values.
    knobs[k]->SetValueFromDelegate(knobValues[k]);
  }

  // Two seconds of frames: values arrive, the displays settle, the first peaks drop away.
  mGraphics.DrawAll();
  // 120 frames is two seconds at the fixture's 60 per second. The same values are set again before
  // every frame.
  for (int frame = 0; frame < 120; ++frame)
  {
    bars[0]->SetValue(-20.);
    bars[1]->SetValue(-30.);
    bars[2]->SetValue(-20.);
    fans[0]->SetValue(-20.);
    fans[1]->SetValue(-40.);
    for (int k = 0; k < 3; ++k)
      knobs[k]->SetMeterValue(levelsPercent[k]);
    mGraphics.DrawAll();
  }
  // Disabled only after the frames.
  bars[2]->SetDisabled(true);

  // The path is printed so the image can be found after the run.
  const std::string path = (std::filesystem::path(ZQ_TEST_OUTPUT_DIR) / "component-gallery.png").string();
  ASSERT_TRUE(mGraphics.Snapshot(path.c_str())) << path;
  std::cout << "component gallery: " << path << "\n";

  const IColor green = meterStyle.GetColor(kFG);
  // The spectrum is filled down to the bottom of its plot area; the response is a 2 px stroke.
  EXPECT_TRUE(Near(mGraphics.GetPixel(spectrumRect.L + 40.f, spectrumRect.B - 24.f), green)) << "spectrum fill";
  // The -8 dB peak lies 8 / 60 of the 160 px plot below the top. The tolerance is wider because
  // this pixel sits on a 2 px stroke, not in a fill.
  EXPECT_TRUE(Near(mGraphics.GetPixel(responseRect.MW(), responseRect.T + (8.f / 60.f) * 160.f), green, 40)) << "response peak";
  // The bar at -20 shows its green zone below the value and masks the yellow zone above it.
  EXPECT_TRUE(Near(mGraphics.GetPixel(barRects[0].L + 5.f, barRects[0].B - 30.f), green)) << "bar below the value";
  EXPECT_TRUE(Near(mGraphics.GetPixel(barRects[0].L + 5.f, barRects[0].T + 30.f), IColor(255, 54, 54, 28))) << "bar above it";
  // Disabled: everything masked, the zones at weight 0.4 under it.
  EXPECT_TRUE(Near(mGraphics.GetPixel(barRects[2].L + 5.f, barRects[2].B - 30.f), IColor(255, 30, 39, 30), 8)) << "disabled bar";
  // The meter arc reaches 90 % of the sweep; the first knob draws no arc up to its own value (-81 degrees).
  const auto onTrack = [](const IRECT& r, float degrees) {
    // Maps an angle, clockwise from straight up, to a point on a circle around the knob centre
    // with radius 0.4 of the knob width less 1 px. At 90 degrees on a 100 px knob that is 39 px to
    // the right of the centre.
    const float radians = degrees * 3.14159265f / 180.f;
    const float radius = 0.4f * r.W() - 1.f;
    return std::pair{r.MW() + radius * std::sin(radians), r.MH() - radius * std::cos(radians)};
  };
  const auto [ax, ay] = onTrack(knobRects[2], 90.f);
  EXPECT_TRUE(Near(mGraphics.GetPixel(ax, ay), IColor(255, 230, 180, 42), 20)) << "meter arc at 90 %";
  // Samples 14 degrees before the first knob's -81 degree position, with a loose tolerance of 60,
  // so any amber there fails the check.
  const auto [bx, by] = onTrack(knobRects[0], -95.f);
  EXPECT_FALSE(Near(mGraphics.GetPixel(bx, by), IColor(255, 230, 180, 42), 60)) << "no arc for the knob's value";
}

} // namespace
} // namespace component_test
