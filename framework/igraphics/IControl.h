#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "igraphics/IGraphicsConstants.h"
#include "igraphics/IGraphicsStructs.h"
#include "igraphics/IPopupMenu.h"
#include "iplug/IPlugConstants.h"

namespace iplug
{
class IParam;
}

namespace iplug::igraphics
{

class IControl;
class IGraphics;
class IGEditorDelegate;

/** Called with the control when the user changes it (from SetDirty(true)). */
using IActionFunction = std::function<void(IControl*)>;
/** Called with the control once per frame while its animation runs. */
using IAnimationFunction = std::function<void(IControl*)>;

/** Starts the caller's click animation: a splash in its kHL colour that grows from the last mouse
    press. The caller must be an IVectorBase. */
void SplashClickActionFunc(IControl* pCaller);
/** Grows the splash with the animation's progress and ends the animation when it is over. */
void SplashAnimationFunc(IControl* pCaller);

/** The base of everything drawn in the window: a rectangle, an optional binding of each of its values
    to a parameter, and the hooks through which IGraphics draws it and hands it the user's input.
    Values are normalized 0..1. All of it runs on the main thread. */
class IControl
{
public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, IActionFunction actionFunc);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  // --- Events -------------------------------------------------------------------------------------

  virtual void OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/) {}
  /** Default: the value under the mouse returns to its parameter's default. */
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float /*d*/) {}
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  /** The answer of a menu this control opened; pMenu is null when the user chose nothing. Default: a
      chosen item sets the parameter at valIdx to the item's index. */
  virtual void OnPopupMenuSelection(IPopupMenu* pMenu, int valIdx);
  /** The text typed into a field this control opened without a parameter behind it. */
  virtual void OnTextEntryCompletion(const char* /*str*/, int /*valIdx*/) {}
  /** IGraphics delivers every confirmed text field here: with a parameter at valIdx the text sets its
      value as IParam::StringToValue reads it (unreadable text ignored); otherwise OnTextEntryCompletion. */
  void CompleteTextEntry(const char* str, int valIdx);

  // --- Life cycle: AttachControl runs SetGraphics (OnInit, OnResize, OnRescale), then OnAttached ----

  virtual void OnInit() {}
  virtual void OnResize() {}
  virtual void OnRescale() {}
  virtual void OnAttached() {}
  /** Binds the control to the window and its delegate, takes the parameters' current values and runs
      OnInit, OnResize and OnRescale in this order. */
  void SetGraphics(IGraphics* pGraphics);
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const { return mDelegate; }

  // --- Values and parameters ----------------------------------------------------------------------

  int NVals() const { return static_cast<int>(mVals.size()); }
  int GetParamIdx(int valIdx = 0) const;
  /** The parameter bound at valIdx; null when none is or the control is not attached. */
  const IParam* GetParam(int valIdx = 0) const;
  /** The value index the point belongs to: 0 for a control with one value, else none. */
  virtual int GetValIdxForPos(float x, float y) const;

  double GetValue(int valIdx = 0) const;
  /** Stores the value as given; SetDirty limits it to 0..1. */
  void SetValue(double value, int valIdx = 0);
  /** A value the plug-in pushes: redraws without sending it back. */
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  /** A value the user chose: sent to the plug-in inside a host gesture. */
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  /** Every bound parameter at valIdx (all values with kNoValIdx) back to its default, sent to the plug-in. */
  virtual void SetValueToDefault(int valIdx = kNoValIdx);

  /** Marks the control for redrawing and limits its values to 0..1. With triggerAction the values at
      valIdx (all with kNoValIdx) go to the plug-in and to the other controls of the same parameters,
      and the action function runs. */
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  bool IsDirty() const { return mDirty; }
  void SetClean() { mDirty = false; }

  /** Opens the kit's value prompt over the control's rectangle (or the given one). */
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

  // --- Geometry -----------------------------------------------------------------------------------

  const IRECT& GetRECT() const { return mRECT; }
  /** Sets the drawn rectangle and lays the control out again. */
  void SetRECT(const IRECT& bounds);
  /** Where the control takes the mouse. */
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& bounds);
  void SetTargetAndDrawRECTs(const IRECT& bounds);
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }

  // --- Identity and state -------------------------------------------------------------------------

  int GetTag() const { return mTag; }
  void SetTag(int tag) { mTag = tag; }
  const char* GetGroup() const { return mGroup.c_str(); }
  void SetGroup(const char* group) { mGroup = group ? group : ""; }

  virtual void Hide(bool hide);
  bool IsHidden() const { return mHide; }
  /** A disabled control is drawn faded and takes no mouse events unless it asks for them. */
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetMouseEventsWhenDisabled(bool allow) { mMouseEventsWhenDisabled = allow; }
  bool GetMouseEventsWhenDisabled() const { return mMouseEventsWhenDisabled; }
  /** True: the window delivers a double click as one more OnMouseDown. */
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  bool GetMouseIsOver() const { return mMouseIsOver; }

  void SetTooltip(const char* str) { mTooltip = str ? str : ""; }
  /** Null when the control has none. */
  const char* GetTooltip() const { return mTooltip.empty() ? nullptr : mTooltip.c_str(); }

  /** The text style of the control's text and of the text fields it opens. */
  const IText& GetText() const { return mText; }
  const IBlend& GetBlend() const { return mBlend; }

  // --- Actions and animation ----------------------------------------------------------------------

  void SetActionFunction(IActionFunction actionFunc) { mActionFunc = std::move(actionFunc); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }

  /** Runs func at every frame for durationMs, measured on the window's clock. */
  void SetAnimation(IAnimationFunction func, int durationMs);
  void StartAnimation(int durationMs);
  const IAnimationFunction& GetAnimationFunction() const { return mAnimationFunc; }
  /** The fraction of the animation's duration that has passed; above 1 once it is over. */
  double GetAnimationProgress() const;
  /** Called by IGraphics once per frame: runs the animation function, if any. */
  void Animate();
  /** Stops the animation and redraws. */
  virtual void OnEndAnimation();

protected:
  struct ValueBinding
  {
    int paramIdx = kNoParameter;
    double value = 0.;
  };

  /** Runs func for valIdx, or for every value index with kNoValIdx. */
  void ForValIdx(int valIdx, const std::function<void(int)>& func) const;
  /** Moves the other controls bound to the parameter of valIdx to this control's value. */
  void UpdatePeers(int valIdx);

  IRECT mRECT;
  IRECT mTargetRECT;
  IText mText;
  IBlend mBlend;
  bool mMouseIsOver = false;
  bool mDblAsSingleClick = false;
  bool mIgnoreMouse = false;

private:
  std::vector<ValueBinding> mVals;
  IGraphics* mGraphics = nullptr;
  IGEditorDelegate* mDelegate = nullptr;
  int mTag = kNoTag;
  std::string mGroup;
  std::string mTooltip;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mMouseEventsWhenDisabled = false;
  IActionFunction mActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartMs = 0.;
  double mAnimationDurationMs = 0.;
};

} // namespace iplug::igraphics
