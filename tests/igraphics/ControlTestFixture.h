#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"

#include "DrawRecord.h"

namespace iplug::igraphics::test
{

enum ETestParams
{
  kParamGain = 0, // -24..24 dB, step 0.1, continuous
  kParamModel,    // enum "OpAmp", "Transistor", "Tube"
  kParamOn,       // bool "Off"/"On"
  kParamSteps,    // 0..10, stepped by 1
  kNumTestParams
};

/** A delegate that records what the controls send to the plug-in. */
class RecordingDelegate : public IGEditorDelegate
{
public:
  struct Sent
  {
    int paramIdx;
    double value;
  };

  RecordingDelegate()
  : IGEditorDelegate(kNumTestParams)
  {
    GetParam(kParamGain)->InitDouble("Gain", 6., -24., 24., 0.1, "dB");
    GetParam(kParamModel)->InitEnum("Model", 0, 3);
    GetParam(kParamModel)->SetDisplayText(0., "OpAmp");
    GetParam(kParamModel)->SetDisplayText(1., "Transistor");
    GetParam(kParamModel)->SetDisplayText(2., "Tube");
    GetParam(kParamOn)->InitBool("On", false, "", 0, "", "Off", "On");
    GetParam(kParamSteps)->InitDouble("Steps", 0., 0., 10., 1., "", IParam::kFlagStepped);
  }

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    mSent.push_back({paramIdx, normalizedValue});
    IGEditorDelegate::SendParameterValueFromUI(paramIdx, normalizedValue);
  }
  void BeginInformHostOfParamChangeFromUI(int) override { ++mGesturesBegun; }
  void EndInformHostOfParamChangeFromUI(int) override { ++mGesturesEnded; }

  std::vector<Sent> mSent;
  int mGesturesBegun = 0;
  int mGesturesEnded = 0;
};

/** The editor's knob look: 4-pixel round-capped arcs and pointer, a dark handle, amber value text. */
inline IVStyle KnobStyle()
{
  IVStyle style;
  style.showLabel = false;
  style.drawShadows = false;
  style.pointerThickness = 4.f;
  style.dropShadowOffsetX = 0.f;
  style.dropShadowOffsetY = 6.f;
  style.dropShadowBlur = 10.f;
  style.dropShadowOpacity = 0.8f;
  style.widgetFrac = 0.8f;
  style.pointerInnerFrac = 0.8f;
  style.pointerOuterFrac = 1.08f;
  style.valueArcThickness = 4.f;
  style.trackArcThickness = 4.f;
  style.arcStroke.mCapOption = ELineCap::Round;
  style.pointerStroke.mCapOption = ELineCap::Round;
  style.colorSpec = IVColorSpec{{0, 0, 0, 0},       {255, 32, 32, 32},   {255, 32, 32, 32},
                                {255, 230, 180, 42}, {255, 32, 32, 32},   {255, 0, 0, 0},
                                {255, 230, 180, 42}, {255, 230, 180, 42}, {80, 205, 67, 255}};
  style.valueText = IText(20.f, IColor(255, 255, 205, 67), "Text");
  return style;
}

/** The editor's switch look: a rounded amber outline, filled half-transparent amber while on. */
inline IVStyle ToggleStyle()
{
  IVStyle style;
  style.showLabel = false;
  style.drawShadows = false;
  style.roundness = 0.2f;
  style.colorSpec.SetColor(kFG, IColor(0, 255, 205, 67));
  style.colorSpec.SetColor(kPR, IColor(128, 255, 205, 67));
  style.colorSpec.SetColor(kFR, IColor(255, 230, 180, 42));
  style.colorSpec.SetColor(kHL, IColor(32, 255, 205, 67));
  style.valueText = IText(20.f, IColor(255, 255, 205, 67), "Text");
  return style;
}

/** An 800 x 600 window with a recording delegate; controls are attached to it and driven through it. */
class ControlTest : public ::testing::Test
{
protected:
  ControlTest()
  {
    mGraphics.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    mGraphics.LoadFont("Text", "TitilliumWeb-Regular.ttf");
  }

  template <class T>
  T* Attach(T* pControl)
  {
    mGraphics.AttachControl(pControl);
    return pControl;
  }

  /** Redraws the whole window and returns what the control drew. */
  std::vector<IGraphics::DrawOp> DrawnBy(const IControl* pControl)
  {
    mGraphics.DrawAll();
    std::vector<IGraphics::DrawOp> ops;
    for (const auto& op : mRecord.Ops())
    {
      if (op.mControl == pControl)
        ops.push_back(op);
    }
    return ops;
  }

  static std::vector<IGraphics::DrawOp> OfType(const std::vector<IGraphics::DrawOp>& ops, IGraphics::EDrawOp type)
  {
    std::vector<IGraphics::DrawOp> found;
    for (const auto& op : ops)
    {
      if (op.mType == type)
        found.push_back(op);
    }
    return found;
  }

  /** Moves the window's clock on by whole frames until at least ms have passed. */
  void RunFrames(double ms)
  {
    const double end = mGraphics.GetTimeMs() + ms;
    while (mGraphics.GetTimeMs() < end)
      mGraphics.DrawFrame();
  }

  RecordingDelegate mDelegate;
  IGraphics mGraphics{mDelegate, 800, 600};
  DrawRecord mRecord{mGraphics};
};

} // namespace iplug::igraphics::test
