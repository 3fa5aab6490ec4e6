/*
 * Each control keeps a list of bindings, each a parameter index and a normalized value, and
 * SetGraphics fills them from the delegate when the control is attached. A user change goes
 * through SetValueFromUserInput to SetDirty(true). That call limits the values to 0..1, sends them
 * to the delegate inside a host gesture, copies them to peer controls through SetValueFromDelegate
 * and then runs the action function. Values pushed by the plug-in are only stored and redrawn. An
 * animation is a function that Animate runs each frame, timed on the window's clock from
 * StartAnimation.
 */
#include "igraphics/IControl.h"

#include <algorithm>

#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "igraphics/IVectorBase.h"
#include "iplug/IParam.h"

namespace iplug::igraphics
{

namespace
{

/** Weight of a disabled control's drawing. */
constexpr float kDisabledBlendWeight = 0.25f;

} // namespace

// The press point becomes the splash centre only for an attached IVectorBase. The animation starts
// in every case, so SplashAnimationFunc still runs and ends it.
void SplashClickActionFunc(IControl* pCaller)
{
  if (auto* pVector = dynamic_cast<IVectorBase*>(pCaller); pVector && pCaller->GetUI())
  {
    float x = 0.f;
    float y = 0.f;
    pCaller->GetUI()->GetMouseDownPoint(x, y);
    pVector->SetSplashPoint(x, y);
  }
  pCaller->SetAnimation(SplashAnimationFunc, DEFAULT_ANIMATION_DURATION);
}

void SplashAnimationFunc(IControl* pCaller)
{
  const double progress = pCaller->GetAnimationProgress();
  // E.g. an animation started at 1000 ms with a 200 ms duration reaches 1.25 at 1250 ms and ends
  // here. OnEndAnimation clears the function, so Animate stops calling this one.
  if (progress > 1.)
  {
    pCaller->OnEndAnimation();
    return;
  }
  if (auto* pVector = dynamic_cast<IVectorBase*>(pCaller))
    pVector->SetSplashRadius(static_cast<float>(progress));
  // Passing false redraws only, so each animation frame never sends the value to the plug-in and
  // never runs the action function again.
  pCaller->SetDirty(false);
}

// The control has exactly one binding, even with kNoParameter, so NVals is 1 and GetValIdxForPos
// maps every point to value 0.
IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
: mRECT(bounds)
, mTargetRECT(bounds)
, mVals{{paramIdx, 0.}}
, mActionFunc(std::move(actionFunc))
{
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc)
: mRECT(bounds)
, mTargetRECT(bounds)
, mActionFunc(std::move(actionFunc))
{
  // There is one binding per listed index, in order. An empty list leaves NVals at 0, so kNoValIdx
  // loops do nothing and GetValIdxForPos returns kNoValIdx.
  for (const int paramIdx : params)
    mVals.push_back({paramIdx, 0.});
}

IControl::IControl(const IRECT& bounds, IActionFunction actionFunc)
: IControl(bounds, kNoParameter, std::move(actionFunc))
{
}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod&)
{
  // With several values the default GetValIdxForPos returns kNoValIdx, so every bound value goes
  // back to its default.
  SetValueToDefault(GetValIdxForPos(x, y));
}

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  mMouseIsOver = true;
  SetDirty(false);
}

void IControl::OnMouseOut()
{
  mMouseIsOver = false;
  SetDirty(false);
}

void IControl::OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx)
{
  const IParam* pParam = GetParam(valIdx);
  // A negative chosen index means nothing was picked. The item's index is then taken as the
  // parameter's plain value and normalized.
  if (!pMenu || !pParam || pMenu->GetChosenItemIdx() < 0)
    return;
  SetValueFromUserInput(pParam->ToNormalized(pMenu->GetChosenItemIdx()), valIdx);
}

void IControl::CompleteTextEntry(const char* str, int valIdx)
{
  const IParam* pParam = GetParam(valIdx);
  if (!pParam)
  {
    OnTextEntryCompletion(str, valIdx);
    return;
  }
  // Text that is no value leaves the value alone rather than snapping it to zero; one beyond the range
  // is limited to it.
  double value = 0.;
  if (pParam->StringToValue(str, &value))
    SetValueFromUserInput(pParam->ToNormalized(value), valIdx);
}

void IControl::SetGraphics(IGraphics* pGraphics)
{
  mGraphics = pGraphics;
  mDelegate = pGraphics ? pGraphics->GetDelegate() : nullptr;
  // Values are read from the parameters only once the delegate is known; unbound values keep what
  // they had.
  for (int v = 0; v < NVals(); ++v)
  {
    if (const IParam* pParam = GetParam(v))
      mVals[static_cast<size_t>(v)].value = pParam->GetNormalized();
  }
  // The hooks run after the values are read, so OnInit and the layout see the parameters' current
  // state.
  OnInit();
  OnResize();
  OnRescale();
}

int IControl::GetParamIdx(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return kNoParameter;
  return mVals[static_cast<size_t>(valIdx)].paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  // An index at or past the delegate's parameter count also gives null instead of reaching the
  // delegate.
  if (paramIdx <= kNoParameter || !mDelegate || paramIdx >= mDelegate->NParams())
    return nullptr;
  return mDelegate->GetParam(paramIdx);
}

int IControl::GetValIdxForPos(float, float) const
{
  return NVals() == 1 ? 0 : kNoValIdx;
}

double IControl::GetValue(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return 0.;
  return mVals[static_cast<size_t>(valIdx)].value;
}

void IControl::SetValue(double value, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals())
    mVals[static_cast<size_t>(valIdx)].value = value;
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // An exact match skips the redraw, which also keeps UpdatePeers from dirtying a peer that
  // already shows the value.
  if (GetValue(valIdx) == value)
    return;
  SetValue(value, valIdx);
  SetDirty(false, valIdx);
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  const int paramIdx = GetParamIdx(valIdx);
  // Unbound values and detached controls are still stored and redrawn, but no host gesture is
  // opened.
  const bool inform = paramIdx > kNoParameter && mDelegate;
  if (inform)
    mDelegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  SetValue(value, valIdx);
  // With true, SetDirty sends the value and runs the action between Begin and End, so the host
  // sees the change inside the gesture.
  SetDirty(true, valIdx);
  if (inform)
    mDelegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  ForValIdx(valIdx, [this](int v) {
    if (const IParam* pParam = GetParam(v))
      SetValueFromUserInput(pParam->GetDefault(true), v);
  });
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  // Values are limited before anything is sent, so the delegate and peers only ever receive values
  // in 0..1; e.g. a stored 1.3 is sent as 1.
  ForValIdx(valIdx, [this](int v) {
    auto& value = mVals[static_cast<size_t>(v)].value;
    value = std::clamp(value, 0., 1.);
  });
  mDirty = true;
  if (!triggerAction)
    return;
  ForValIdx(valIdx, [this](int v) {
    const int paramIdx = GetParamIdx(v);
    // Unbound values are neither sent nor copied to peers, yet the action function below still
    // runs.
    if (paramIdx <= kNoParameter || !mDelegate)
      return;
    mDelegate->SendParameterValueFromUI(paramIdx, GetValue(v));
    UpdatePeers(v);
  });
  // The action runs once per call, however many values were sent.
  if (mActionFunc)
    mActionFunc(this);
}

void IControl::PromptUserInput(int valIdx)
{
  PromptUserInput(mRECT, valIdx);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  // No prompt opens for a hidden or detached control, or when valIdx has no parameter.
  if (mGraphics && !mHide && GetParam(valIdx))
    mGraphics->PromptUserInput(*this, bounds, valIdx);
}

void IControl::SetRECT(const IRECT& bounds)
{
  mRECT = bounds;
  OnResize();
  SetDirty(false);
}

void IControl::SetTargetRECT(const IRECT& bounds)
{
  mTargetRECT = bounds;
  SetDirty(false);
}

void IControl::SetTargetAndDrawRECTs(const IRECT& bounds)
{
  mRECT = bounds;
  mTargetRECT = bounds;
  OnResize();
  SetDirty(false);
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  // Only the blend weight fades the drawing: 0.25 while disabled, full weight again when enabled.
  mBlend.mWeight = disable ? kDisabledBlendWeight : 1.f;
  SetDirty(false);
}

void IControl::SetAnimation(IAnimationFunction func, int durationMs)
{
  mAnimationFunc = std::move(func);
  StartAnimation(durationMs);
}

void IControl::StartAnimation(int durationMs)
{
  // A detached control starts at time 0; its progress stays 0 until it has a window.
  mAnimationStartMs = mGraphics ? mGraphics->GetTimeMs() : 0.;
  mAnimationDurationMs = durationMs;
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimationFunc || mAnimationDurationMs <= 0. || !mGraphics)
    return 0.;
  // E.g. an animation started at 1000 ms with a 200 ms duration gives (1100 − 1000) / 200 = 0.5 at
  // 1100 ms.
  return (mGraphics->GetTimeMs() - mAnimationStartMs) / mAnimationDurationMs;
}

void IControl::Animate()
{
  if (mAnimationFunc)
    mAnimationFunc(this);
}

void IControl::OnEndAnimation()
{
  // Clearing the function is what stops Animate. The redraw shows the last state without sending
  // the value.
  mAnimationFunc = nullptr;
  SetDirty(false);
}

void IControl::ForValIdx(int valIdx, const std::function<void(int)>& func) const
{
  // Any other negative or out-of-range index runs nothing.
  if (valIdx == kNoValIdx)
  {
    for (int v = 0; v < NVals(); ++v)
      func(v);
  }
  else if (valIdx >= 0 && valIdx < NVals())
  {
    func(valIdx);
  }
}

void IControl::UpdatePeers(int valIdx)
{
  if (!mGraphics)
    return;
  const int paramIdx = GetParamIdx(valIdx);
  const double value = GetValue(valIdx);
  // Only standard controls are visited, not the corner resizer, and the sender is skipped. Each
  // matching value of a peer goes through SetValueFromDelegate, so the peer redraws without
  // sending the value back or running its action.
  mGraphics->ForStandardControlsFunc([this, paramIdx, value](IControl& control) {
    if (&control == this)
      return;
    for (int v = 0; v < control.NVals(); ++v)
    {
      if (control.GetParamIdx(v) == paramIdx)
        control.SetValueFromDelegate(value, v);
    }
  });
}

} // namespace iplug::igraphics
