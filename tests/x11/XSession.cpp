/*
 * Runs a private Xvfb server for a test and drives it from outside. Child programs are started
 * with posix_spawnp and reaped with waitpid. Window pixels are captured by running xwd and
 * decoding its dump into a Cairo ARGB image, and images are compared pixel by pixel. XvfbServer
 * sets DISPLAY, so later XOpenDisplay(nullptr) calls here and every spawned program reach that
 * server; it must be constructed before the other helpers are used. Most window queries open and
 * close a short-lived connection of their own. HostErrorHandlers replaces the process-wide Xlib
 * error handlers with counters kept in file-level globals.
 */
#include "tests/x11/XSession.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <array>
#include <cairo.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/WaitUntil.h"

extern char** environ;

namespace x11_test
{

using iplug::igraphics::CairoSurfacePtr;

namespace
{

// Copies the arguments so argv can point at mutable buffers that outlive the spawn. The program is
// looked up on PATH and inherits this process's environment, DISPLAY included. Throws on failure
// instead of returning a pid.
pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions)
{
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

// Retries waitpid when a signal interrupts it. Returns the exit code, or -1 when the child ended
// without exiting, for example when killed by a signal.
int WaitFor(pid_t pid)
{
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    ;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t BigEndian32(const unsigned char* p)
{
  // For example, the bytes 00 00 01 2C give 300.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Position of the lowest set bit, for example 16 for 0x00FF0000; 0 for an empty mask.
int ShiftOf(uint32_t mask)
{
  int shift = 0;
  while (mask && !(mask & 1u))
  {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

} // namespace

XvfbServer::XvfbServer()
{
  std::array<int, 2> fds{};
  if (pipe(fds.data()) != 0)
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, which Xvfb is told about below.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // Xvfb picks a free display and writes its number on this descriptor once it accepts connections.
  mPid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                "-ac", "-noreset"},
               &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets the read below see end of file if Xvfb exits without
  // writing, instead of blocking forever.
  close(fds[1]);
  std::string number;
  char c = 0;
  // Collects digits up to the newline, for example "3\n" gives ":3".
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty())
    throw std::runtime_error("Xvfb did not start");
  mDisplay = ":" + number;
  // Overwrites DISPLAY so later connections and spawned programs use this server.
  setenv("DISPLAY", mDisplay.c_str(), 1);
  // As on a desktop where any toolkit runs, XEmbed's atom exists (the SDK's editor host needs it to be
  // there before it makes its window); -noreset keeps it after this connection closes.
  if (::Display* display = XOpenDisplay(nullptr))
  {
    XInternAtom(display, "_XEMBED_INFO", False);
    XCloseDisplay(display);
  }
}

XvfbServer::~XvfbServer()
{
  // Stops Xvfb and reaps it so no zombie remains.
  kill(mPid, SIGTERM);
  WaitFor(mPid);
}

Program::Program(const std::vector<std::string>& args)
: mPid(Spawn(args, nullptr))
{
}

Program::~Program()
{
  // mStatus >= 0 means Finished already reaped the child, so only a program not yet seen to end is
  // stopped.
  if (mStatus < 0 && mPid > 0)
  {
    kill(mPid, SIGTERM);
    WaitFor(mPid);
  }
}

bool Program::Finished()
{
  if (mStatus >= 0)
    return true;
  int status = 0;
  // WNOHANG polls without blocking: 0 means it is still running.
  if (waitpid(mPid, &status, WNOHANG) != mPid)
    return false;
  // A child killed by a signal is recorded as 128, so the status stays non-negative and later
  // calls return true without waiting again.
  mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return true;
}

CairoSurfacePtr Screenshot(unsigned long window, const std::string& pngPath)
{
  // The process id in the name keeps parallel test processes from sharing a dump file.
  const std::string xwdPath = std::filesystem::temp_directory_path() / ("zq-x11-" + std::to_string(getpid()) + ".xwd");
  posix_spawn_file_actions_t* none = nullptr;
  // -nobdrs leaves the border out, so the image holds only the window's contents.
  const pid_t pid = Spawn({"xwd", "-silent", "-nobdrs", "-id", std::to_string(window), "-out", xwdPath}, none);
  if (WaitFor(pid) != 0)
    throw std::runtime_error("xwd failed");
  std::ifstream in(xwdPath, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(xwdPath);
  // 100 bytes cover the 25 header fields read below.
  if (bytes.size() < 100)
    throw std::runtime_error("short xwd file");
  // The XWD header: 25 big-endian 32-bit fields, the window's name, the colour map, then the pixels.
  const auto field = [&bytes](int i) { return BigEndian32(bytes.data() + 4 * i); };
  const uint32_t headerSize = field(0);
  const int width = static_cast<int>(field(4));
  const int height = static_cast<int>(field(5));
  // Field 7 is the byte order: 0 means least significant byte first.
  const bool lsbFirst = field(7) == 0;
  const uint32_t bitsPerPixel = field(11);
  const uint32_t bytesPerLine = field(12);
  const uint32_t masks[3] = {field(14), field(15), field(16)};
  const uint32_t nColors = field(19);
  // Colour map entries take 12 bytes each. For example, a 104-byte header with 0 colours puts the
  // pixels at byte 104.
  const size_t pixelsAt = headerSize + nColors * 12;
  // Only 32 bits per pixel are handled, and the file must hold height lines of bytesPerLine after
  // pixelsAt.
  if (bitsPerPixel != 32 || bytes.size() < pixelsAt + size_t{bytesPerLine} * static_cast<size_t>(height))
    throw std::runtime_error("unexpected xwd layout");

  CairoSurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      const unsigned char* p = bytes.data() + pixelsAt + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
      const uint32_t v = lsbFirst ? (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0] : BigEndian32(p);
      // Opaque alpha, since the dump carries none.
      uint32_t argb = 0xFF000000u;
      for (int c = 0; c < 3; ++c)
        argb |= ((v & masks[c]) >> ShiftOf(masks[c])) << (16 - 8 * c);
      // Rows are addressed by Cairo's stride, which can exceed width*4.
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = argb;
    }
  }
  // Tells Cairo its pixel memory was written directly.
  cairo_surface_mark_dirty(image.get());
  if (!pngPath.empty())
    cairo_surface_write_to_png(image.get(), pngPath.c_str());
  return image;
}

CairoSurfacePtr ScreenshotWhen(unsigned long window, const std::function<bool(CairoSurfacePtr&)>& condition,
                               const std::function<void()>& pause, const std::string& pngPath)
{
  CairoSurfacePtr shot;
  test_support::WaitUntil(
    [&] {
      // A new capture on every attempt; shot keeps the latest one tried.
      shot = Screenshot(window);
      return condition(shot);
    },
    std::chrono::seconds(10), pause);
  if (!pngPath.empty())
    cairo_surface_write_to_png(shot.get(), pngPath.c_str());
  return shot;
}

CairoSurfacePtr LoadPng(const std::string& path)
{
  return CairoSurfacePtr(cairo_image_surface_create_from_png(path.c_str()));
}

Rgb PixelAt(CairoSurfacePtr& image, int x, int y)
{
  // Flushing makes pending Cairo drawing visible in the data before it is read directly.
  cairo_surface_flush(image.get());
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(image.get()))[x];
  // Splits the native-endian ARGB word into channels, dropping alpha.
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

int CountDifferentPixels(CairoSurfacePtr& a, CairoSurfacePtr& b, int x0, int y0, int x1, int y1)
{
  const int w = cairo_image_surface_get_width(a.get());
  const int h = cairo_image_surface_get_height(a.get());
  if (w != cairo_image_surface_get_width(b.get()) || h != cairo_image_surface_get_height(b.get()))
    return std::max(w * h, cairo_image_surface_get_width(b.get()) * cairo_image_surface_get_height(b.get()));
  // A negative x1 or y1 means the full width or height; larger values are clamped to the image.
  x1 = x1 < 0 ? w : std::min(x1, w);
  y1 = y1 < 0 ? h : std::min(y1, h);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += !(PixelAt(a, x, y) == PixelAt(b, x, y));
  return n;
}

namespace
{
// File-wide and never reset, so counts accumulate across HostErrorHandlers instances.
int gHostErrors = 0;
int gHostIOErrors = 0;

int CountHostError(::Display*, XErrorEvent*)
{
  ++gHostErrors;
  // Returning lets the process continue, whereas Xlib's default error handler exits.
  return 0;
}

int CountHostIOError(::Display*)
{
  ++gHostIOErrors;
  return 0;
}
} // namespace

HostErrorHandlers::HostErrorHandlers()
{
  XSetErrorHandler(CountHostError);
  XSetIOErrorHandler(CountHostIOError);
}

HostErrorHandlers::~HostErrorHandlers()
{
  // nullptr restores Xlib's default handlers.
  XSetErrorHandler(nullptr);
  XSetIOErrorHandler(nullptr);
}

int HostErrorHandlers::Errors() const
{
  return gHostErrors;
}

int HostErrorHandlers::IOErrors() const
{
  return gHostIOErrors;
}

bool HostErrorHandlers::Installed() const
{
  // Xlib tells its handlers only in exchange for new ones.
  const XErrorHandler error = XSetErrorHandler(CountHostError);
  const XIOErrorHandler ioError = XSetIOErrorHandler(CountHostIOError);
  // The previous handlers are put straight back, so the check leaves the active handlers
  // unchanged.
  XSetErrorHandler(error);
  XSetIOErrorHandler(ioError);
  return error == CountHostError && ioError == CountHostIOError;
}

void ProvokeXError()
{
  ::Display* display = XOpenDisplay(nullptr);
  // The server refuses a request on window None. XSync waits for the reply, so the error reaches
  // the handler before this returns.
  XMapWindow(display, None);
  XSync(display, False);
  XCloseDisplay(display);
}

unsigned long FindTopLevel(int width, int height)
{
  ::Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int n = 0;
  unsigned long found = 0;
  // Only direct children of the root are examined; the first viewable one with exactly that size
  // is taken.
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n);
  for (unsigned int i = 0; i < n && !found; ++i)
  {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, children[i], &attributes);
    if (attributes.map_state == IsViewable && attributes.width == width && attributes.height == height)
      found = children[i];
  }
  if (children)
    XFree(children);
  XCloseDisplay(display);
  return found;
}

unsigned long FirstChild(::Display* display, unsigned long window)
{
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int n = 0;
  XQueryTree(display, window, &root, &parent, &children, &n);
  // Children come in stacking order, bottom-most first.
  const unsigned long child = n > 0 ? children[0] : 0;
  if (children)
    XFree(children);
  return child;
}

unsigned long InnermostChild(unsigned long window)
{
  ::Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  // Follows first children down: a frame whose first child has one child of its own yields that
  // grandchild.
  while (const unsigned long child = FirstChild(display, window))
    window = child;
  XCloseDisplay(display);
  return window;
}

bool IsShown(unsigned long window)
{
  ::Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XWindowAttributes attributes{};
  // A failed attribute lookup counts as not shown.
  const bool viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
  XCloseDisplay(display);
  return viewable;
}

int CountXClients()
{
  ::Display* display = XOpenDisplay(nullptr);
  if (!display)
    return -1;
  int nClients = 0;
  XResClient* clients = nullptr;
  XResQueryClients(display, &nClients, &clients);
  XFree(clients);
  XCloseDisplay(display);
  // Subtracts the connection made for this query.
  return nClients - 1;
}

int CountOpenFiles()
{
  int n = 0;
  // The iterator's own open directory is among the entries counted.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++n;
  return n;
}

} // namespace x11_test
