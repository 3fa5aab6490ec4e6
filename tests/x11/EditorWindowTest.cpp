// The VST3 bundle's editor in a real X11 window: a private Xvfb, our small host embedding the view, real
// X events from xdotool and the window's pixels from xwd, against the local build's off-screen window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "components/ZCaptionControl.h"
#include "host/PluginHost.h"
#include "host/Snapshot.h"
#include "igraphics/IGraphics.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/vst3/VST3Instance.h"
#include "tests/x11/EditorHost.h"
#include "tests/x11/XSession.h"

namespace x11_test
{
namespace
{

using namespace Steinberg::Vst;
using vst3_test::VST3Instance;
using iplug::igraphics::CairoSurfacePtr;

const std::string kOutputDir = ZQ_TEST_OUTPUT_DIR;
constexpr Rgb kAmber{255, 205, 67};

std::string OutputPath(const std::string& name)
{
  return (std::filesystem::path(kOutputDir) / name).string();
}

/** The local build's window drawn off-screen at a scale, after `prepare` had the open window. */
CairoSurfacePtr OffscreenWindow(const std::string& name, double scale,
                                const std::function<void(ZorvekQuindrelle&)>& prepare = nullptr)
{
  PluginHost host;
  std::string error;
  EXPECT_TRUE(OpenSnapshotWindow(host.Plug(), scale, error)) << error;
  if (prepare)
    prepare(host.Plug());
  const std::string path = OutputPath(name);
  EXPECT_TRUE(WriteSnapshot(host.Plug(), path, error)) << error;
  return LoadPng(path);
}

/** Our host, a VST3 instance of the bundle and its editor in a window on a private X server. */
class EditorWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mXvfb = std::make_unique<XvfbServer>();
    mPlug = std::make_unique<VST3Instance>();
    // The pointer starts away from the window, so that nothing shows its mouse-over look.
    Xdo({"mousemove", "1500", "1100"});
    mWindow = std::make_unique<EditorWindow>(mPlug->Controller(), mLoop);
    // The first frames and the first idle ticks.
    mLoop.RunFor(200);
  }

  void TearDown() override
  {
    mWindow.reset();
    mPlug.reset();
    mXvfb.reset();
  }

  /** xdotool with these arguments, while our host's loop keeps serving the window (as a host would, so
      that what the keys mean is read while xdotool's keyboard mapping holds). */
  void Xdo(const std::vector<std::string>& args)
  {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    Run(command);
  }

  void Run(const std::vector<std::string>& command)
  {
    Program program(command);
    ASSERT_TRUE(mLoop.RunUntil([&program] { return program.Finished(); }, 10000)) << command.front() << " hangs";
    ASSERT_EQ(program.ExitStatus(), 0) << command.front() << " failed";
    mLoop.RunFor(150);
  }

  CairoSurfacePtr Shot(const std::string& name = {})
  {
    return Screenshot(mWindow->Window(), name.empty() ? std::string() : OutputPath(name));
  }

  double PlainValue(ParamID tag)
  {
    Vst::IEditController& controller = mPlug->Controller();
    return controller.normalizedParamToPlain(tag, controller.getParamNormalized(tag));
  }

  RunLoop mLoop;
  std::unique_ptr<XvfbServer> mXvfb;
  std::unique_ptr<VST3Instance> mPlug;
  std::unique_ptr<EditorWindow> mWindow;
};

TEST_F(EditorWindowTest, TheWindowShowsTheOffscreenPixels)
{
  CairoSurfacePtr screen = Shot("x11-editor-window.png");
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editor-offscreen.png", 1.);
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(800, 600));
  EXPECT_EQ(CountDifferentPixels(screen, offscreen), 0)
    << "see " << OutputPath("x11-editor-window.png") << " and " << OutputPath("x11-editor-offscreen.png");
}

TEST_F(EditorWindowTest, DraggingTheInputKnobUpNinetySixPixelsGivesPlusTwentyDb)
{
  // Above the value text in the knob's middle, which would open the value prompt instead.
  Xdo({"mousemove", "96", "192", "mousedown", "1", "mousemove", "96", "96", "mouseup", "1"});
  EXPECT_DOUBLE_EQ(PlainValue(kInputGain), 20.);
  // The gesture reached the host as one edit, ending at the top of the range.
  const auto& edits = mPlug->Handler().mEdits;
  std::string calls;
  for (const auto& edit : edits)
  {
    if (edit.mTag == kInputGain)
      calls += edit.mCall;
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), 'b');
  EXPECT_EQ(calls.back(), 'e');
  EXPECT_EQ(calls.find_first_not_of('p', 1), calls.size() - 1) << calls;
  const auto last = std::find_if(edits.rbegin(), edits.rend(), [](const auto& e) { return e.mCall == 'p' && e.mTag == kInputGain; });
  EXPECT_DOUBLE_EQ(last->mValue, 1.);
}

TEST_F(EditorWindowTest, TheShareMenuSendsTheKnobToTheGroupAndItsLightTurnsAmber)
{
  // The Input knob's light sits at (96, 281).
  CairoSurfacePtr before = Shot();
  ASSERT_FALSE(PixelAt(before, 96, 281) == kAmber);

  Xdo({"mousemove", "96", "192", "click", "3"});
  CairoSurfacePtr menu = Shot("x11-share-menu.png");
  // The menu hangs from the pointer: a panel of its own where the knob was, with two rows of text.
  const int changed = CountDifferentPixels(before, menu, 96, 192, 216, 244);
  EXPECT_GT(changed, 120 * 52 / 2) << "no menu below the pointer; see " << OutputPath("x11-share-menu.png");
  EXPECT_EQ(PlainValue(kInputGain), 0.) << "a right click leaves the value alone";

  // "Send to group" is the first row, "Send to all" the second.
  Xdo({"mousemove", "140", "207", "click", "1"});
  CairoSurfacePtr after = Shot("x11-share-amber.png");
  EXPECT_TRUE(PixelAt(after, 96, 281) == kAmber);
  EXPECT_EQ(CountDifferentPixels(before, after, 96, 192, 216, 244), 0) << "the menu is gone";
  // The core put the parameter in the group list: its idle refresh keeps the light amber.
  mLoop.RunFor(100);
  CairoSurfacePtr later = Shot();
  EXPECT_TRUE(PixelAt(later, 96, 281) == kAmber);

  // Chosen again, it leaves the group and the light goes out (the list is the process's, so this also
  // leaves it as it was for whatever runs next in this process).
  Xdo({"mousemove", "96", "192", "click", "3"});
  Xdo({"mousemove", "140", "207", "click", "1"});
  Xdo({"mousemove", "1500", "1100"});
  mLoop.RunFor(100);
  CairoSurfacePtr off = Shot();
  EXPECT_EQ(CountDifferentPixels(before, off), 0);
}

TEST_F(EditorWindowTest, EscapeAndAClickOutsideDismissTheMenu)
{
  CairoSurfacePtr before = Shot();
  for (const std::vector<std::string>& dismiss : {std::vector<std::string>{"key", "Escape"},
                                                  std::vector<std::string>{"mousemove", "700", "100", "click", "1"}})
  {
    Xdo({"mousemove", "96", "192", "click", "3"});
    CairoSurfacePtr open = Shot();
    ASSERT_GT(CountDifferentPixels(before, open, 96, 192, 216, 244), 0);
    Xdo(dismiss);
    Xdo({"mousemove", "1500", "1100"});
    CairoSurfacePtr closed = Shot();
    EXPECT_EQ(CountDifferentPixels(before, closed), 0) << dismiss.front();
  }
}

TEST_F(EditorWindowTest, TheNameBoxTakesATypedName)
{
  const std::string name = "Bühne 7";
  // A layout with a key for ü: otherwise xdotool maps one for the moment of the key press, and a
  // window that reads the press after the mapping is undone (a loaded machine) sees another letter.
  Run({"setxkbmap", "de"});
  // Typed with a slip that the cursor keys and Backspace mend.
  Xdo({"mousemove", "533", "279", "click", "--repeat", "2", "--delay", "60", "1"});
  Xdo({"type", "--delay", "40", "Bühe 7"});
  Xdo({"key", "--delay", "40", "Left", "Left", "Left", "n", "End", "x", "BackSpace", "Return"});
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr screen = Shot("x11-name-box.png");

  CairoSurfacePtr offscreen = OffscreenWindow("x11-name-box-offscreen.png", 1., [&name](ZorvekQuindrelle& plug) {
    dynamic_cast<ZCaptionControl*>(plug.GetUI()->GetControlWithTag(kCtrlTagInstanceName))->SetText(name.c_str());
  });
  EXPECT_EQ(CountDifferentPixels(screen, offscreen, 458, 259, 608, 299), 0)
    << "see " << OutputPath("x11-name-box.png") << " and " << OutputPath("x11-name-box-offscreen.png");
  // The core took it as the instance's name: it is in the state.
  EXPECT_NE(mPlug->GetState().find("\"instanceName\":\"" + name + "\""), std::string::npos);
}

TEST_F(EditorWindowTest, EscapeCancelsTheNameBox)
{
  CairoSurfacePtr before = Shot();
  Xdo({"mousemove", "533", "279", "click", "--repeat", "2", "--delay", "60", "1"});
  Xdo({"type", "--delay", "40", "Nope", "Escape"});
  Xdo({"key", "Escape"});
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr after = Shot();
  EXPECT_EQ(CountDifferentPixels(before, after), 0);
  EXPECT_NE(mPlug->GetState().find("\"instanceName\":\"\""), std::string::npos);
}

TEST_F(EditorWindowTest, TheCornerResizesTheHostWindowToOneAndAHalfAndBack)
{
  // Pressed on the handle at (790, 590); the scale is the ratio of the pointer's position to that point.
  Xdo({"mousemove", "790", "590", "mousedown", "1", "mousemove", "1185", "885", "mouseup", "1"});
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(1200, 900)) << "the host was asked to resize";
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(1200, 900));
  ViewRect size;
  mWindow->View().getSize(&size);
  EXPECT_EQ(size.getWidth(), 1200);
  EXPECT_EQ(size.getHeight(), 900);
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr big = Shot("x11-editor-window-1.5.png");
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editor-offscreen-1.5.png", 1.5);
  EXPECT_EQ(CountDifferentPixels(big, offscreen), 0)
    << "see " << OutputPath("x11-editor-window-1.5.png") << " and " << OutputPath("x11-editor-offscreen-1.5.png");

  // The handle now sits at 1.5 times its place; dragged back to where it began at scale 1.
  Xdo({"mousemove", "1185", "885", "mousedown", "1", "mousemove", "790", "590", "mouseup", "1"});
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(800, 600));
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(800, 600));
  // The limits of the configuration hold: 1600 x 1200 at most, however far the drag goes.
  Xdo({"mousemove", "790", "590", "mousedown", "1", "mousemove", "1590", "1190", "mouseup", "1"});
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(1600, 1200));
  EXPECT_EQ(mWindow->View().canResize(), kResultFalse) << "the host may not resize the editor";
}

/** A stand-in for zenity, first on PATH: it writes each argument it got on a line of its own and answers
    with the path in ZQ_FAKE_DIALOG_ANSWER, or cancels (status 1) when that is empty. */
class FakeDialogProgram
{
public:
  FakeDialogProgram()
  : mDir(std::filesystem::temp_directory_path() / ("zq-fake-dialog-" + std::to_string(getpid())))
  {
    std::filesystem::create_directories(mDir);
    std::ofstream(mDir / "zenity") << "#!/bin/sh\n"
                                     "printf '%s\\n' \"$@\" > \"$ZQ_FAKE_DIALOG_ARGS\"\n"
                                     "[ -n \"$ZQ_FAKE_DIALOG_ANSWER\" ] || exit 1\n"
                                     "printf '%s\\n' \"$ZQ_FAKE_DIALOG_ANSWER\"\n";
    std::filesystem::permissions(mDir / "zenity", std::filesystem::perms::owner_all);
    mOldPath = std::getenv("PATH");
    setenv("PATH", (mDir.string() + ":" + mOldPath).c_str(), 1);
    setenv("ZQ_FAKE_DIALOG_ARGS", (mDir / "args").c_str(), 1);
  }
  ~FakeDialogProgram()
  {
    setenv("PATH", mOldPath.c_str(), 1);
    std::filesystem::remove_all(mDir);
  }
  void Answer(const std::string& path) { setenv("ZQ_FAKE_DIALOG_ANSWER", path.c_str(), 1); }
  std::vector<std::string> Arguments() const
  {
    std::vector<std::string> lines;
    std::ifstream in(mDir / "args");
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  const std::filesystem::path& Dir() const { return mDir; }

private:
  std::filesystem::path mDir;
  std::string mOldPath;
};

class DesktopFileDialogTest : public EditorWindowTest
{
protected:
  // The dialog program is looked for when the window opens, so it is in place before SetUp.
  FakeDialogProgram mDialog;
};

TEST_F(DesktopFileDialogTest, SaveAsksTheDesktopDialogWithAnArgumentVector)
{
  // Blanks and quotes reach the program untouched: no shell ever reads them.
  const std::string chosen = (mDialog.Dir() / "my presets" / "it's \"x\"").string();
  std::filesystem::create_directories(mDialog.Dir() / "my presets");
  mDialog.Answer(chosen);
  Xdo({"mousemove", "694", "562", "click", "1"});
  EXPECT_EQ(mDialog.Arguments(),
            (std::vector<std::string>{"--file-selection", "--title=Save (*.fxp)", "--save", "--file-filter=*.fxp"}));
  ASSERT_TRUE(std::filesystem::exists(chosen + ".fxp")) << "the save dialog adds the extension";
  EXPECT_EQ(std::filesystem::file_size(chosen + ".fxp"), 128u);

  // The next SAVE starts from the file saved last; a cancelled one writes nothing.
  mDialog.Answer("");
  Xdo({"mousemove", "694", "562", "click", "1"});
  EXPECT_EQ(mDialog.Arguments(), (std::vector<std::string>{"--file-selection", "--title=Save (*.fxp)", "--save",
                                                           "--filename=" + chosen + ".fxp", "--file-filter=*.fxp"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDialog.Dir() / "my presets"),
                          std::filesystem::directory_iterator()), 1);
}

TEST(EditorHostSample, ShowsTheEditorAsOurHostDoes)
{
  // The SDK's editor host, a host none of us wrote, hands its loop to the factory.
  XvfbServer xvfb;
  Program host({ZQ_EDITORHOST, ZQ_VST3_BUNDLE_PATH});
  unsigned long window = 0;
  for (int i = 0; i < 200 && !window && !host.Finished(); ++i)
  {
    usleep(50000);
    window = FindTopLevel(800, 600);
  }
  ASSERT_NE(window, 0u) << "no 800 x 600 editor window appeared";
  // Its first frames.
  usleep(500000);
  CairoSurfacePtr screen = Screenshot(InnermostChild(window), OutputPath("x11-editorhost.png"));
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editorhost-offscreen.png", 1.);
  // The host puts the editor into an 800 x 600 window of its own with a 1-pixel border, inside its
  // 800 x 600 window: the editor's last column and row lie under that window's edge.
  EXPECT_EQ(CountDifferentPixels(screen, offscreen, 0, 0, 799, 599), 0)
    << "see " << OutputPath("x11-editorhost.png") << " and " << OutputPath("x11-editorhost-offscreen.png");
}

/** The X server's clients and the process's open files. */
std::pair<int, int> ClientsAndFiles()
{
  return {CountXClients(), CountOpenFiles()};
}

TEST(EditorWindowLifetime, FiftyOpeningsAndClosingsLeaveNothingBehind)
{
  XvfbServer xvfb;
  RunLoop loop;
  VST3Instance plug;
  { // The first opening loads what stays loaded (fonts, libraries).
    EditorWindow window(plug.Controller(), loop);
    loop.RunFor(50);
  }
  const std::pair<int, int> before = ClientsAndFiles();
  for (int i = 0; i < 50; ++i)
  {
    EditorWindow window(plug.Controller(), loop);
    loop.RunFor(20);
    ASSERT_NE(window.EditorChild(), 0u);
  }
  EXPECT_EQ(ClientsAndFiles(), before) << "X clients and open files";
  // Only the idle clock is left on the loop; the windows' handlers and frame timers are gone.
  EXPECT_EQ(loop.NumEventHandlers(), 0u);
  EXPECT_EQ(loop.NumTimers(), 1u);
}

/** One block of a loud sine with the transport playing or stopped; the values the plug-in changed itself. */
std::vector<std::pair<ParamID, ParamValue>> ProcessBlock(VST3Instance& plug, bool playing, IParameterChanges* in = nullptr)
{
  constexpr int32 kFrames = 480;
  std::vector<double> left(kFrames), right(kFrames), outL(kFrames), outR(kFrames);
  for (int32 i = 0; i < kFrames; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.9 * std::sin(0.05 * i);
  vst3_test::HostBlock<double> block({left.data(), right.data()}, {outL.data(), outR.data()}, kFrames);
  block.context.state = playing ? ProcessContext::kPlaying : 0;
  vst3_test::BlockChanges out;
  block.data.inputParameterChanges = in;
  block.data.outputParameterChanges = out.Get();
  EXPECT_EQ(plug.Processor().process(block.data), kResultOk);
  return vst3_test::ReadChanges(*out.Get());
}

TEST(EditorWindowLifetime, TheIdleTimerRunsOnWithTheWindowClosed)
{
  XvfbServer xvfb;
  RunLoop loop;
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
  // Automatic gain on, with the transport playing: it moves "Input Gain" block after block.
  vst3_test::BlockChanges autoGainOn;
  autoGainOn.Set(kAutoGain, 1.);
  ProcessBlock(plug, true, autoGainOn.Get());
  { // The host hands its loop to the window only.
    EditorWindow window(plug.Controller(), loop);
    loop.RunFor(100);
  }
  ProcessBlock(plug, true);
  loop.RunFor(100);
  EXPECT_EQ(plug.Controller().getParamNormalized(kAutoGain), 1.) << "on while the transport runs";
  // The transport stops: the next idle tick, with no window, switches automatic gain off.
  ProcessBlock(plug, false);
  loop.RunFor(100);
  const std::vector<std::pair<ParamID, ParamValue>> off = {{kAutoGain, 0.}};
  EXPECT_EQ(ProcessBlock(plug, false), off) << "the host hears that automatic gain went off";
  EXPECT_TRUE(ProcessBlock(plug, false).empty()) << "automatic gain still moves the input gain";
}

} // namespace
} // namespace x11_test
