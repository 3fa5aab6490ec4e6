#pragma once

#include <string>

#include "igraphics/IGraphicsConstants.h"
#include "igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

class IControl;
class IGraphics;

/** The look shared by the vector controls: an IVStyle, a label and a value string, the label, value
    and widget rectangles that MakeRects lays out, and the pressable shapes with their click splash.
    A control derives from IControl and from this, and attaches itself with AttachIControl. */
class IVectorBase
{
public:
  IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false);
  virtual ~IVectorBase() = default;

  /** Binds the look to its control; a null label is taken as empty. */
  void AttachIControl(IControl* pControl, const char* label);

  const IVStyle& GetStyle() const { return mStyle; }
  const IColor& GetColor(EVColor color) const { return mStyle.GetColor(color); }

  const char* GetLabelStr() const { return mLabelStr.c_str(); }
  const char* GetValueStr() const { return mValueStr.c_str(); }

  const IRECT& GetWidgetBounds() const { return mWidgetBounds; }
  const IRECT& GetLabelBounds() const { return mLabelBounds; }
  const IRECT& GetValueBounds() const { return mValueBounds; }

  /** The click splash: its centre, and its radius as a fraction of its largest size. */
  void SetSplashPoint(float x, float y);
  void SetSplashRadius(float fraction);

  /** Corner radius of a pressable rectangle: roundness times half the shorter side. */
  float GetRoundedCornerRadius(const IRECT& bounds) const;
  /** The widget shrunk by half the frame (when drawn) and, with shadows, by the shadow offset on its
      left, right and bottom. */
  IRECT GetAdjustedHandleBounds(IRECT handleBounds) const;

  /** Lays out label, value and widget inside parent; returns the part that takes the mouse. With a
      handle the widget is adjusted as GetAdjustedHandleBounds says. */
  IRECT MakeRects(const IRECT& parent, bool hasHandle = false);

  virtual void DrawBackground(IGraphics& g, const IRECT& rect);
  virtual void DrawLabel(IGraphics& g);
  /** With mouseOver the value rectangle is tinted first, to show that it can be edited. */
  virtual void DrawValue(IGraphics& g, bool mouseOver);
  virtual void DrawWidget(IGraphics& /*g*/) {}
  /** The splash circle in kHL, clipped to the rectangle with rounded corners. */
  void DrawSplash(IGraphics& g, const IRECT& clipRegion, float cornerRadius = 0.f);

  /** Draws the shape at rest, hovered or pressed; returns the rectangle it took. */
  IRECT DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  IRECT DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  IRECT DrawPressableEllipse(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  IRECT DrawPressableTriangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, float angle, bool disabled);

protected:
  /** Draws the widget into a layer that gets the style's drop shadow; the shadow sits under the widget
      while the control is pressed. Draws it directly when the style has no shadows. */
  void DrawWidgetWithShadow(IGraphics& g, const IRECT& layerBounds, bool pressed);

  IControl* mControl = nullptr;
  IVStyle mStyle;
  bool mLabelInWidget;
  bool mValueInWidget;
  EVShape mShape = EVShape::Rectangle;
  std::string mLabelStr;
  std::string mValueStr;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
  float mSplashX = 0.f;
  float mSplashY = 0.f;
  float mSplashRadius = 0.f;
  float mMaxSplashRadius = 50.f;
};

} // namespace iplug::igraphics
