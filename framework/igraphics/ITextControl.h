#pragma once

#include <string>

#include "igraphics/IControl.h"

namespace iplug::igraphics
{

/** A line of text on a background colour. A text wider than the control shows its beginning, cut at the
    end with an ellipsis. With bounds-from-string it shrinks, when initialised, to the measured size of
    its text, centred where its rectangle was. It takes no mouse events. */
class ITextControl : public IControl
{
public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = DEFAULT_BGCOLOR, bool setBoundsBasedOnStr = false);
  ITextControl(const IRECT& bounds, int paramIdx, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = DEFAULT_BGCOLOR, bool setBoundsBasedOnStr = false);

  void Draw(IGraphics& g) override;
  void OnInit() override;

  /** Replaces the text and redraws, only when it differs; null is the empty text. */
  virtual void SetStr(const char* str);
  void ClearStr() { SetStr(""); }
  const char* GetStr() const { return mStr.c_str(); }
  /** Shrinks the control to its text's measured size about the centre of its rectangle. */
  void SetBoundsBasedOnStr();

protected:
  std::string mStr;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};

} // namespace iplug::igraphics
