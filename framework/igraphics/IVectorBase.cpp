/*
 * Shared layout and drawing for vector controls. AttachIControl must run before any drawing, since
 * every draw method reads the owning control's blend. MakeRects splits a rectangle into label,
 * value and widget areas from measured text and returns the clickable part. The pressable shapes
 * pick their fills from the pressed, hover and disabled states.
 */
#include "igraphics/IVectorBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "igraphics/IControl.h"
#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{

/** Half the width the value rectangle gives a measured value string, so that longer values fit. */
constexpr float kValueWidthShare = 0.66f;

} // namespace

IVectorBase::IVectorBase(const IVStyle& style, bool labelInWidget, bool valueInWidget)
: mStyle(style)
, mLabelInWidget(labelInWidget)
, mValueInWidget(valueInWidget)
{
}

void IVectorBase::AttachIControl(IControl* pControl, const char* label)
{
  mControl = pControl;
  mLabelStr = label ? label : "";
}

void IVectorBase::SetSplashPoint(float x, float y)
{
  mSplashX = x;
  mSplashY = y;
}

void IVectorBase::SetSplashRadius(float fraction)
{
  // The fraction scales the maximum splash radius; 0.5 with a maximum of 40 gives 20.
  mSplashRadius = fraction * mMaxSplashRadius;
}

float IVectorBase::GetRoundedCornerRadius(const IRECT& bounds) const
{
  // Roundness 1 gives half the shortest side, so the ends are fully rounded; 0.5 on a 40x20
  // rectangle gives 5.
  return mStyle.roundness * bounds.GetLengthOfShortestSide() / 2.f;
}

IRECT IVectorBase::GetAdjustedHandleBounds(IRECT handleBounds) const
{
  // Half the frame thickness, because a stroke is centred on the shape's edge.
  if (mStyle.drawFrame)
    handleBounds.Pad(-0.5f * mStyle.frameThickness);
  if (mStyle.drawShadows)
    handleBounds.Pad(mStyle.shadowOffset, 0.f, -mStyle.shadowOffset, -mStyle.shadowOffset);
  return handleBounds;
}

IRECT IVectorBase::MakeRects(const IRECT& parent, bool hasHandle)
{
  IGraphics* pGraphics = mControl ? mControl->GetUI() : nullptr;
  // With no UI or an empty string the measure is an empty rectangle, so that area takes no height.
  const auto measure = [pGraphics](const IText& text, const std::string& str) {
    IRECT r;
    if (pGraphics && !str.empty())
      pGraphics->MeasureText(text, str.c_str(), r);
    return r;
  };

  IRECT clickable = parent;
  mLabelBounds = IRECT();
  // An outside label takes a strip as tall as its text from the top, aligned within it. The
  // clickable area is what remains below.
  if (!mLabelInWidget && mStyle.showLabel && !mLabelStr.empty())
  {
    const IRECT text = measure(mStyle.labelText, mLabelStr);
    const IRECT strip = parent.GetFromTop(text.H());
    switch (mStyle.labelText.mAlign)
    {
      case EAlign::Near: mLabelBounds = strip.GetFromLeft(text.W()); break;
      // Padding by half the text width about the middle gives a rectangle exactly as wide as the
      // text.
      case EAlign::Center: mLabelBounds = strip.GetMidHPadded(text.W() / 2.f); break;
      case EAlign::Far: mLabelBounds = strip.GetFromRight(text.W()); break;
    }
    clickable = parent.GetReducedFromTop(text.H());
  }

  mValueBounds = IRECT();
  IRECT widgetArea = clickable;
  if (!mValueInWidget && mStyle.showValue)
  {
    const IRECT text = measure(mStyle.valueText, mValueStr);
    // The value rectangle is 2 × 0.66 = 1.32 times the measured width, so 100-pixel text gets 132.
    const float halfWidth = kValueWidthShare * text.W();
    switch (mStyle.valueText.mVAlign)
    {
      case EVAlign::Top:
        mValueBounds = clickable.GetFromTop(text.H()).GetMidHPadded(halfWidth);
        widgetArea = clickable.GetReducedFromTop(text.H());
        break;
      case EVAlign::Middle:
        // Middle overlays the vertical centre and takes no space from the widget area.
        mValueBounds = clickable.GetMidVPadded(text.H() / 2.f).GetMidHPadded(halfWidth);
        break;
      case EVAlign::Bottom:
        mValueBounds = clickable.GetFromBottom(text.H()).GetMidHPadded(halfWidth);
        widgetArea = clickable.GetReducedFromBottom(text.H());
        break;
    }
  }

  // widgetFrac scales what remains about its centre; 0.8 on 100x100 gives 80x80.
  mWidgetBounds = widgetArea.GetScaledAboutCentre(mStyle.widgetFrac);
  if (hasHandle)
    mWidgetBounds = GetAdjustedHandleBounds(mWidgetBounds);
  if (mLabelInWidget)
    mLabelBounds = mWidgetBounds;
  if (mValueInWidget)
    mValueBounds = mWidgetBounds;
  // Returns the area below the label, including any value strip, for use as the target.
  return clickable;
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& rect)
{
  g.FillRect(GetColor(kBG), rect, &mControl->GetBlend());
}

void IVectorBase::DrawLabel(IGraphics& g)
{
  if (mStyle.showLabel && !mLabelStr.empty() && mLabelBounds.H() > 0.f)
    g.DrawText(mStyle.labelText, mLabelStr.c_str(), mLabelBounds, &mControl->GetBlend());
}

void IVectorBase::DrawValue(IGraphics& g, bool mouseOver)
{
  // A translucent highlight goes behind the value text while the mouse is over it.
  if (mouseOver)
    g.FillRect(COLOR_TRANSLUCENT, mValueBounds, &mControl->GetBlend());
  if (mStyle.showValue && !mValueStr.empty())
    g.DrawText(mStyle.valueText, mValueStr.c_str(), mValueBounds, &mControl->GetBlend());
}

void IVectorBase::DrawSplash(IGraphics& g, const IRECT& clipRegion, float cornerRadius)
{
  // The splash is clipped to the pressed shape, then the clip is cleared so that later drawing is
  // unaffected.
  g.PathClipRegion(clipRegion, cornerRadius);
  g.FillCircle(GetColor(kHL), mSplashX, mSplashY, mSplashRadius, &mControl->GetBlend());
  g.PathClipRegion();
}

IRECT IVectorBase::DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& bounds, bool pressed, bool mouseOver,
                                      bool disabled)
{
  switch (shape)
  {
    case EVShape::Ellipse: return DrawPressableEllipse(g, bounds, pressed, mouseOver, disabled);
    case EVShape::Triangle: return DrawPressableTriangle(g, bounds, pressed, mouseOver, mStyle.angle, disabled);
    case EVShape::Rectangle:
    case EVShape::EndsRounded:
    case EVShape::AllRounded: break;
  }
  return DrawPressableRectangle(g, bounds, pressed, mouseOver, disabled);
}

IRECT IVectorBase::DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled)
{
  const IBlend& blend = mControl->GetBlend();
  // Both the drawn shape and the returned rectangle are the handle-adjusted bounds.
  const IRECT shape = GetAdjustedHandleBounds(bounds);
  const float radius = GetRoundedCornerRadius(shape);
  const bool hover = mouseOver && !disabled;

  // A pressed shape gets the pressed fill with no emboss or hover. The splash is added only when
  // the control has an animation function.
  if (pressed)
  {
    g.FillRoundRect(GetColor(kPR), shape, radius, &blend);
    if (mControl->GetAnimationFunction())
      DrawSplash(g, shape, radius);
  }
  else
  {
    // Emboss paints a pressed-colour copy offset up-left and a shadow copy offset down-right, and
    // the face then covers their middle, leaving lit and shaded edges.
    if (mStyle.emboss)
    {
      g.FillRoundRect(GetColor(kPR), shape.GetTranslated(-mStyle.shadowOffset, -mStyle.shadowOffset), radius, &blend);
      g.FillRoundRect(GetColor(kSH), shape.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset), radius, &blend);
    }
    g.FillRoundRect(GetColor(kFG), shape, radius, &blend);
    // The highlight is laid over the face and is left off while the control is disabled.
    if (hover)
      g.FillRoundRect(GetColor(kHL), shape, radius, &blend);
  }

  if (mStyle.drawFrame)
    g.DrawRoundRect(GetColor(kFR), shape, radius, &blend, mStyle.frameThickness);
  return shape;
}

IRECT IVectorBase::DrawPressableEllipse(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled)
{
  const IBlend& blend = mControl->GetBlend();
  const bool hover = mouseOver && !disabled;

  if (pressed)
  {
    g.FillEllipse(GetColor(kPR), bounds, &blend);
    // A corner radius of half the shortest side rounds the clip fully at its narrow ends, matching
    // a circle on square bounds.
    if (mControl->GetAnimationFunction())
      DrawSplash(g, bounds, bounds.GetLengthOfShortestSide() / 2.f);
  }
  else
  {
    if (mStyle.emboss)
    {
      g.FillEllipse(GetColor(kPR), bounds.GetTranslated(-mStyle.shadowOffset, -mStyle.shadowOffset), &blend);
      g.FillEllipse(GetColor(kSH), bounds.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset), &blend);
    }
    g.FillEllipse(GetColor(kFG), bounds, &blend);
    if (hover)
      g.FillEllipse(GetColor(kHL), bounds, &blend);
  }

  if (mStyle.drawFrame)
    g.DrawEllipse(GetColor(kFR), bounds, &blend, mStyle.frameThickness);
  return bounds;
}

IRECT IVectorBase::DrawPressableTriangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, float angle,
                                         bool disabled)
{
  const IBlend& blend = mControl->GetBlend();
  const IRECT shape = GetAdjustedHandleBounds(bounds);
  const bool hover = mouseOver && !disabled;

  // An upward triangle filling the shape, turned clockwise about its centre.
  const float radians = angle * std::numbers::pi_v<float> / 180.f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  float x[3] = {shape.MW(), shape.R, shape.L};
  float y[3] = {shape.T, shape.B, shape.B};
  for (int i = 0; i < 3; ++i)
  {
    const float dx = x[i] - shape.MW();
    const float dy = y[i] - shape.MH();
    // This is rotation about the centre with y pointing down, so 90 degrees moves the apex from
    // the top middle to the right middle.
    x[i] = shape.MW() + dx * c - dy * s;
    y[i] = shape.MH() + dx * s + dy * c;
  }

  const IColor& fill = pressed ? GetColor(kPR) : GetColor(kFG);
  g.FillTriangle(fill, x[0], y[0], x[1], y[1], x[2], y[2], &blend);
  if (!pressed && hover)
    g.FillTriangle(GetColor(kHL), x[0], y[0], x[1], y[1], x[2], y[2], &blend);
  if (mStyle.drawFrame)
    g.DrawTriangle(GetColor(kFR), x[0], y[0], x[1], y[1], x[2], y[2], &blend, mStyle.frameThickness);
  return shape;
}

void IVectorBase::DrawWidgetWithShadow(IGraphics& g, const IRECT& layerBounds, bool pressed)
{
  // Without shadows the widget draws straight to the canvas, with no layer.
  if (!mStyle.drawShadows)
  {
    DrawWidget(g);
    return;
  }
  g.StartLayer(mControl, layerBounds);
  DrawWidget(g);
  ILayerPtr layer = g.EndLayer();
  // A null layer means nothing is drawn, not even the widget.
  if (!layer)
    return;
  // A pressed widget drops the offset, so its shadow sits directly beneath it.
  const float offsetX = pressed ? 0.f : mStyle.dropShadowOffsetX;
  const float offsetY = pressed ? 0.f : mStyle.dropShadowOffsetY;
  g.ApplyLayerDropShadow(layer, IShadow(GetColor(kSH), mStyle.dropShadowBlur, offsetX, offsetY, mStyle.dropShadowOpacity, true));
  g.DrawLayer(layer, &mControl->GetBlend());
}

} // namespace iplug::igraphics
