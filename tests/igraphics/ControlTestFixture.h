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
