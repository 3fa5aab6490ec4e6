/*
 * Builds the editor's shared texts and vector styles as new values on each call, from MakeText and
 * the amber accent. MainGUI copies them once into its members, so a change here reaches every
 * control made from that style.
 */
#include "gui/EditorStyles.h"

using namespace iplug::igraphics;

namespace
{

// Opaque light grey; IColor takes alpha first.
const IColor kLightColor(255, 240, 240, 240);

IText MakeText(const char* fontID, float size, const IColor& color)
{
  // Every text is centred both ways and unrotated, and carries white and black as its text-entry
  // background and foreground.
  return IText(size, color, fontID, EAlign::Center, EVAlign::Middle, 0.f, COLOR_WHITE, COLOR_BLACK);
}

} // namespace

namespace editor_style
{

IText LightTitleText()
{
  return MakeText("Title", 24.f, kLightColor);
}

IText AmberText()
{
  return MakeText("Text", 18.f, kAmber);
}

IText LightText()
{
  return MakeText("Text", 18.f, kLightColor);
}

// Colours in EVColor order: kBG, kFG, kPR, kFR, kHL, kSH, kX1, kX2, kX3.

IVStyle ToggleStyle()
{
  IVStyle s;
  s.showLabel = false;
  s.drawShadows = false;
  s.roundness = 0.2f;
  s.colorSpec = IVColorSpec{{0, 0, 0, 0},    Amber(0),          Amber(128),
                            {255, 230, 180, 42}, Amber(32),     {60, 0, 0, 0},
                            {255, 0, 0, 0},  {255, 0, 255, 0},  {255, 0, 0, 255}};
  s.labelText = LightText();
  // WithSize returns a copy, so this value text is 20 while AmberText itself stays 18.
  s.valueText = AmberText().WithSize(20.f);
  return s;
}

IVStyle AboutStyle()
{
  IVStyle s;
  s.drawFrame = false;
  s.drawShadows = false;
  // The frame is not drawn and the other surfaces are transparent, so the area draws nothing
  // visible.
  s.colorSpec = IVColorSpec{{0, 0, 0, 0},    {0, 0, 0, 0},     {0, 0, 0, 0},
                            {255, 70, 70, 70}, {0, 0, 0, 0},   {60, 0, 0, 0},
                            {255, 0, 0, 0},  {255, 0, 255, 0}, {255, 0, 0, 255}};
  return s;
}

IVStyle ButtonStyle()
{
  const IText lightText = LightText();
  IVStyle s;
  s.drawFrame = false;
  s.drawShadows = false;
  s.roundness = 0.2f;
  // The background and highlight are transparent, so only the grey face shows, going from 70 to
  // 139 while pressed.
  s.colorSpec = IVColorSpec{Amber(0),          {255, 70, 70, 70}, {255, 139, 139, 139},
                            {255, 70, 70, 70}, Amber(0),          {60, 0, 0, 0},
                            {255, 0, 0, 0},    {255, 0, 255, 0},  {255, 0, 0, 255}};
  s.labelText = lightText;
  s.valueText = lightText;
  return s;
}

IVStyle KnobStyle()
{
  IVStyle s;
  s.showLabel = false;
  s.drawShadows = false;
  s.pointerThickness = 4.f;
  s.dropShadowOffsetX = 0.f;
  s.dropShadowOffsetY = 6.f;
  s.dropShadowBlur = 10.f;
  s.dropShadowOpacity = 0.8f;
  s.widgetFrac = 0.8f;
  s.pointerInnerFrac = 0.8f;
  // The pointer runs from 0.8 to 1.08 of the radius, so its tip reaches beyond the knob's outer
  // edge.
  s.pointerOuterFrac = 1.08f;
  s.valueArcThickness = 4.f;
  s.trackArcThickness = 4.f;
  s.arcStroke.mCapOption = ELineCap::Round;
  s.pointerStroke.mCapOption = ELineCap::Round;
  s.colorSpec = IVColorSpec{{0, 0, 0, 0},         {255, 32, 32, 32},   {255, 32, 32, 32},
                            {255, 230, 180, 42},  {255, 32, 32, 32},   {255, 0, 0, 0},
                            {255, 230, 180, 42},  {255, 230, 180, 42}, {80, 205, 67, 255}};
  s.labelText = LightTitleText().WithSize(16.f);
  s.valueText = AmberText().WithSize(20.f);
  return s;
}

IVStyle MeterStyle()
{
  IVStyle s;
  s.colorSpec = IVColorSpec{{255, 32, 32, 32},  {255, 0, 255, 0}, {255, 240, 240, 240},
                            {255, 70, 70, 70},  {10, 0, 0, 0},    {60, 0, 0, 0},
                            {255, 255, 255, 0}, {255, 255, 0, 0}, {255, 0, 0, 255}};
  // Only the label text is set; the value text keeps IVStyle's default.
  s.labelText = LightText();
  return s;
}

} // namespace editor_style
