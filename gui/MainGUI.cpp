#include "gui/MainGUI.h"

#include <string>

#include "SharedTypes.h"
#include "config.h"
#include "components/ZCaptionControl.h"
#include "components/ZKnobControl.h"
#include "components/ZQICornerResizerControl.h"
#include "components/ZToggleControl.h"
#include "components/ZVEditBoxControl.h"
#include "components/ZVGroupControl.h"
#include "components/ZVUMeter.h"
#include "gui/EditorStyles.h"
#include "igraphics/IGEditorDelegate.h"
#include "igraphics/IGraphics.h"
#include "igraphics/ITextControl.h"
#include "igraphics/IVButtonControl.h"
#include "iplug/Config.h"

using namespace iplug::igraphics;

namespace
{

const IColor kCaptionColor(255, 127, 127, 127); // title and tagline

constexpr float kCornerHandleSize = 20.f;
constexpr float kBottomRowHeight = 60.f; // the title and button row under the main area
constexpr float kMargin = 8.f;
constexpr float kTitleTextSize = 30.f;
constexpr float kTaglineTextSize = 16.f;
constexpr float kTaglineGap = 12.f; // between the title's text box and the tagline
constexpr float kAboutAreaTop = 20.f; // below the top of the title area, so the title's upper part stays inert

constexpr float kMeterInset = 24.f;  // from the sides and the top of the top area
constexpr float kMeterHeight = 102.f;
constexpr float kFieldTextSize = 20.f; // value fields, name box and group selector
constexpr double kKnobGearing = 4.;

// The meter's bar colours: amber up to 0 dB, violet beyond.
const IColor kMeterBelowZeroColor = editor_style::kAmber;
const IColor kMeterAboveZeroColor = IColor::FromHSLA(0.8223404f, 0.5838509f, 0.6313726f, 1.f);

constexpr const char* kTagline = "Analog console colour, transformer and hiss";

constexpr const char* kPresetExtension = "fxp";

/** The day this file was compiled, "Mmm d yyyy". The compiler takes it from SOURCE_DATE_EPOCH when
    that is set, so a build can be reproduced. */
std::string BuildDate()
{
  // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day.
  std::string date = __DATE__;
  if (date.size() > 4 && date[4] == ' ')
    date.erase(4, 1);
  return date;
}

/** Hands a preset path to the core: the text and its NUL, no byte more. */
void SendPresetPath(IControl& caller, int msgTag, const std::string& path)
{
  if (caller.GetDelegate())
    caller.GetDelegate()->SendArbitraryMsgFromUI(msgTag, 0, static_cast<int>(path.size() + 1), path.c_str());
}

/** LOAD: the open dialog proposes the remembered file; a cancel empties it. The host's loop runs on
    while the dialog is open; the window closed meanwhile drops the answer. */
void LoadAction(MainGUI& gui, IControl* pCaller)
{
  SplashClickActionFunc(pCaller);
  pCaller->GetUI()->PromptForFile(gui.mPresetFilePath, {}, EFileAction::Open, kPresetExtension,
                                  [&gui, pCaller](const std::string& fileName, const std::string&) {
                                    gui.mPresetFilePath = fileName;
                                    if (!fileName.empty())
                                      SendPresetPath(*pCaller, kMsgTagLoadFXP, gui.mPresetFilePath);
                                  });
}

/** SAVE: the save dialog proposes the remembered file's name and starts from the remembered path; a
    cancel leaves the remembered path as it was. */
void SaveAction(MainGUI& gui, IControl* pCaller)
{
  SplashClickActionFunc(pCaller);
  const size_t separator = gui.mPresetFilePath.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? gui.mPresetFilePath : gui.mPresetFilePath.substr(separator + 1);
  pCaller->GetUI()->PromptForFile(name, gui.mPresetFilePath, EFileAction::Save, kPresetExtension,
                                  [&gui, pCaller](const std::string& fileName, const std::string&) {
                                    if (fileName.empty())
                                      return;
                                    gui.mPresetFilePath = fileName;
                                    SendPresetPath(*pCaller, kMsgTagSaveFXP, gui.mPresetFilePath);
                                  });
}

/** The plug-in's name and version over its build date, with one OK button. */
void AboutAction(IControl* pCaller)
{
  const std::string message = std::string(config::kPluginName) + " " + iplug::VersionString(config::kVendorVersion);
  const std::string caption = "Built on " + BuildDate();
  pCaller->GetUI()->ShowMessageBox(message.c_str(), caption.c_str(), EMsgBoxType::kMB_OK);
}

} // namespace

MainGUI::MainGUI(IGraphics* pGraphics, const char* title)
: mToggleStyle(editor_style::ToggleStyle())
, mAboutStyle(editor_style::AboutStyle())
, mButtonStyle(editor_style::ButtonStyle())
, mKnobStyle(editor_style::KnobStyle())
, mMeterStyle(editor_style::MeterStyle())
, mLightTitleText(editor_style::LightTitleText())
, mAmberText(editor_style::AmberText())
, mLightText(editor_style::LightText())
{

  const IRECT bounds = pGraphics->GetBounds();
  // Scale mode: a drag changes only the draw scale, so the layout is built once at 800 x 600.
  pGraphics->AttachCornerResizer(new ZQICornerResizerControl(bounds, kCornerHandleSize), EUIResizerMode::Scale, false);
  pGraphics->AttachSVGBackground("bg.svg");
  pGraphics->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  pGraphics->LoadFont("Text", "TitilliumWeb-Regular.ttf");
  pGraphics->LoadFont("Title", "Oxanium-Medium.ttf");
  pGraphics->SetPromptHighlightColor(editor_style::kAmber);

  const float W = bounds.W();
  const float H = bounds.H();
  mBottomLeftRect = IRECT(kMargin, H - kBottomRowHeight - kMargin, W / 2.f, H - kMargin);
  mTopRect = IRECT(kMargin, kMargin, W - kMargin, H - kBottomRowHeight - kMargin);
  mBottomRightRect = IRECT(W / 2.f, H - kBottomRowHeight - kMargin, W - kMargin, H - kMargin);

  const IRECT& area = mBottomLeftRect;
  pGraphics->AttachControl(new ITextControl(area, title,
                                            IText(kTitleTextSize, kCaptionColor, "Title", EAlign::Center, EVAlign::Top),
                                            COLOR_TRANSPARENT, true));
  const float taglineTop = area.T + kTitleTextSize + kTaglineGap;
  pGraphics->AttachControl(new ITextControl(IRECT(area.L, taglineTop, area.R, taglineTop + kTaglineTextSize), kTagline,
                                            IText(kTaglineTextSize, kCaptionColor, "Text", EAlign::Near, EVAlign::Middle),
                                            COLOR_TRANSPARENT, true));
  // Attached after the title and the tagline, so it takes their clicks below its top.
  pGraphics->AttachControl(new IVButtonControl(IRECT(area.L, area.T + kAboutAreaTop, area.R, area.B), AboutAction, "",
                                               mAboutStyle, false, false, EVShape::Rectangle));
  pGraphics->EnableTooltips(true);

  pGraphics->AttachControl(new IVButtonControl(mBottomRightRect.GetLeftHalf().GetScaledAboutCentre(0.5f),
                                               [this](IControl* pCaller) { LoadAction(*this, pCaller); }, "LOAD", mButtonStyle, true,
                                               true, EVShape::Rectangle));
  pGraphics->AttachControl(new IVButtonControl(mBottomRightRect.GetRightHalf().GetScaledAboutCentre(0.5f),
                                               [this](IControl* pCaller) { SaveAction(*this, pCaller); }, "SAVE", mButtonStyle, true,
                                               true, EVShape::Rectangle));

  mGraphics = pGraphics;
  DrawGUI();
}

void MainGUI::DrawGUI()
{
  IGraphics& g = *mGraphics;
  const auto knob = [this](const IRECT& bounds, int paramIdx, const char* label) {
    return new ZKnobControl(bounds, paramIdx, label, mKnobStyle, true, false, EDirection::Vertical, kKnobGearing);
  };
  const auto toggle = [this](const IRECT& bounds, int paramIdx, const char* label, const char* text) {
    return new ZToggleControl(bounds, paramIdx, label, mToggleStyle, text, text);
  };
  const IText fieldText = mLightText.WithSize(kFieldTextSize);
  const auto field = [this, &fieldText](const IRECT& bounds, int paramIdx) {
    return new ZCaptionControl(bounds, paramIdx, fieldText, mToggleStyle, "");
  };
  const IVStyle boxStyle = IVStyle().WithShowLabel(false);

  g.AttachControl(new ZVUMeter(IRECT(mTopRect.L + kMeterInset, mTopRect.T + kMeterInset, mTopRect.R - kMeterInset,
                                     mTopRect.T + kMeterInset + kMeterHeight),
                               mMeterStyle),
                  kCtrlTagMeter);
  if (auto* pMeter = dynamic_cast<ZVUMeter*>(g.GetControlWithTag(kCtrlTagMeter)))
  {
    pMeter->mColorBelowZero = kMeterBelowZeroColor;
    pMeter->mColorAboveZero = kMeterAboveZeroColor;
    pMeter->SetDirty(true);
  }

  g.AttachControl(knob(IRECT(36, 168, 156, 288), kInputGain, "Input"), kCtrlTagInputGain);
  g.AttachControl(knob(IRECT(36, 361, 156, 481), kOutputGain, "Output"), kCtrlTagOutputGain);
  g.AttachControl(toggle(IRECT(46, 305, 146, 345), kMicMode, "Mic (+20dB)", "Mic (+20dB)"));
  g.AttachControl(toggle(IRECT(176, 305, 276, 345), kLinkIOGain, "Link IO", "Link IO"));
  g.AttachControl(toggle(IRECT(300, 208, 400, 248), kAutoGain, "Auto", "Auto"));
  g.AttachControl(field(IRECT(300, 256, 400, 296), kAutoGainTarget));
  g.AttachControl(toggle(IRECT(46, 490, 146, 530), kPhaseInvert, "Phase Inv.", "Phase Inv."));
  g.AttachControl(field(IRECT(458, 208, 558, 248), kConsoleType));
  g.AttachControl(field(IRECT(581, 208, 681, 248), kAge));
  g.AttachControl(new ZVEditBoxControl(IRECT(458, 259, 608, 299), iplug::kNoParameter, fieldText, boxStyle), kCtrlTagInstanceName);
  g.AttachControl(new ZVGroupControl(IRECT(622, 259, 772, 299), kGroup, fieldText, boxStyle), kCtrlTagGroup);
  g.AttachControl(knob(IRECT(305, 353, 405, 453), kHiPassFreq, "Hi pass"));
  g.AttachControl(knob(IRECT(423, 353, 523, 453), kLowPassFreq, "Low pass"));
  g.AttachControl(knob(IRECT(541, 353, 641, 453), kHissLevel, "Hiss Level"));
  g.AttachControl(knob(IRECT(657, 353, 757, 453), kHeadroom, "Headroom"));
  g.AttachControl(toggle(IRECT(305, 471, 405, 511), kHiPassOn, "Hi pass on", "High Pass"));
  g.AttachControl(toggle(IRECT(423, 471, 523, 511), kLowPassOn, "Low pass on", "Low Pass"));
  g.AttachControl(toggle(IRECT(541, 471, 641, 511), kHiss, "Hiss on", "Hiss"));
  g.AttachControl(toggle(IRECT(657, 471, 757, 511), kSaturation, "Saturation on", "Saturation"));
}

void MainGUI::UpdateMeters(const double* level, int channel)
{
  auto* pMeter = mGraphics && level ? dynamic_cast<ZVUMeter*>(mGraphics->GetControlWithTag(kCtrlTagMeter)) : nullptr;
  if (pMeter)
    pMeter->setSignalVal(level[0], channel);
}
