#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "igraphics/IControl.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "iplug/IParam.h"
#include "tests/igraphics/ColorsNear.h"
#include "tests/igraphics/DrawRecord.h"

namespace component_test
{

using namespace iplug;
using namespace iplug::igraphics;
using EDrawOp = IGraphics::EDrawOp;
using DrawOps = std::vector<IGraphics::DrawOp>;

enum ETestParams
{
  kParamThreshold = 0, // 0..100, linear, continuous
  kParamSteps,         // 0..10, stepped by 1
  kParamGain,          // -20..20 dB by 0.1, default 0
  kParamModel,         // enumerated: "OpAmp", "Transistor", "Tube"
  kParamAge,           // 0..30 "Years old" by 1, not stepped
  kParamGroup,         // enumerated: "No group", "group 1" .. "group 8"
  kParamOn,            // switch, default off
  kNumTestParams
};

/** A message as the core received it: the bytes inside the size the sender gave, copied during the call. */
struct Message
{
  int msgTag = 0;
  int ctrlTag = 0;
  std::vector<uint8_t> data;
};

/** Parameters of each kind the editor's controls bind to; records the messages and the values sent. */
class TestDelegate : public IGEditorDelegate
{
public:
  struct Sent
  {
    int paramIdx;
    double value;
  };

  TestDelegate()
  : IGEditorDelegate(kNumTestParams)
  {
    GetParam(kParamThreshold)->InitDouble("Threshold", 50., 0., 100., 0.01);
    GetParam(kParamSteps)->InitDouble("Steps", 0., 0., 10., 1., "", IParam::kFlagStepped);
    GetParam(kParamGain)->InitGain("Gain", 0., -20., 20., 0.1);
    GetParam(kParamModel)->InitEnum("Model", 0, 3);
    GetParam(kParamModel)->SetDisplayText(0, "OpAmp");
    GetParam(kParamModel)->SetDisplayText(1, "Transistor");
    GetParam(kParamModel)->SetDisplayText(2, "Tube");
    GetParam(kParamAge)->InitDouble("Age", 0., 0., 30., 1., "Years old");
    GetParam(kParamGroup)->InitEnum("Group", 0, 9);
    GetParam(kParamGroup)->SetDisplayText(0, "No group");
    for (int g = 1; g <= 8; ++g)
      GetParam(kParamGroup)->SetDisplayText(g, ("group " + std::to_string(g)).c_str());
    GetParam(kParamOn)->InitBool("On", false);
  }

  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override
  {
    const auto* bytes = static_cast<const uint8_t*>(pData);
    mMessages.push_back({msgTag, ctrlTag, std::vector<uint8_t>(bytes, bytes + dataSize)});
    return true;
  }

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    mSent.push_back({paramIdx, normalizedValue});
    IGEditorDelegate::SendParameterValueFromUI(paramIdx, normalizedValue);
  }

  std::vector<Message> mMessages;
  std::vector<Sent> mSent;
};

/** Opaque colours so that pixels read back as they were painted. */
inline IVStyle MeterStyle()
{
  IVStyle style;
  style.colorSpec.SetColor(kBG, IColor(255, 32, 32, 32));
  style.colorSpec.SetColor(kFG, IColor(255, 0, 255, 0));
  style.colorSpec.SetColor(kFR, IColor(255, 70, 70, 70));
  style.colorSpec.SetColor(kHL, IColor(255, 255, 0, 255));
  style.colorSpec.SetColor(kX1, IColor(255, 255, 255, 0));
  style.colorSpec.SetColor(kX2, IColor(255, 255, 0, 0));
  style.labelText = IText(10.f, IColor(255, 240, 240, 240), "Roboto-Regular", EAlign::Near, EVAlign::Top);
  return style;
}

inline ::testing::AssertionResult Near(const IColor& actual, const IColor& expected, int tolerance = 3)
{
  return ColorsNear(actual, expected, tolerance);
}

/** An 800 x 600 window at 60 frames per second with the kit's default font loaded. */
class ComponentTest : public ::testing::Test
{
protected:
  ComponentTest() { mGraphics.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"); }

  template <class T>
  T* Attach(T* pControl)
  {
    mGraphics.AttachControl(pControl);
    return pControl;
  }

  /** Redraws the whole window once and returns what the control drew. */
  DrawOps DrawnBy(const IControl* pControl)
  {
    mGraphics.DrawAll();
    DrawOps ops;
    for (const auto& op : mRecord.Ops())
    {
      if (op.mControl == pControl)
        ops.push_back(op);
    }
    return ops;
  }

  void DrawTimes(int n)
  {
    for (int i = 0; i < n; ++i)
      mGraphics.DrawAll();
  }

  static DrawOps OfType(const DrawOps& ops, EDrawOp type)
  {
    DrawOps found;
    for (const auto& op : ops)
    {
      if (op.mType == type)
        found.push_back(op);
    }
    return found;
  }

  static DrawOps OfType(const DrawOps& ops, EDrawOp type, const IColor& color)
  {
    DrawOps found;
    for (const auto& op : OfType(ops, type))
    {
      if (op.mColor == color)
        found.push_back(op);
    }
    return found;
  }

  TestDelegate mDelegate;
  IGraphics mGraphics{mDelegate, 800, 600, 60};
  test::DrawRecord mRecord{mGraphics};
};

} // namespace component_test
