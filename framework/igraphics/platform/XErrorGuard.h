#pragma once

#include <X11/Xlib.h>

namespace iplug::igraphics
{

/** Keeps the X errors of one of the editor's own connections from ending the host. Xlib reports every
    connection's errors to process-wide handlers, whose defaults exit. While a guard lives, a protocol
    error on its connection is dropped (one that says its window is gone marks the window lost) and a
    lost connection marks the window lost instead of ending the process; the errors of every other
    connection go on to the handlers that were installed before (the host's). The first guard installs
    the handlers, the last one gives the host's back. Made and dropped on the main thread; the handlers
    may run on any thread that uses a connection. */
class XErrorGuard
{
public:
  /** Guards the connection until the guard is dropped, which comes after the connection is closed. */
  explicit XErrorGuard(Display* display);
  ~XErrorGuard();
  XErrorGuard(const XErrorGuard&) = delete;
  XErrorGuard& operator=(const XErrorGuard&) = delete;

  /** The window whose loss the errors tell. */
  void Watch(Window window) { mWindow = window; }
  /** The connection is lost, or an error said the window no longer exists. */
  bool WindowLost() const { return mWindowLost; }

private:
  struct Handlers;
  static Handlers& TheHandlers();
  /** The guard of a connection; the caller holds the handlers' lock. */
  static XErrorGuard* Find(Handlers& handlers, Display* display);
  static int OnError(Display* display, XErrorEvent* event);
  static int OnIOError(Display* display);
  static void OnIOErrorExit(Display* display, void* guard);

  Display* mDisplay;
  Window mWindow = 0;
  bool mWindowLost = false; // set by the handlers, on the thread that uses the connection (the main thread)
};

} // namespace iplug::igraphics
