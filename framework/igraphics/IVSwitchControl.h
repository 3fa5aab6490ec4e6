#pragma once

#include "igraphics/ISwitchControlBase.h"
#include "igraphics/IVectorBase.h"

namespace iplug::igraphics
{

/** The vector switch: a pressable shape, pressed while the mouse button is down on it, with its value
    text (the parameter's display of the state) inside or below it. A press starts the click splash. */
class IVSwitchControl : public ISwitchControlBase, public IVectorBase
{
public:
  IVSwitchControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueInButton = true);
  IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                  int numStates = 2, bool valueInButton = true);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  void OnInit() override;
  void OnResize() override;
  bool IsHit(float x, float y) const override;
  /** Also rewrites the value text from the state. */
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;

protected:
  /** Whether the body is drawn pressed. */
  virtual bool IsPressed() const { return mMouseDown; }
  virtual void UpdateValueStr();
};

} // namespace iplug::igraphics
