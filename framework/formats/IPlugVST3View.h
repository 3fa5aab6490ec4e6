#pragma once

#include <utility>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace iplug
{

namespace igraphics
{
class IGraphicsX11;
}

class IPlugVST3;

/** The editor of a VST3 instance on Linux: an X11 child window of the host's (platform type "X11EmbedWindowID")
    that shows the plug-in's drawing context. The host's run loop, which the frame hands out, carries the
    window's X connection and its frame timer on the host's main thread, and the instance's idle timer
    (VST3IdleClock) once no other loop was offered. The corner handle's new sizes go to the host with
    resizeView; the host's content scale factor multiplies the draw scale and the size limits. No
    exception leaves a call of the host's (GuardHostCall), and a window that the host destroys or whose
    X connection breaks closes by itself while the instance plays on. */
class IPlugVST3View final
: public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::IPlugView, Steinberg::IPlugViewContentScaleSupport,
                                                         Steinberg::Linux::IEventHandler, Steinberg::Linux::ITimerHandler>>
{
public:
  using tresult = Steinberg::tresult;

  /** Holds a reference on the instance for the view's life. */
  explicit IPlugVST3View(IPlugVST3& plug);
  ~IPlugVST3View() override;

  tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  /** Opens the window; refused without a frame that gives a run loop, while the instance's window is open
      already, or when the X server cannot be reached. A failure on the way (fonts, pictures, surfaces)
      leaves no window behind. */
  tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  tresult PLUGIN_API removed() override;
  tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  /** The host's size for the window: the draw scale follows it within the limits. */
  tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  /** As the configuration says (the host may not resize this editor). */
  tresult PLUGIN_API canResize() override;
  /** The nearest size the window can take: the canvas's proportions at a draw scale within the limits. */
  tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  /** Taken within the configuration's scale limits. */
  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  /** The X connection has events. */
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
  /** The frame timer. */
  void PLUGIN_API onTimer() override;

private:
  /** This view's window, while it is open. */
  igraphics::IGraphicsX11* Platform() const;
  /** Opens the instance's window in the parent and hands it to the loop; false when it cannot be shown. */
  bool OpenWindow(Steinberg::Linux::IRunLoop* runLoop, void* parent);
  /** Takes the window off the loop and closes it, if this view opened it. */
  void CloseWindow();
  /** Closes the window once it is lost: the host destroyed its own window under it, or the connection
      to the X server broke. The instance plays on without it. */
  void CloseIfLost();
  /** The lowest and highest draw scale that the configuration's size limits allow. */
  std::pair<float, float> ScaleLimits() const;
  /** The window's size limits and the draw scale's bounds as the content scale factor makes them. */
  void ApplyContentScale(float previousFactor);
  /** Asks the host for the window's new size, unless the host is the one resizing. */
  void RequestSize(int width, int height);

  IPlugVST3& mPlug;
  Steinberg::IPtr<Steinberg::FUnknown> mKeepPlug;
  Steinberg::IPtr<Steinberg::IPlugFrame> mFrame;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRunLoop; // while the window is on it
  float mContentScale = 1.f;
  bool mAttached = false;   // between the host's attached and removed
  bool mWindowOpen = false; // the instance's window is this view's
  bool mInHostResize = false;
};

} // namespace iplug
