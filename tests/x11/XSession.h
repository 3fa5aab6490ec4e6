#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "igraphics/drawing/CairoHandles.h"

struct _XDisplay;

// The X server of a test and the programs that act on it as a user would: Xvfb, xdotool, xwd.
namespace x11_test
{

/** A private Xvfb on a free display, named in DISPLAY for this process and the programs it starts; stopped
    at the end. */
class XvfbServer
{
public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
};

/** A program started with an argument vector, running beside the test until Finished. */
class Program
{
public:
  explicit Program(const std::vector<std::string>& args);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /** True once it has exited; its status is then ExitStatus. */
  bool Finished();
  int ExitStatus() const { return mStatus; }

private:
  pid_t mPid = -1;
  int mStatus = -1;
};

/** The window's pixels as the X server shows them, read with xwd; written as a PNG when a path is given. */
iplug::igraphics::CairoSurfacePtr Screenshot(unsigned long window, const std::string& pngPath = {});
/** Screenshots, with `pause` between them (which keeps the window's host running), until one satisfies
    the condition or ten seconds have passed; the last one, written as a PNG when a path is given. */
iplug::igraphics::CairoSurfacePtr ScreenshotWhen(unsigned long window,
                                                 const std::function<bool(iplug::igraphics::CairoSurfacePtr&)>& condition,
                                                 const std::function<void()>& pause, const std::string& pngPath = {});
/** A PNG file as an image. */
iplug::igraphics::CairoSurfacePtr LoadPng(const std::string& path);

struct Rgb
{
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb PixelAt(iplug::igraphics::CairoSurfacePtr& image, int x, int y);
/** Pixels whose colour differs within the rectangle (x0, y0) to (x1, y1), or the whole images when
    their sizes differ (counted as every pixel of the larger). */
int CountDifferentPixels(iplug::igraphics::CairoSurfacePtr& a, iplug::igraphics::CairoSurfacePtr& b, int x0 = 0, int y0 = 0,
                         int x1 = -1, int y1 = -1);

/** The host's own X error handlers, installed while this lives as a toolkit installs them at start,
    before any editor opens: they count what reaches them. */
class HostErrorHandlers
{
public:
  HostErrorHandlers();
  /** Xlib's defaults again. */
  ~HostErrorHandlers();
  HostErrorHandlers(const HostErrorHandlers&) = delete;
  HostErrorHandlers& operator=(const HostErrorHandlers&) = delete;

  int Errors() const;
  int IOErrors() const;
  /** They are the process's handlers now. */
  bool Installed() const;
};

/** A request on a connection of its own that the X server refuses (BadWindow). */
void ProvokeXError();

/** A shown top-level window of that size; 0 when there is none. */
unsigned long FindTopLevel(int width, int height);
/** The window's first child on that connection; 0 when it has none. */
unsigned long FirstChild(_XDisplay* display, unsigned long window);
/** The innermost window down the first children of a window (the window itself when it has none). */
unsigned long InnermostChild(unsigned long window);
/** The window is mapped and so are all its ancestors: its pixels can be read. */
bool IsShown(unsigned long window);
/** Clients connected to the X server now, this one's own query not counted. */
int CountXClients();
/** Open file descriptors of this process. */
int CountOpenFiles();

} // namespace x11_test
