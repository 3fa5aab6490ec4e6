#include "igraphics/platform/XErrorGuard.h"

#include <mutex>
#include <vector>

namespace iplug::igraphics
{

namespace
{

/** One of Xlib's process-wide handlers, with the one that was in place before ours. */
template <typename Handler>
struct HandlerSlot
{
  Handler (*mSet)(Handler);
  Handler mOurs;
  Handler mPrevious = nullptr;
  bool mInstalled = false;

  void Install()
  {
    if (mInstalled)
      return;
    mPrevious = mSet(mOurs);
    mInstalled = true;
  }

  /** Gives the previous one back, unless another handler took our place since: that one may pass
      errors on to ours, which stays in place and passes them on in turn. */
  void Uninstall()
  {
    if (!mInstalled)
      return;
    const Handler current = mSet(mPrevious);
    if (current == mOurs)
      mInstalled = false;
    else
      mSet(current);
  }
};

} // namespace

struct XErrorGuard::Handlers
{
  std::mutex mMutex;
  std::vector<XErrorGuard*> mGuards;
  HandlerSlot<XErrorHandler> mError;
  HandlerSlot<XIOErrorHandler> mIOError;
};

// Never destroyed: another thread's connection may report an error while the process exits.
XErrorGuard::Handlers& XErrorGuard::TheHandlers()
{
  static Handlers* const handlers = new Handlers{{}, {}, {&XSetErrorHandler, &OnError}, {&XSetIOErrorHandler, &OnIOError}};
  return *handlers;
}

XErrorGuard::XErrorGuard(Display* display)
: mDisplay(display)
{
  Handlers& handlers = TheHandlers();
  const std::lock_guard lock(handlers.mMutex);
  handlers.mGuards.push_back(this);
  handlers.mError.Install();
  handlers.mIOError.Install();
  // After the handler of a lost connection, Xlib exits unless the connection's own exit handler
  // returns (libX11 1.8).
  XSetIOErrorExitHandler(display, &OnIOErrorExit, this);
}

XErrorGuard::~XErrorGuard()
{
  Handlers& handlers = TheHandlers();
  const std::lock_guard lock(handlers.mMutex);
  std::erase(handlers.mGuards, this);
  if (!handlers.mGuards.empty())
    return;
  handlers.mError.Uninstall();
  handlers.mIOError.Uninstall();
}

XErrorGuard* XErrorGuard::Find(Handlers& handlers, Display* display)
{
  for (XErrorGuard* guard : handlers.mGuards)
  {
    if (guard->mDisplay == display)
      return guard;
  }
  return nullptr;
}

int XErrorGuard::OnError(Display* display, XErrorEvent* event)
{
  XErrorHandler previous = nullptr;
  {
    Handlers& handlers = TheHandlers();
    const std::lock_guard lock(handlers.mMutex);
    if (XErrorGuard* guard = Find(handlers, display))
    {
      if ((event->error_code == BadWindow || event->error_code == BadDrawable) && event->resourceid == guard->mWindow)
        guard->mWindowLost = true;
      return 0;
    }
    previous = handlers.mError.mPrevious;
  }
  return previous ? previous(display, event) : 0;
}

int XErrorGuard::OnIOError(Display* display)
{
  XIOErrorHandler previous = nullptr;
  {
    Handlers& handlers = TheHandlers();
    const std::lock_guard lock(handlers.mMutex);
    if (XErrorGuard* guard = Find(handlers, display))
    {
      guard->mWindowLost = true;
      return 0;
    }
    previous = handlers.mIOError.mPrevious;
  }
  return previous ? previous(display) : 0;
}

void XErrorGuard::OnIOErrorExit(Display*, void* guard)
{
  static_cast<XErrorGuard*>(guard)->mWindowLost = true;
}

} // namespace iplug::igraphics
