#pragma once

#include "igraphics/IGraphicsStructs.h"

// The editor's shared look: the texts and vector styles its controls are made from. The window keeps
// its own copies (MainGUI); tests draw the kit's controls with the same records.
namespace editor_style
{

// The editor's accent: values, group lights, the corner handle, the meter up to 0 dB, the prompts' highlight.
constexpr iplug::igraphics::IColor kAmber(255, 255, 205, 67);
/** The accent at another opacity, 0..255. */
constexpr iplug::igraphics::IColor Amber(int alpha)
{
  return iplug::igraphics::IColor(alpha, kAmber.R, kAmber.G, kAmber.B);
}

// "Title" 24, "Text" 18 in amber and in light grey; centred, with the text-entry colours.
iplug::igraphics::IText LightTitleText();
iplug::igraphics::IText AmberText();
iplug::igraphics::IText LightText();

iplug::igraphics::IVStyle ToggleStyle(); // the eight switches and the three value fields
iplug::igraphics::IVStyle AboutStyle();  // the invisible about area
iplug::igraphics::IVStyle ButtonStyle(); // LOAD and SAVE
iplug::igraphics::IVStyle KnobStyle();   // the six knobs
iplug::igraphics::IVStyle MeterStyle();  // the level meter

} // namespace editor_style
