#pragma once

#include "igraphics/IControl.h"

namespace iplug::igraphics
{

/** A switch's behaviour: each press moves to the next of its states (two states flip between 0 and 1)
    and sends the value at once; a double click counts as one more press. */
class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr,
                     int numStates = 2);

  void OnInit() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;

  int GetNumStates() const { return mNumStates; }

protected:
  int mNumStates;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics
