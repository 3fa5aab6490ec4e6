/*
 * A redraw aligns the dirty area to device pixels and clips the main context to it, then draws the
 * background copy, every control, the corner resizer and the platform overlay, and presents the
 * area. mDrawingControl and mBaseClip are set only while a control or the overlay draws;
 * ApplyBaseClip reads the clip and Record stamps operations with the control.
 */
#include "igraphics/IGraphics.h"

#include "igraphics/IControl.h"
#include "igraphics/drawing/CairoHelpers.h"
#include "igraphics/drawing/ISVG.h"
#include "igraphics/platform/IGraphicsPlatform.h"

// A redraw of an area: cleared, then the background, then the controls that meet it, each clipped
// to its rectangle; and the context that drawing calls go to.

namespace iplug::igraphics
{

void IGraphics::Draw(const IRECT& dirtyArea)
{
  // Started before the empty-area return, so a recording frame begins even when nothing is drawn.
  if (mRecorder)
    mRecorder->BeginDraw();
  const IRECT area = AlignToDevice(dirtyArea, mDrawScale).Intersect(GetBounds());
  if (area.Empty())
    return;

  cairo_t* cr = mContext.get();
  cairo_save(cr);
  // Clears any leftover path, since cairo_clip uses the current path.
  cairo_new_path(cr);
  cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
  cairo_clip(cr);
  // The clear operator wipes the area to transparent; the default operator is restored for
  // everything after.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  DrawBackground();

  for (size_t i = 0; i < mControls.size(); ++i)
    DrawControl(*mControls[i], area);
  if (mCornerResizer)
    DrawControl(*mCornerResizer, area);
  // The overlay gets the whole area as base clip; it is emptied afterwards so clip calls outside a
  // draw are unclipped.
  mBaseClip = area;
  ApplyBaseClip();
  mPlatform->DrawOverlay(*this);
  mBaseClip = IRECT();

  cairo_restore(cr);
  PresentCanvas(area);
}

void IGraphics::DrawBackground()
{
  if (!mBackground)
    return;
  if (mRecorder)
    Record(MakeOp(EDrawOp::DrawSVG, {}, nullptr, GetBounds()));

  // The picture never changes: it is rendered once per draw scale and then copied.
  if (!mBackgroundCache)
  {
    // The cache is sized in window pixels and drawn scaled, and the copy below uses the identity
    // matrix, so it lands pixel for pixel.
    mBackgroundCache.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WindowWidth(), WindowHeight()));
    {
      const CairoPtr cr(cairo_create(mBackgroundCache.get()));
      cairo_scale(cr.get(), mDrawScale, mDrawScale);
      mBackground->Draw(cr.get(), GetBounds());
    }
    // Flushed so the finished drawing is seen when the surface is used as a source.
    cairo_surface_flush(mBackgroundCache.get());
  }
  cairo_save(mContext.get());
  cairo_identity_matrix(mContext.get());
  cairo_set_source_surface(mContext.get(), mBackgroundCache.get(), 0., 0.);
  cairo_paint(mContext.get());
  cairo_restore(mContext.get());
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
  cairo_save(mContext.get());
  ApplyBaseClip();
  control.Draw(*this);
  // A layer the control left open is dropped, so that the next control draws on the canvas.
  DropLayersAbove(layerDepth);
  cairo_restore(mContext.get());
  mBaseClip = IRECT();
  mDrawingControl = nullptr;
}

cairo_t* IGraphics::Context() const
{
  // Drawing goes to the top layer when one is open, else to the main context.
  return mLayerStack.empty() ? mContext.get() : mLayerStack.back().mContext.get();
}

void IGraphics::ApplyBaseClip()
{
  cairo_t* cr = Context();
  cairo_reset_clip(cr);
  // Only the main context gets the base clip; inside a layer, or with an empty base clip, drawing
  // is left unclipped after the reset.
  if (mLayerStack.empty() && !mBaseClip.Empty())
    ClipKeepingPath(cr, [this](cairo_t*) { PathRect(mBaseClip); });
}

IGraphics::DrawOp IGraphics::MakeOp(EDrawOp type, const IColor& color, const IBlend* pBlend, const IRECT& rect,
                                    std::vector<float> args)
{
  DrawOp op;
  op.mType = type;
  op.mColor = color;
  op.mBlend = pBlend ? *pBlend : IBlend();
  op.mRect = rect;
  op.mArgs = std::move(args);
  return op;
}

IGraphics::DrawOp IGraphics::MakeStrokeOp(EDrawOp type, const IColor& color, const IBlend* pBlend, float thickness,
                                          const IStrokeOptions& options, const IRECT& rect, std::vector<float> args)
{
  DrawOp op = MakeOp(type, color, pBlend, rect, std::move(args));
  op.mThickness = thickness;
  op.mStroke = options;
  return op;
}

void IGraphics::Record(DrawOp op)
{
  // Null for operations made outside DrawControl, such as the background.
  op.mControl = mDrawingControl;
  mRecorder->Record(op);
}

} // namespace iplug::igraphics
