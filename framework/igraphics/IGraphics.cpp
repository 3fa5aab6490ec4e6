#include "igraphics/IGraphics.h"

#include <cairo.h>
#include <cmath>
#include <filesystem>

#include "igraphics/IControl.h"
#include "igraphics/IFont.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/ISVG.h"

namespace iplug::igraphics
{

namespace
{

// Bounds of the draw scale when the window has no size limits: the canvas stays drawable and finite.
constexpr float kUnlimitedMinScale = 0.1f;
constexpr float kUnlimitedMaxScale = 10.f;

double ToRadians(float degreesFromTop)
{
  // 0 degrees points up and angles grow clockwise; Cairo's 0 points right and, with y pointing down,
  // its angles grow clockwise too.
  return (static_cast<double>(degreesFromTop) - 90.) * M_PI / 180.;
}

cairo_operator_t CairoOperator(const IBlend* pBlend)
{
  switch (pBlend ? pBlend->mMethod : EBlend::Default)
  {
    case EBlend::SrcOver: return CAIRO_OPERATOR_OVER;
    case EBlend::SrcIn: return CAIRO_OPERATOR_IN;
    case EBlend::SrcOut: return CAIRO_OPERATOR_OUT;
    case EBlend::SrcAtop: return CAIRO_OPERATOR_ATOP;
    case EBlend::DstOver: return CAIRO_OPERATOR_DEST_OVER;
    case EBlend::DstIn: return CAIRO_OPERATOR_DEST_IN;
    case EBlend::DstOut: return CAIRO_OPERATOR_DEST_OUT;
    case EBlend::DstAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case EBlend::Add: return CAIRO_OPERATOR_ADD;
    case EBlend::XOR: return CAIRO_OPERATOR_XOR;
  }
  return CAIRO_OPERATOR_OVER;
}

cairo_line_cap_t CairoCap(ELineCap cap)
{
  switch (cap)
  {
    case ELineCap::Butt: return CAIRO_LINE_CAP_BUTT;
    case ELineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case ELineCap::Square: return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(ELineJoin join)
{
  switch (join)
  {
    case ELineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
    case ELineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case ELineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

/** Paint for the next fill or stroke: the colour with its alpha scaled by the blend's weight. */
void SetSourceColor(cairo_t* cr, const IColor& color, const IBlend* pBlend)
{
  cairo_set_source_rgba(cr, color.R / 255., color.G / 255., color.B / 255., color.A / 255. * BlendWeight(pBlend));
  cairo_set_operator(cr, CairoOperator(pBlend));
}

/** Paint for the next fill or stroke; gradients are placed in the context's user space. */
void SetSourcePattern(cairo_t* cr, const IPattern& pattern, const IBlend* pBlend)
{
  if (pattern.mType == EPatternType::Solid)
  {
    SetSourceColor(cr, pattern.GetColor(), pBlend);
    return;
  }
  cairo_pattern_t* p = pattern.mType == EPatternType::Linear
                         ? cairo_pattern_create_linear(pattern.mX1, pattern.mY1, pattern.mX2, pattern.mY2)
                         : cairo_pattern_create_radial(pattern.mX1, pattern.mY1, 0., pattern.mX1, pattern.mY1, pattern.mRadius);
  const double weight = BlendWeight(pBlend);
  for (const IColorStop& stop : pattern.mStops)
  {
    const IColor& c = stop.mColor;
    cairo_pattern_add_color_stop_rgba(p, stop.mOffset, c.R / 255., c.G / 255., c.B / 255., c.A / 255. * weight);
  }
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_set_operator(cr, CairoOperator(pBlend));
}

void StrokePath(cairo_t* cr, float thickness, const IStrokeOptions& options)
{
  cairo_set_line_width(cr, thickness);
  cairo_set_line_cap(cr, CairoCap(options.mCapOption));
  cairo_set_line_join(cr, CairoJoin(options.mJoinOption));
  cairo_set_miter_limit(cr, options.mMiterLimit);
  if (options.mDash.mArray.empty())
    cairo_set_dash(cr, nullptr, 0, 0.);
  else
  {
    const std::vector<double> dashes(options.mDash.mArray.begin(), options.mDash.mArray.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), options.mDash.mOffset);
  }
  if (options.mPreserve)
    cairo_stroke_preserve(cr);
  else
    cairo_stroke(cr);
}

IBlend BlendOrDefault(const IBlend* pBlend)
{
  return pBlend ? *pBlend : IBlend();
}

/** The record of a shape filled in a colour, before its geometry. */
IGraphics::DrawOp FillOp(IGraphics::EDrawOp type, const IColor& color, const IBlend* pBlend)
{
  IGraphics::DrawOp op;
  op.mType = type;
  op.mColor = color;
  op.mBlend = BlendOrDefault(pBlend);
  return op;
}

/** The record of a shape's outline, before its geometry. */
IGraphics::DrawOp StrokeOp(IGraphics::EDrawOp type, const IColor& color, const IBlend* pBlend, float thickness,
                           const IStrokeOptions& options = {})
{
  IGraphics::DrawOp op = FillOp(type, color, pBlend);
  op.mThickness = thickness;
  op.mStroke = options;
  return op;
}

/** One open turn: unlike PathCircle no sub-path is started and nothing is closed. */
void CirclePath(cairo_t* cr, float cx, float cy, float r)
{
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0., 2. * M_PI);
}

void TrianglePath(cairo_t* cr, float x1, float y1, float x2, float y2, float x3, float y3)
{
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_line_to(cr, x3, y3);
  cairo_close_path(cr);
}

/** Narrows the clip to the path makeClip builds; the path the caller is building is kept. */
template <typename MakeClip>
void ClipKeepingPath(cairo_t* cr, MakeClip&& makeClip)
{
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  makeClip(cr);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

/** The rectangle grown to whole device pixels, in canvas units. */
IRECT AlignToDevice(const IRECT& r, float scale)
{
  return r.GetScaled(scale).GetPixelAligned().GetScaled(1.f / scale);
}

/** A separable Gaussian blur of a float image, row by row so that every inner loop runs over
    contiguous memory. */
void Blur(std::vector<float>& image, int width, int height, const std::vector<float>& kernel)
{
  const int radius = static_cast<int>(kernel.size() / 2);
  std::vector<float> rows(image.size(), 0.f);
  for (int y = 0; y < height; ++y)
  {
    const float* in = image.data() + static_cast<size_t>(y) * width;
    float* out = rows.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x)
    {
      const int lo = std::max(-radius, -x);
      const int hi = std::min(radius, width - 1 - x);
      float sum = 0.f;
      for (int k = lo; k <= hi; ++k)
        sum += in[x + k] * kernel[static_cast<size_t>(k + radius)];
      out[x] = sum;
    }
  }
  std::fill(image.begin(), image.end(), 0.f);
  for (int y = 0; y < height; ++y)
  {
    float* out = image.data() + static_cast<size_t>(y) * width;
    const int lo = std::max(-radius, -y);
    const int hi = std::min(radius, height - 1 - y);
    for (int k = lo; k <= hi; ++k)
    {
      const float weight = kernel[static_cast<size_t>(k + radius)];
      const float* in = rows.data() + static_cast<size_t>(y + k) * width;
      for (int x = 0; x < width; ++x)
        out[x] += weight * in[x];
    }
  }
}

} // namespace

IGraphics::IGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
: mDelegate(delegate)
, mWidth(width)
, mHeight(height)
, mFPS(fps)
, mDrawScale(std::clamp(scale, kUnlimitedMinScale, kUnlimitedMaxScale))
{
  CreateCanvas();
}

IGraphics::~IGraphics()
{
  // Controls may hold layers and menus; they go before the canvas.
  mMouseCapture = nullptr;
  mMouseOver = nullptr;
  mControls.clear();
  mCornerResizer.reset();
  DropLayersAbove(0);
  ReleaseCanvas();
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

void IGraphics::CreateCanvas()
{
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WindowWidth(), WindowHeight());
  mContext = cairo_create(mSurface);
  cairo_scale(mContext, mDrawScale, mDrawScale);
}

void IGraphics::ReleaseCanvas()
{
  if (mBackgroundCache)
    cairo_surface_destroy(mBackgroundCache);
  mBackgroundCache = nullptr;
  cairo_destroy(mContext);
  cairo_surface_destroy(mSurface);
  mContext = nullptr;
  mSurface = nullptr;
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
  const bool canvasChanged = newScale != mDrawScale || WindowWidth() != cairo_image_surface_get_width(mSurface) ||
                             WindowHeight() != cairo_image_surface_get_height(mSurface);
  mDrawScale = newScale;
  if (canvasChanged)
  {
    ReleaseCanvas();
    CreateCanvas();
  }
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
  auto svg = ISVG::LoadFromFile(LocateResource(fileName));
  if (!svg)
    return false;
  mBackground = std::move(svg);
  if (mBackgroundCache)
    cairo_surface_destroy(mBackgroundCache);
  mBackgroundCache = nullptr;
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
  return (std::filesystem::path(ZQ_RESOURCES_DIR) / path).string();
}

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrPath)
{
  if (!fontID)
    return false;
  auto font = IFont::LoadFromFile(LocateResource(fileNameOrPath));
  if (!font)
    return false;
  mFonts[fontID] = std::move(font);
  mAllDirty = true;
  return true;
}

bool IGraphics::HasFont(const char* fontID) const
{
  return fontID && mFonts.count(fontID) > 0;
}

const IFont* IGraphics::FindFont(const std::string& fontID) const
{
  auto it = mFonts.find(fontID);
  if (it == mFonts.end())
    it = mFonts.find(DEFAULT_FONT);
  return it == mFonts.end() ? nullptr : it->second.get();
}

// --- Frames and redraw ------------------------------------------------------------------------------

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

void IGraphics::Draw(const IRECT& dirtyArea)
{
  mDrawRecord.clear();
  const IRECT area = AlignToDevice(dirtyArea, mDrawScale).Intersect(GetBounds());
  if (area.Empty())
    return;

  cairo_t* cr = mContext;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  DrawBackground();

  for (size_t i = 0; i < mControls.size(); ++i)
    DrawControl(*mControls[i], area);
  if (mCornerResizer)
    DrawControl(*mCornerResizer, area);

  cairo_restore(cr);
  cairo_surface_flush(mSurface);
}

void IGraphics::DrawBackground()
{
  if (!mBackground)
    return;
  DrawOp op;
  op.mType = EDrawOp::DrawSVG;
  op.mRect = GetBounds();
  Record(std::move(op));

  // The picture never changes: it is rendered once per draw scale and then copied.
  if (!mBackgroundCache)
  {
    mBackgroundCache = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WindowWidth(), WindowHeight());
    cairo_t* cr = cairo_create(mBackgroundCache);
    cairo_scale(cr, mDrawScale, mDrawScale);
    mBackground->Draw(cr, GetBounds());
    cairo_destroy(cr);
    cairo_surface_flush(mBackgroundCache);
  }
  cairo_save(mContext);
  cairo_identity_matrix(mContext);
  cairo_set_source_surface(mContext, mBackgroundCache, 0., 0.);
  cairo_paint(mContext);
  cairo_restore(mContext);
}

void IGraphics::DrawControl(IControl& control, const IRECT& area)
{
  if (control.IsHidden())
    return;
  const IRECT clip = AlignToDevice(control.GetRECT(), mDrawScale).Intersect(area);
  if (clip.Empty())
    return;

  mDrawingControl = &control;
  mBaseClip = clip;
  const size_t layerDepth = mLayerStack.size();
  cairo_save(mContext);
  ApplyBaseClip();
  control.Draw(*this);
  // A layer the control left open is dropped, so that the next control draws on the canvas.
  DropLayersAbove(layerDepth);
  cairo_restore(mContext);
  mBaseClip = IRECT();
  mDrawingControl = nullptr;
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

// --- Drawing helpers --------------------------------------------------------------------------------

cairo_t* IGraphics::Context() const
{
  return mLayerStack.empty() ? mContext : mLayerStack.back().mContext;
}

void IGraphics::ApplyBaseClip()
{
  cairo_t* cr = Context();
  cairo_reset_clip(cr);
  if (mLayerStack.empty() && !mBaseClip.Empty())
    ClipKeepingPath(cr, [this](cairo_t*) { PathRect(mBaseClip); });
}

void IGraphics::DropLayersAbove(size_t depth)
{
  while (mLayerStack.size() > depth)
  {
    cairo_destroy(mLayerStack.back().mContext);
    mLayerStack.pop_back();
  }
}

void IGraphics::Record(DrawOp op)
{
  op.mControl = mDrawingControl;
  mDrawRecord.push_back(std::move(op));
}

void IGraphics::RoundRectPath(const IRECT& r, float cRTL, float cRTR, float cRBR, float cRBL)
{
  cairo_t* cr = Context();
  const float maxRadius = 0.5f * std::min(r.W(), r.H());
  const auto radius = [maxRadius](float c) { return static_cast<double>(std::clamp(c, 0.f, std::max(0.f, maxRadius))); };
  const double tl = radius(cRTL);
  const double tr = radius(cRTR);
  const double br = radius(cRBR);
  const double bl = radius(cRBL);
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - tr, r.T + tr, tr, -M_PI / 2., 0.);
  cairo_arc(cr, r.R - br, r.B - br, br, 0., M_PI / 2.);
  cairo_arc(cr, r.L + bl, r.B - bl, bl, M_PI / 2., M_PI);
  cairo_arc(cr, r.L + tl, r.T + tl, tl, M_PI, 3. * M_PI / 2.);
  cairo_close_path(cr);
}

void IGraphics::ArcPath(float cx, float cy, float r, float a1, float a2)
{
  cairo_arc(Context(), cx, cy, std::max(0.f, r), ToRadians(a1), ToRadians(a2));
}

template <typename MakePath>
void IGraphics::FillShape(DrawOp op, MakePath&& makePath)
{
  cairo_t* cr = Context();
  cairo_save(cr);
  cairo_new_path(cr);
  makePath(cr);
  SetSourceColor(cr, op.mColor, &op.mBlend);
  cairo_fill(cr);
  cairo_restore(cr);
  Record(std::move(op));
}

template <typename MakePath>
void IGraphics::StrokeShape(DrawOp op, MakePath&& makePath)
{
  cairo_t* cr = Context();
  cairo_save(cr);
  cairo_new_path(cr);
  makePath(cr);
  SetSourceColor(cr, op.mColor, &op.mBlend);
  StrokePath(cr, op.mThickness, op.mStroke);
  cairo_restore(cr);
  Record(std::move(op));
}

// --- Primitives -------------------------------------------------------------------------------------

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillRect, color, pBlend);
  op.mRect = bounds;
  FillShape(std::move(op), [&](cairo_t*) { PathRect(bounds); });
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness)
{
  DrawOp op = StrokeOp(EDrawOp::DrawRect, color, pBlend, thickness);
  op.mRect = bounds;
  StrokeShape(std::move(op), [&](cairo_t*) { PathRect(bounds); });
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend)
{
  FillRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, pBlend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillRoundRect, color, pBlend);
  op.mRect = bounds;
  op.mArgs = {cRTL, cRTR, cRBR, cRBL};
  FillShape(std::move(op), [&](cairo_t*) { RoundRectPath(bounds, cRTL, cRTR, cRBR, cRBL); });
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend, float thickness)
{
  DrawRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, pBlend, thickness);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend, float thickness)
{
  DrawOp op = StrokeOp(EDrawOp::DrawRoundRect, color, pBlend, thickness);
  op.mRect = bounds;
  op.mArgs = {cRTL, cRTR, cRBR, cRBL};
  StrokeShape(std::move(op), [&](cairo_t*) { RoundRectPath(bounds, cRTL, cRTR, cRBR, cRBL); });
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillCircle, color, pBlend);
  op.mArgs = {cx, cy, r};
  FillShape(std::move(op), [&](cairo_t* cr) { CirclePath(cr, cx, cy, r); });
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend, float thickness)
{
  DrawOp op = StrokeOp(EDrawOp::DrawCircle, color, pBlend, thickness);
  op.mArgs = {cx, cy, r};
  StrokeShape(std::move(op), [&](cairo_t* cr) { CirclePath(cr, cx, cy, r); });
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillEllipse, color, pBlend);
  op.mRect = bounds;
  FillShape(std::move(op), [&](cairo_t*) { PathEllipse(bounds); });
}

void IGraphics::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness)
{
  DrawOp op = StrokeOp(EDrawOp::DrawEllipse, color, pBlend, thickness);
  op.mRect = bounds;
  StrokeShape(std::move(op), [&](cairo_t*) { PathEllipse(bounds); });
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillTriangle, color, pBlend);
  op.mArgs = {x1, y1, x2, y2, x3, y3};
  FillShape(std::move(op), [&](cairo_t* cr) { TrianglePath(cr, x1, y1, x2, y2, x3, y3); });
}

void IGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend,
                             float thickness)
{
  DrawOp op = StrokeOp(EDrawOp::DrawTriangle, color, pBlend, thickness);
  op.mArgs = {x1, y1, x2, y2, x3, y3};
  StrokeShape(std::move(op), [&](cairo_t* cr) { TrianglePath(cr, x1, y1, x2, y2, x3, y3); });
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend, float thickness,
                         const IStrokeOptions& options)
{
  DrawOp op = StrokeOp(EDrawOp::DrawLine, color, pBlend, thickness, options);
  op.mArgs = {x1, y1, x2, y2};
  StrokeShape(std::move(op), [&](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}

void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax, const IBlend* pBlend,
                               float thickness, const IStrokeOptions& options)
{
  DrawOp op = StrokeOp(EDrawOp::DrawRadialLine, color, pBlend, thickness, options);
  op.mArgs = {cx, cy, angle, rMin, rMax};
  const double a = ToRadians(angle);
  const double c = std::cos(a);
  const double s = std::sin(a);
  StrokeShape(std::move(op), [&](cairo_t* cr) {
    cairo_move_to(cr, cx + rMin * c, cy + rMin * s);
    cairo_line_to(cr, cx + rMax * c, cy + rMax * s);
  });
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend, float thickness,
                        const IStrokeOptions& options)
{
  DrawOp op = StrokeOp(EDrawOp::DrawArc, color, pBlend, thickness, options);
  op.mArgs = {cx, cy, r, a1, a2};
  StrokeShape(std::move(op), [&](cairo_t*) { ArcPath(cx, cy, r, a1, a2); });
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::FillArc, color, pBlend);
  op.mArgs = {cx, cy, r, a1, a2};
  FillShape(std::move(op), [&](cairo_t* cr) {
    cairo_move_to(cr, cx, cy);
    ArcPath(cx, cy, r, a1, a2);
    cairo_close_path(cr);
  });
}

void IGraphics::DrawData(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints, const float* normXPoints,
                         const IBlend* pBlend, float thickness, bool fill)
{
  std::vector<float> points;
  if (nPoints > 0 && normYPoints)
  {
    points.push_back(bounds.L);
    points.push_back(bounds.B - normYPoints[0] * bounds.H());
    for (int i = 1; i < nPoints; ++i)
    {
      const float x = normXPoints ? normXPoints[i] : static_cast<float>(i) / static_cast<float>(nPoints - 1);
      const float px = bounds.L + x * bounds.W();
      const float py = bounds.B - normYPoints[i] * bounds.H();
      // A point with no finite position (0 Hz on a logarithmic axis) has no place on the curve.
      if (!std::isfinite(px) || !std::isfinite(py))
        continue;
      points.push_back(px);
      points.push_back(py);
    }
  }
  // The filled area is drawn without the blend.
  DrawOp op = fill ? FillOp(EDrawOp::FillData, color, nullptr) : StrokeOp(EDrawOp::DrawData, color, pBlend, thickness);
  op.mRect = bounds;
  op.mArgs = points;
  if (points.empty() || !std::isfinite(points[1]))
  {
    Record(std::move(op));
    return;
  }

  const auto curve = [&](cairo_t* cr) {
    cairo_move_to(cr, points[0], points[1]);
    for (size_t i = 2; i + 1 < points.size(); i += 2)
      cairo_line_to(cr, points[i], points[i + 1]);
  };
  if (!fill)
  {
    StrokeShape(std::move(op), curve);
    return;
  }
  FillShape(std::move(op), [&](cairo_t* cr) {
    curve(cr);
    cairo_line_to(cr, bounds.R, bounds.B);
    cairo_line_to(cr, bounds.L, bounds.B);
    cairo_close_path(cr);
  });
}

// --- Text -------------------------------------------------------------------------------------------

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  const IFont* font = FindFont(text.mFont);
  const float w = font && str ? font->MeasureWidth(str, text.mSize) : 0.f;
  const float h = text.mSize;
  float x = bounds.L;
  switch (text.mAlign)
  {
    case EAlign::Near: x = bounds.L; break;
    case EAlign::Center: x = bounds.MW() - 0.5f * w; break;
    case EAlign::Far: x = bounds.R - w; break;
  }
  float y = bounds.T;
  switch (text.mVAlign)
  {
    case EVAlign::Top: y = bounds.T; break;
    case EVAlign::Middle: y = bounds.MH() - 0.5f * h; break;
    case EVAlign::Bottom: y = bounds.B - h; break;
  }
  bounds = IRECT(x, y, x + w, y + h);
  return w;
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  DrawOp op = FillOp(EDrawOp::DrawText, text.mFGColor, pBlend);
  op.mRect = bounds;
  op.mText = str ? str : "";
  op.mTextStyle = text;
  const IFont* font = FindFont(text.mFont);
  if (!font || !str || !*str)
  {
    Record(std::move(op));
    return;
  }

  IRECT box = bounds;
  MeasureText(text, str, box);
  FillShape(std::move(op), [&](cairo_t* cr) {
    if (text.mAngle != 0.f)
    {
      cairo_translate(cr, bounds.MW(), bounds.MH());
      cairo_rotate(cr, text.mAngle * M_PI / 180.);
      cairo_translate(cr, -bounds.MW(), -bounds.MH());
    }
    font->AppendTextPath(cr, str, box.L, box.T + font->Ascent(text.mSize), text.mSize);
  });
}

// --- Paths ------------------------------------------------------------------------------------------

void IGraphics::PathClear()
{
  cairo_new_path(Context());
}

void IGraphics::PathMoveTo(float x, float y)
{
  cairo_move_to(Context(), x, y);
}

void IGraphics::PathLineTo(float x, float y)
{
  cairo_line_to(Context(), x, y);
}

void IGraphics::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  cairo_curve_to(Context(), c1x, c1y, c2x, c2y, x2, y2);
}

void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2)
{
  ArcPath(cx, cy, r, a1, a2);
}

void IGraphics::PathRect(const IRECT& bounds)
{
  cairo_rectangle(Context(), bounds.L, bounds.T, bounds.W(), bounds.H());
}

void IGraphics::PathRoundRect(const IRECT& bounds, float cornerRadius)
{
  RoundRectPath(bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius);
}

void IGraphics::PathCircle(float cx, float cy, float r)
{
  cairo_t* cr = Context();
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.f, r), 0., 2. * M_PI);
  cairo_close_path(cr);
}

void IGraphics::PathEllipse(const IRECT& bounds)
{
  // A degenerate ellipse would make the scaling below singular.
  if (bounds.W() <= 0.f || bounds.H() <= 0.f)
    return;
  cairo_t* cr = Context();
  cairo_save(cr);
  cairo_translate(cr, bounds.MW(), bounds.MH());
  cairo_scale(cr, 0.5 * bounds.W(), 0.5 * bounds.H());
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0., 0., 1., 0., 2. * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void IGraphics::PathClose()
{
  cairo_close_path(Context());
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend)
{
  DrawOp op;
  op.mType = EDrawOp::PathFill;
  op.mColor = pattern.GetColor();
  op.mPattern = pattern;
  op.mBlend = BlendOrDefault(pBlend);
  Record(std::move(op));

  cairo_t* cr = Context();
  cairo_save(cr);
  SetSourcePattern(cr, pattern, pBlend);
  cairo_set_fill_rule(cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  if (options.mPreserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_restore(cr);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* pBlend)
{
  DrawOp op;
  op.mType = EDrawOp::PathStroke;
  op.mColor = pattern.GetColor();
  op.mPattern = pattern;
  op.mBlend = BlendOrDefault(pBlend);
  op.mThickness = thickness;
  op.mStroke = options;
  Record(std::move(op));

  cairo_t* cr = Context();
  cairo_save(cr);
  SetSourcePattern(cr, pattern, pBlend);
  StrokePath(cr, thickness, options);
  cairo_restore(cr);
}

void IGraphics::PathClipRegion(const IRECT& bounds, float cornerRadius)
{
  ApplyBaseClip();
  if (bounds.Empty())
    return;
  ClipKeepingPath(Context(), [&](cairo_t*) { PathRoundRect(bounds, cornerRadius); });
}

// --- Layers -----------------------------------------------------------------------------------------

void IGraphics::StartLayer(IControl* pOwner, const IRECT& bounds, bool /*cacheable*/)
{
  DrawOp op;
  op.mType = EDrawOp::StartLayer;
  op.mRect = bounds;
  Record(std::move(op));

  const IRECT device = bounds.GetScaled(mDrawScale).GetPixelAligned();
  const int w = std::max(1, static_cast<int>(device.W()));
  const int h = std::max(1, static_cast<int>(device.H()));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -device.L, -device.T);
  cairo_scale(cr, mDrawScale, mDrawScale);
  mLayerStack.push_back({std::make_unique<ILayer>(surface, bounds, pOwner, mDrawScale), cr});
}

ILayerPtr IGraphics::EndLayer()
{
  if (mLayerStack.empty())
    return nullptr;
  LayerContext top = std::move(mLayerStack.back());
  mLayerStack.pop_back();
  cairo_destroy(top.mContext);
  cairo_surface_flush(top.mLayer->GetSurface());

  DrawOp op;
  op.mType = EDrawOp::EndLayer;
  op.mRect = top.mLayer->Bounds();
  Record(std::move(op));
  return std::move(top.mLayer);
}

bool IGraphics::CheckLayer(const ILayerPtr& layer) const
{
  return layer && !layer->IsInvalid() && layer->GetDrawScale() == mDrawScale;
}

void IGraphics::ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow)
{
  if (!layer)
    return;
  DrawOp op;
  op.mType = EDrawOp::DropShadow;
  op.mColor = shadow.mPattern.GetColor();
  op.mPattern = shadow.mPattern;
  op.mRect = layer->Bounds();
  op.mArgs = {shadow.mBlurSize, shadow.mXOffset, shadow.mYOffset, shadow.mOpacity, shadow.mDrawForeground ? 1.f : 0.f};
  Record(std::move(op));

  cairo_surface_t* surface = layer->GetSurface();
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);

  // The content's coverage, blurred: a Gaussian whose kernel reaches the blur size, sigma half of it.
  std::vector<float> alpha(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      alpha[static_cast<size_t>(y * w + x)] = static_cast<float>(row[x] >> 24) / 255.f;
  }
  const int radius = static_cast<int>(std::ceil(std::max(0.f, shadow.mBlurSize) * layer->GetDrawScale()));
  if (radius > 0)
  {
    const double sigma = 0.5 * radius;
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0.;
    for (int k = -radius; k <= radius; ++k)
    {
      const double v = std::exp(-0.5 * k * k / (sigma * sigma));
      kernel[static_cast<size_t>(k + radius)] = static_cast<float>(v);
      sum += v;
    }
    for (float& v : kernel)
      v = static_cast<float>(v / sum);
    Blur(alpha, w, h, kernel);
  }

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_surface_flush(mask);
  unsigned char* maskData = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);
  const float opacity = std::clamp(shadow.mOpacity, 0.f, 1.f);
  for (int y = 0; y < h; ++y)
  {
    for (int x = 0; x < w; ++x)
    {
      const float a = std::clamp(alpha[static_cast<size_t>(y * w + x)] * opacity, 0.f, 1.f);
      maskData[y * maskStride + x] = static_cast<unsigned char>(std::lround(a * 255.f));
    }
  }
  cairo_surface_mark_dirty(mask);

  // Shadow first, content above it, then the result replaces the layer's pixels.
  const float s = layer->GetDrawScale();
  const IRECT device = layer->Bounds().GetScaled(s).GetPixelAligned();
  cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(result);
  cairo_translate(cr, -device.L + shadow.mXOffset * s, -device.T + shadow.mYOffset * s);
  cairo_scale(cr, s, s);
  SetSourcePattern(cr, shadow.mPattern, nullptr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask, shadow.mXOffset * s, shadow.mYOffset * s);
  if (shadow.mDrawForeground)
  {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, surface, 0., 0.);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(mask);

  cairo_t* copy = cairo_create(surface);
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copy, result, 0., 0.);
  cairo_paint(copy);
  cairo_destroy(copy);
  cairo_surface_destroy(result);
  cairo_surface_flush(surface);
}

void IGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* pBlend)
{
  if (!layer)
    return;
  DrawOp op;
  op.mType = EDrawOp::DrawLayer;
  op.mBlend = BlendOrDefault(pBlend);
  op.mRect = layer->Bounds();
  Record(std::move(op));

  const float s = layer->GetDrawScale();
  const IRECT device = layer->Bounds().GetScaled(s).GetPixelAligned();
  cairo_t* cr = Context();
  cairo_save(cr);
  // Device pixels of the canvas: the layer's pixels land one to one.
  cairo_scale(cr, 1. / s, 1. / s);
  cairo_set_source_surface(cr, layer->GetSurface(), device.L, device.T);
  cairo_set_operator(cr, CairoOperator(pBlend));
  cairo_paint_with_alpha(cr, BlendWeight(pBlend));
  cairo_restore(cr);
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

// --- Menus, text entry, dialogs ---------------------------------------------------------------------

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  if (mPendingMenu.mMenu)
    DismissPopupMenu();
  menu.SetChosenItemIdx(-1);
  mPendingMenu = {&control, &menu, bounds, valIdx};
}

bool IGraphics::ChoosePopupMenuItem(int idx)
{
  if (!mPendingMenu.mMenu)
    return false;
  const IPopupMenu::Item* item = mPendingMenu.mMenu->GetItem(idx);
  if (!item || !item->GetEnabled() || item->GetIsTitle() || item->GetIsSeparator())
    return false;
  // Cleared first: the answer may open the next menu.
  const PendingMenu pending = mPendingMenu;
  mPendingMenu = {};
  pending.mMenu->SetChosenItemIdx(idx);
  pending.mControl->OnPopupMenuSelection(pending.mMenu, pending.mValIdx);
  return true;
}

void IGraphics::DismissPopupMenu()
{
  if (!mPendingMenu.mMenu)
    return;
  const PendingMenu pending = mPendingMenu;
  mPendingMenu = {};
  pending.mMenu->SetChosenItemIdx(-1);
  pending.mControl->OnPopupMenuSelection(nullptr, pending.mValIdx);
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const int paramIdx = control.GetParamIdx(valIdx);
  if (paramIdx < 0 || paramIdx >= mDelegate.NParams())
    return;
  const IParam* param = mDelegate.GetParam(paramIdx);
  const int nTexts = param->NDisplayTexts();
  if (param->Type() == IParam::kTypeEnum || (param->Type() == IParam::kTypeBool && nTexts > 0))
  {
    mPromptMenu.Clear();
    mPromptMenu.SetRootTitle(param->GetName());
    const int nItems = static_cast<int>(std::lround(param->GetRange())) + 1;
    for (int i = 0; i < nItems; ++i)
    {
      const double value = param->GetMin() + i;
      const char* text = param->GetDisplayText(value);
      const std::string label = text ? std::string(text) : param->GetDisplay(value);
      mPromptMenu.AddItem(label.c_str(), -1, value == param->Value() ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    }
    CreatePopupMenu(control, mPromptMenu, bounds, valIdx);
    return;
  }
  CreateTextEntry(control, control.GetText(), bounds, param->GetDisplay().c_str(), valIdx);
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  mTextEntry = {&control, text, bounds, str ? str : "", valIdx};
}

void IGraphics::CompleteTextEntry(const char* str)
{
  if (!mTextEntry.mControl)
    return;
  const PendingTextEntry entry = mTextEntry;
  mTextEntry = {};
  entry.mControl->CompleteTextEntry(str ? str : "", entry.mValIdx);
}

void IGraphics::DismissTextEntry()
{
  mTextEntry = {};
}

void IGraphics::PromptForFile(std::string& fileName, std::string& path, EFileAction action, const char* extensions)
{
  FileDialogRequest request{action, fileName, path, extensions ? extensions : ""};
  mLastFileDialog = request;
  fileName.clear();
  const std::optional<std::string> answer = mFileDialogResponder ? mFileDialogResponder(request) : std::nullopt;
  if (!answer || answer->empty())
    return;

  std::string chosen = *answer;
  if (action == EFileAction::Save && !request.mExtensions.empty())
  {
    // The save dialog keeps the name within the allowed extensions: it adds the first one when the
    // typed name has none of them.
    const std::string first = request.mExtensions.substr(0, request.mExtensions.find(' '));
    const std::string ext = std::filesystem::path(chosen).extension().string();
    const bool allowed = !ext.empty() && (" " + request.mExtensions + " ").find(" " + ext.substr(1) + " ") != std::string::npos;
    if (!allowed)
      chosen += "." + first;
  }
  fileName = chosen;
  const size_t slash = chosen.find_last_of("/\\");
  path = slash == std::string::npos ? std::string() : chosen.substr(0, slash) + "/";
}

EMsgBoxResult IGraphics::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type, MsgBoxCompletionHandler completionHandler)
{
  mMessageBox = PendingMessageBox{str ? str : "", caption ? caption : "", type, std::move(completionHandler)};
  return EMsgBoxResult::kNoResult;
}

const std::string& IGraphics::GetMessageBoxText() const
{
  static const std::string none;
  return mMessageBox ? mMessageBox->mText : none;
}

const std::string& IGraphics::GetMessageBoxCaption() const
{
  static const std::string none;
  return mMessageBox ? mMessageBox->mCaption : none;
}

EMsgBoxType IGraphics::GetMessageBoxType() const
{
  return mMessageBox ? mMessageBox->mType : EMsgBoxType::kMB_OK;
}

void IGraphics::CompleteMessageBox(EMsgBoxResult result)
{
  if (!mMessageBox)
    return;
  const MsgBoxCompletionHandler handler = std::move(mMessageBox->mHandler);
  mMessageBox.reset();
  if (handler)
    handler(result);
}

// --- Tests ------------------------------------------------------------------------------------------

IColor IGraphics::GetPixel(float x, float y) const
{
  const int px = static_cast<int>(std::floor(x * mDrawScale));
  const int py = static_cast<int>(std::floor(y * mDrawScale));
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(mSurface) || py >= cairo_image_surface_get_height(mSurface))
    return COLOR_TRANSPARENT;
  cairo_surface_flush(mSurface);
  const unsigned char* data = cairo_image_surface_get_data(mSurface);
  const uint32_t argb = reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(mSurface))[px];
  const int a = static_cast<int>(argb >> 24);
  if (a == 0)
    return COLOR_TRANSPARENT;
  const auto unpremultiply = [a](uint32_t c) { return static_cast<int>((c * 255 + static_cast<uint32_t>(a) / 2) / static_cast<uint32_t>(a)); };
  return {a, unpremultiply((argb >> 16) & 0xFF), unpremultiply((argb >> 8) & 0xFF), unpremultiply(argb & 0xFF)};
}

bool IGraphics::Snapshot(const char* path)
{
  DrawAll();
  return path && cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

} // namespace iplug::igraphics
