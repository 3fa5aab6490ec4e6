/*
 * Draws a vector switch whose stepping comes from the switch base. The body shows pressed while
 * the mouse is held. The value text is the parameter's display of the current state, refreshed
 * whenever the control is marked dirty.
 */
#include "igraphics/IVSwitchControl.h"

#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

namespace iplug::igraphics
{

IVSwitchControl::IVSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueInButton)
: ISwitchControlBase(bounds, paramIdx, SplashClickActionFunc)
, IVectorBase(style, false, valueInButton)
{
  if (valueInButton)
    mStyle.valueText.mVAlign = EVAlign::Middle;
  mText = mStyle.valueText;
  AttachIControl(this, label);
}

IVSwitchControl::IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label, const IVStyle& style,
                                 int numStates, bool valueInButton)
: ISwitchControlBase(bounds, kNoParameter, std::move(actionFunc), numStates)
, IVectorBase(style, false, valueInButton)
{
  if (valueInButton)
    mStyle.valueText.mVAlign = EVAlign::Middle;
  mText = mStyle.valueText;
  AttachIControl(this, label);
}

void IVSwitchControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidgetWithShadow(g, mRECT, mMouseDown);
  DrawValue(g, false);
}

void IVSwitchControl::DrawWidget(IGraphics& g)
{
  DrawPressableShape(g, mShape, mWidgetBounds, IsPressed(), mMouseIsOver, IsDisabled());
}

void IVSwitchControl::OnInit()
{
  // The base runs first, so a stepped parameter sets the count of states before the text is built.
  ISwitchControlBase::OnInit();
  const IParam* pParam = GetParam();
  if (pParam && mLabelStr.empty())
    mLabelStr = pParam->GetName();
  UpdateValueStr();
}

void IVSwitchControl::OnResize()
{
  // The label strip is left out of the target; IsHit narrows clicks to the widget.
  SetTargetRECT(MakeRects(mRECT, true));
}

bool IVSwitchControl::IsHit(float x, float y) const
{
  return mWidgetBounds.Contains(x, y);
}

void IVSwitchControl::SetDirty(bool triggerAction, int valIdx)
{
  ISwitchControlBase::SetDirty(triggerAction, valIdx);
  UpdateValueStr();
}

void IVSwitchControl::UpdateValueStr()
{
  // Without a parameter the value text is left as it was.
  if (const IParam* pParam = GetParam())
    mValueStr = pParam->GetDisplay(pParam->FromNormalized(GetValue()));
}

} // namespace iplug::igraphics
