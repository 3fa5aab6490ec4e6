#pragma once

#include <functional>
#include <map>
#include <memory>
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

class XErrorGuard;

/** The window of an X11 desktop: a child window of the host's, with a connection of its own to the X
    server ($DISPLAY). The canvas is drawn as everywhere else and each redrawn area is copied onto the
    window as it is (XPutImage). X events become the context's mouse events; menus, text fields,
    message boxes and the fallback file dialog are drawn in the window (InWindowPrompts); the file
    dialog is the desktop's when one is installed (DesktopFileDialog): a program that runs beside the
    window, whose answer each frame looks for.

    Whoever embeds the window keeps it running on its main thread: HandleEvents when GetFD() is
    readable, OnFrameTimer at the context's frame rate; nothing here waits or starts a thread. X errors
    on the window's connection never reach the host (XErrorGuard): when the window is lost, the
    embedder closes it. */
class IGraphicsX11 final : public IGraphicsPlatform
{
public:
  /** The window asked for a new size (the corner handle): width and height in pixels. */
  using ResizeFunc = std::function<void(int width, int height)>;

  IGraphicsX11();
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
  /** The window is gone (the host destroyed its own window under it) or the connection to the X server
      is lost: nothing is shown or read any more. */
  bool WindowLost() const;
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
  /** Shows the context's file dialog: the desktop's, else the in-window path field. */
  void OpenFileDialog(const IGraphics::FileDialogRequest& request);
  /** Hands the dialog's answer to the context once there is one. */
  void TakeFileDialogAnswer();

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
  bool mWindowDestroyed = false;

  InWindowPrompts mPrompts;
  DesktopFileDialog mFileDialog;
  std::string mPathFieldStart; // what the path field proposed: a typed relative path lies beside it
  std::unique_ptr<XErrorGuard> mErrors; // dropped after the connection is closed
};

} // namespace iplug::igraphics
