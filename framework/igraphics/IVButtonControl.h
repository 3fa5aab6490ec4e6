#pragma once

#include "igraphics/IControl.h"
#include "igraphics/IVectorBase.h"

namespace iplug::igraphics
{

/** A vector push button. A press sets the value to 1 and runs the action; the button shows pressed
    until its click animation ends (or, without an animation, until the button is released). A double
    click is two presses. */
class IVButtonControl : public IControl, public IVectorBase
{
public:
  IVButtonControl(const IRECT& bounds, IActionFunction actionFunc = SplashClickActionFunc, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool labelInButton = true, bool valueInButton = true,
                  EVShape shape = EVShape::Rectangle);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  void OnResize() override;
  bool IsHit(float x, float y) const override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnEndAnimation() override;
};

} // namespace iplug::igraphics
