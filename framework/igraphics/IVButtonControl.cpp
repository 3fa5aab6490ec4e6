/*
 * Draws a vector push button and drives its pressed state. A mouse down sets the value to 1 and
 * runs the action. The value returns to 0 on release when there is no animation function,
 * otherwise when the click animation ends.
 */
#include "igraphics/IVButtonControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVButtonControl::IVButtonControl(const IRECT& bounds, IActionFunction actionFunc, const char* label, const IVStyle& style,
                                 bool labelInButton, bool valueInButton, EVShape shape)
: IControl(bounds, kNoParameter, std::move(actionFunc))
, IVectorBase(style, labelInButton, valueInButton)
{
  mText = style.valueText;
  // Text drawn inside the button is centred vertically.
  if (labelInButton)
    mStyle.labelText.mVAlign = EVAlign::Middle;
  if (valueInButton)
    mStyle.valueText.mVAlign = EVAlign::Middle;
  mShape = shape;
  mDblAsSingleClick = true;
  AttachIControl(this, label);
}

void IVButtonControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidgetWithShadow(g, mRECT, GetValue() > 0.5);
  DrawLabel(g);
  DrawValue(g, false);
}

void IVButtonControl::DrawWidget(IGraphics& g)
{
  DrawPressableShape(g, mShape, mWidgetBounds, GetValue() > 0.5, mMouseIsOver, IsDisabled());
}

void IVButtonControl::OnResize()
{
  // The target is the area below any outside label, while IsHit narrows clicks to the widget
  // itself.
  SetTargetRECT(MakeRects(mRECT, true));
}

bool IVButtonControl::IsHit(float x, float y) const
{
  return mWidgetBounds.Contains(x, y);
}

void IVButtonControl::OnMouseDown(float, float, const IMouseMod&)
{
  SetValue(1.);
  // Passing true runs the action function, which may start the click animation.
  SetDirty(true);
}

void IVButtonControl::OnMouseUp(float, float, const IMouseMod&)
{
  // An action without a click animation would otherwise leave the button pressed for good.
  if (!GetAnimationFunction())
  {
    SetValue(0.);
    SetDirty(false);
  }
}

void IVButtonControl::OnEndAnimation()
{
  // Releases the button once the animation ends, then lets the base finish the animation.
  SetValue(0.);
  IControl::OnEndAnimation();
}

} // namespace iplug::igraphics
