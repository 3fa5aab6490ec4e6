#pragma once

#include "igraphics/IKnobControlBase.h"
#include "igraphics/IVectorBase.h"

namespace iplug::igraphics
{

/** The vector knob: a track arc, a value arc from the anchor, a pressable handle and a pointer, with
    the value text that a click can edit. Angles come from the style when it is built. */
class IVKnobControl : public IKnobControlBase, public IVectorBase
{
public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                bool valueIsEditable = false, bool valueInWidget = false, EDirection direction = EDirection::Vertical,
                double gearing = kDefaultGearing);
  IVKnobControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                bool valueIsEditable = false, bool valueInWidget = false, EDirection direction = EDirection::Vertical,
                double gearing = kDefaultGearing);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  /** The full-range track in kX3 and the value arc in kX1 between the anchor and the value's angle. */
  virtual void DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius);
  /** The pointer in kX2 along the value's angle, between the style's fractions of the handle radius. */
  virtual void DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius);

  void OnInit() override;
  void OnResize() override;
  bool IsHit(float x, float y) const override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  /** Also rewrites the value text from the parameter. */
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;

protected:
  IRECT GetKnobDragBounds() const override;
  /** The value text: the parameter's display of the knob's value and its unit label. */
  void UpdateValueStr();

  float mTrackSize = 2.f;
  float mTrackToHandleDistance = 4.f;
  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  bool mValueIsEditable;
  bool mValueMouseOver = false;
};

} // namespace iplug::igraphics
