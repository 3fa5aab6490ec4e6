/*
 * Checks the plug-in's parameters: declarations against a table, the mapping between normalized
 * and plain values, rounding and clamping, display text, and typed text as both the window and the
 * --param command line read it. Another test pushes NaN and infinities through four entry points,
 * including the shared group table. It then checks that a state saved afterwards restores into a
 * new instance. The ParameterHandlers tests run a prepared PluginHost and read the DSP model
 * through ZorvekQuindrelleProbe after ApplyParamChanges. They cover gain linking, age and
 * headroom, and filter corners at the oversampled rate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/ParamSetting.h"
#include "host/PluginHost.h"
#include "igraphics/IControl.h"
#include "igraphics/IGraphics.h"
#include "tests/plugin/ZorvekQuindrelleProbe.h"
#include "tests/plugin/ExchangeDataProbe.h"

using iplug::EParamSource;
using iplug::IParam;

namespace
{

// One expected declaration; texts gives the display texts for values 0, 1, 2 and so on in order,
// and is empty when there are none.
struct ParamRow
{
  int index;
  const char* name;
  double defaultValue;
  double minValue;
  double maxValue;
  double step;
  const char* label;
  IParam::EShape shape;
  IParam::EParamUnit unit;
  bool meta;
  bool stepped;
  std::vector<const char*> texts;
};

// One row per parameter; DeclaredAsTabled requires kNumParams rows.
const std::vector<ParamRow> kRows = {
  {kInputGain, "Input Gain", 0, -20, 20, 0.1, "dB", IParam::kShapeLinear, IParam::kUnitDB, true, false, {}},
  {kOutputGain, "Output Gain", 0, -20, 20, 0.1, "dB", IParam::kShapeLinear, IParam::kUnitDB, true, false, {}},
  {kLinkIOGain, "Link IO Gain", 1, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kMicMode, "Mic mode (+20dB)", 0, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kConsoleType, "Console Type", 0, 0, 2, 1, "", IParam::kShapeLinear, IParam::kUnitIndexed, false, true,
   {"OpAmp", "Transistor", "Tube"}},
  {kAutoGain, "Auto Gain", 0, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kAutoGainTarget, "Auto Gain Target", 0, 0, 3, 1, "VU", IParam::kShapeLinear, IParam::kUnitCustom, false, false, {}},
  {kHiss, "Hiss", 1, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kHissLevel, "Hiss Level", -100, -110, -80, 0.5, "dB", IParam::kShapeLinear, IParam::kUnitDB, false, false, {}},
  {kAge, "Age", 0, 0, 30, 1, "Years old", IParam::kShapeLinear, IParam::kUnitCustom, false, false, {}},
  {kSaturation, "Saturation", 1, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kGroup, "Group", 0, 0, 8, 1, "", IParam::kShapeLinear, IParam::kUnitIndexed, false, true,
   {"No group", "group 1", "group 2", "group 3", "group 4", "group 5", "group 6", "group 7", "group 8"}},
  {kHeadroom, "Headroom", 18, 0, 18, 1, "dB", IParam::kShapeLinear, IParam::kUnitCustom, false, false, {}},
  {kPhaseInvert, "Phase inv.", 0, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kHiPassFreq, "Hi Pass freq.", 80, 20, 2000, 1, "Hz", IParam::kShapeExp, IParam::kUnitFrequency, false, false, {}},
  {kHiPassOn, "Hi Pass on/off", 0, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
  {kLowPassFreq, "Low Pass freq.", 15000, 1000, 20000, 1, "Hz", IParam::kShapeExp, IParam::kUnitFrequency, false, false,
   {}},
  {kLowPassOn, "Low Pass on/off", 0, 0, 1, 1, "", IParam::kShapeLinear, IParam::kUnitOnOff, false, true, {"off", "on"}},
};

double DbToGain(double db)
{
  // For example, 6 dB gives 10^0.3 ≈ 1.995 and −6 dB gives ≈ 0.501.
  return std::pow(10., db / 20.);
}

void SetGain(ZorvekQuindrelle& plug, int paramIdx, double db)
{
  // Sends a normalized value along the window's path, so change handlers such as gain linking run
  // as for an edit in the window.
  plug.SendParameterValueFromUI(paramIdx, plug.GetParam(paramIdx)->ToNormalized(db));
}

class ParametersTest : public ::testing::Test
{
protected:
  // Each test gets a fresh instance.
  std::unique_ptr<ZorvekQuindrelle> mPlug{MakePlug(nullptr)};
  IParam& Param(int idx) { return *mPlug->GetParam(idx); }
};

} // namespace

TEST_F(ParametersTest, DeclaredAsTabled)
{
  // Both size checks guard the loop, so every row.index is valid and every parameter is covered.
  ASSERT_EQ(mPlug->NParams(), kNumParams);
  ASSERT_EQ(kRows.size(), static_cast<size_t>(kNumParams));
  for (const ParamRow& row : kRows)
  {
    SCOPED_TRACE(row.name);
    const IParam& p = Param(row.index);
    EXPECT_STREQ(p.GetName(), row.name);
    EXPECT_EQ(p.GetDefault(), row.defaultValue);
    EXPECT_EQ(p.Value(), row.defaultValue);
    EXPECT_EQ(p.GetMin(), row.minValue);
    EXPECT_EQ(p.GetMax(), row.maxValue);
    EXPECT_EQ(p.GetStep(), row.step);
    EXPECT_STREQ(p.GetLabel(), row.label);
    // No parameter belongs to a group.
    EXPECT_STREQ(p.GetGroup(), "");
    EXPECT_EQ(p.Shape(), row.shape);
    EXPECT_EQ(p.Unit(), row.unit);
    EXPECT_EQ(p.GetMeta(), row.meta);
    EXPECT_EQ(p.GetStepped(), row.stepped);
    EXPECT_TRUE(p.GetCanAutomate());
    EXPECT_EQ(p.GetFlags() & (IParam::kFlagNegateDisplay | IParam::kFlagSignDisplay), 0);
    // ASSERT ends the test before GetDisplayText is asked for an entry that does not exist.
    ASSERT_EQ(p.NDisplayTexts(), static_cast<int>(row.texts.size()));
    for (size_t v = 0; v < row.texts.size(); ++v)
      EXPECT_STREQ(p.GetDisplayText(static_cast<double>(v)), row.texts[v]);
  }
}

TEST_F(ParametersTest, NormalizedToPlain)
{
  struct Case
  {
    int index;
    double normalized;
    double plain;
    double tolerance;
  };
  // The exp shape maps n to min·(max/min)^n, so Hi Pass at 0.5 gives 20·√100 = 200 and Low Pass
  // gives 1000·√20 ≈ 4472.136. Linear parameters give the midpoint, and stepped ones round, so
  // Link at 0.49 gives 0 and at 0.5 gives 1. Normalized values outside 0..1 clamp: −1 and 2 give
  // −20 and 20 dB.
  const Case cases[] = {
    {kInputGain, 0.5, 0., 0.},          {kOutputGain, 0.5, 0., 0.},
    {kHissLevel, 0.5, -95., 0.},        {kAutoGainTarget, 0.5, 1.5, 0.},
    {kAge, 0.5, 15., 0.},               {kHeadroom, 0.5, 9., 0.},
    {kHiPassFreq, 0.5, 200., 1e-9},     {kLowPassFreq, 0.5, 1000. * std::sqrt(20.), 1e-9},
    {kHiPassFreq, 0., 20., 1e-9},       {kHiPassFreq, 1., 2000., 1e-9},
    {kConsoleType, 0.5, 1., 0.},        {kGroup, 1., 8., 0.},
    {kGroup, 0.5, 4., 0.},              {kLinkIOGain, 0.49, 0., 0.},
    {kLinkIOGain, 0.5, 1., 0.},         {kInputGain, -1., -20., 0.},
    {kInputGain, 2., 20., 0.},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(Param(c.index).GetName()) + " at " + std::to_string(c.normalized));
    Param(c.index).SetNormalized(c.normalized);
    EXPECT_NEAR(Param(c.index).Value(), c.plain, c.tolerance);
  }
  // The last Low Pass case (0.5) still holds after the loop.
  EXPECT_NEAR(Param(kLowPassFreq).Value(), 4472.136, 1e-3);
}

TEST_F(ParametersTest, PlainToNormalizedRoundTrips)
{
  for (int i = 0; i < kNumParams; ++i)
  {
    IParam& p = Param(i);
    for (const double n : {0., 0.25, 0.5, 0.75, 1.})
    {
      const double plain = p.FromNormalized(n);
      const double back = p.ToNormalized(plain);
      // Stepped values do not survive in normalized form: 0.25 on Link IO Gain gives 0, which maps
      // back to 0. So only the plain value is compared, after a second conversion.
      if (p.GetStepped())
        EXPECT_EQ(p.FromNormalized(back), plain) << p.GetName() << " at " << n;
      else
        EXPECT_NEAR(back, n, 1e-12) << p.GetName() << " at " << n;
    }
  }
}

TEST_F(ParametersTest, ContinuousValuesAreNotRoundedAndSteppedOnesAre)
{
  Param(kInputGain).Set(0.25);
  EXPECT_EQ(Param(kInputGain).Value(), 0.25);
  const std::string shown = Param(kInputGain).GetDisplay();
  EXPECT_EQ(shown.size() - shown.find('.'), 2u) << shown; // one decimal shown, value kept

  // A plain value above the range clamps to the maximum, 20 dB.
  Param(kInputGain).Set(30.);
  EXPECT_EQ(Param(kInputGain).Value(), 20.);

  struct Case
  {
    int index;
    double set;
    double stored;
  };
  // Stepped values round to the nearest step, with halves going up, and then clamp: Console 1.5
  // gives 2, Group 2.5 gives 3, −0.5 gives 0 and 12 gives 8. Age keeps 15.5 despite its step of 1
  // because it is not stepped, while Hi Pass and Headroom clamp to their ranges.
  const Case cases[] = {
    {kConsoleType, 0.6, 1.}, {kConsoleType, 1.5, 2.}, {kGroup, 3.7, 4.},  {kGroup, 2.5, 3.},
    {kGroup, -0.5, 0.},      {kGroup, 12., 8.},       {kHiss, 0.5, 1.},   {kHiss, 0.49, 0.},
    {kAge, 15.5, 15.5},      {kHiPassFreq, 10., 20.}, {kHeadroom, 19., 18.},
  };
  for (const Case& c : cases)
  {
    Param(c.index).Set(c.set);
    EXPECT_EQ(Param(c.index).Value(), c.stored) << Param(c.index).GetName() << " set to " << c.set;
  }
}

TEST_F(ParametersTest, DisplayPrecisionFollowsTheStep)
{
  // Steps of 0.1 and 0.5 show one decimal and a step of 1 shows none; enumerated parameters show
  // their text.
  EXPECT_EQ(Param(kInputGain).GetDisplay(-3.25), "-3.2");
  EXPECT_EQ(Param(kHissLevel).GetDisplay(-95.), "-95.0");
  EXPECT_EQ(Param(kAge).GetDisplay(15.), "15");
  EXPECT_EQ(Param(kLowPassFreq).GetDisplay(4472.136), "4472");
  EXPECT_EQ(Param(kConsoleType).GetDisplay(2.), "Tube");
  EXPECT_EQ(Param(kGroup).GetDisplay(0.), "No group");

  double value = -1.;
  // A known text writes its index (Transistor is 1) and returns true; an unknown text returns
  // false.
  EXPECT_TRUE(Param(kConsoleType).MapDisplayText("Transistor", &value));
  EXPECT_EQ(value, 1.);
  EXPECT_FALSE(Param(kConsoleType).MapDisplayText("Valve", &value));
}

TEST(ParameterText, TypedTextMeansTheSameInTheWindowAndOnTheCommandLine)
{
  // Where the window limits a number beyond the range, the command line refuses it.
  constexpr std::optional<double> kRefused;
  struct Case
  {
    int index;
    const char* text;
    std::optional<double> window;      // the value after typing it into the parameter's control; none: unchanged
    std::optional<double> commandLine; // the value --param sets; none: a bad argument
  };
  // Units are matched without regard to case and with surrounding spaces ignored. A prefixed unit
  // such as kHz is refused rather than read as Hz. Enumerated parameters accept their display text
  // in any case, or their index as a number.
  const Case cases[] = {
    {kInputGain, "6", 6., 6.},
    {kInputGain, "6 dB", 6., 6.},
    {kInputGain, "6dB", 6., 6.},
    {kInputGain, " -3.5 db ", -3.5, -3.5},
    {kInputGain, "+2.5", 2.5, 2.5},
    {kInputGain, "30", 20., kRefused},
    {kInputGain, "-1e3 dB", -20., kRefused},
    {kInputGain, "6 Hz", kRefused, kRefused},
    {kInputGain, "6 dB louder", kRefused, kRefused},
    {kInputGain, "loud", kRefused, kRefused},
    {kInputGain, "", kRefused, kRefused},
    {kInputGain, "  ", kRefused, kRefused},
    {kInputGain, "nan", kRefused, kRefused},
    {kInputGain, "inf dB", kRefused, kRefused},
    {kHiPassFreq, "200 Hz", 200., 200.},
    {kHiPassFreq, "1 kHz", kRefused, kRefused}, // not 1 Hz
    {kAge, "20 years", 20., 20.},
    {kAge, "20 Years old", 20., 20.},
    {kConsoleType, "Tube", 2., 2.},
    {kConsoleType, " tube", 2., 2.},
    {kConsoleType, "TRANSISTOR", 1., 1.},
    {kConsoleType, "2", 2., 2.},
    {kConsoleType, "Valve", kRefused, kRefused},
    {kLinkIOGain, "Off", 0., 0.},
    {kLinkIOGain, "on", 1., 1.},
    {kLinkIOGain, "0", 0., 0.},
    {kSaturation, "OFF", 0., 0.},
  };
  PluginHost host;
  host.Prepare(48000., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  ASSERT_TRUE(plug.OpenWindow());
  for (const Case& c : cases)
  {
    IParam& param = *plug.GetParam(c.index);
    SCOPED_TRACE(std::string(param.GetName()) + "=" + c.text);
    iplug::igraphics::IControl* control = nullptr;
    // Finds the bound control; if several match, the last one visited wins.
    plug.GetUI()->ForStandardControlsFunc([&](iplug::igraphics::IControl& each) {
      if (each.GetParamIdx(0) == c.index)
        control = &each;
    });
    ASSERT_NE(control, nullptr);
    // Resets to the default first, so a refused entry must leave exactly the default, which
    // value_or supplies as the expected value.
    plug.SendParameterValueFromUI(c.index, param.GetDefault(true));
    control->CompleteTextEntry(c.text, 0);
    // Through the normalized value, as every edit in the window goes: exact but for rounding.
    const double typed = c.window.value_or(param.GetDefault());
    // Relative tolerance: for 200 Hz it is 2e-7, and for values below 1 in size it is 1e-9.
    EXPECT_NEAR(param.Value(), typed, 1e-9 * std::max(1., std::fabs(typed)));

    ParamSetting setting;
    std::string error;
    // Resolve parses "Name=text" the way a --param argument is read; setting is used only when it
    // succeeds.
    const bool resolved = ParamSetting::Resolve(plug, std::string(param.GetName()) + "=" + c.text, setting, error);
    // Wrapping the result in an optional means a refusal matches kRefused and a resolved value
    // must equal the expected number.
    EXPECT_EQ(resolved ? std::optional(setting.value) : kRefused, c.commandLine) << error;
  }
}

TEST_F(ParametersTest, NonFiniteValuesLeaveEveryParameterAsItWas)
{
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct Way
  {
    const char* name;
    std::function<void(ZorvekQuindrelle&, int, double)> set;
  };
  // Four entry points: normalized host automation, normalized window edits, a plain Set, and the
  // shared group table.
  const Way ways[] = {
    {"host automation", [](ZorvekQuindrelle& p, int i, double v) { p.HostSetParameter(i, v); }},
    {"window", [](ZorvekQuindrelle& p, int i, double v) { p.SendParameterValueFromUI(i, v); }},
    {"plain value", [](ZorvekQuindrelle& p, int i, double v) { p.GetParam(i)->Set(v); }},
    {"group table", [](ZorvekQuindrelle& p, int i, double v) {
       // Shares this parameter, writes the bad value into group 0's slot, marks group 0 changed
       // and reads it back; the FreshGroupTable listener empties the table before each test, so no
       // earlier test's groups leak in.
       p.GetExchange().enableParam(i, true);
       ExchangeDataProbe::SetValue(0, i, v);
       ExchangeDataProbe::MarkChanged(0);
       p.GetExchange().read(true);
     }},
  };
  for (const Way& way : ways)
  {
    for (const double bad : {kNaN, kInf, -kInf})
    {
      for (int i = 0; i < kNumParams; ++i)
      {
        // For every way, every bad value and every parameter, the value must be unchanged
        // afterwards.
        const double before = Param(i).Value();
        way.set(*mPlug, i, bad);
        EXPECT_EQ(Param(i).Value(), before) << way.name << ", " << Param(i).GetName() << " = " << bad;
      }
    }
  }
  // So the state document always holds numbers and restores whole.
  iplug::IByteChunk chunk;
  // Saved after all the attempts; restoring into a fresh instance must consume the whole chunk.
  ASSERT_TRUE(mPlug->SerializeState(chunk));
  std::unique_ptr<ZorvekQuindrelle> other{MakePlug(nullptr)};
  EXPECT_EQ(other->UnserializeState(chunk, 0), chunk.Size());
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(other->GetParam(i)->Value(), i == kAutoGain ? 0. : Param(i).Value()) << Param(i).GetName();
}

TEST(DefaultGlobalSharing, EightParametersInOrder)
{
  // std::array equality compares element by element, so the order matters as well as the members.
  const std::array<int, 8> expected = {5, 6, 4, 12, 9, 7, 8, 10};
  EXPECT_EQ(kDefaultGlobalSharedParams, expected);
}

TEST(ParameterHandlers, LinkedGains)
{
  PluginHost host;
  host.Prepare(48000., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  const ZorvekQuindrelleProbe probe{plug};

  // With Link IO Gain on (its default is 1), raising input by 6 dB sets output to −6 dB.
  SetGain(plug, kInputGain, 6.);
  EXPECT_NEAR(plug.GetParam(kOutputGain)->Value(), -6., 1e-12);
  // Values reach the model only after ApplyParamChanges; the output gain becomes 10^(−6/20) ≈
  // 0.501.
  probe.ApplyParamChanges();
  EXPECT_NEAR(probe.OutputGain(), DbToGain(-6.), 1e-12);
  EXPECT_NEAR(probe.Model(0).mInputGain, DbToGain(6.), 1e-12);
  // Linking works in both directions.
  SetGain(plug, kOutputGain, -3.);
  EXPECT_NEAR(plug.GetParam(kInputGain)->Value(), 3., 1e-12);
  probe.ApplyParamChanges();
  EXPECT_NEAR(probe.Model(1).mInputGain, DbToGain(3.), 1e-12);

  // A restore keeps both stored values.
  plug.GetParam(kInputGain)->Set(6.);
  plug.GetParam(kOutputGain)->Set(-3.);
  // A preset recall does not re-link: the stored 6 and −3 stay even though they do not mirror each
  // other, and the model follows the stored output.
  plug.OnParamReset(EParamSource::kPresetRecall);
  probe.ApplyParamChanges();
  EXPECT_EQ(plug.GetParam(kInputGain)->Value(), 6.);
  EXPECT_EQ(plug.GetParam(kOutputGain)->Value(), -3.);
  EXPECT_NEAR(probe.OutputGain(), DbToGain(-3.), 1e-12);

  // Normalized 0 turns linking off, after which the gains change independently.
  plug.HostSetParameter(kLinkIOGain, 0.);
  SetGain(plug, kInputGain, 12.);
  EXPECT_EQ(plug.GetParam(kOutputGain)->Value(), -3.);
}

TEST(ParameterHandlers, AgeAndHeadroom)
{
  PluginHost host;
  host.Prepare(44100., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  const ZorvekQuindrelleProbe probe{plug};
  // At age 0 the default headroom of 18 dB gives a gain of 10^(18/20) ≈ 7.94.
  EXPECT_NEAR(probe.Model(0).mHeadroomGain, DbToGain(18.), 1e-9);

  // A normalized age of 0.5 is 15 years; the model holds the normalized value.
  plug.HostSetParameter(kAge, 0.5); // 15 years
  probe.ApplyParamChanges();
  for (int c = 0; c < 2; ++c)
  {
    const AnalogModels& model = probe.Model(c);
    EXPECT_EQ(model.mAge, 0.5);
    // Both corners depend on the model's tolerance: high pass at 50 + 10·tolerance Hz, low pass at
    // 15000 + 20000·tolerance Hz.
    EXPECT_NEAR(model.highPassCornerHz(), 50. + 10. * model.mTolerance, 1e-9);
    EXPECT_NEAR(model.lowPassCornerHz(), 15000. + 20000. * model.mTolerance, 1e-9);
    // At age 0.5 the headroom is 0.75·18 = 13.5 dB, and at age 1 it is 9 dB, half of 18; both
    // points fit a factor of 1 − age/2.
    EXPECT_NEAR(model.mHeadroomGain, DbToGain(0.75 * 18.), 1e-9);
  }
  plug.HostSetParameter(kHeadroom, 0.);
  probe.ApplyParamChanges();
  // A headroom of 0 dB gives unity gain whatever the age.
  EXPECT_EQ(probe.Model(0).mHeadroomGain, 1.);
  plug.HostSetParameter(kHeadroom, 1.);
  plug.HostSetParameter(kAge, 1.);
  probe.ApplyParamChanges();
  EXPECT_NEAR(probe.Model(1).mHeadroomGain, DbToGain(9.), 1e-9);
}

TEST(ParameterHandlers, FiltersAreDesignedForTheOversampledRate)
{
  PluginHost host;
  host.Prepare(44100., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostInitialize(); // the host announces every parameter again after the reset
  const ZorvekQuindrelleProbe probe{plug};
  // At 44.1 kHz the chain runs at four times the host rate: 176400 Hz.
  const double chainRate = 4. * 44100.;

  // Runs one second of sine at the chain rate through a copy of the filter. It takes the peak of
  // the second half, which skips the start-up transient, and returns that peak in dB.
  const auto gainDb = [chainRate](auto filter, double hz) {
    const int n = static_cast<int>(chainRate); // one second
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      x[static_cast<size_t>(i)] = std::sin(2. * std::numbers::pi * hz * i / chainRate);
    filter.ProcessI(n, x.data(), 0);
    double peak = 0.;
    for (int i = n / 2; i < n; ++i)
      peak = std::max(peak, std::fabs(x[static_cast<size_t>(i)]));
    return 20. * std::log10(peak);
  };
  // −3.0103 dB is 20·log10(1/√2), the level at a corner; the defaults are 80 Hz for Hi Pass and
  // 15000 Hz for Low Pass. At 2000 Hz the 80 Hz high pass passes the signal at 0 dB.
  EXPECT_NEAR(gainDb(probe.HiPass(0), 80.), -3.0103, 0.01);
  EXPECT_NEAR(gainDb(probe.LowPass(1), 15000.), -3.0103, 0.01);
  EXPECT_NEAR(gainDb(probe.HiPass(1), 2000.), 0., 0.01);

  // A new host rate keeps the corners without a new announcement.
  plug.HostSetStreamFormat(96000., 512, 2, 2);
  const double newChainRate = 2. * 96000.; // measured below at the old rate, so the corner moves by the ratio
  // For example, the 80 Hz corner at 192000 Hz appears at 80·176400/192000 = 73.5 Hz in a signal
  // built at 176400 Hz.
  EXPECT_NEAR(gainDb(probe.HiPass(0), 80. * chainRate / newChainRate), -3.0103, 0.01);
  EXPECT_NEAR(gainDb(probe.LowPass(0), 15000. * chainRate / newChainRate), -3.0103, 0.01);
}
