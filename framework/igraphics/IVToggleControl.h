#pragma once

#include <string>

#include "igraphics/IVSwitchControl.h"

namespace iplug::igraphics
{

/** A two-state vector switch that shows pressed while it is on and reads its off or on text. */
class IVToggleControl : public IVSwitchControl
{
public:
  IVToggleControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, const char* offText = "OFF", const char* onText = "ON");
  IVToggleControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                  const char* offText = "OFF", const char* onText = "ON", bool initialState = false);

protected:
  bool IsPressed() const override { return GetValue() > 0.5; }
  void UpdateValueStr() override;

  std::string mOffText;
  std::string mOnText;
};

} // namespace iplug::igraphics
