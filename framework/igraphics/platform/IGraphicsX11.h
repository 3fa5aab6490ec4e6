#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "igraphics/IGraphics.h"
#include "igraphics/platform/DesktopFileDialog.h"
#include "igraphics/platform/IGraphicsPlatform.h"
#include "igraphics/platform/InWindowPrompts.h"

// Xlib's types, without its macros in every file that includes this one.
struct _XDisplay;
union _XEvent;
struct _XIM;
struct _XIC;
struct _XGC;

namespace iplug::igraphics
{

/** The window of an X11 desktop: a child window of the host's, with a connection of its own to the X
    server ($DISPLAY). The canvas is drawn as everywhere else and each redrawn area is copied onto the
    window as it is (XPutImage). X events become the context's mouse events; menus, text fields,
    message boxes and the fallback file dialog are drawn in the window (InWindowPrompts); the file
    dialog is the desktop's when one is installed (DesktopFileDialog).

    Whoever embeds the window keeps it running on its main thread: HandleEvents when GetFD() is
    readable, OnFrameTimer at the context's frame rate. Nothing here starts a thread. */
class IGraphicsX11 final : public IGraphicsPlatform
{
public:
  /** The window asked for a new size (the corner handle): width and height in pixels. */
  using ResizeFunc = std::function<void(int width, int height)>;

  IGraphicsX11() = default;
  ~IGraphicsX11() override;
  IGraphicsX11(const IGraphicsX11&) = delete;
  IGraphicsX11& operator=(const IGraphicsX11&) = delete;

  /** Connects to the X server and shows a child window of parent (an X window id) at the canvas's
      size, fully drawn. False when the server cannot be reached. */
  bool OpenWindow(IGraphics& g, unsigned long parent);
  unsigned long GetWindow() const { return mWindow; }
  /** The connection's descriptor: readable when events wait. -1 before OpenWindow. */
  int GetFD() const;
  void HandleEvents();
  /** One frame: the dirty areas are drawn. */
  void OnFrameTimer();
  void SetResizeFunc(ResizeFunc func) { mResizeFunc = std::move(func); }

  CairoSurfacePtr CreateCanvas(int width, int height) override;
  void DrawOverlay(IGraphics& g) override;
  void Present(_cairo_surface* canvas, const IRECT& area) override;

private:
  void HandleEvent(_XEvent& event);
  void OnButton(_XEvent& event, bool press);
  void OnMotion(_XEvent& event);
  void OnKey(_XEvent& event);
  /** After every event and frame: prompts, cursor and keyboard focus follow the context. */
  void Sync();
  void SyncCursor();
  unsigned long CursorFor(ECursor cursor, bool hidden);
  /** The context's file dialog: the desktop's, else the in-window path field; modal, so the window
      keeps drawing (and the path field takes keys) until it is answered. */
  std::optional<std::string> RunFileDialog(const IGraphics::FileDialogRequest& request);
  /** Keeps the window alive (events, frames at the frame rate) until fd is readable; -1 returns after
      the next event or frame. */
  void WaitReadable(int fd);

  IGraphics* mGraphics = nullptr;
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  _XIM* mInputMethod = nullptr;
  _XIC* mInputContext = nullptr;
  unsigned long mColormap = 0;
  _XGC* mGC = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  ResizeFunc mResizeFunc;

  std::map<int, unsigned long> mCursors; // by ECursor, kHiddenCursor for the empty one
  unsigned long mShownCursor = 0;
  bool mHadKeyPrompt = false;

  // Double clicks: X reports single presses only.
  unsigned long mLastPressTime = 0;
  unsigned int mLastPressButton = 0;
  int mLastPressX = 0;
  int mLastPressY = 0;
  bool mPressInGraphics = false; // the last press went to the controls, so its release does too
  bool mModal = false;           // a desktop file dialog is up: the window ignores input
  std::chrono::steady_clock::time_point mNextFrame; // of a modal dialog's own frame clock

  InWindowPrompts mPrompts;
  DesktopFileDialog mFileDialog;
};

} // namespace iplug::igraphics
