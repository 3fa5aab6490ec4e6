// What the bundle's editor, open in a real X11 window, means to the host: opening it changes nothing the
// host records, and the host's channel name shows in the name box. Built into the window tests' program,
// whose private Xvfb, host loop and screenshots it uses.

#include <string>

#include <gtest/gtest.h>

#include "ZorvekQuindrelle.h"
#include "host/PluginHost.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "tests/vst3/VST3Instance.h"
#include "tests/x11/EditorHost.h"
#include "tests/x11/OffscreenWindow.h"
#include "tests/x11/XSession.h"

namespace
{

using namespace vst3_test;
using namespace x11_test;
using iplug::igraphics::CairoSurfacePtr;

// The name box's rectangle in the window at scale 1.
constexpr int kBoxLeft = 458, kBoxTop = 259, kBoxRight = 608, kBoxBottom = 299;

void SetChannelName(IEditController& controller, const char* name)
{
  FUnknownPtr<ChannelContext::IInfoListener> listener(&controller);
  ASSERT_TRUE(listener);
  IPtr<IAttributeList> list = HostAttributeList::make();
  String128 text{};
  StringConvert::convert(name, text);
  list->setString(ChannelContext::kChannelNameKey, text);
  ASSERT_EQ(listener->setChannelContextInfos(list), kResultOk);
}

/** The local build's window drawn off-screen after its idle tick saw the track name. */
CairoSurfacePtr OffscreenWithTrackName(const char* name)
{
  return OffscreenWindow("vst3-track-name-offscreen.png", 1., [name](PluginHost& host) {
    host.Plug().SetTrackName(name);
    host.Idle();
  });
}

int BoxDifference(CairoSurfacePtr& a, CairoSurfacePtr& b)
{
  return CountDifferentPixels(a, b, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
}

/** The window's pixels once its name box looks like the expected one's (or the last ones after a generous time). */
CairoSurfacePtr ShotWithBoxAs(EditorWindow& window, RunLoop& loop, CairoSurfacePtr& expected)
{
  return ScreenshotWhen(
    window.Window(), [&expected](CairoSurfacePtr& shot) { return BoxDifference(shot, expected) == 0; },
    [&loop] { loop.RunFor(20); });
}

TEST(VST3Editor, OpeningItTellsTheHostNothing)
{
  XvfbServer xvfb;
  RunLoop loop;
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
  // Values away from their defaults, the linked output gain among them, which the plug-in moved itself.
  BlockChanges settings;
  settings.Set(kInputGain, 0.6).Set(kHiPassOn, 1.).Set(kConsoleType, 0.5);
  EXPECT_FALSE(LoudBlock(plug, true, settings.Get()).empty());
  EXPECT_TRUE(LoudBlock(plug, true).empty());

  EditorWindow window(plug.Controller(), loop);
  ASSERT_TRUE(loop.Settle());
  EXPECT_TRUE(LoudBlock(plug, true).empty()) << "opening the editor sent values back as the plug-in's changes";
  EXPECT_TRUE(plug.Handler().mEdits.empty()) << "opening the editor edited parameters";
  EXPECT_TRUE(plug.Handler().mRestarts.empty());
}

TEST(VST3Editor, TheHostsChannelNameShowsInTheNameBoxAndFollowsARename)
{
  XvfbServer xvfb;
  RunLoop loop;
  VST3Instance plug;
  // The pointer away from the window, so that nothing shows its mouse-over look.
  Program pointer({"xdotool", "mousemove", "1500", "1100"});
  ASSERT_TRUE(loop.RunUntil([&pointer] { return pointer.Finished(); }, 10000));
  SetChannelName(plug.Controller(), "Bass DI");
  EditorWindow window(plug.Controller(), loop);

  CairoSurfacePtr bassDi = OffscreenWithTrackName("Bass DI");
  CairoSurfacePtr shot = ShotWithBoxAs(window, loop, bassDi);
  EXPECT_EQ(BoxDifference(shot, bassDi), 0) << "the name box on opening";

  SetChannelName(plug.Controller(), "Gesang (Strophe 2)");
  CairoSurfacePtr renamed = OffscreenWithTrackName("Gesang (Strophe 2)");
  ASSERT_GT(BoxDifference(bassDi, renamed), 0) << "the two names draw alike";
  shot = ShotWithBoxAs(window, loop, renamed);
  EXPECT_EQ(BoxDifference(shot, renamed), 0) << "the name box after the host renamed the track";
}

} // namespace
