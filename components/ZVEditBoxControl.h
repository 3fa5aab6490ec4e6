#pragma once

#include "components/ZCaptionControl.h"

/** The instance-name box: a line of free text in a dark rounded box. Clicks and drags do nothing; a
    double click opens a text field, whose text the box shows and sends to the core as message 99. The
    core writes the instance's name into it with SetText. No share menu, no light. */
class ZVEditBoxControl : public ZCaptionControl
{
public:
  ZVEditBoxControl(iplug::igraphics::IRECT bounds, int paramIdx, const iplug::igraphics::IText& text, iplug::igraphics::IVStyle style);
  ~ZVEditBoxControl() override = default;

  /** The box's current text. */
  const char* GetTextValue() const { return mStr.c_str(); }

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

protected:
  /** Mouse-over tracking on, then the rounded box (faded while disabled). */
  void DrawBox(iplug::igraphics::IGraphics& g);
};
