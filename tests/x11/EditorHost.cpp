/*
 * Implements the test host's Linux main loop and the X window frame that an editor is embedded in.
 * RunLoop keeps lists of registered descriptor handlers and timers. Each RunOnce polls the
 * descriptors until the earliest timer or a deadline, then serves ready descriptors and due
 * timers, checking each against the live lists because callbacks may unregister. RunFor, RunUntil
 * and Settle repeat RunOnce under different end conditions. EditorWindow creates the controller's
 * view, opens its own display connection and an override-redirect window at the view's size, and
 * attaches the view; destruction calls removed before the window goes and the display closes.
 */
#include "tests/x11/EditorHost.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <poll.h>
#include <stdexcept>

#include "tests/x11/XSession.h"

namespace x11_test
{

// --- RunLoop --------------------------------------------------------------------------------------

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
  // A null handler or a negative descriptor is refused; registering the same handler again adds a
  // second entry.
  if (!handler || fd < 0)
    return kInvalidArgument;
  mHandlers.push_back({handler, fd});
  return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
  std::erase_if(mHandlers, [handler](const Handler& h) { return h.mHandler == handler; });
  return kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
  // A null handler or a zero interval is refused.
  if (!handler || milliseconds == 0)
    return kInvalidArgument;
  const std::chrono::milliseconds interval(milliseconds);
  mTimers.push_back({handler, interval, Clock::now() + interval});
  return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
  std::erase_if(mTimers, [handler](const Timer& t) { return t.mHandler == handler; });
  return kResultTrue;
}

void RunLoop::RunOnce(Clock::time_point until)
{
  Clock::time_point wake = until;
  for (const Timer& timer : mTimers)
    wake = std::min(wake, timer.mDue);
  std::vector<pollfd> fds;
  for (const Handler& h : mHandlers)
    fds.push_back({h.mFD, POLLIN, 0});
  // Wait until the earliest due timer or `until`; a time already past gives a timeout of 0, so
  // poll only checks and returns. With no descriptors, poll just sleeps.
  const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
  poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, timeout)));

  // Handlers may unregister themselves or others: each is looked up again before it is called.
  const std::vector<Handler> handlers = mHandlers;
  for (size_t i = 0; i < handlers.size(); ++i)
  {
    // Both handler and descriptor must match, though unregistering drops every descriptor of that
    // handler.
    const bool stillThere = std::any_of(mHandlers.begin(), mHandlers.end(), [&](const Handler& h) {
      return h.mHandler == handlers[i].mHandler && h.mFD == handlers[i].mFD;
    });
    if (stillThere && (fds[i].revents & POLLIN))
      handlers[i].mHandler->onFDIsSet(handlers[i].mFD);
  }
  const auto now = Clock::now();
  const std::vector<Timer> timers = mTimers;
  for (const Timer& due : timers)
  {
    // Timers are found by handler, so a handler registered twice is served through its first entry
    // only.
    const auto it = std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.mHandler == due.mHandler; });
    if (it != mTimers.end() && it->mDue <= now)
    {
      // The next due time counts from now, not from the old due time, so a late timer fires once
      // rather than catching up.
      it->mDue = now + it->mInterval;
      Fire(due.mHandler);
    }
  }
}

void RunLoop::Fire(Linux::ITimerHandler* handler)
{
  const auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.mHandler == handler; });
  if (it == mTimers.end())
    return;
  // mFired counts the runs that Settle waits on.
  ++it->mFired;
  handler->onTimer();
}

void RunLoop::FireTimers()
{
  const std::vector<Timer> timers = mTimers;
  for (const Timer& timer : timers)
    Fire(timer.mHandler);
}

bool RunLoop::InputWaiting() const
{
  std::vector<pollfd> fds;
  for (const Handler& h : mHandlers)
    fds.push_back({h.mFD, POLLIN, 0});
  return poll(fds.data(), fds.size(), 0) > 0;
}

void RunLoop::RunFor(int milliseconds)
{
  const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < until)
    RunOnce(until);
}

bool RunLoop::RunUntil(const std::function<bool()>& condition, int timeoutMs)
{
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition())
  {
    if (Clock::now() >= until)
      return false;
    // Each round waits at most 5 ms, so the condition is checked again often even when nothing
    // happens.
    RunOnce(std::min(until, Clock::now() + std::chrono::milliseconds(5)));
  }
  return true;
}

bool RunLoop::Settle(int timeoutMs)
{
  std::vector<std::pair<Linux::ITimerHandler*, int>> start;
  for (const Timer& timer : mTimers)
    start.emplace_back(timer.mHandler, timer.mFired);
  return RunUntil(
    [this, &start] {
      for (const auto& [handler, fired] : start)
      {
        const auto it = std::find_if(mTimers.begin(), mTimers.end(), [h = handler](const Timer& t) { return t.mHandler == h; });
        // Every timer still registered must have run at least twice more than at the start; one
        // unregistered meanwhile no longer holds things up.
        if (it != mTimers.end() && it->mFired < fired + 2)
          return false;
      }
      return !InputWaiting();
    },
    timeoutMs);
}

// --- EditorWindow ---------------------------------------------------------------------------------

EditorWindow::EditorWindow(Vst::IEditController& controller, RunLoop& loop, bool attach)
: mLoop(loop)
{
  mView = owned(controller.createView(Vst::ViewType::kEditor));
  if (!mView)
    throw std::runtime_error("the controller makes no editor");
  // The frame is set before attached, so the view can reach the run loop through queryInterface
  // from then on.
  mView->setFrame(this);
  ViewRect size;
  mView->getSize(&size);
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
    throw std::runtime_error("no X display");
  XSetWindowAttributes attributes{};
  // override_redirect keeps any window manager from moving or decorating the window, so it stays
  // at 0,0 at the view's size.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(mDisplay, DefaultScreen(mDisplay));
  mWindow = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(size.getWidth()),
                          static_cast<unsigned>(size.getHeight()), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(mDisplay, mWindow);
  // XSync makes the window exist on the server before the view is attached to its ID.
  XSync(mDisplay, False);
  if (attach && Attach() != kResultOk)
    throw std::runtime_error("the editor did not attach");
}

tresult EditorWindow::Attach()
{
  // The X window ID is handed over as the pointer value.
  return mView->attached(reinterpret_cast<void*>(mWindow), kPlatformTypeX11EmbedWindowID);
}

void EditorWindow::DestroyWindow()
{
  XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  mWindow = 0;
}

void EditorWindow::KillEditorConnection()
{
  // XKillClient closes the connection of the client that created the editor's child window.
  XKillClient(mDisplay, EditorChild());
  XSync(mDisplay, False);
}

EditorWindow::~EditorWindow()
{
  if (mView)
  {
    // removed comes before the frame is cleared and before the host's window goes, the order that
    // DestroyWindow reverses.
    mView->removed();
    mView->setFrame(nullptr);
    mView = nullptr;
  }
  if (mWindow)
    XDestroyWindow(mDisplay, mWindow);
  XCloseDisplay(mDisplay);
}

tresult PLUGIN_API EditorWindow::queryInterface(const TUID iid, void** obj)
{
  // The host's loop is reached through its frame.
  if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    return mLoop.queryInterface(iid, obj);
  return U::ImplementsNonDestroyable<U::Directly<IPlugFrame>>::queryInterface(iid, obj);
}

tresult PLUGIN_API EditorWindow::resizeView(IPlugView* view, ViewRect* newSize)
{
  if (!view || !newSize)
    return kInvalidArgument;
  ++mResizeRequests;
  // The host's window takes the new size first, then the view is told through onSize and its
  // answer is returned.
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(newSize->getWidth()), static_cast<unsigned>(newSize->getHeight()));
  XSync(mDisplay, False);
  return view->onSize(newSize);
}

unsigned long EditorWindow::EditorChild() const
{
  return FirstChild(mDisplay, mWindow);
}

std::pair<int, int> EditorWindow::SizeOf(unsigned long window) const
{
  XWindowAttributes attributes{};
  XGetWindowAttributes(mDisplay, window, &attributes);
  return {attributes.width, attributes.height};
}

} // namespace x11_test
