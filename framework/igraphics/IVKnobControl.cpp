/*
 * Draws a vector knob and routes its mouse events. A click on the editable value text opens text
 * entry; other presses go to the knob base for dragging. The value string is rebuilt from the
 * parameter on every SetDirty. Its measured width feeds MakeRects, so the value and target
 * rectangles follow the text's size.
 */
#include "igraphics/IVKnobControl.h"

#include <algorithm>
#include <string>

#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

namespace iplug::igraphics
{

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, bool valueIsEditable,
                             bool valueInWidget, EDirection direction, double gearing)
: IKnobControlBase(bounds, paramIdx, direction, gearing)
, IVectorBase(style, false, valueInWidget)
, mAngle1(style.minAngle)
, mAngle2(style.maxAngle)
, mAnchorAngle(style.minAngle + style.anchorFrac * (style.maxAngle - style.minAngle))
, mValueIsEditable(valueIsEditable)
{
  if (valueInWidget)
    mStyle.valueText.mVAlign = EVAlign::Middle;
  // Copied after the alignment change so the control's text carries it.
  mText = mStyle.valueText;
  mHideCursorOnDrag = style.hideCursor;
  AttachIControl(this, label);
}

IVKnobControl::IVKnobControl(const IRECT& bounds, IActionFunction actionFunc, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
: IVKnobControl(bounds, kNoParameter, label, style, valueIsEditable, valueInWidget, direction, gearing)
{
  SetActionFunction(std::move(actionFunc));
}

void IVKnobControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidgetWithShadow(g, mRECT, mMouseDown);
  DrawValue(g, mValueMouseOver);
}

void IVKnobControl::DrawWidget(IGraphics& g)
{
  const float cx = mWidgetBounds.MW();
  const float cy = mWidgetBounds.MH();
  // The radius sits half a track width inside the shortest side, so the arc stroke stays within
  // the widget. The handle diameter is twice the radius less the gap, and at least 1.
  const float radius = mWidgetBounds.GetLengthOfShortestSide() / 2.f - mTrackSize / 2.f;
  const float handleSize = std::max(1.f, 2.f * (radius - mTrackToHandleDistance));
  // Value 0 maps to mAngle1 and value 1 maps to mAngle2, linearly between them.
  const float angle = mAngle1 + static_cast<float>(GetValue()) * (mAngle2 - mAngle1);

  DrawIndicatorTrack(g, angle, cx, cy, radius);
  DrawPressableShape(g, EVShape::Ellipse, mWidgetBounds.GetCentredInside(handleSize), mMouseDown, mMouseIsOver, IsDisabled());
  DrawPointer(g, angle, cx, cy, handleSize / 2.f);
}

void IVKnobControl::DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius)
{
  if (mStyle.trackArcThickness > 0.f)
    g.DrawArc(GetColor(kX3), cx, cy, radius, mAngle1, mAngle2, &mBlend, mStyle.trackArcThickness, mStyle.arcStroke);
  // Taking the min and max lets the value arc run from the anchor either way, whether the value is
  // above or below it.
  if (mStyle.valueArcThickness > 0.f)
    g.DrawArc(GetColor(kX1), cx, cy, radius, std::min(angle, mAnchorAngle), std::max(angle, mAnchorAngle), &mBlend,
              mStyle.valueArcThickness, mStyle.arcStroke);
}

void IVKnobControl::DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius)
{
  g.DrawRadialLine(GetColor(kX2), cx, cy, angle, mStyle.pointerInnerFrac * radius, mStyle.pointerOuterFrac * radius, &mBlend,
                   mStyle.pointerThickness, mStyle.pointerStroke);
}

void IVKnobControl::OnInit()
{
  const IParam* pParam = GetParam();
  // An explicit label wins; otherwise the parameter's name is used.
  if (pParam && mLabelStr.empty())
    mLabelStr = pParam->GetName();
  UpdateValueStr();
}

void IVKnobControl::OnResize()
{
  SetTargetRECT(MakeRects(mRECT));
}

bool IVKnobControl::IsHit(float x, float y) const
{
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y))
    return true;
  return mWidgetBounds.Contains(x, y);
}

void IVKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y))
  {
    PromptUserInput(mValueBounds);
    return;
  }
  IKnobControlBase::OnMouseDown(x, y, mod);
}

void IVKnobControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  // Forwarded only while mMouseDown is set; a press on the value text returns before the base
  // press handler runs.
  if (mMouseDown)
    IKnobControlBase::OnMouseUp(x, y, mod);
}

void IVKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  mValueMouseOver = mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y);
  IKnobControlBase::OnMouseOver(x, y, mod);
}

void IVKnobControl::OnMouseOut()
{
  mValueMouseOver = false;
  IKnobControlBase::OnMouseOut();
}

void IVKnobControl::SetDirty(bool triggerAction, int valIdx)
{
  IKnobControlBase::SetDirty(triggerAction, valIdx);
  // Runs after the base so that the text reflects the value just set.
  UpdateValueStr();
}

IRECT IVKnobControl::GetKnobDragBounds() const
{
  const IRECT& r = mWidgetBounds;
  // A wide 100x40 widget gives a 20x40 drag rectangle, and a square 40x40 widget gives 40x20.
  if (r.W() > r.H())
    return r.GetCentredInside(r.H() / 2.f, r.H());
  return r.GetCentredInside(r.W(), r.W() / 2.f);
}

void IVKnobControl::UpdateValueStr()
{
  const IParam* pParam = GetParam();
  if (!pParam)
    return;
  std::string str = pParam->GetDisplay(pParam->FromNormalized(GetValue()));
  // A unit label is appended after a space, so "440" with "Hz" gives "440 Hz".
  if (pParam->GetLabel()[0] != '\0')
  {
    str += ' ';
    str += pParam->GetLabel();
  }
  // Unchanged text skips rebuilding the rectangles.
  if (str == mValueStr)
    return;
  mValueStr = str;
  // A longer or shorter text moves the edges of the value rectangle, which also takes clicks.
  if (GetUI())
    mTargetRECT = MakeRects(mRECT);
}

} // namespace iplug::igraphics
