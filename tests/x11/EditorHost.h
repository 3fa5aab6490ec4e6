#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

struct _XDisplay;

// A small Linux host for the editor: its main loop (IRunLoop) and a top-level X window with a frame
// (IPlugFrame) that the editor's view is embedded in. Everything runs on the test's thread.
namespace x11_test
{

using namespace Steinberg;

/** The host's main loop: descriptors and timers, served while the test runs it. */
class RunLoop : public U::ImplementsNonDestroyable<U::Directly<Linux::IRunLoop>>
{
public:
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override;
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override;

  /** Serves descriptors and timers for that long. */
  void RunFor(int milliseconds);
  /** Serves them until the condition holds; false when it did not within the time. */
  bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
  /** Serves them until every timer has run twice since the call and no descriptor has input waiting:
      what was sent to the window has been read and drawn, and the idle work has seen it. False when
      that did not come within the time. */
  bool Settle(int timeoutMs = 10000);
  /** Runs every timer once now, before any descriptor is read: a host that draws before it reads. */
  void FireTimers();

  size_t NumEventHandlers() const { return mHandlers.size(); }
  size_t NumTimers() const { return mTimers.size(); }

private:
  using Clock = std::chrono::steady_clock;
  struct Handler
  {
    Linux::IEventHandler* mHandler;
    Linux::FileDescriptor mFD;
  };
  struct Timer
  {
    Linux::ITimerHandler* mHandler;
    std::chrono::milliseconds mInterval;
    Clock::time_point mDue;
    int mFired = 0;
  };
  /** One round: waits for a descriptor or the next timer, at most until `until`, and serves them. */
  void RunOnce(Clock::time_point until);
  /** Runs the timer if it is still registered. */
  void Fire(Linux::ITimerHandler* handler);
  bool InputWaiting() const;

  std::vector<Handler> mHandlers;
  std::vector<Timer> mTimers;
};

/** A top-level window of the host, 0,0 on the screen, with the editor of a controller embedded in it. The
    frame resizes the window when the editor asks. */
class EditorWindow : public U::ImplementsNonDestroyable<U::Directly<IPlugFrame>>
{
public:
  /** The editor is attached at once, or the constructor throws; with attach false the test attaches. */
  EditorWindow(Vst::IEditController& controller, RunLoop& loop, bool attach = true);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;

  IPlugView& View() { return *mView; }
  /** The view's attached() into the host's window. */
  tresult Attach();
  /** The host destroys its window with the editor in it, before it calls removed(). */
  void DestroyWindow();
  /** The X server drops the editor's own connection, as xkill on the editor's window does. */
  void KillEditorConnection();
  unsigned long Window() const { return mWindow; }
  /** The editor's own window inside the host's; 0 when there is none. */
  unsigned long EditorChild() const;
  /** A window's size as the X server has it. */
  std::pair<int, int> SizeOf(unsigned long window) const;
  int NumResizeRequests() const { return mResizeRequests; }

private:
  RunLoop& mLoop;
  IPtr<IPlugView> mView;
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  int mResizeRequests = 0;
};

} // namespace x11_test
