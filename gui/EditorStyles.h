#pragma once

#include "igraphics/IGraphicsStructs.h"

// The editor's shared look: the texts and vector styles its controls are made from. The window keeps
// its own copies (MainGUI); tests draw the kit's controls with the same records.
namespace editor_style
{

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
