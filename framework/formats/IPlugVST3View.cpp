/*
 * Hosts the plug-in's editor in a host-provided X11 window. After the host calls setFrame and then
 * attached, the view opens the instance's window and registers it on the frame's run loop for
 * file-descriptor and timer callbacks; removed, a lost window or the destructor tears this down in
 * reverse. mContentScale is the host's display factor and multiplies every size reported to the
 * host. mInHostResize stops a resize that the host started from being echoed back to the frame.
 */
#include "formats/IPlugVST3View.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "formats/IPlugVST3.h"
#include "formats/VST3HostCall.h"
#include "formats/VST3IdleClock.h"
#include "igraphics/IGraphics.h"
#include "igraphics/platform/IGraphicsX11.h"

using namespace Steinberg;

namespace iplug
{

namespace
{

// Rounds to the nearest pixel, halves away from zero: 401 at 1.5 is 601.5, which gives 602.
int Scaled(int size, float factor)
{
  return static_cast<int>(std::lround(static_cast<float>(size) * factor));
}

} // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3& plug)
: mPlug(plug)
, mKeepPlug(plug.unknownCast())
{
}

IPlugVST3View::~IPlugVST3View()
{
  // A host that releases the view without removing it first still gets its window closed.
  removed();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [type] {
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    // Refused while the instance's window is open (another view's), so that any window open after a
    // failure here is this view's own.
    if (mAttached || !parent || isPlatformTypeSupported(type) != kResultTrue || !mFrame || mPlug.GetUI())
      return kResultFalse;
    // Without the host's loop nothing would ever read the window's events.
    FUnknownPtr<Linux::IRunLoop> runLoop(mFrame);
    if (!runLoop)
      return kResultFalse;
    try
    {
      // A failure can come after part of the window is set up, so CloseWindow undoes whatever was
      // done, including when an exception is rethrown.
      if (!OpenWindow(runLoop, parent))
      {
        CloseWindow();
        return kResultFalse;
      }
    }
    catch (...)
    {
      CloseWindow();
      throw;
    }
    mAttached = true;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3View::removed()
{
  return GuardHostCall<tresult>(__func__, kInternalError, [this] {
    if (!mAttached)
      return kResultFalse;
    mAttached = false;
    CloseWindow();
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    if (!size)
      return kInvalidArgument;
    // Once the window is open, its real size is reported. Before that, the editor size is scaled
    // by the content factor: a 400 x 300 editor at a factor of 1.5 reports 600 x 450.
    if (mWindowOpen)
      *size = ViewRect(0, 0, mPlug.GetUI()->WindowWidth(), mPlug.GetUI()->WindowHeight());
    else
      *size = ViewRect(0, 0, Scaled(mPlug.GetEditorWidth(), mContentScale), Scaled(mPlug.GetEditorHeight(), mContentScale));
    return kResultTrue;
  });
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    if (!newSize)
      return kInvalidArgument;
    if (!mWindowOpen)
      return kResultTrue;
    igraphics::IGraphics& g = *mPlug.GetUI();
    if (newSize->getWidth() == g.WindowWidth() && newSize->getHeight() == g.WindowHeight())
      return kResultTrue;
    // Taking the smaller ratio keeps the aspect ratio and fits the window inside the host's
    // rectangle.
    const float scale = std::min(static_cast<float>(newSize->getWidth()) / static_cast<float>(g.Width()),
                                 static_cast<float>(newSize->getHeight()) / static_cast<float>(g.Height()));
    // The resize calls the window's resize hook, which calls RequestSize. The flag makes
    // RequestSize return early, so the host is not asked again for the size it just set.
    mInHostResize = true;
    g.Resize(g.Width(), g.Height(), scale);
    mInHostResize = false;
    return kResultTrue;
  });
}

tresult PLUGIN_API IPlugVST3View::setFrame(IPlugFrame* frame)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    mFrame = frame;
    return kResultTrue;
  });
}

tresult PLUGIN_API IPlugVST3View::canResize()
{
  return GuardHostCall<tresult>(__func__, kInternalError, [this] {
    return mPlug.GetHostResizeEnabled() ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* rect)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    if (!rect)
      return kInvalidArgument;
    const auto [minScale, maxScale] = ScaleLimits();
    // The asked scale is measured against the unscaled editor size, clamped in content-scale
    // units, and then converted back. With a 400 x 300 editor, a factor of 2 and a 1000 x 500
    // rectangle, the asked scale is 1.667, which is 0.833 before clamping. The rectangle becomes
    // 667 x 500, keeping its left and top.
    const float asked = std::min(static_cast<float>(rect->getWidth()) / static_cast<float>(mPlug.GetEditorWidth()),
                                 static_cast<float>(rect->getHeight()) / static_cast<float>(mPlug.GetEditorHeight()));
    const float scale = std::clamp(asked / mContentScale, minScale, maxScale) * mContentScale;
    rect->right = rect->left + Scaled(mPlug.GetEditorWidth(), scale);
    rect->bottom = rect->top + Scaled(mPlug.GetEditorHeight(), scale);
    return kResultTrue;
  });
}

tresult PLUGIN_API IPlugVST3View::setContentScaleFactor(ScaleFactor factor)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&] {
    if (!std::isfinite(factor) || factor <= 0.f)
      return kInvalidArgument;
    const auto [minScale, maxScale] = ScaleLimits();
    const float previous = mContentScale;
    // Beyond the limits the canvas would grow as large as the host asks (a factor of 100: 40000 x 30000).
    mContentScale = std::clamp(factor, minScale, maxScale);
    if (mWindowOpen)
      ApplyContentScale(previous);
    return kResultTrue;
  });
}

void PLUGIN_API IPlugVST3View::onFDIsSet(Linux::FileDescriptor)
{
  GuardHostCall(__func__, [this] {
    // Platform answers null unless the window is open and the UI runs on the X11 platform, so
    // callbacks that arrive after the window closed do nothing.
    if (igraphics::IGraphicsX11* platform = Platform())
    {
      platform->HandleEvents();
      CloseIfLost();
    }
  });
}

void PLUGIN_API IPlugVST3View::onTimer()
{
  GuardHostCall(__func__, [this] {
    if (igraphics::IGraphicsX11* platform = Platform())
    {
      platform->OnFrameTimer();
      CloseIfLost();
    }
  });
}

igraphics::IGraphicsX11* IPlugVST3View::Platform() const
{
  igraphics::IGraphics* g = mWindowOpen ? mPlug.GetUI() : nullptr;
  return g ? dynamic_cast<igraphics::IGraphicsX11*>(&g->GetPlatform()) : nullptr;
}

bool IPlugVST3View::OpenWindow(Linux::IRunLoop* runLoop, void* parent)
{
  // The instance's idle work moves onto the host's loop before the window's first hook runs.
  VST3IdleClock::Get().Lend(this, runLoop);
  // This is set before the instance opens its window, so that CloseWindow also closes a window
  // that opened only partly.
  mWindowOpen = true;
  if (!mPlug.OpenWindow())
    return false;
  // With a previous factor of 1, the draw scale is multiplied by the current content factor.
  ApplyContentScale(1.f);
  igraphics::IGraphicsX11* platform = Platform();
  // The host's parent is an X11 window ID passed in a pointer.
  if (!platform || !platform->OpenWindow(*mPlug.GetUI(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent))))
    return false;
  platform->SetResizeFunc([this](int width, int height) { RequestSize(width, height); });
  // The loop is stored only once the platform window exists, so CloseWindow unregisters only what
  // this view may have registered.
  mRunLoop = runLoop;
  mRunLoop->registerEventHandler(this, platform->GetFD());
  // The interval is in milliseconds, so 60 frames per second gives 16. The max guards against a
  // division by zero when FPS reports 0.
  mRunLoop->registerTimer(this, static_cast<Linux::TimerInterval>(1000 / std::max(1, mPlug.GetUI()->FPS())));
  return true;
}

void IPlugVST3View::CloseWindow()
{
  if (mRunLoop)
  {
    // Handlers are unregistered before the window closes, so the loop calls nothing on a closed
    // window.
    mRunLoop->unregisterEventHandler(this);
    mRunLoop->unregisterTimer(this);
    mRunLoop = nullptr;
  }
  if (mWindowOpen)
  {
    mWindowOpen = false;
    mPlug.CloseWindow();
  }
  // Only now that no window is left may the idle work go back to a thread of the plug-in's. A host whose
  // frame goes with the window may free the frame's loop right after removed().
  mPlug.LendHostLoop();
  VST3IdleClock::Get().Withdraw(this);
}

void IPlugVST3View::CloseIfLost()
{
  if (igraphics::IGraphicsX11* platform = Platform(); platform && platform->WindowLost())
    CloseWindow();
}

std::pair<float, float> IPlugVST3View::ScaleLimits() const
{
  const float width = static_cast<float>(mPlug.GetEditorWidth());
  const float height = static_cast<float>(mPlug.GetEditorHeight());
  // The limits must hold on both axes. With a 400 x 300 editor, a minimum of 200 x 200 and a
  // maximum of 800 x 900, the range is 0.667 to 2.
  const float minScale = std::max(static_cast<float>(mPlug.GetMinWidth()) / width, static_cast<float>(mPlug.GetMinHeight()) / height);
  const float maxScale = std::min(static_cast<float>(mPlug.GetMaxWidth()) / width, static_cast<float>(mPlug.GetMaxHeight()) / height);
  // If the maximum falls below the minimum, it is raised to the minimum so that clamping stays
  // well-formed.
  return {minScale, std::max(minScale, maxScale)};
}

void IPlugVST3View::ApplyContentScale(float previousFactor)
{
  igraphics::IGraphics& g = *mPlug.GetUI();
  const float f = mContentScale;
  g.SetSizeConstraints(Scaled(mPlug.GetMinWidth(), f), Scaled(mPlug.GetMaxWidth(), f), Scaled(mPlug.GetMinHeight(), f),
                       Scaled(mPlug.GetMaxHeight(), f));
  // The draw scale is rescaled by the ratio of the factors: a draw scale of 1.5 at factor 1
  // becomes 3 at factor 2.
  if (f != previousFactor)
    g.Resize(g.Width(), g.Height(), g.GetDrawScale() * f / previousFactor);
}

void IPlugVST3View::RequestSize(int width, int height)
{
  // Without a frame there is no host to ask for the new size.
  if (mInHostResize || !mFrame)
    return;
  ViewRect rect(0, 0, width, height);
  mFrame->resizeView(this, &rect);
}

} // namespace iplug
