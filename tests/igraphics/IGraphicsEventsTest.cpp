/*
 * Drives an IGraphics object by calling its event entry points directly and checks which controls
 * receive which callbacks. LoggingControl appends every callback it gets to a log owned by the
 * fixture, so a test can compare the exact order of events across controls. CountingDelegate
 * supplies three parameters and counts the values the window sends back to it. The fixture
 * declares the delegate before the 800 by 600 graphics object that takes it by reference. Popup
 * menus, text entries, file dialogs and message boxes stay pending in the graphics object until a
 * test answers them with a Choose, Complete or Dismiss call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

using namespace iplug::igraphics;

namespace
{

/** Writes every event it gets into a shared log as "<name>:<event>". */
class LoggingControl : public IControl
{
public:
  // Holds the log by reference, so every control in a test writes into one vector and their
  // entries interleave in call order.
  LoggingControl(const IRECT& bounds, std::string name, std::vector<std::string>& log, int paramIdx = iplug::kNoParameter)
  : IControl(bounds, paramIdx)
  , mName(std::move(name))
  , mLog(log)
  {
  }

  void Draw(IGraphics&) override {}
  void OnMouseDown(float, float, const IMouseMod&) override { Log("down"); }
  void OnMouseUp(float, float, const IMouseMod&) override { Log("up"); }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) override
  {
    // Deltas are truncated to whole pixels, so a drag from (150,150) to (160,140) logs "drag 10
    // -10".
    Log("drag " + std::to_string(static_cast<int>(dX)) + " " + std::to_string(static_cast<int>(dY)));
  }
  void OnMouseDblClick(float, float, const IMouseMod&) override { Log("dbl"); }
  void OnMouseWheel(float, float, const IMouseMod&, float d) override { Log("wheel " + std::to_string(static_cast<int>(d))); }
  void OnMouseOver(float, float, const IMouseMod&) override { Log("over"); }
  void OnMouseOut() override { Log("out"); }
  // Rescales are counted instead of logged, so window resizing leaves the event log untouched.
  void OnRescale() override { ++mRescales; }
  void OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx) override
  {
    // A null menu, as when a pending menu is dismissed, logs "none"; otherwise the chosen index is
    // logged, followed by the valIdx given when the menu was opened.
    Log("menu " + (pMenu ? std::to_string(pMenu->GetChosenItemIdx()) : std::string("none")) + " " + std::to_string(valIdx));
    // Forwards to the base class so its default handling of the answer still runs after logging.
    IControl::OnPopupMenuSelection(pMenu, valIdx);
  }
  void OnTextEntryCompletion(const char* str, int valIdx) override { Log(std::string("text ") + str + " " + std::to_string(valIdx)); }

  // Public so the resize test can read it before and after scaling.
  int mRescales = 0;

private:
  void Log(const std::string& event) { mLog.push_back(mName + ":" + event); }

  std::string mName;
  std::vector<std::string>& mLog;
};

/** Starts a window drag when pressed, as a corner handle does. */
class ResizeHandle : public LoggingControl
{
public:
  using LoggingControl::LoggingControl;
  // Logs first and only then starts the resize, so the log shows the press even though the window
  // takes over the drag.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    LoggingControl::OnMouseDown(x, y, mod);
    // GetUI is valid only once the handle is attached to a graphics object.
    GetUI()->StartDragResize();
  }
};

/** Counts what the window sends to the plug-in. */
class CountingDelegate : public IGEditorDelegate
{
public:
  // Three parameters: gain (index 0), the enum used by the value-prompt test (index 1) with one
  // display text per value, and a bool (index 2).
  CountingDelegate()
  : IGEditorDelegate(3)
  {
    GetParam(0)->InitDouble("Gain", 0., -12., 12., 0.5, "dB");
    GetParam(1)->InitEnum("Console Type", 0, 3);
    GetParam(1)->SetDisplayText(0, "OpAmp");
    GetParam(1)->SetDisplayText(1, "Transistor");
    GetParam(1)->SetDisplayText(2, "Tube");
    GetParam(2)->InitBool("Hiss", false);
  }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    // Counted before forwarding, so tests can check that values pushed from the delegate never
    // come back through this path.
    ++mSentFromUI;
    IGEditorDelegate::SendParameterValueFromUI(paramIdx, normalizedValue);
  }

  int mSentFromUI = 0;
};

class IGraphicsEvents : public ::testing::Test
{
protected:
  LoggingControl* Attach(const IRECT& r, const char* name, int paramIdx = iplug::kNoParameter)
  {
    // AttachControl returns the control it was given, and the cast is back to the type just
    // created.
    return static_cast<LoggingControl*>(mGraphics.AttachControl(new LoggingControl(r, name, mLog, paramIdx)));
  }

  CountingDelegate mDelegate;
  // Width 800, height 600, 60 frames per second (checked through FPS) and a draw scale of 1.
  IGraphics mGraphics{mDelegate, 800, 600, 60, 1.f};
  std::vector<std::string> mLog;
  // Left button only; it is used as the modifier for every press, drag and release.
  const IMouseMod mLeft{true};
};

} // namespace

TEST_F(IGraphicsEvents, LaterControlWinsAndHiddenOrDisabledOnesAreSkipped)
{
  auto* below = Attach(IRECT(0, 0, 200, 200), "below");
  auto* above = Attach(IRECT(100, 100, 300, 300), "above");

  // (150,150) lies inside both rectangles, and the control attached later receives the press.
  mGraphics.OnMouseDown(150, 150, mLeft);
  mGraphics.OnMouseDrag(160, 140, mLeft);
  mGraphics.OnMouseDrag(160, 140, mLeft); // no movement, no drag
  // The release reaches the control that took the press, and the drag between them has dX 10 and
  // dY -10.
  mGraphics.OnMouseUp(160, 140, mLeft);
  mGraphics.OnMouseDown(50, 50, mLeft);
  // The repeated drag at the same point adds nothing, and the press at (50,50) lies only inside
  // below.
  EXPECT_EQ(mLog, (std::vector<std::string>{"above:down", "above:drag 10 -10", "above:up", "below:down"}));
  // Releases the press so the next part starts with no control holding the mouse.
  mGraphics.OnMouseUp(50, 50, mLeft);

  mLog.clear();
  above->Hide(true);
  mGraphics.OnMouseDown(150, 150, mLeft);
  above->Hide(false);
  above->SetDisabled(true);
  mGraphics.OnMouseDown(150, 150, mLeft);
  above->SetMouseEventsWhenDisabled(true);
  mGraphics.OnMouseDown(150, 150, mLeft);
  below->SetIgnoreMouse(true);
  mGraphics.OnMouseDown(50, 50, mLeft);
  // Hidden or disabled, above is skipped and below takes both presses; a disabled control that
  // asks for events while disabled receives them again; a control that ignores the mouse lets the
  // last press fall through to nothing.
  EXPECT_EQ(mLog, (std::vector<std::string>{"below:down", "below:down", "above:down"}));
}

TEST_F(IGraphicsEvents, CornerResizerGetsEventsFirstAndScalesTheWindow)
{
  // For the 800 by 600 layout this permits scales from 0.5 (400/800, 300/600) up to 2 (1600/800,
  // 1200/600).
  mGraphics.SetSizeConstraints(400, 1600, 300, 1200);
  auto* control = Attach(IRECT(700, 500, 800, 600), "control");
  // The handle overlaps the control's rectangle, yet only the handle logs anything, so the corner
  // resizer is tested ahead of ordinary controls.
  mGraphics.AttachCornerResizer(new ResizeHandle(IRECT(781, 581, 799, 599), "resizer", mLog));
  const int rescalesBefore = control->mRescales;

  // Drag from (790, 590) to 1.5 times that position in window pixels.
  mGraphics.OnMouseDown(790, 590, mLeft);
  ASSERT_TRUE(mGraphics.IsResizing());
  // The horizontal ratio is 1.5 and the vertical 1.6; the expected scale is 1.5, so the smaller
  // ratio decides.
  mGraphics.OnMouseDrag(790 * 1.5f, 590 * 1.6f, mLeft);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.5f);
  EXPECT_EQ(mGraphics.WindowWidth(), 1200);
  EXPECT_EQ(mGraphics.WindowHeight(), 900);
  // Only the window's pixel size scales; the logical size and the control rectangles stay in 800
  // by 600 layout units.
  EXPECT_EQ(mGraphics.Width(), 800);
  EXPECT_EQ(mGraphics.Height(), 600);
  EXPECT_EQ(control->GetRECT(), IRECT(700, 500, 800, 600));
  EXPECT_GT(control->mRescales, rescalesBefore);

  // Window pixels far beyond the limit: the scale stops at 2 (1600 x 1200).
  mGraphics.OnMouseDrag(3000.f / 1.5f, 3000.f / 1.5f, mLeft);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 2.f);
  mGraphics.OnMouseUp(1500, 1500, mLeft);
  EXPECT_FALSE(mGraphics.IsResizing());
  // The drag passed over the control, yet it logged nothing, because the resize owned the mouse
  // from press to release.
  EXPECT_EQ(mLog, (std::vector<std::string>{"resizer:down", "resizer:up"}));

  // The requested scale of 0.1 is raised to 0.5, the lowest the size constraints allow.
  mGraphics.Resize(800, 600, 0.1f);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 0.5f);
  mGraphics.Resize(800, 600, 1.f);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.f);
}

TEST_F(IGraphicsEvents, DoubleClickWheelAndOverOut)
{
  auto* a = Attach(IRECT(0, 0, 100, 100), "a");
  Attach(IRECT(200, 0, 300, 100), "b");

  // Before the flag is set, a double click arrives as a double-click callback.
  mGraphics.OnMouseDblClick(50, 50, mLeft);
  a->SetMouseDblAsSingleClick(true);
  // With the flag set, the same double click arrives as a press, and the following release as a
  // normal up.
  mGraphics.OnMouseDblClick(50, 50, mLeft);
  mGraphics.OnMouseUp(50, 50, mLeft);
  mGraphics.OnMouseWheel(250, 50, IMouseMod(), 2.f);
  // The wheel at (500,500) hits no control and leaves no log entry.
  mGraphics.OnMouseWheel(500, 500, IMouseMod(), 1.f);
  EXPECT_EQ(mLog, (std::vector<std::string>{"a:dbl", "a:down", "a:up", "b:wheel 2"}));

  // Mouse-over events flow only while tracking is on; tooltips switch it on.
  mLog.clear();
  mGraphics.OnMouseOver(50, 50, IMouseMod());
  EXPECT_TRUE(mLog.empty());
  // Enabling tooltips also turns mouse-over tracking on.
  mGraphics.EnableTooltips(true);
  EXPECT_TRUE(mGraphics.MouseOverEnabled());
  mGraphics.OnMouseOver(50, 50, IMouseMod());
  mGraphics.OnMouseOver(60, 50, IMouseMod());
  mGraphics.OnMouseOver(250, 50, IMouseMod());
  mGraphics.OnMouseOver(500, 500, IMouseMod());
  mGraphics.OnMouseOver(250, 50, IMouseMod());
  mGraphics.OnMouseOut();
  // Each move inside a control logs another over; moving from a to b logs a's out before b's over;
  // empty space and OnMouseOut each close the current control with an out.
  EXPECT_EQ(mLog, (std::vector<std::string>{"a:over", "a:over", "a:out", "b:over", "b:out", "b:over", "b:out"}));

  // No tooltip shows while the hovered control has none set.
  EXPECT_EQ(mGraphics.GetShownTooltip(), nullptr);
  a->SetTooltip("Input gain");
  mGraphics.OnMouseOver(50, 50, IMouseMod());
  EXPECT_STREQ(mGraphics.GetShownTooltip(), "Input gain");
}

TEST_F(IGraphicsEvents, PopupMenuAnswersReachTheControl)
{
  auto* control = Attach(IRECT(0, 0, 100, 40), "c");
  IPopupMenu menu;
  menu.AddItem("Send to group", -1, IPopupMenu::Item::kChecked);
  menu.AddItem("Send to all");
  menu.AddItem("Edit", -1, IPopupMenu::Item::kDisabled);
  EXPECT_EQ(menu.GetItem(0)->GetFlags(), 4);
  EXPECT_EQ(menu.GetItem(2)->GetFlags(), 1);

  const IRECT at(30, -20, 130, 20);
  // The menu is opened with valIdx -1, and that value comes back with the answer.
  mGraphics.CreatePopupMenu(*control, menu, at, -1);
  ASSERT_EQ(mGraphics.GetPendingPopupMenu(), &menu);
  EXPECT_EQ(mGraphics.GetPendingPopupMenuBounds(), at);
  // A refused choice leaves the menu pending and delivers nothing to the control.
  EXPECT_FALSE(mGraphics.ChoosePopupMenuItem(2)); // disabled: cannot be picked
  EXPECT_FALSE(mGraphics.ChoosePopupMenuItem(7));
  EXPECT_TRUE(mGraphics.ChoosePopupMenuItem(1));
  // An accepted choice clears the pending menu and records the chosen index in the menu itself.
  EXPECT_EQ(mGraphics.GetPendingPopupMenu(), nullptr);
  EXPECT_EQ(menu.GetChosenItemIdx(), 1);

  mGraphics.CreatePopupMenu(*control, menu, at, 0);
  // Dismissing delivers a null menu with the valIdx of that opening, 0.
  mGraphics.DismissPopupMenu();
  // Opening a menu while another is open dismisses the first.
  mGraphics.CreatePopupMenu(*control, menu, at, 0);
  // The second opening dismisses the first, which logs a second "none" entry, and leaves this menu
  // pending.
  mGraphics.CreatePopupMenu(*control, menu, at, 0);
  // Index -1 is refused even with a menu pending, and no log entry follows.
  EXPECT_FALSE(mGraphics.ChoosePopupMenuItem(-1));
  EXPECT_EQ(mLog, (std::vector<std::string>{"c:menu 1 -1", "c:menu none 0", "c:menu none 0"}));

  // Clear removes every item, including the checked and disabled ones.
  menu.Clear();
  EXPECT_EQ(menu.NItems(), 0);
}

TEST_F(IGraphicsEvents, ValuePromptOffersDisplayTextsOrATextField)
{
  auto* console = Attach(IRECT(0, 0, 100, 40), "console", 1);
  // The enum is set to its last value, so the menu must check the third item, Tube.
  mDelegate.GetParam(1)->Set(2.);
  mGraphics.PromptUserInput(*console, console->GetRECT(), 0);
  IPopupMenu* menu = mGraphics.GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  // The menu's title is the parameter's name, and its items are the parameter's display texts in
  // value order.
  EXPECT_STREQ(menu->GetRootTitle(), "Console Type");
  ASSERT_EQ(menu->NItems(), 3);
  EXPECT_STREQ(menu->GetItemText(0), "OpAmp");
  EXPECT_STREQ(menu->GetItemText(2), "Tube");
  EXPECT_TRUE(menu->IsItemChecked(2));
  EXPECT_FALSE(menu->IsItemChecked(0));
  // Choosing item 1 sets the parameter to value 1 without going through the control's menu
  // callback.
  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(1));
  EXPECT_EQ(mDelegate.GetParam(1)->Value(), 1.);

  // A bool parameter without display texts and a double one get a text field.
  auto* gain = Attach(IRECT(0, 100, 100, 140), "gain", 0);
  mDelegate.GetParam(0)->Set(-3.5);
  mGraphics.PromptUserInput(*gain, gain->GetRECT(), 0);
  EXPECT_EQ(mGraphics.GetPendingPopupMenu(), nullptr);
  ASSERT_EQ(mGraphics.GetControlInTextEntry(), gain);
  // The field opens with the parameter's current display text and over the control's own
  // rectangle.
  EXPECT_EQ(mGraphics.GetTextEntryString(), mDelegate.GetParam(0)->GetDisplay());
  EXPECT_EQ(mGraphics.GetTextEntryBounds(), gain->GetRECT());
  // The typed text is parsed into the parameter's value, and completing closes the field.
  mGraphics.CompleteTextEntry("6");
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);
  EXPECT_EQ(mDelegate.GetParam(0)->Value(), 6.);

  // Without a parameter the typed text goes to the control itself; a cancelled field delivers nothing.
  auto* name = Attach(IRECT(0, 200, 100, 240), "name");
  mGraphics.PromptUserInput(*name, name->GetRECT(), 0);
  // A control without a parameter gets no automatic field from PromptUserInput.
  EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);
  mGraphics.CreateTextEntry(*name, IText(20.f), name->GetRECT(), "old", -1);
  mGraphics.DismissTextEntry();
  // After a dismissal there is no field to complete, so this text reaches no control.
  mGraphics.CompleteTextEntry("ignored");
  mGraphics.CreateTextEntry(*name, IText(20.f), name->GetRECT(), "old", -1);
  mGraphics.CompleteTextEntry("Lead vocal");
  // The typed text reaches OnTextEntryCompletion with the valIdx given when the field was created.
  EXPECT_EQ(mLog.back(), "name:text Lead vocal -1");
}

TEST_F(IGraphicsEvents, DelegateValuesMoveBoundControlsWithoutSendingThemBack)
{
  auto* first = Attach(IRECT(0, 0, 100, 100), "first", 2);
  auto* second = Attach(IRECT(100, 0, 200, 100), "second", 2);
  auto* other = Attach(IRECT(200, 0, 300, 100), "other", 0);
  const double otherBefore = other->GetValue();
  IRECT area;
  // The result is ignored. The later check expects an area without other (200..300), so this call
  // has to consume the dirt left by attaching.
  mGraphics.IsDirty(area);

  // Parameter 2 is bound to first and second only, so other keeps its value.
  mGraphics.SetParamValueFromDelegate(2, 1.);
  EXPECT_EQ(first->GetValue(), 1.);
  EXPECT_EQ(second->GetValue(), 1.);
  EXPECT_EQ(other->GetValue(), otherBefore);
  EXPECT_EQ(mDelegate.mSentFromUI, 0);
  ASSERT_TRUE(mGraphics.IsDirty(area));
  // The dirty area is the union of the two updated controls, 0..100 and 100..200 across, 0..100
  // down.
  EXPECT_EQ(area, IRECT(0, 0, 200, 100));

  // Through the delegate: the open window's controls follow the plug-in's push.
  mDelegate.mMakeGraphicsFunc = [this] { return new IGraphics(mDelegate, 800, 600); };
  mDelegate.mLayoutFunc = [this](IGraphics* g) { g->AttachControl(new LoggingControl(IRECT(0, 0, 10, 10), "x", mLog, 2)); };
  ASSERT_TRUE(mDelegate.OpenWindow());
  mDelegate.SendParameterValueFromDelegate(2, 1., true);
  // Control 0 is the one the layout function attached, so it is the control bound to parameter 2.
  EXPECT_EQ(mDelegate.GetUI()->GetControl(0)->GetValue(), 1.);
  EXPECT_EQ(mDelegate.mSentFromUI, 0);
  mDelegate.CloseWindow();
  // Closing releases the window, and GetUI goes back to null.
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
}

TEST_F(IGraphicsEvents, ModalFileDialogAndPendingMessageBox)
{
  std::string file = "/a/b/x.fxp";
  std::string path;
  // The completion callback writes the chosen file and folder back into file and path, so the
  // tests read the dialog's answer from them.
  const auto prompt = [&](EFileAction action) {
    mGraphics.PromptForFile(file, path, action, "fxp", [&](const std::string& chosen, const std::string& folder) {
      file = chosen;
      path = folder;
    });
  };
  prompt(EFileAction::Save);
  // With no responder the dialog completes as cancelled, and the callback receives an empty file
  // name.
  EXPECT_TRUE(file.empty()); // no responder: cancelled
  ASSERT_TRUE(mGraphics.GetLastFileDialogRequest().has_value());
  // The request is still recorded, with the file proposed by the caller.
  EXPECT_EQ(mGraphics.GetLastFileDialogRequest()->mProposedFile, "/a/b/x.fxp");

  // The responder answers from inside PromptForFile, so file and path hold the answer as soon as
  // prompt returns.
  mGraphics.SetFileDialogResponder([this](const IGraphics::FileDialogRequest& r) {
    mGraphics.CompleteFileDialog(r.mAction == EFileAction::Save ? "/tmp/presets/warm" : "/tmp/presets/warm.fxp");
  });
  file = "x.fxp";
  path = "/a/b/x.fxp";
  prompt(EFileAction::Save);
  // The start directory in the request is the path argument passed to PromptForFile.
  EXPECT_EQ(mGraphics.GetLastFileDialogRequest()->mStartDir, "/a/b/x.fxp");
  EXPECT_EQ(file, "/tmp/presets/warm.fxp"); // the save dialog adds the allowed extension
  // The folder is the chosen path up to and including its last slash.
  EXPECT_EQ(path, "/tmp/presets/");
  prompt(EFileAction::Open);
  EXPECT_EQ(file, "/tmp/presets/warm.fxp");

  EMsgBoxResult answer = EMsgBoxResult::kNoResult;
  // The call returns kNoResult at once; the real answer arrives later through the callback.
  EXPECT_EQ(mGraphics.ShowMessageBox("ZQuindrelle 1.0.4", "Built on Sep 15 2022", EMsgBoxType::kMB_OK,
                                     [&answer](EMsgBoxResult r) { answer = r; }),
            EMsgBoxResult::kNoResult);
  ASSERT_TRUE(mGraphics.HasPendingMessageBox());
  EXPECT_EQ(mGraphics.GetMessageBoxText(), "ZQuindrelle 1.0.4");
  EXPECT_EQ(mGraphics.GetMessageBoxCaption(), "Built on Sep 15 2022");
  // Completing the box runs the stored callback with the given result and clears the pending
  // state.
  mGraphics.CompleteMessageBox(EMsgBoxResult::kOK);
  EXPECT_EQ(answer, EMsgBoxResult::kOK);
  EXPECT_FALSE(mGraphics.HasPendingMessageBox());
}

TEST_F(IGraphicsEvents, SaveDialogKeepsTheNameWithinTheAllowedExtensions)
{
  struct Case
  {
    const char* typed;
    const char* saved;
  };
  // Only an exact match with an allowed extension is kept: ".fx" is just a prefix of "fxp", and a
  // trailing dot leaves an empty extension, so both get ".fxp" appended.
  const Case cases[] = {{"/p/warm", "/p/warm.fxp"},
                        {"/p/warm.fxp", "/p/warm.fxp"},
                        {"/p/warm.fxb", "/p/warm.fxb"}, // the second extension of the list
                        {"/p/warm.fx", "/p/warm.fx.fxp"},
                        {"/p/warm.wav", "/p/warm.wav.fxp"},
                        {"/p/warm.", "/p/warm..fxp"}};
  for (const Case& c : cases)
  {
    // The responder takes c by reference and is replaced on each pass, so each prompt answers with
    // that case's typed name.
    mGraphics.SetFileDialogResponder([this, &c](const IGraphics::FileDialogRequest&) { mGraphics.CompleteFileDialog(c.typed); });
    std::string file;
    // The extension list is separated by spaces; the first entry, fxp, is the one appended.
    mGraphics.PromptForFile({}, {}, EFileAction::Save, "fxp fxb", [&file](const std::string& chosen, const std::string&) { file = chosen; });
    EXPECT_EQ(file, c.saved) << c.typed;
  }
}

TEST_F(IGraphicsEvents, ControlsAreFoundByTagAndAttachedInOrder)
{
  // Tag 1 goes to the first control; the second control has no tag, and the third gets tag 3 and
  // an empty group name.
  mGraphics.AttachControl(new LoggingControl(IRECT(), "meter", mLog), 1);
  mGraphics.AttachControl(new LoggingControl(IRECT(), "plain", mLog));
  mGraphics.AttachControl(new LoggingControl(IRECT(), "group", mLog), 3, "");
  EXPECT_EQ(mGraphics.NControls(), 3);
  EXPECT_EQ(mGraphics.GetControlWithTag(3), mGraphics.GetControl(2));
  EXPECT_EQ(mGraphics.GetControlWithTag(1), mGraphics.GetControl(0));
  // No control has tag 2, and kNoTag never matches, although the untagged control carries it.
  EXPECT_EQ(mGraphics.GetControlWithTag(2), nullptr);
  EXPECT_EQ(mGraphics.GetControlWithTag(iplug::kNoTag), nullptr);
  int visited = 0;
  // All three attached controls count as standard controls.
  mGraphics.ForStandardControlsFunc([&visited](IControl&) { ++visited; });
  EXPECT_EQ(visited, 3);
  // Attaching sets each control's UI pointer to the graphics object it joined.
  EXPECT_EQ(mGraphics.GetControl(0)->GetUI(), &mGraphics);
  EXPECT_EQ(mGraphics.FPS(), 60);
}
