#include "igraphics/platform/IGraphicsX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "igraphics/platform/XErrorGuard.h"

namespace iplug::igraphics
{

namespace
{

// A second press of the same button within this time and distance is a double click.
constexpr unsigned long kDoubleClickMs = 400;
constexpr int kDoubleClickPixels = 4;
constexpr int kHiddenCursor = -1;

unsigned int FontCursorShape(ECursor cursor)
{
  switch (cursor)
  {
    case ECursor::IBEAM: return XC_xterm;
    case ECursor::WAIT:
    case ECursor::APPSTARTING: return XC_watch;
    case ECursor::CROSS: return XC_crosshair;
    case ECursor::UPARROW: return XC_sb_up_arrow;
    case ECursor::SIZENWSE: return XC_bottom_right_corner;
    case ECursor::SIZENESW: return XC_bottom_left_corner;
    case ECursor::SIZEWE: return XC_sb_h_double_arrow;
    case ECursor::SIZENS: return XC_sb_v_double_arrow;
    case ECursor::SIZEALL: return XC_fleur;
    case ECursor::INO: return XC_X_cursor;
    case ECursor::HAND: return XC_hand2;
    case ECursor::HELP: return XC_question_arrow;
    case ECursor::ARROW: break;
  }
  return XC_left_ptr;
}

IMouseMod ModifiersOf(unsigned int state)
{
  return IMouseMod((state & Button1Mask) != 0, (state & Button3Mask) != 0, (state & ShiftMask) != 0,
                   (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

/** UTF-8 of a code point. */
std::string EncodeUtf8(unsigned long cp)
{
  std::string out;
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

/** The text of a key without an input method: Latin-1 key symbols are their code points, and the
    Unicode ones (which xdotool and keyboard layouts use for everything else) carry theirs. */
std::string TextOfKeySym(KeySym sym)
{
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
    return EncodeUtf8(sym);
  if (sym >= 0x01000100 && sym <= 0x0110FFFF)
    return EncodeUtf8(sym - 0x01000000);
  return {};
}

std::optional<EPromptKey> PromptKeyOf(KeySym sym)
{
  switch (sym)
  {
    case XK_Return:
    case XK_KP_Enter: return EPromptKey::kReturn;
    case XK_Escape: return EPromptKey::kEscape;
    case XK_Left:
    case XK_KP_Left: return EPromptKey::kLeft;
    case XK_Right:
    case XK_KP_Right: return EPromptKey::kRight;
    case XK_Up:
    case XK_KP_Up: return EPromptKey::kUp;
    case XK_Down:
    case XK_KP_Down: return EPromptKey::kDown;
    case XK_Home:
    case XK_KP_Home: return EPromptKey::kHome;
    case XK_End:
    case XK_KP_End: return EPromptKey::kEnd;
    case XK_BackSpace: return EPromptKey::kBackspace;
    case XK_Delete:
    case XK_KP_Delete: return EPromptKey::kDelete;
    default: return std::nullopt;
  }
}

/** The home folder: $HOME, else the user's entry in the password database, else the root folder. */
std::filesystem::path HomeFolder()
{
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return home;
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/";
}

/** The file that a path typed into the path field names: "~" is the home folder, and a relative path
    lies in the folder of the proposed path (the remembered preset's), else in the home folder; never
    in the host's working directory. */
std::string FileOfTypedPath(const std::string& typed, const std::string& proposed)
{
  if (typed == "~" || typed.starts_with("~/"))
    return (HomeFolder() / typed.substr(std::min<size_t>(typed.size(), 2))).string();
  const std::filesystem::path file(typed);
  if (file.is_absolute())
    return typed;
  const std::filesystem::path beside(proposed);
  return ((beside.is_absolute() ? beside.parent_path() : HomeFolder()) / file).string();
}

} // namespace

IGraphicsX11::IGraphicsX11() = default;

IGraphicsX11::~IGraphicsX11()
{
  if (!mDisplay)
    return;
  // The connection goes last, which frees on the server whatever the window still held.
  if (mInputContext)
    XDestroyIC(mInputContext);
  if (mInputMethod)
    XCloseIM(mInputMethod);
  for (const auto& [shape, cursor] : mCursors)
    XFreeCursor(mDisplay, cursor);
  XFreeGC(mDisplay, mGC);
  XDestroyWindow(mDisplay, mWindow);
  XFreeColormap(mDisplay, mColormap);
  // A window already gone makes the calls above fail: the guard, dropped after this, takes the errors.
  XCloseDisplay(mDisplay);
}

bool IGraphicsX11::OpenWindow(IGraphics& g, unsigned long parent)
{
  if (mDisplay)
    return false;
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
    return false;
  mErrors = std::make_unique<XErrorGuard>(mDisplay);
  // The canvas's pixels go to the window as they are, so the window takes the visual they are in
  // (32 bits per pixel, 8 bits per colour), whatever its parent's is.
  XVisualInfo visual{};
  if (!XMatchVisualInfo(mDisplay, DefaultScreen(mDisplay), 24, TrueColor, &visual) || visual.red_mask != 0xFF0000 ||
      visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF)
  {
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    mErrors.reset();
    return false;
  }
  mGraphics = &g;
  mWidth = g.WindowWidth();
  mHeight = g.WindowHeight();

  XSetWindowAttributes attributes{};
  // No background: every pixel comes from the canvas, so the server never clears what is drawn.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  mColormap = XCreateColormap(mDisplay, parent, visual.visual, AllocNone);
  attributes.colormap = mColormap;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                          KeyPressMask | StructureNotifyMask;
  mWindow = XCreateWindow(mDisplay, parent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                          visual.depth, InputOutput, visual.visual,
                          CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  mErrors->Watch(mWindow);
  mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);
  // XEmbed's announcement (version 0) for hosts that embed by that protocol, such as the SDK's editor
  // host. Without the "mapped" flag: that host maps the window itself and refuses one that asks; the
  // window maps itself as well, for the hosts that only give a parent.
  const Atom xembedInfo = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  const std::array<long, 2> info{0, 0};
  XChangeProperty(mDisplay, mWindow, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info.data()), static_cast<int>(info.size()));

  // Typing goes through the desktop's input method when there is one.
  mInputMethod = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
  if (mInputMethod)
    mInputContext = XCreateIC(mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, mWindow,
                              XNFocusWindow, mWindow, nullptr);

  g.SetFileDialogResponder([this](const IGraphics::FileDialogRequest& request) { OpenFileDialog(request); });
  XMapWindow(mDisplay, mWindow);
  g.DrawAll();
  Sync();
  // A parent that is no window shows here rather than at the first frame.
  XSync(mDisplay, False);
  return !WindowLost();
}

int IGraphicsX11::GetFD() const
{
  return mDisplay ? ConnectionNumber(mDisplay) : -1;
}

// --- Canvas and presentation ----------------------------------------------------------------------

CairoSurfacePtr IGraphicsX11::CreateCanvas(int width, int height)
{
  if (mDisplay && (width != mWidth || height != mHeight))
  {
    mWidth = width;
    mHeight = height;
    XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (mResizeFunc)
      mResizeFunc(width, height);
  }
  return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

void IGraphicsX11::DrawOverlay(IGraphics& g)
{
  mPrompts.Draw(g);
}

void IGraphicsX11::Present(_cairo_surface* canvas, const IRECT& area)
{
  cairo_surface_flush(canvas);
  if (!mDisplay || WindowLost())
    return;
  const int width = cairo_image_surface_get_width(canvas);
  const int height = cairo_image_surface_get_height(canvas);
  const int left = std::clamp(static_cast<int>(area.L), 0, width);
  const int top = std::clamp(static_cast<int>(area.T), 0, height);
  const int right = std::clamp(static_cast<int>(area.R), left, width);
  const int bottom = std::clamp(static_cast<int>(area.B), top, height);
  if (left == right || top == bottom)
    return;
  // Describes the canvas's memory in place; Xlib converts the byte order if the server's differs.
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(canvas));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = cairo_image_surface_get_stride(canvas);
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  if (!XInitImage(&image))
    return;
  XPutImage(mDisplay, mWindow, mGC, &image, left, top, left, top, static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top));
  XFlush(mDisplay);
}

// --- Events ---------------------------------------------------------------------------------------

void IGraphicsX11::HandleEvents()
{
  if (!mDisplay || WindowLost())
    return;
  while (XPending(mDisplay) > 0)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    if (XFilterEvent(&event, None))
      continue;
    HandleEvent(event);
  }
  Sync();
}

void IGraphicsX11::OnFrameTimer()
{
  if (!mDisplay || WindowLost())
    return;
  Sync();
  mGraphics->DrawFrame();
  // Sending a large image lets Xlib read the events that arrived meanwhile into its queue, where the
  // run loop's watch on the connection no longer sees them.
  HandleEvents();
}

void IGraphicsX11::HandleEvent(XEvent& event)
{
  switch (event.type)
  {
    case Expose:
      // Drawn again whole at the next frame, once the last of a series of exposures arrived.
      if (event.xexpose.count == 0)
        mGraphics->SetAllControlsDirty();
      break;
    case ButtonPress:
      OnButton(event, true);
      break;
    case ButtonRelease:
      OnButton(event, false);
      break;
    case MotionNotify:
      OnMotion(event);
      break;
    case LeaveNotify:
      if (!(event.xcrossing.state & (Button1Mask | Button3Mask)) && !mModal)
        mGraphics->OnMouseOut();
      break;
    case KeyPress:
      OnKey(event);
      break;
    case DestroyNotify:
      mWindowDestroyed = mWindowDestroyed || event.xdestroywindow.window == mWindow;
      break;
    default:
      break;
  }
}

void IGraphicsX11::OnButton(XEvent& event, bool press)
{
  const XButtonEvent& button = event.xbutton;
  if (mModal)
    return;
  const float scale = mGraphics->GetDrawScale();
  const float x = static_cast<float>(button.x) / scale;
  const float y = static_cast<float>(button.y) / scale;
  // The state is the one before the event: the pressed button is added, the released one removed.
  unsigned int state = button.state;
  const unsigned int mask = button.button == Button1 ? Button1Mask : button.button == Button3 ? Button3Mask : 0;
  state = press ? (state | mask) : (state & ~mask);
  const IMouseMod mod = ModifiersOf(state);

  if (press && (button.button == Button4 || button.button == Button5))
  {
    if (!mPrompts.IsOpen(*mGraphics))
      mGraphics->OnMouseWheel(x, y, mod, button.button == Button4 ? 1.f : -1.f);
    return;
  }
  if (button.button != Button1 && button.button != Button3)
    return;

  if (!press)
  {
    if (mPressInGraphics && !(state & (Button1Mask | Button3Mask)))
    {
      mPressInGraphics = false;
      mGraphics->OnMouseUp(x, y, mod);
    }
    return;
  }

  const bool doubleClick = button.button == mLastPressButton && button.time - mLastPressTime <= kDoubleClickMs &&
                           std::abs(button.x - mLastPressX) <= kDoubleClickPixels &&
                           std::abs(button.y - mLastPressY) <= kDoubleClickPixels;
  // A third press starts counting again.
  mLastPressButton = doubleClick ? 0 : button.button;
  mLastPressTime = button.time;
  mLastPressX = button.x;
  mLastPressY = button.y;

  if (mPrompts.IsOpen(*mGraphics))
  {
    mPrompts.OnMouseDown(*mGraphics, x, y);
    return;
  }
  mPressInGraphics = true;
  if (doubleClick)
    mGraphics->OnMouseDblClick(x, y, mod);
  else
    mGraphics->OnMouseDown(x, y, mod);
}

void IGraphicsX11::OnMotion(XEvent& event)
{
  // Only the latest position of a burst of moves matters.
  while (XPending(mDisplay) > 0)
  {
    XEvent next;
    XPeekEvent(mDisplay, &next);
    if (next.type != MotionNotify || next.xmotion.window != mWindow)
      break;
    XNextEvent(mDisplay, &event);
  }
  if (mModal)
    return;
  const XMotionEvent& motion = event.xmotion;
  const float scale = mGraphics->GetDrawScale();
  const float x = static_cast<float>(motion.x) / scale;
  const float y = static_cast<float>(motion.y) / scale;
  if (mPrompts.IsOpen(*mGraphics))
    mPrompts.OnMouseMove(*mGraphics, x, y);
  else if (mPressInGraphics && (motion.state & (Button1Mask | Button3Mask)))
    mGraphics->OnMouseDrag(x, y, ModifiersOf(motion.state));
  else
    mGraphics->OnMouseOver(x, y, ModifiersOf(motion.state));
}

void IGraphicsX11::OnKey(XEvent& event)
{
  if (mModal || !mPrompts.IsOpen(*mGraphics))
    return;
  std::array<char, 64> buffer{};
  KeySym sym = NoSymbol;
  std::string text;
  if (mInputContext)
  {
    Status status = 0;
    const int n = Xutf8LookupString(mInputContext, &event.xkey, buffer.data(), static_cast<int>(buffer.size()), &sym, &status);
    if (status == XLookupChars || status == XLookupBoth)
      text.assign(buffer.data(), static_cast<size_t>(std::max(n, 0)));
  }
  else
  {
    XLookupString(&event.xkey, buffer.data(), static_cast<int>(buffer.size()), &sym, nullptr);
    text = TextOfKeySym(sym);
  }
  if (const std::optional<EPromptKey> key = PromptKeyOf(sym))
    mPrompts.OnKey(*mGraphics, *key);
  else if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F)
    mPrompts.OnKey(*mGraphics, EPromptKey::kText, text);
}

// --- What follows the context ---------------------------------------------------------------------

bool IGraphicsX11::WindowLost() const
{
  return mWindowDestroyed || (mErrors && mErrors->WindowLost());
}

void IGraphicsX11::Sync()
{
  if (WindowLost())
    return;
  TakeFileDialogAnswer();
  mPrompts.Sync(*mGraphics);
  SyncCursor();
  // A prompt that takes keys takes the keyboard focus, as far as the window is shown.
  const bool keyPrompt = mPrompts.IsOpen(*mGraphics);
  if (keyPrompt && !mHadKeyPrompt)
  {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(mDisplay, mWindow, &attributes) && attributes.map_state == IsViewable)
      XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
  }
  mHadKeyPrompt = keyPrompt;
}

void IGraphicsX11::SyncCursor()
{
  const unsigned long cursor = CursorFor(mGraphics->GetMouseCursor(), mGraphics->IsCursorHidden());
  if (cursor == mShownCursor)
    return;
  mShownCursor = cursor;
  XDefineCursor(mDisplay, mWindow, cursor);
}

unsigned long IGraphicsX11::CursorFor(ECursor cursor, bool hidden)
{
  const int key = hidden ? kHiddenCursor : static_cast<int>(cursor);
  if (const auto it = mCursors.find(key); it != mCursors.end())
    return it->second;
  Cursor made = None;
  if (hidden)
  {
    // An empty one-pixel picture: X has no "no cursor".
    const char empty = 0;
    const Pixmap pixmap = XCreateBitmapFromData(mDisplay, mWindow, &empty, 1, 1);
    XColor black{};
    made = XCreatePixmapCursor(mDisplay, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(mDisplay, pixmap);
  }
  else
    made = XCreateFontCursor(mDisplay, FontCursorShape(cursor));
  mCursors.emplace(key, made);
  return made;
}

// --- File dialog ----------------------------------------------------------------------------------

void IGraphicsX11::OpenFileDialog(const IGraphics::FileDialogRequest& request)
{
  // The path field stands in when the desktop has no dialog program, or it cannot be started.
  mModal = mFileDialog.Open(request);
  if (mModal)
    return;
  mPathFieldStart = DesktopFileDialog::StartPath(request);
  mPrompts.OpenPathField(*mGraphics, DesktopFileDialog::Title(request), mPathFieldStart);
}

void IGraphicsX11::TakeFileDialogAnswer()
{
  std::optional<std::optional<std::string>> answer = mModal ? mFileDialog.TakeAnswer() : mPrompts.TakePathFieldAnswer();
  if (!answer)
    return;
  if (!mModal && answer->has_value())
    *answer = FileOfTypedPath(**answer, mPathFieldStart);
  mModal = false;
  mGraphics->SetAllControlsDirty();
  mGraphics->CompleteFileDialog(*answer);
}

} // namespace iplug::igraphics
