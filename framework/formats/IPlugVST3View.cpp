#include "formats/IPlugVST3View.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "formats/IPlugVST3.h"
#include "formats/VST3IdleClock.h"
#include "igraphics/IGraphics.h"
#include "igraphics/platform/IGraphicsX11.h"

using namespace Steinberg;

namespace iplug
{

namespace
{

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
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type)
{
  if (mAttached || !parent || isPlatformTypeSupported(type) != kResultTrue || !mFrame)
    return kResultFalse;
  // Without the host's loop nothing would ever read the window's events.
  FUnknownPtr<Linux::IRunLoop> runLoop(mFrame);
  if (!runLoop)
    return kResultFalse;
  // From here on no idle tick runs off this thread, where the window's objects live.
  VST3IdleClock::Get().OfferRunLoop(runLoop);
  if (!mPlug.OpenWindow())
    return kResultFalse;
  ApplyContentScale(1.f);
  igraphics::IGraphicsX11* platform = Platform();
  if (!platform || !platform->OpenWindow(*mPlug.GetUI(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent))))
  {
    mPlug.CloseWindow();
    return kResultFalse;
  }
  platform->SetResizeFunc([this](int width, int height) { RequestSize(width, height); });
  mRunLoop = runLoop;
  mRunLoop->registerEventHandler(this, platform->GetFD());
  mRunLoop->registerTimer(this, static_cast<Linux::TimerInterval>(1000 / std::max(1, mPlug.GetUI()->FPS())));
  mAttached = true;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::removed()
{
  if (!mAttached)
    return kResultFalse;
  mRunLoop->unregisterEventHandler(this);
  mRunLoop->unregisterTimer(this);
  mRunLoop = nullptr;
  mAttached = false;
  mPlug.CloseWindow();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size)
{
  if (!size)
    return kInvalidArgument;
  if (mAttached)
    *size = ViewRect(0, 0, mPlug.GetUI()->WindowWidth(), mPlug.GetUI()->WindowHeight());
  else
    *size = ViewRect(0, 0, Scaled(mPlug.GetEditorWidth(), mContentScale), Scaled(mPlug.GetEditorHeight(), mContentScale));
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize)
{
  if (!newSize)
    return kInvalidArgument;
  if (!mAttached)
    return kResultTrue;
  igraphics::IGraphics& g = *mPlug.GetUI();
  if (newSize->getWidth() == g.WindowWidth() && newSize->getHeight() == g.WindowHeight())
    return kResultTrue;
  const float scale = std::min(static_cast<float>(newSize->getWidth()) / static_cast<float>(g.Width()),
                               static_cast<float>(newSize->getHeight()) / static_cast<float>(g.Height()));
  mInHostResize = true;
  g.Resize(g.Width(), g.Height(), scale);
  mInHostResize = false;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::setFrame(IPlugFrame* frame)
{
  mFrame = frame;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::canResize()
{
  return mPlug.GetHostResizeEnabled() ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* rect)
{
  if (!rect)
    return kInvalidArgument;
  const float width = static_cast<float>(mPlug.GetEditorWidth());
  const float height = static_cast<float>(mPlug.GetEditorHeight());
  const float minScale = std::max(static_cast<float>(mPlug.GetMinWidth()) / width, static_cast<float>(mPlug.GetMinHeight()) / height);
  const float maxScale = std::min(static_cast<float>(mPlug.GetMaxWidth()) / width, static_cast<float>(mPlug.GetMaxHeight()) / height);
  const float asked = std::min(static_cast<float>(rect->getWidth()) / width, static_cast<float>(rect->getHeight()) / height);
  const float scale = std::clamp(asked / mContentScale, minScale, std::max(minScale, maxScale)) * mContentScale;
  rect->right = rect->left + Scaled(mPlug.GetEditorWidth(), scale);
  rect->bottom = rect->top + Scaled(mPlug.GetEditorHeight(), scale);
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::setContentScaleFactor(ScaleFactor factor)
{
  if (!(factor > 0.f))
    return kInvalidArgument;
  const float previous = mContentScale;
  mContentScale = factor;
  if (mAttached)
    ApplyContentScale(previous);
  return kResultTrue;
}

void PLUGIN_API IPlugVST3View::onFDIsSet(Linux::FileDescriptor)
{
  if (igraphics::IGraphicsX11* platform = Platform())
    platform->HandleEvents();
}

void PLUGIN_API IPlugVST3View::onTimer()
{
  if (igraphics::IGraphicsX11* platform = Platform())
    platform->OnFrameTimer();
}

igraphics::IGraphicsX11* IPlugVST3View::Platform() const
{
  igraphics::IGraphics* g = mPlug.GetUI();
  return g ? dynamic_cast<igraphics::IGraphicsX11*>(&g->GetPlatform()) : nullptr;
}

void IPlugVST3View::ApplyContentScale(float previousFactor)
{
  igraphics::IGraphics& g = *mPlug.GetUI();
  const float f = mContentScale;
  g.SetSizeConstraints(Scaled(mPlug.GetMinWidth(), f), Scaled(mPlug.GetMaxWidth(), f), Scaled(mPlug.GetMinHeight(), f),
                       Scaled(mPlug.GetMaxHeight(), f));
  if (f != previousFactor)
    g.Resize(g.Width(), g.Height(), g.GetDrawScale() * f / previousFactor);
}

void IPlugVST3View::RequestSize(int width, int height)
{
  if (mInHostResize || !mFrame)
    return;
  ViewRect rect(0, 0, width, height);
  mFrame->resizeView(this, &rect);
}

} // namespace iplug
