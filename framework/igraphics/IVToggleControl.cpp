/*
 * A toggle reads its off or on text from its value alone, not from a parameter, using 0.5 as the
 * threshold.
 */
#include "igraphics/IVToggleControl.h"

namespace iplug::igraphics
{

IVToggleControl::IVToggleControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, const char* offText,
                                 const char* onText)
: IVSwitchControl(bounds, paramIdx, label, style, true)
, mOffText(offText ? offText : "")
, mOnText(onText ? onText : "")
{
  // The strings exist only now, after the base constructors have run.
  UpdateValueStr();
}

IVToggleControl::IVToggleControl(const IRECT& bounds, IActionFunction actionFunc, const char* label, const IVStyle& style,
                                 const char* offText, const char* onText, bool initialState)
: IVSwitchControl(bounds, std::move(actionFunc), label, style, 2, true)
, mOffText(offText ? offText : "")
, mOnText(onText ? onText : "")
{
  // Set before the text is built, so the initial text matches the initial state.
  SetValue(initialState ? 1. : 0.);
  UpdateValueStr();
}

void IVToggleControl::UpdateValueStr()
{
  mValueStr = GetValue() > 0.5 ? mOnText : mOffText;
}

} // namespace iplug::igraphics
