// The VST3 bundle's editor in a real X11 window: a private Xvfb, our small host embedding the view, real
// X events from xdotool and the window's pixels from xwd, against the local build's off-screen window.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "components/ZCaptionControl.h"
#include "host/PluginHost.h"
#include "igraphics/IGraphics.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "support/AllocationCounter.h"
#include "support/WaitUntil.h"
#include "tests/vst3/VST3Instance.h"
#include "tests/x11/EditorHost.h"
#include "tests/x11/OffscreenWindow.h"
#include "tests/x11/XSession.h"

namespace x11_test
{
namespace
{

using namespace Steinberg::Vst;
using vst3_test::LoudBlock;
using vst3_test::VST3Instance;
using iplug::igraphics::CairoSurfacePtr;

constexpr Rgb kAmber{255, 205, 67};

/** Our host, a VST3 instance of the bundle and its editor in a window on a private X server. Whatever the
    tests wait for, they wait for it to be seen (a value, a window's size, the pixels), never for a time. */
class EditorWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mXvfb = std::make_unique<XvfbServer>();
    mPlug = std::make_unique<VST3Instance>();
    // The pointer starts away from the window, so that nothing shows its mouse-over look.
    Xdo({"mousemove", "1500", "1100"});
    OpenEditor();
  }

  void TearDown() override
  {
    mWindow.reset();
    mPlug.reset();
    mXvfb.reset();
  }

  virtual void OpenEditor()
  {
    mWindow = std::make_unique<EditorWindow>(mPlug->Controller(), mLoop);
    // The first frames and the first idle ticks.
    ASSERT_TRUE(mLoop.Settle());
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
    ASSERT_TRUE(mLoop.RunUntil([&program] { return program.Finished(); })) << command.front() << " hangs";
    ASSERT_EQ(program.ExitStatus(), 0) << command.front() << " failed";
    ASSERT_TRUE(mLoop.Settle());
  }

  CairoSurfacePtr Shot(const std::string& name = {})
  {
    return Screenshot(mWindow->Window(), name.empty() ? std::string() : OutputPath(name));
  }

  /** The window's pixels once the condition holds for them (or the last ones after a generous time). */
  CairoSurfacePtr ShotWhen(const std::function<bool(CairoSurfacePtr&)>& condition, const std::string& name = {})
  {
    return ScreenshotWhen(
      mWindow->Window(), condition, [this] { mLoop.RunFor(20); }, name.empty() ? std::string() : OutputPath(name));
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
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editor-offscreen.png", 1.);
  CairoSurfacePtr screen = ShotWhen([&](CairoSurfacePtr& s) { return CountDifferentPixels(s, offscreen) == 0; }, "x11-editor-window.png");
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(800, 600));
  EXPECT_EQ(CountDifferentPixels(screen, offscreen), 0)
    << "see " << OutputPath("x11-editor-window.png") << " and " << OutputPath("x11-editor-offscreen.png");
}

TEST_F(EditorWindowTest, DraggingTheInputKnobUpNinetySixPixelsGivesPlusTwentyDb)
{
  // Above the value text in the knob's middle, which would open the value prompt instead.
  Xdo({"mousemove", "96", "192", "mousedown", "1", "mousemove", "96", "96", "mouseup", "1"});
  mLoop.RunUntil([this] { return PlainValue(kInputGain) == 20.; });
  EXPECT_DOUBLE_EQ(PlainValue(kInputGain), 20.);
  ASSERT_TRUE(mLoop.Settle());
  // The gesture reached the host as one edit, ending at the top of the range; the output gain that the
  // link moved, as one edit of the plug-in's own that lasts as long as the gesture (a host recording in
  // touch mode writes it all along).
  const auto& edits = mPlug->Handler().mEdits;
  for (const ParamID tag : {ParamID(kInputGain), ParamID(kOutputGain)})
  {
    const std::string calls = mPlug->Handler().Calls(tag);
    ASSERT_FALSE(calls.empty()) << tag;
    EXPECT_EQ(calls.front(), 'b') << tag;
    EXPECT_EQ(calls.back(), 'e') << tag;
    EXPECT_EQ(calls.find_first_not_of('p', 1), calls.size() - 1) << tag << ": " << calls;
    const auto last = std::find_if(edits.rbegin(), edits.rend(), [tag](const auto& e) { return e.mCall == 'p' && e.mTag == tag; });
    EXPECT_DOUBLE_EQ(last->mValue, tag == kInputGain ? 1. : 0.) << tag;
  }
  const auto position = [&edits](char call, ParamID tag) {
    return std::find_if(edits.begin(), edits.end(), [&](const auto& e) { return e.mCall == call && e.mTag == tag; }) - edits.begin();
  };
  EXPECT_LT(position('b', kInputGain), position('b', kOutputGain));
  EXPECT_LT(position('e', kInputGain), position('e', kOutputGain));
  EXPECT_EQ(mPlug->Handler().mCallsOffMainThread.load(), 0);
}

TEST_F(EditorWindowTest, AChoiceInTheConsoleTypeMenuLeavesNothingOfTheMenuBehind)
{
  CairoSurfacePtr offscreen =
    OffscreenWindow("x11-console-menu-offscreen.png", 1., [](PluginHost& host) {
      host.Plug().GetParam(kConsoleType)->Set(2.);
      host.Plug().SendParameterValueFromDelegate(kConsoleType, 2., false);
    });
  CairoSurfacePtr before = Shot();
  // The menu hangs below the field, its last row below the name box, over the bare background.
  Xdo({"mousemove", "508", "228", "click", "1"});
  const auto menuShown = [&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s, 458, 300, 578, 322) > 0; };
  CairoSurfacePtr menu = ShotWhen(menuShown);
  ASSERT_TRUE(menuShown(menu)) << "no menu below the field";
  // "Tube" is its third row, pointed at and then clicked, as a hand does (a click that comes with the
  // pointer's move is drawn together with the highlighted row). The pointer stays where the row was, over
  // no control: leaving the window would have all of it drawn again.
  Xdo({"mousemove", "520", "307"});
  Xdo({"click", "1"});
  ASSERT_TRUE(mLoop.RunUntil([this] { return PlainValue(kConsoleType) == 2.; })) << "Tube not chosen";
  CairoSurfacePtr after = ShotWhen(
    [&offscreen](CairoSurfacePtr& s) { return CountDifferentPixels(s, offscreen, 440, 200, 620, 340) == 0; }, "x11-console-menu.png");
  EXPECT_EQ(CountDifferentPixels(after, offscreen, 440, 200, 620, 340), 0)
    << "see " << OutputPath("x11-console-menu.png") << " and " << OutputPath("x11-console-menu-offscreen.png");
}

TEST_F(EditorWindowTest, TheShareMenuSendsTheKnobToTheGroupAndItsLightTurnsAmber)
{
  // The Input knob's light sits at (96, 281).
  CairoSurfacePtr before = Shot();
  ASSERT_FALSE(PixelAt(before, 96, 281) == kAmber);

  // The menu hangs from the pointer: a panel of its own where the knob was, with two rows of text.
  const auto menuShown = [&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s, 96, 192, 216, 244) > 120 * 52 / 2; };
  Xdo({"mousemove", "96", "192", "click", "3"});
  CairoSurfacePtr menu = ShotWhen(menuShown, "x11-share-menu.png");
  EXPECT_TRUE(menuShown(menu)) << "no menu below the pointer; see " << OutputPath("x11-share-menu.png");
  EXPECT_EQ(PlainValue(kInputGain), 0.) << "a right click leaves the value alone";

  // "Send to group" is the first row, "Send to all" the second.
  Xdo({"mousemove", "140", "207", "click", "1"});
  CairoSurfacePtr after = ShotWhen([&before](CairoSurfacePtr& s) {
    return PixelAt(s, 96, 281) == kAmber && CountDifferentPixels(before, s, 96, 192, 216, 244) == 0;
  }, "x11-share-amber.png");
  EXPECT_TRUE(PixelAt(after, 96, 281) == kAmber);
  EXPECT_EQ(CountDifferentPixels(before, after, 96, 192, 216, 244), 0) << "the menu is gone";
  // The core put the parameter in the group list: its idle refresh keeps the light amber, and the host
  // counts its project as modified.
  ASSERT_TRUE(mLoop.Settle());
  EXPECT_EQ(mPlug->Handler().mDirtyMarks, 1);
  CairoSurfacePtr later = Shot();
  EXPECT_TRUE(PixelAt(later, 96, 281) == kAmber);

  // Chosen again, it leaves the group and the light goes out (the list is the process's, so this also
  // leaves it as it was for whatever runs next in this process).
  Xdo({"mousemove", "96", "192", "click", "3"});
  ShotWhen(menuShown);
  Xdo({"mousemove", "140", "207", "click", "1"});
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr off = ShotWhen([&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s) == 0; });
  EXPECT_EQ(CountDifferentPixels(before, off), 0);
}

TEST_F(EditorWindowTest, EscapeAndAClickOutsideDismissTheMenu)
{
  CairoSurfacePtr before = Shot();
  // Each menu is opened at a point of its own: two presses at one point within the double-click time
  // are a double click, which opens no menu.
  const std::string points[][2] = {{"96", "192"}, {"104", "200"}};
  const std::vector<std::string> dismissals[] = {{"key", "Escape"}, {"mousemove", "700", "100", "click", "1"}};
  for (int i = 0; i < 2; ++i)
  {
    const std::vector<std::string>& dismiss = dismissals[i];
    Xdo({"mousemove", points[i][0], points[i][1], "click", "3"});
    CairoSurfacePtr open = ShotWhen([&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s, 96, 192, 216, 244) > 0; });
    ASSERT_GT(CountDifferentPixels(before, open, 96, 192, 216, 244), 0);
    Xdo(dismiss);
    Xdo({"mousemove", "1500", "1100"});
    CairoSurfacePtr closed = ShotWhen([&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s) == 0; });
    EXPECT_EQ(CountDifferentPixels(before, closed), 0) << dismiss.front();
  }
}

TEST_F(EditorWindowTest, TheNameBoxTakesATypedName)
{
  const std::string name = "Bühne 7";
  CairoSurfacePtr offscreen = OffscreenWindow("x11-name-box-offscreen.png", 1., [&name](PluginHost& host) {
    dynamic_cast<ZCaptionControl*>(host.Plug().GetUI()->GetControlWithTag(kCtrlTagInstanceName))->SetText(name.c_str());
  });
  // A layout with a key for ü: otherwise xdotool maps one for the moment of the key press, and a
  // window that reads the press after the mapping is undone (a loaded machine) sees another letter.
  Run({"setxkbmap", "de"});
  // Typed with a slip that the cursor keys and Backspace mend.
  Xdo({"mousemove", "533", "279", "click", "--repeat", "2", "--delay", "60", "1"});
  Xdo({"type", "--delay", "40", "Bühe 7"});
  Xdo({"key", "--delay", "40", "Left", "Left", "Left", "n", "End", "x", "BackSpace", "Return"});
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr screen = ShotWhen(
    [&offscreen](CairoSurfacePtr& s) { return CountDifferentPixels(s, offscreen, 458, 259, 608, 299) == 0; }, "x11-name-box.png");
  EXPECT_EQ(CountDifferentPixels(screen, offscreen, 458, 259, 608, 299), 0)
    << "see " << OutputPath("x11-name-box.png") << " and " << OutputPath("x11-name-box-offscreen.png");
  // The core took it as the instance's name: it is in the state, and the host counts its project as
  // modified.
  EXPECT_NE(mPlug->GetState().find("\"instanceName\":\"" + name + "\""), std::string::npos);
  EXPECT_TRUE(mLoop.RunUntil([this] { return mPlug->Handler().mDirtyMarks > 0; })) << "no setDirty";
}

TEST_F(EditorWindowTest, EscapeCancelsTheNameBox)
{
  CairoSurfacePtr before = Shot();
  Xdo({"mousemove", "533", "279", "click", "--repeat", "2", "--delay", "60", "1"});
  Xdo({"type", "--delay", "40", "Nope", "Escape"});
  CairoSurfacePtr typing = ShotWhen([&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s, 458, 259, 608, 299) > 0; });
  ASSERT_GT(CountDifferentPixels(before, typing, 458, 259, 608, 299), 0) << "no text field";
  Xdo({"key", "Escape"});
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr after = ShotWhen([&before](CairoSurfacePtr& s) { return CountDifferentPixels(before, s) == 0; });
  EXPECT_EQ(CountDifferentPixels(before, after), 0);
  EXPECT_NE(mPlug->GetState().find("\"instanceName\":\"\""), std::string::npos);
}

TEST_F(EditorWindowTest, TheCornerResizesTheHostWindowToOneAndAHalfAndBack)
{
  // Pressed on the handle at (790, 590); the scale is the ratio of the pointer's position to that point.
  const auto sized = [this](int width, int height) {
    const auto size = std::make_pair(width, height);
    return mLoop.RunUntil([&] { return mWindow->SizeOf(mWindow->Window()) == size && mWindow->SizeOf(mWindow->EditorChild()) == size; });
  };
  Xdo({"mousemove", "790", "590", "mousedown", "1", "mousemove", "1185", "885", "mouseup", "1"});
  sized(1200, 900);
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(1200, 900)) << "the host was asked to resize";
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(1200, 900));
  ViewRect size;
  mWindow->View().getSize(&size);
  EXPECT_EQ(size.getWidth(), 1200);
  EXPECT_EQ(size.getHeight(), 900);
  Xdo({"mousemove", "1500", "1100"});
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editor-offscreen-1.5.png", 1.5);
  CairoSurfacePtr big = ShotWhen([&offscreen](CairoSurfacePtr& s) { return CountDifferentPixels(s, offscreen) == 0; },
                                 "x11-editor-window-1.5.png");
  EXPECT_EQ(CountDifferentPixels(big, offscreen), 0)
    << "see " << OutputPath("x11-editor-window-1.5.png") << " and " << OutputPath("x11-editor-offscreen-1.5.png");

  // The handle now sits at 1.5 times its place; dragged back to where it began at scale 1.
  Xdo({"mousemove", "1185", "885", "mousedown", "1", "mousemove", "790", "590", "mouseup", "1"});
  sized(800, 600);
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(800, 600));
  EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), std::make_pair(800, 600));
  // The limits of the configuration hold: 1600 x 1200 at most, however far the drag goes.
  Xdo({"mousemove", "790", "590", "mousedown", "1", "mousemove", "1590", "1190", "mouseup", "1"});
  sized(1600, 1200);
  EXPECT_EQ(mWindow->SizeOf(mWindow->Window()), std::make_pair(1600, 1200));
  EXPECT_EQ(mWindow->View().canResize(), kResultFalse) << "the host may not resize the editor";
}

TEST_F(EditorWindowTest, TheContentScaleStaysWithinTheSizeLimits)
{
  FUnknownPtr<IPlugViewContentScaleSupport> scaling(&mWindow->View());
  ASSERT_TRUE(scaling);
  struct Case
  {
    float factor;
    tresult result;
    int width, height;
  };
  const Case cases[] = {
    {1.5f, kResultTrue, 1200, 900},
    {100.f, kResultTrue, 1600, 1200}, // twice the canvas: the largest window of the configuration
    {0.1f, kResultTrue, 400, 300},    // half the canvas: the smallest
    {std::numeric_limits<float>::infinity(), kInvalidArgument, 400, 300},
    {std::numeric_limits<float>::quiet_NaN(), kInvalidArgument, 400, 300},
    {-2.f, kInvalidArgument, 400, 300},
    {1.f, kResultTrue, 800, 600},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(scaling->setContentScaleFactor(c.factor), c.result);
    const auto expected = std::make_pair(c.width, c.height);
    ViewRect size;
    mWindow->View().getSize(&size);
    EXPECT_EQ(std::make_pair(size.getWidth(), size.getHeight()), expected);
    mLoop.RunUntil([&] { return mWindow->SizeOf(mWindow->EditorChild()) == expected; });
    EXPECT_EQ(mWindow->SizeOf(mWindow->EditorChild()), expected);
  }
}

/** A stand-in for zenity, first on PATH: it writes its process id and each argument it got on a line
    of its own, waits for the test's word when told to (for a minute at most), and answers with the path
    it was given, or cancels (status 1) when that is empty. */
class FakeDialogProgram
{
public:
  FakeDialogProgram()
  : mDir(std::filesystem::temp_directory_path() / ("zq-fake-dialog-" + std::to_string(getpid())))
  {
    std::filesystem::create_directories(mDir);
    std::ofstream(mDir / "zenity") << "#!/bin/sh\n"
                                     "echo $$ > \"$ZQ_FAKE_DIALOG_PID\"\n"
                                     "printf '%s\\n' \"$@\" > \"$ZQ_FAKE_DIALOG_ARGS\"\n"
                                     // In the foreground, so that it stays in the group the window ends.
                                     "[ -z \"$ZQ_FAKE_DIALOG_GATE\" ] || "
                                     "timeout --foreground 60 cat \"$ZQ_FAKE_DIALOG_GATE\" > /dev/null\n"
                                     "[ -n \"$ZQ_FAKE_DIALOG_ANSWER\" ] || exit 1\n"
                                     "printf '%s\\n' \"$ZQ_FAKE_DIALOG_ANSWER\"\n";
    std::filesystem::permissions(mDir / "zenity", std::filesystem::perms::owner_all);
    if (mkfifo((mDir / "gate").c_str(), 0600) != 0)
      throw std::runtime_error("cannot make the fake dialog's gate");
    mOldPath = std::getenv("PATH");
    setenv("PATH", (mDir.string() + ":" + mOldPath).c_str(), 1);
    setenv("ZQ_FAKE_DIALOG_ARGS", (mDir / "args").c_str(), 1);
    setenv("ZQ_FAKE_DIALOG_PID", (mDir / "pid").c_str(), 1);
  }
  ~FakeDialogProgram()
  {
    setenv("PATH", mOldPath.c_str(), 1);
    unsetenv("ZQ_FAKE_DIALOG_GATE");
    std::filesystem::remove_all(mDir);
  }
  /** The next dialog answers with the path (empty: Cancel) at once. */
  void Answer(const std::string& path)
  {
    std::filesystem::remove(mDir / "pid");
    std::filesystem::remove(mDir / "args");
    setenv("ZQ_FAKE_DIALOG_ANSWER", path.c_str(), 1);
    unsetenv("ZQ_FAKE_DIALOG_GATE");
  }
  /** The next dialog answers with the path once Release lets it. */
  void AnswerWhenReleased(const std::string& path)
  {
    Answer(path);
    setenv("ZQ_FAKE_DIALOG_GATE", (mDir / "gate").c_str(), 1);
  }
  /** Lets a dialog that waits for it answer; false while none is waiting yet. */
  bool Release() const
  {
    const int gate = open((mDir / "gate").c_str(), O_WRONLY | O_NONBLOCK);
    if (gate < 0)
      return false;
    close(gate);
    return true;
  }
  std::vector<std::string> Arguments() const
  {
    std::vector<std::string> lines;
    std::ifstream in(mDir / "args");
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  /** The dialog's process; 0 before it started. */
  pid_t Pid() const
  {
    pid_t pid = 0;
    std::ifstream(mDir / "pid") >> pid;
    return pid;
  }
  /** The dialog has ended and the window has taken its process back. */
  bool Reaped() const
  {
    const pid_t pid = Pid();
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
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
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Reaped(); }));
  EXPECT_EQ(mDialog.Arguments(),
            (std::vector<std::string>{"--file-selection", "--title=Save (*.fxp)", "--save", "--file-filter=*.fxp"}));
  ASSERT_TRUE(std::filesystem::exists(chosen + ".fxp")) << "the save dialog adds the extension";
  EXPECT_EQ(std::filesystem::file_size(chosen + ".fxp"), 128u);

  // The next SAVE starts from the file saved last; a cancelled one writes nothing.
  mDialog.Answer("");
  Xdo({"mousemove", "694", "562", "click", "1"});
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Reaped(); }));
  EXPECT_EQ(mDialog.Arguments(), (std::vector<std::string>{"--file-selection", "--title=Save (*.fxp)", "--save",
                                                           "--filename=" + chosen + ".fxp", "--file-filter=*.fxp"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDialog.Dir() / "my presets"),
                          std::filesystem::directory_iterator()), 1);
}

/** A timer of the host's own, which counts its ticks. */
class CountingTimer : public U::ImplementsNonDestroyable<U::Directly<Linux::ITimerHandler>>
{
public:
  void PLUGIN_API onTimer() override { ++mTicks; }
  int mTicks = 0;
};

TEST_F(DesktopFileDialogTest, TheHostsLoopRunsOnWhileTheDialogIsOpen)
{
  CountingTimer hostTimer;
  mLoop.registerTimer(&hostTimer, 10);
  const std::string chosen = (mDialog.Dir() / "slow.fxp").string();
  mDialog.AnswerWhenReleased(chosen);
  Xdo({"mousemove", "694", "562", "click", "1"});
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Pid() > 0; })) << "no dialog";
  // A host held inside the click would see no tick until the dialog gave up waiting.
  const int ticksAtOpen = hostTimer.mTicks;
  EXPECT_TRUE(mLoop.RunUntil([&] { return hostTimer.mTicks - ticksAtOpen >= 20; }, 30000));
  EXPECT_FALSE(mDialog.Reaped()) << "the host's timer stopped while the dialog was open";
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Release(); }));
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Reaped(); }));
  EXPECT_EQ(std::filesystem::file_size(chosen), 128u) << "the answer completes the save";
  mLoop.unregisterTimer(&hostTimer);
}

TEST_F(DesktopFileDialogTest, ClosingTheWindowWithTheDialogOpenEndsTheDialog)
{
  const std::string never = (mDialog.Dir() / "never.fxp").string();
  mDialog.AnswerWhenReleased(never);
  Xdo({"mousemove", "694", "562", "click", "1"});
  ASSERT_TRUE(mLoop.RunUntil([this] { return mDialog.Pid() > 0; }));
  mWindow.reset();
  EXPECT_TRUE(mDialog.Reaped()) << "the dialog's process outlives the window";
  EXPECT_FALSE(std::filesystem::exists(never));
  // The instance plays on, and its window opens again.
  ASSERT_EQ(mPlug->Prepare(48000., 480, 2), kResultOk);
  LoudBlock(*mPlug, true);
  OpenEditor();
  EXPECT_NE(mWindow->EditorChild(), 0u);
}

/** Neither zenity nor kdialog on PATH when the window opens, so SAVE shows the path field; the home folder
    and the working directory are folders of the test's own. */
class PathFieldTest : public EditorWindowTest
{
protected:
  PathFieldTest()
  : mDir(std::filesystem::temp_directory_path() / ("zq-path-field-" + std::to_string(getpid())))
  , mHome(mDir / "home")
  , mWork(mDir / "work")
  , mOldHome(std::getenv("HOME") ? std::getenv("HOME") : "")
  , mOldWork(std::filesystem::current_path())
  {
    std::filesystem::create_directories(mHome / "presets");
    std::filesystem::create_directories(mWork);
    std::filesystem::create_directories(mDir / "no-programs");
    setenv("HOME", mHome.c_str(), 1);
    std::filesystem::current_path(mWork);
  }
  ~PathFieldTest() override
  {
    std::filesystem::current_path(mOldWork);
    setenv("HOME", mOldHome.c_str(), 1);
    std::filesystem::remove_all(mDir);
  }

  void OpenEditor() override
  {
    const std::string path = std::getenv("PATH");
    setenv("PATH", (mDir / "no-programs").c_str(), 1);
    EditorWindowTest::OpenEditor();
    setenv("PATH", path.c_str(), 1);
  }

  /** SAVE, then the proposed path replaced by the typed one and confirmed. */
  void SaveAs(const std::string& typed, size_t proposedLength)
  {
    Xdo({"mousemove", "694", "562", "click", "1"});
    // The field's white line, right of any text it holds.
    CairoSurfacePtr field = ShotWhen([](CairoSurfacePtr& s) { return PixelAt(s, 660, 300) == Rgb{255, 255, 255}; });
    ASSERT_TRUE(PixelAt(field, 660, 300) == (Rgb{255, 255, 255})) << "no path field";
    if (proposedLength > 0)
      Xdo({"key", "--repeat", std::to_string(proposedLength), "--delay", "2", "BackSpace"});
    Xdo({"type", "--delay", "20", typed});
    Xdo({"key", "Return"});
  }

  std::filesystem::path mDir, mHome, mWork;
  std::string mOldHome;
  std::filesystem::path mOldWork;
};

TEST_F(PathFieldTest, ATypedPathLiesInTheHomeFolderOrBesideThePresetNeverInTheWorkingDirectory)
{
  struct Step
  {
    const char* typed;
    std::filesystem::path saved;
  };
  const Step steps[] = {
    {"bare", mHome / "bare.fxp"},                 // nothing remembered yet: the home folder
    {"~/presets/deep", mHome / "presets/deep.fxp"},
    {"next", mHome / "presets/next.fxp"},         // beside the preset saved last
  };
  size_t proposed = 0; // the first field is empty; then it proposes the file saved last
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.typed);
    SaveAs(s.typed, proposed);
    EXPECT_TRUE(mLoop.RunUntil([&s] { return std::filesystem::exists(s.saved); }));
    proposed = s.saved.string().size();
  }
  EXPECT_TRUE(std::filesystem::is_empty(mWork)) << "a file in the host's working directory";
}

TEST_F(PathFieldTest, ASaveThatFailsSaysSoInAMessageBox)
{
  // A folder that is a plain file: nobody can write there, not even root.
  std::ofstream(mHome / "plain") << "x";
  SaveAs("~/plain/x", 0);
  // Its one button, "OK", in amber at the lower right of the box, which is as tall as the reason needs.
  const auto messageShown = [](CairoSurfacePtr& s) {
    for (int y = 330; y < 600; ++y)
      if (PixelAt(s, 492, y) == kAmber)
        return true;
    return false;
  };
  CairoSurfacePtr box = ShotWhen(messageShown, "x11-save-failed.png");
  EXPECT_TRUE(messageShown(box)) << "no message; see " << OutputPath("x11-save-failed.png");
  Xdo({"key", "Return"});
  CairoSurfacePtr closed = ShotWhen([&messageShown](CairoSurfacePtr& s) { return !messageShown(s); });
  EXPECT_FALSE(messageShown(closed)) << "Return answers the box";
}

TEST(EditorHostSample, ShowsTheEditorAsOurHostDoes)
{
  // The SDK's editor host, a host none of us wrote, hands its loop to the factory.
  XvfbServer xvfb;
  Program host({ZQ_EDITORHOST, ZQ_VST3_BUNDLE_PATH});
  // The host's window shows first; the editor inside it a moment later.
  unsigned long editor = 0;
  test_support::WaitUntil(
    [&] {
      if (const unsigned long window = FindTopLevel(800, 600); window && IsShown(InnermostChild(window)))
        editor = InnermostChild(window);
      return editor != 0 || host.Finished();
    },
    test_support::kPatience, [] { usleep(50000); });
  ASSERT_NE(editor, 0u) << "no 800 x 600 editor window appeared";
  CairoSurfacePtr offscreen = OffscreenWindow("x11-editorhost-offscreen.png", 1.);
  CairoSurfacePtr screen = ScreenshotWhen(
    editor, [&offscreen](CairoSurfacePtr& s) { return CountDifferentPixels(s, offscreen, 0, 0, 799, 599) == 0; },
    [] { usleep(20000); }, OutputPath("x11-editorhost.png"));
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
    ASSERT_TRUE(loop.Settle());
  }
  const std::pair<int, int> before = ClientsAndFiles();
  for (int i = 0; i < 50; ++i)
  {
    EditorWindow window(plug.Controller(), loop);
    ASSERT_NE(window.EditorChild(), 0u);
    loop.FireTimers();
  }
  EXPECT_EQ(ClientsAndFiles(), before) << "X clients and open files";
  // Nothing is left on the loop: the windows' handlers and frame timers are gone, and so is the idle
  // clock, which the loop carried only while a window's view lent it.
  EXPECT_EQ(loop.NumEventHandlers(), 0u);
  EXPECT_EQ(loop.NumTimers(), 0u);
}

/** Plays, then stops, until the idle work saw both and the host heard that automatic gain went off. */
bool AutoGainGoesOffAtAStop(VST3Instance& plug)
{
  using Clock = std::chrono::steady_clock;
  return test_support::WaitUntil([&plug] {
    constexpr auto kTicks = std::chrono::milliseconds(60); // three idle ticks
    for (const auto playUntil = Clock::now() + kTicks; Clock::now() < playUntil;)
      LoudBlock(plug, true);
    for (const auto stopUntil = Clock::now() + kTicks; Clock::now() < stopUntil;)
    {
      if (vst3_test::StoppedBlockTellsAutoGainOff(plug))
        return true;
    }
    return false;
  });
}

TEST(EditorWindowLifetime, AFramesLoopIsUsedOnlyWhileItsViewIsAttached)
{
  XvfbServer xvfb;
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
  vst3_test::BlockChanges autoGainOn;
  autoGainOn.Set(kAutoGain, 1.);
  LoudBlock(plug, true, autoGainOn.Get());
  {
    // A host whose frame, and the loop it hands out, go with the window.
    auto loop = std::make_unique<RunLoop>();
    {
      EditorWindow window(plug.Controller(), *loop);
      ASSERT_TRUE(loop->Settle());
      EXPECT_EQ(loop->NumTimers(), 2u) << "the window's frames and the idle clock";
    }
    EXPECT_EQ(loop->NumTimers(), 0u) << "the idle clock stayed on the loop of a view that is gone";
  }
  // The idle work goes on on a thread of the plug-in's, for this instance and for one made later; the
  // sanitizer build sees any use of the freed loop, up to the last terminate.
  EXPECT_TRUE(AutoGainGoesOffAtAStop(plug)) << "no idle tick since the window closed";
  VST3Instance later;
  ASSERT_EQ(later.Prepare(48000., 480, 2), kResultOk);
  LoudBlock(later, true, autoGainOn.Get());
  EXPECT_TRUE(AutoGainGoesOffAtAStop(later)) << "no idle tick for an instance made after the window closed";
}

TEST(EditorWindowLifetime, AFailureWhileTheWindowOpensLeavesNoHalfOpenWindow)
{
  XvfbServer xvfb;
  RunLoop loop;
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
  EditorWindow window(plug.Controller(), loop, false);
  const std::pair<int, int> before = ClientsAndFiles();
  // The fonts are read into memory whole: the first one cannot be, as when memory runs out.
  allocation_counter::FailAllocationsFromSizeOnThisThread(100000);
  const tresult result = window.Attach();
  allocation_counter::FailAllocationsFromSizeOnThisThread(0);
  EXPECT_EQ(result, kInternalError);
  EXPECT_EQ(window.EditorChild(), 0u);
  EXPECT_EQ(loop.NumEventHandlers(), 0u);
  EXPECT_EQ(ClientsAndFiles(), before) << "X clients and open files";
  LoudBlock(plug, true);
  // Nothing of the failed window stays open: the next attempt opens it.
  EXPECT_EQ(window.Attach(), kResultOk);
  EXPECT_NE(window.EditorChild(), 0u);
}

TEST(EditorConnection, AWindowDestroyedUnderTheEditorOrAKilledConnectionClosesItAndTheHostRunsOn)
{
  XvfbServer xvfb;
  const HostErrorHandlers host;
  RunLoop loop;
  for (const bool killed : {false, true})
  {
    SCOPED_TRACE(killed ? "the editor's connection killed" : "the host's window destroyed before removed()");
    VST3Instance plug;
    ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
    EditorWindow window(plug.Controller(), loop);
    ASSERT_TRUE(loop.Settle());
    // An error of another connection goes on to the host's handler while the editor's is in place.
    const int hostErrors = host.Errors();
    ProvokeXError();
    EXPECT_EQ(host.Errors(), hostErrors + 1);

    if (killed)
    {
      window.KillEditorConnection();
    }
    else
    {
      // A loud block moves the meter; the next frame copies it onto a window that no longer exists
      // (BadDrawable), as in a host that draws before it reads.
      LoudBlock(plug, true);
      window.DestroyWindow();
      loop.FireTimers();
    }
    EXPECT_TRUE(loop.RunUntil([&loop] { return loop.NumEventHandlers() == 0; })) << "the editor's window is still open";
    EXPECT_EQ(loop.NumTimers(), 0u) << "a timer of the closed window's stays on the loop";
    EXPECT_EQ(host.Errors(), hostErrors + 1) << "an error of the editor's connection reached the host's handler";
    EXPECT_EQ(host.IOErrors(), 0);
    LoudBlock(plug, true);
    // The instance's window opens again in a new view.
    EditorWindow again(plug.Controller(), loop);
    EXPECT_NE(again.EditorChild(), 0u);
  }
  EXPECT_TRUE(host.Installed()) << "the host's handlers are the process's again once the editors are closed";
}

} // namespace
} // namespace x11_test
