/*
 * Steps a switch through its states on each press. When it is initialised, the number of states is
 * taken from a stepped parameter.
 */
#include "igraphics/ISwitchControlBase.h"

#include <algorithm>
#include <cmath>

#include "iplug/IParam.h"

namespace iplug::igraphics
{

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction actionFunc, int numStates)
: IControl(bounds, paramIdx, std::move(actionFunc))
, mNumStates(std::max(numStates, 2))
{
  // A double click counts as one more press, moving one more state.
  mDblAsSingleClick = true;
}

void ISwitchControlBase::OnInit()
{
  const IParam* pParam = GetParam();
  // A stepped parameter sets the count: range 10 with step 2 gives lround(5)+1 = 6 states, never
  // fewer than 2.
  if (pParam && pParam->GetStepped() && pParam->GetStep() > 0.)
    mNumStates = std::max(2, static_cast<int>(std::lround(pParam->GetRange() / pParam->GetStep())) + 1);
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  double value = 0.;
  if (mNumStates == 2)
  {
    value = GetValue() == 0. ? 1. : 0.;
  }
  else
  {
    // Counting in whole states keeps the last state at exactly 1 before wrapping to 0.
    const double lastState = mNumStates - 1;
    // With 4 states, value 2/3 gives lround(2)+1 = 3, which is 1.0; value 1 gives 4, past the last
    // state 3, so it wraps to 0.
    const long state = std::lround(GetValue() * lastState) + 1;
    value = state > static_cast<long>(lastState) ? 0. : static_cast<double>(state) / lastState;
  }
  mMouseDown = true;
  SetValueFromUserInput(value);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

} // namespace iplug::igraphics
