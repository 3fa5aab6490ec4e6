// What a host sees of the bundle before it processes anything: files, factory, parameters, idle timer.

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "tests/vst3/VST3Instance.h"

using namespace vst3_test;
namespace fs = std::filesystem;

namespace
{

// Lies far above 0 to 17, the tags the other eighteen parameters use, so the bypass tag cannot
// collide with any of them.
constexpr ParamID kBypassTag = 0x10000;

// Titles, units and texts come back from the SDK as UTF-16 TChar strings; the SDK's converter
// turns them into UTF-8 so they compare with plain literals.
std::string Utf8(const TChar* text)
{
  return StringConvert::convert(text);
}

// Checks the files a Linux host loads from the bundle whose path the build passes in as
// ZQ_VST3_BUNDLE_PATH: the shared object under x86_64-linux, and the image and fonts listed under
// Resources.
TEST(VST3Bundle, HasTheLinuxLayoutWithItsResources)
{
  const fs::path contents = fs::path(ZQ_VST3_BUNDLE_PATH) / "Contents";
  EXPECT_TRUE(fs::is_regular_file(contents / "x86_64-linux" / "ZorvekQuindrelle.so"));
  for (const char* name : {"bg.svg", "Roboto-Regular.ttf", "TitilliumWeb-Regular.ttf", "Oxanium-Medium.ttf"})
    EXPECT_TRUE(fs::is_regular_file(contents / "Resources" / name)) << name;
}

TEST(VST3Bundle, FactoryDescribesOneSingleComponentEffect)
{
  const VST3::Hosting::PluginFactory factory = Bundle().getFactory();
  const VST3::Hosting::FactoryInfo info = factory.info();
  EXPECT_EQ(info.vendor(), "Zorvek");
  EXPECT_EQ(info.flags(), PFactoryInfo::kUnicode);

  // Exactly one class, so the front() below is that class; a second class would fail here first.
  ASSERT_EQ(factory.classCount(), 1u);
  const VST3::Hosting::ClassInfo classInfo = factory.classInfos().front();
  EXPECT_EQ(classInfo.ID(), VST3::UID(0xF2AEE70D, 0x00DE4F4E, 0x5A76726B, 0x5178346D)); // ..., 'Zvrk', 'Qx4m'
  EXPECT_EQ(classInfo.ID().toString(), "F2AEE70D00DE4F4E5A76726B5178346D");
  EXPECT_EQ(classInfo.cardinality(), PClassInfo::kManyInstances);
  EXPECT_EQ(classInfo.category(), "Audio Module Class");
  EXPECT_EQ(classInfo.name(), "ZQuindrelle");
  EXPECT_EQ(classInfo.subCategoriesString(), "Fx");
  EXPECT_EQ(classInfo.classFlags(), 2u); // simple mode supported
  EXPECT_EQ(classInfo.version(), "1.0.4");
  EXPECT_EQ(classInfo.sdkVersion(), "VST 3.6.13");
  EXPECT_EQ(classInfo.vendor(), "Zorvek");

  // An unknown class ID yields no object at all rather than some default instance.
  EXPECT_FALSE(factory.createInstance<IComponent>(VST3::UID(1, 2, 3, 4)));
}

TEST(VST3Bundle, OneObjectIsComponentProcessorAndControllerWithAnX11Editor)
{
  VST3Instance plug;
  TUID controllerId{};
  // Not ok because the one object is also the controller, so there is no separate controller class
  // for a host to create.
  EXPECT_NE(plug.Component().getControllerClassId(controllerId), kResultOk);
  EXPECT_EQ(plug.Processor().getTailSamples(), 0u);
  // Only the editor view type is offered; any other name gets no view.
  EXPECT_EQ(plug.Controller().createView("other"), nullptr);
  const IPtr<IPlugView> view = owned(plug.Controller().createView(ViewType::kEditor));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  ViewRect size;
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.getWidth(), 800);
  EXPECT_EQ(size.getHeight(), 600);
  EXPECT_EQ(view->canResize(), kResultFalse);
  // A size the host proposes becomes the nearest the limits and the proportions allow.
  ViewRect asked(0, 0, 2000, 900);
  ASSERT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
  // The 800 by 600 size fixes a 4:3 ratio: the asked height 900 is kept and the width follows as
  // 900 × 4 / 3 = 1200, not the asked 2000.
  EXPECT_EQ(asked.getWidth(), 1200);
  EXPECT_EQ(asked.getHeight(), 900);
  // No frame, so no run loop: the window does not open.
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(1), kPlatformTypeX11EmbedWindowID), kResultFalse);
}

// One expected row, compared with the info at index tag + 1 because bypass holds index 0;
// stepCount 0 marks a continuous parameter, and a list with n steps has n + 1 items.
struct ParamRow
{
  ParamID tag;
  const char* title;
  const char* units;
  int32 stepCount;
  double defaultNormalized;
  bool isList;
};

TEST(VST3Parameters, BypassComesFirstThenTheEighteenByIndex)
{
  VST3Instance plug;
  IEditController& controller = plug.Controller();
  // Bypass plus the eighteen plug-in parameters.
  ASSERT_EQ(controller.getParameterCount(), 19);

  ParameterInfo info{};
  ASSERT_EQ(controller.getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, kBypassTag);
  EXPECT_EQ(Utf8(info.title), "Bypass");
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList);

  // Indices 1 to 18 carry tags 0 to 17.
  for (int32 i = 1; i < 19; ++i)
  {
    ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i - 1)) << "tags are the parameter indices";
    EXPECT_NE(info.flags & ParameterInfo::kCanAutomate, 0) << Utf8(info.title);
    EXPECT_EQ(info.flags & ParameterInfo::kIsBypass, 0) << Utf8(info.title);
    EXPECT_EQ(info.unitId, kRootUnitId);
  }

  // A sample of the eighteen; the rest are checked only by the loop above. Group's 8 steps give 9
  // items. The frequency defaults are log ratios: log 4 / log 100 is the share of a hundredfold
  // logarithmic range that a factor of 4 covers.
  const ParamRow rows[] = {
    {0, "Input Gain", "dB", 0, 0.5, false},
    {2, "Link IO Gain", "", 1, 1., true},
    {4, "Console Type", "", 2, 0., true},
    {6, "Auto Gain Target", "VU", 0, 0., false},
    {8, "Hiss Level", "dB", 0, 1. / 3., false},
    {9, "Age", "Years old", 0, 0., false},
    {11, "Group", "", 8, 0., true},
    {12, "Headroom", "dB", 0, 1., false},
    {14, "Hi Pass freq.", "Hz", 0, std::log(4.) / std::log(100.), false},
    {16, "Low Pass freq.", "Hz", 0, std::log(15.) / std::log(20.), false},
    {17, "Low Pass on/off", "", 1, 0., true},
  };
  for (const ParamRow& row : rows)
  {
    ASSERT_EQ(controller.getParameterInfo(static_cast<int32>(row.tag) + 1, info), kResultOk);
    EXPECT_EQ(Utf8(info.title), row.title);
    EXPECT_EQ(Utf8(info.units), row.units) << row.title;
    EXPECT_EQ(info.stepCount, row.stepCount) << row.title;
    EXPECT_NEAR(info.defaultNormalizedValue, row.defaultNormalized, 1e-12) << row.title;
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, row.isList) << row.title;
    // The controller's current value starts at exactly the advertised default, so plain equality
    // is used here rather than a tolerance.
    EXPECT_EQ(controller.getParamNormalized(row.tag), info.defaultNormalizedValue) << row.title;
  }
}

TEST(VST3Parameters, HostsShowAndParseThePlugInsOwnTexts)
{
  VST3Instance plug;
  IEditController& controller = plug.Controller();

  // Normalized values paired with the text the plug-in shows for them. Input Gain maps 0..1
  // linearly onto -20..+20 dB, so 0.5 shows 0.0 and 0.65 shows -20 + 0.65 × 40 = 6.0; Group at 1
  // is the last of its 9 items.
  const struct
  {
    ParamID tag;
    double normalized;
    const char* text;
  } shown[] = {
    {0, 0.5, "0.0"},        {0, 0.65, "6.0"},       {4, 0.5, "Transistor"}, {11, 1., "group 8"},
    {8, 0.5, "-95.0"},      {14, 0.5, "200"},       {9, 0.5, "15"},         {2, 0., "off"},
    {kBypassTag, 1., "on"},
  };
  for (const auto& row : shown)
  {
    String128 text{};
    ASSERT_EQ(controller.getParamStringByValue(row.tag, row.normalized, text), kResultOk);
    EXPECT_EQ(Utf8(text), row.text) << "tag " << row.tag << " at " << row.normalized;
  }

  const struct
  {
    ParamID tag;
    const char* text;
    double normalized;
  } typed[] = {
    {4, "Tube", 1.}, {0, "6.5 dB", 26.5 / 40.}, {0, "30", 1.}, {14, "200", 0.5}, {7, "off", 0.}, {kBypassTag, "on", 1.},
  };
  // Typed texts go the other way: 6.5 dB is 26.5 dB above the -20 dB bottom of a 40 dB span,
  // giving 26.5 / 40, and 30, beyond the top, comes back as 1.
  for (const auto& row : typed)
  {
    String128 text{};
    StringConvert::convert(row.text, text);
    ParamValue normalized = -1.;
    ASSERT_EQ(controller.getParamValueByString(row.tag, text, normalized), kResultOk) << row.text;
    EXPECT_NEAR(normalized, row.normalized, 1e-12) << row.text;
  }

  // Text that does not parse is refused, and the output value is left as the caller set it, 0.25
  // here.
  String128 nonsense{};
  StringConvert::convert("loud", nonsense);
  ParamValue normalized = 0.25;
  EXPECT_EQ(controller.getParamValueByString(0, nonsense, normalized), kResultFalse);
  EXPECT_EQ(normalized, 0.25);

  // The host's own normalized-to-plain conversions agree with the texts above: tag 14 at 0.5 is
  // 200, and -20 dB on tag 0 is the bottom, 0.
  EXPECT_NEAR(controller.normalizedParamToPlain(14, 0.5), 200., 1e-9);
  EXPECT_NEAR(controller.plainParamToNormalized(0, -20.), 0., 1e-12);
  EXPECT_EQ(controller.normalizedParamToPlain(4, 0.4), 1.) << "a list's plain value is a whole item";
}

TEST(VST3Parameters, BadTagsAndValuesAreRefusedAndChangeNothing)
{
  VST3Instance plug;
  IEditController& controller = plug.Controller();
  const double nan = std::nan("");

  const struct
  {
    ParamID tag;
    double value;
  } bad[] = {{999, 0.5}, {19, 0.5}, {kBypassTag + 1, 0.5}, {0, nan}, {0, 1.5}, {0, -0.1}, {kBypassTag, nan}};
  // Unknown tags, tag 19 beyond the last index tag 17, the tag just past bypass, NaN and values
  // outside 0..1 are refused by both the setter and the text lookup.
  for (const auto& row : bad)
  {
    EXPECT_EQ(controller.setParamNormalized(row.tag, row.value), kInvalidArgument) << row.tag << " " << row.value;
    String128 text{};
    EXPECT_EQ(controller.getParamStringByValue(row.tag, row.value, text), kInvalidArgument);
  }
  // None of the refused calls moved a value: Input Gain stays at its 0.5 default and Bypass at 0,
  // while an unknown tag reads as 0 instead of failing.
  EXPECT_EQ(controller.getParamNormalized(0), 0.5);
  EXPECT_EQ(controller.getParamNormalized(kBypassTag), 0.);
  EXPECT_EQ(controller.getParamNormalized(999), 0.);

  ParameterInfo info{};
  // Valid indices are 0 to 18; -1 and 19 fall outside.
  EXPECT_EQ(controller.getParameterInfo(-1, info), kInvalidArgument);
  EXPECT_EQ(controller.getParameterInfo(19, info), kInvalidArgument);
  ParamValue normalized = 0.;
  // With an unknown tag and a null string together the call is refused rather than crashing.
  EXPECT_EQ(controller.getParamValueByString(999, nullptr, normalized), kInvalidArgument);
}

TEST(VST3Idle, TheHostsRunLoopDrivesTheIdleTimer)
{
  // The loop records the timer an instance registers and its interval, and the test fires that
  // timer by hand instead of waiting for it.
  FactoryRunLoop factoryLoop;
  ManualRunLoop& runLoop = factoryLoop.Loop();
  {
    VST3Instance plug;
    ASSERT_NE(runLoop.mTimer, nullptr);
    // A 20 ms interval, fifty ticks a second.
    EXPECT_EQ(runLoop.mIntervalMs, 20u);
    runLoop.mTimer->onTimer();
    // terminate unregisters the timer and a second initialize registers a fresh one on the same
    // loop.
    EXPECT_EQ(plug.Component().terminate(), kResultOk);
    EXPECT_EQ(runLoop.mTimer, nullptr) << "terminate stops the timer";
    EXPECT_EQ(plug.Component().initialize(nullptr), kResultOk);
    EXPECT_NE(runLoop.mTimer, nullptr);
  }
  // Leaving the scope ends the instance, after which no timer is left registered with the loop.
  EXPECT_EQ(runLoop.mTimer, nullptr);
}

} // namespace
