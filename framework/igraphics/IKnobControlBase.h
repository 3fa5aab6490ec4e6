#pragma once

#include "igraphics/IControl.h"

namespace iplug::igraphics
{

/** A knob's behaviour: dragging along one direction with a gearing (ten times finer with Ctrl or
    Shift), the mouse wheel, and, from IControl, a double click back to the default. */
class IKnobControlBase : public IControl
{
public:
  static constexpr double kDefaultGearing = 4.;

  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = kDefaultGearing);

  /** Ctrl or Shift asks for fine control, for drags and wheel alike. */
  virtual bool IsFineControl(const IMouseMod& mod, bool wheel) const;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

protected:
  /** One full range of travel (times the gearing) spans this rectangle's height (width for horizontal
      knobs). Centred in the control: a square or tall control gives half its width as height, a wide
      one its height. */
  virtual IRECT GetKnobDragBounds() const;
  /** A stepped parameter's value moved to its nearest step. */
  double SnapToStep(double normalizedValue) const;

  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  bool mHideCursorOnDrag = true;
  double mMouseDragValue = 0.;
};

} // namespace iplug::igraphics
