/*
 * Turns mouse drags and wheel moves into normalized values from 0 to 1 for a knob-like control.
 * Mouse down stores the start value and opens the host's change gesture, and mouse up closes it.
 * Each drag adds to an unsnapped running value, which is then clamped and snapped to the
 * parameter's step. The wheel moves a stepped parameter one step at a time; any other parameter
 * moves by a fixed gearing.
 */
#include "igraphics/IKnobControlBase.h"

#include <algorithm>

#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

namespace iplug::igraphics
{

namespace
{

// A wheel delta of 1 moves the normalized value by 0.01, or by 0.001 with fine control.
constexpr double kWheelGearing = 0.01;
constexpr double kFineWheelGearing = 0.001;
// Fine control multiplies the gearing by 10, so the same drag covers one tenth of the range.
constexpr double kFineDragFactor = 10.;

} // namespace

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
: IControl(bounds, paramIdx)
, mDirection(direction)
, mGearing(gearing)
{
}

bool IKnobControlBase::IsFineControl(const IMouseMod& mod, bool) const
{
  // Either Control or Shift gives fine control; the second argument is ignored here.
  return mod.C || mod.S;
}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(true, true);
  if (GetParamIdx() > kNoParameter && GetDelegate())
    GetDelegate()->BeginInformHostOfParamChangeFromUI(GetParamIdx());
  SetDirty(false);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(false);
  // The gesture is closed only when mouse down opened it, so begin and end stay paired.
  if (mMouseDown && GetParamIdx() > kNoParameter && GetDelegate())
    GetDelegate()->EndInformHostOfParamChangeFromUI(GetParamIdx());
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const double gearing = IsFineControl(mod, false) ? mGearing * kFineDragFactor : mGearing;
  const IRECT dragBounds = GetKnobDragBounds();
  // For a 100x60 target, the drag bounds are 60 high, so T - B is -60. Dragging up by 6 (dY = -6)
  // adds 0.1, or 0.01 with fine control.
  if (mDirection == EDirection::Vertical)
    mMouseDragValue += static_cast<double>(dY) / static_cast<double>(dragBounds.T - dragBounds.B) / gearing;
  else
    mMouseDragValue += static_cast<double>(dX) / static_cast<double>(dragBounds.R - dragBounds.L) / gearing;
  // The unsnapped drag value carries on, so that slow moves still reach the next step of a stepped knob.
  mMouseDragValue = std::clamp(mMouseDragValue, 0., 1.);
  SetValue(SnapToStep(mMouseDragValue));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  const IParam* pParam = GetParam();
  double value = GetValue();
  if (pParam && pParam->GetStepped() && pParam->GetStep() > 0.)
  {
    // A zero delta would otherwise still pass through the plain value and back.
    if (d == 0.f)
      return;
    const double step = d > 0.f ? pParam->GetStep() : -pParam->GetStep();
    // Steps in the parameter's plain units, so one notch is one step whatever the range.
    value = pParam->ToNormalized(pParam->FromNormalized(value) + step);
  }
  else
  {
    value += (IsFineControl(mod, true) ? kFineWheelGearing : kWheelGearing) * static_cast<double>(d);
  }
  SetValueFromUserInput(std::clamp(value, 0., 1.));
}

IRECT IKnobControlBase::GetKnobDragBounds() const
{
  const IRECT& r = mTargetRECT;
  // A wide target maps the full range to its height; a tall one maps it to half its width.
  if (r.W() > r.H())
    return r.GetCentredInside(r.H() / 2.f, r.H());
  return r.GetCentredInside(r.W(), r.W() / 2.f);
}

double IKnobControlBase::SnapToStep(double normalizedValue) const
{
  const IParam* pParam = GetParam();
  // A stepped value is sent to the parameter's plain range and back; any other value is returned
  // as it is.
  if (pParam && pParam->GetStepped() && pParam->GetStep() > 0.)
    return pParam->ToNormalized(pParam->FromNormalized(normalizedValue));
  return normalizedValue;
}

} // namespace iplug::igraphics
