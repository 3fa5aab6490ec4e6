#pragma once

#include <string>

#include "igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{
class IGraphics;
}

/** The editor's layout, built each time the window opens. It keeps the editor's shared look (the
    styles and texts its controls are made from), attaches the window's furniture and controls, and
    lives as long as the window. The controls belong to the drawing context, never to this object. */
class MainGUI
{
public:
  MainGUI(iplug::igraphics::IGraphics* pGraphics, const char* title);
  MainGUI(const MainGUI&) = delete;
  MainGUI& operator=(const MainGUI&) = delete;

  /** Places the twenty controls that show and change the plug-in's state; each parameter gets one. */
  void DrawGUI();
  /** Passes level[0] to the meter's channel (0 the upper bar, any other the lower); nothing while no
      meter is attached. */
  void UpdateMeters(const double* level, int channel);

  iplug::igraphics::IGraphics* mGraphics = nullptr; // not owned; set just before DrawGUI runs
  std::string mPresetFilePath;                       // the preset file last loaded or saved
  iplug::igraphics::IRECT mBottomLeftRect;           // title, tagline and about area
  iplug::igraphics::IRECT mTopRect;                  // the level meter
  iplug::igraphics::IRECT mBottomRightRect;          // LOAD and SAVE
  iplug::igraphics::IVStyle mToggleStyle;            // switches and value fields
  iplug::igraphics::IVStyle mAboutStyle;             // the invisible about area
  iplug::igraphics::IVStyle mButtonStyle;            // LOAD and SAVE
  iplug::igraphics::IVStyle mKnobStyle;
  iplug::igraphics::IVStyle mMeterStyle;
  iplug::igraphics::IText mLightTitleText;
  iplug::igraphics::IText mAmberText;
  iplug::igraphics::IText mLightText;
};
