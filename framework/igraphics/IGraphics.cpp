#include "igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#ifdef ZQ_RESOURCES_IN_BUNDLE
#include <dlfcn.h>
#endif

#include "igraphics/IControl.h"
#include "igraphics/drawing/IFont.h"
#include "igraphics/drawing/ISVG.h"
#include "igraphics/platform/IGraphicsOffscreen.h"

// The core of the drawing context: size and scale, the controls, dirty areas and frames, mouse
// routing and tooltips. The Cairo back end draws in drawing/, the platform's canvas is in platform/,
// menus and text entry are in IGraphics_Prompts.cpp, dialogs in IGraphics_Dialogs.cpp.

namespace iplug::igraphics
{

namespace
{

// Bounds of the draw scale when the window has no size limits: the canvas stays drawable and finite.
constexpr float kUnlimitedMinScale = 0.1f;
constexpr float kUnlimitedMaxScale = 10.f;

/** Where bare resource names are looked up: beside the binary that holds this code, so that a build
    tree and every installed copy find their own. A plug-in built as a bundle runs from
    <bundle>/Contents/<arch>-linux/<name>.so with its resources in <bundle>/Contents/Resources; our own
    programs find theirs at ZQ_RESOURCES_FROM_PROGRAM from their folder (bin/ and share/ of a prefix). */
std::filesystem::path ResourcesDir()
{
#ifdef ZQ_RESOURCES_IN_BUNDLE
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ResourcesDir), &info) == 0 || !info.dli_fname)
    return {};
  const std::filesystem::path binary = info.dli_fname;
  const std::filesystem::path fromBinary = "../Resources";
#else
  std::error_code error;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  const std::filesystem::path fromBinary = ZQ_RESOURCES_FROM_PROGRAM;
#endif
  return (binary.parent_path() / fromBinary).lexically_normal();
}

} // namespace

IGraphics::IGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale,
                     std::unique_ptr<IGraphicsPlatform> platform)
: mDelegate(delegate)
, mWidth(width)
, mHeight(height)
, mFPS(fps)
, mDrawScale(std::clamp(scale, kUnlimitedMinScale, kUnlimitedMaxScale))
, mPlatform(platform ? std::move(platform) : std::make_unique<IGraphicsOffscreen>())
{
  CreateCanvas();
}

IGraphics::~IGraphics()
{
  // Controls may hold layers and menus; they go before the canvas (and the platform's window, declared
  // before it, after that).
  mMouseCapture = nullptr;
  mMouseOver = nullptr;
  mControls.clear();
  mCornerResizer.reset();
}

// --- Size and scale ---------------------------------------------------------------------------------

int IGraphics::WindowWidth() const
{
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(mWidth) * mDrawScale)));
}

int IGraphics::WindowHeight() const
{
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(mHeight) * mDrawScale)));
}

void IGraphics::SetSizeConstraints(int minWidth, int maxWidth, int minHeight, int maxHeight)
{
  mMinWidth = minWidth;
  mMaxWidth = maxWidth;
  mMinHeight = minHeight;
  mMaxHeight = maxHeight;
}

float IGraphics::GetMinScale() const
{
  float scale = kUnlimitedMinScale;
  if (mMinWidth > 0 && mWidth > 0)
    scale = std::max(scale, static_cast<float>(mMinWidth) / static_cast<float>(mWidth));
  if (mMinHeight > 0 && mHeight > 0)
    scale = std::max(scale, static_cast<float>(mMinHeight) / static_cast<float>(mHeight));
  return scale;
}

float IGraphics::GetMaxScale() const
{
  float scale = kUnlimitedMaxScale;
  if (mMaxWidth > 0 && mWidth > 0)
    scale = std::min(scale, static_cast<float>(mMaxWidth) / static_cast<float>(mWidth));
  if (mMaxHeight > 0 && mHeight > 0)
    scale = std::min(scale, static_cast<float>(mMaxHeight) / static_cast<float>(mHeight));
  return std::max(scale, GetMinScale());
}

void IGraphics::Resize(int width, int height, float scale)
{
  mWidth = std::max(1, width);
  mHeight = std::max(1, height);
  const float newScale = std::clamp(scale, GetMinScale(), GetMaxScale());
  const bool scaleChanged = newScale != mDrawScale;
  mDrawScale = newScale;
  if (scaleChanged || !CanvasFitsWindow())
    CreateCanvas();
  ForAllControlsFunc([](IControl& control) { control.OnRescale(); });
  mAllDirty = true;
}

// --- Controls ---------------------------------------------------------------------------------------

void IGraphics::AttachCommon(IControl& control, int ctrlTag, const char* group)
{
  control.SetTag(ctrlTag);
  control.SetGroup(group);
  control.SetGraphics(this);
  control.OnAttached();
  mAllDirty = true;
}

IControl* IGraphics::AttachControl(IControl* pControl, int ctrlTag, const char* group)
{
  mControls.emplace_back(pControl);
  AttachCommon(*pControl, ctrlTag, group);
  return pControl;
}

void IGraphics::AttachCornerResizer(IControl* pControl, EUIResizerMode /*mode*/, bool /*layoutOnResize*/)
{
  // Scale mode is the only one, and the layout is never run again: the canvas keeps its size.
  mCornerResizer.reset(pControl);
  AttachCommon(*pControl, kNoTag, "");
}

bool IGraphics::AttachSVGBackground(const char* fileName)
{
  const std::string path = LocateResource(fileName);
  auto svg = ISVG::LoadFromFile(path);
  if (!svg)
  {
    mFailedResources.push_back(path);
    return false;
  }
  mBackground = std::move(svg);
  mBackgroundCache.reset();
  mAllDirty = true;
  return true;
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const
{
  if (ctrlTag <= kNoTag)
    return nullptr;
  for (const auto& control : mControls)
  {
    if (control->GetTag() == ctrlTag)
      return control.get();
  }
  return nullptr;
}

void IGraphics::ForStandardControlsFunc(const std::function<void(IControl&)>& func) const
{
  // By index: a function may attach further controls.
  for (size_t i = 0; i < mControls.size(); ++i)
    func(*mControls[i]);
}

void IGraphics::ForAllControlsFunc(const std::function<void(IControl&)>& func) const
{
  ForStandardControlsFunc(func);
  if (mCornerResizer)
    func(*mCornerResizer);
}

void IGraphics::SetAllControlsDirty()
{
  mAllDirty = true;
}

void IGraphics::SetParamValueFromDelegate(int paramIdx, double normalizedValue)
{
  ForAllControlsFunc([paramIdx, normalizedValue](IControl& control) {
    for (int v = 0; v < control.NVals(); ++v)
    {
      if (control.GetParamIdx(v) == paramIdx)
        control.SetValueFromDelegate(normalizedValue, v);
    }
  });
}

// --- Resources --------------------------------------------------------------------------------------

std::string IGraphics::LocateResource(const char* fileNameOrPath)
{
  if (!fileNameOrPath || !*fileNameOrPath)
    return {};
  // A bare name is a resource; only a path with a folder is taken as it is, so that a file of the
  // same name in the working directory is never picked up instead.
  const std::filesystem::path path(fileNameOrPath);
  if (path.has_parent_path())
    return path.string();
  return (ResourcesDir() / path).string();
}

// --- Frames ---------------------------------------------------------------------------------------

bool IGraphics::IsDirty(IRECT& dirtyArea)
{
  ForAllControlsFunc([](IControl& control) { control.Animate(); });
  dirtyArea = IRECT();
  ForAllControlsFunc([&dirtyArea](IControl& control) {
    if (control.IsDirty())
    {
      dirtyArea = dirtyArea.Union(control.GetRECT());
      control.SetClean();
    }
  });
  if (mAllDirty)
  {
    dirtyArea = GetBounds();
    mAllDirty = false;
  }
  return !dirtyArea.Intersect(GetBounds()).Empty();
}

bool IGraphics::DrawFrame()
{
  AdvanceTime(1000. / std::max(1, mFPS));
  IRECT area;
  if (!IsDirty(area))
    return false;
  Draw(area);
  return true;
}

void IGraphics::DrawAll()
{
  IRECT area;
  IsDirty(area);
  Draw(GetBounds());
}

// --- Mouse ------------------------------------------------------------------------------------------

IControl* IGraphics::GetMouseControl(float x, float y, bool mouseOver) const
{
  const auto accepts = [x, y](const IControl& control) {
    if (control.IsHidden() || control.GetIgnoreMouse())
      return false;
    if (control.IsDisabled() && !control.GetMouseEventsWhenDisabled())
      return false;
    return control.IsHit(x, y);
  };
  if (mouseOver && !mEnableMouseOver)
    return nullptr;
  if (mCornerResizer && accepts(*mCornerResizer))
    return mCornerResizer.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    if (accepts(**it))
      return it->get();
  }
  return nullptr;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDownX = x;
  mMouseDownY = y;
  mLastMouseX = x;
  mLastMouseY = y;
  mMouseCapture = GetMouseControl(x, y, false);
  if (mMouseCapture)
    mMouseCapture->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseDrag(float x, float y, const IMouseMod& mod)
{
  const float dX = x - mLastMouseX;
  const float dY = y - mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mResizing)
  {
    // The window grows with the mouse: the ratio of its position now (device pixels from the window's
    // corner) to where the drag began.
    if (mResizeStartX > 0.f && mResizeStartY > 0.f)
    {
      const float ratio = std::min(x * mDrawScale / mResizeStartX, y * mDrawScale / mResizeStartY);
      Resize(mWidth, mHeight, mResizeStartScale * ratio);
    }
    return;
  }
  if (mMouseCapture && (dX != 0.f || dY != 0.f))
    mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mLastMouseX = x;
  mLastMouseY = y;
  mResizing = false;
  IControl* captured = mMouseCapture;
  mMouseCapture = nullptr;
  if (captured)
    captured->OnMouseUp(x, y, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y, false);
  if (!control)
    return;
  if (control->GetMouseDblAsSingleClick())
  {
    OnMouseDown(x, y, mod);
    return;
  }
  mMouseDownX = x;
  mMouseDownY = y;
  mLastMouseX = x;
  mLastMouseY = y;
  mMouseCapture = control;
  control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  if (IControl* control = GetMouseControl(x, y, false))
    control->OnMouseWheel(x, y, mod, delta);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  mLastMouseX = x;
  mLastMouseY = y;
  IControl* control = GetMouseControl(x, y, true);
  if (control != mMouseOver)
  {
    if (mMouseOver)
      mMouseOver->OnMouseOut();
    mMouseOver = control;
  }
  if (control)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  if (mMouseOver)
    mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

void IGraphics::EnableTooltips(bool enable)
{
  mEnableTooltips = enable;
  if (enable)
    mEnableMouseOver = true;
}

const char* IGraphics::GetShownTooltip() const
{
  return mEnableTooltips && mMouseOver ? mMouseOver->GetTooltip() : nullptr;
}

void IGraphics::GetMouseDownPoint(float& x, float& y) const
{
  x = mMouseDownX;
  y = mMouseDownY;
}

void IGraphics::StartDragResize()
{
  mResizing = true;
  mResizeStartScale = mDrawScale;
  mResizeStartX = mMouseDownX * mDrawScale;
  mResizeStartY = mMouseDownY * mDrawScale;
}

ECursor IGraphics::SetMouseCursor(ECursor cursor)
{
  const ECursor previous = mCursor;
  mCursor = cursor;
  return previous;
}

void IGraphics::HideMouseCursor(bool hide, bool /*lock*/)
{
  mCursorHidden = hide;
}

} // namespace iplug::igraphics
