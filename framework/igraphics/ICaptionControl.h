#pragma once

#include "igraphics/ITextControl.h"

namespace iplug::igraphics
{

/** A text control that shows its parameter's display value, followed by a blank and the unit label
    when asked; a click opens the kit's value prompt. */
class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = DEFAULT_TEXT,
                  const IColor& bgColor = DEFAULT_BGCOLOR, bool showParamLabel = true);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;

protected:
  bool mShowParamLabel;
};

} // namespace iplug::igraphics
