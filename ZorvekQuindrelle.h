#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "dsp/AnalogModels.h"
#include "exchangeData.h"
#include "dsp/AutoGainVU.h"
#include "dspfilters/ButterHighPass.h"
#include "dspfilters/ButterLowPass.h"
#include "formats/FormatIdentity.h"
#include "gui/MainGUI.h"
#include "iplug/IPlugLocal.h"
#include "iplug/OverSampler.h"

enum EParams
{
  kInputGain = 0,
  kOutputGain,
  kLinkIOGain,
  kMicMode,
  kConsoleType,
  kAutoGain,
  kAutoGainTarget,
  kHiss,
  kHissLevel,
  kAge,
  kSaturation,
  kGroup,
  kHeadroom,
  kPhaseInvert,
  kHiPassFreq,
  kHiPassOn,
  kLowPassFreq,
  kLowPassOn,
  kNumParams
};

enum EConsoleModel
{
  kModelOpAmp = 0,
  kModelTransistor,
  kModelTube
};

enum EMsgTags
{
  kMsgTagShareInGroup = 0,
  kMsgTagShareGlobally = 1,
  kMsgTagInstanceName = 99,
  kMsgTagLoadFXP = 101,
  kMsgTagSaveFXP = 102
};

enum ECtrlTags
{
  kCtrlTagMeter = 1,
  kCtrlTagInstanceName,
  kCtrlTagGroup,
  kCtrlTagInputGain,
  kCtrlTagOutputGain
};

/** Shared with every instance unless a window or a state says otherwise, in the order they are added. */
constexpr std::array<int, 8> kDefaultGlobalSharedParams = {kAutoGain, kAutoGainTarget, kConsoleType, kHeadroom,
                                                           kAge,      kHiss,           kHissLevel,   kSaturation};

/** The plug-in: one object per instance, created by the format's entry point. */
class ZorvekQuindrelle final : public iplug::IPlugLocal
{
public:
  explicit ZorvekQuindrelle(const iplug::InstanceInfo& info);
  ~ZorvekQuindrelle() override;

  void OnReset() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;
  void OnUIClose() override;

  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  /** Restores a state document from its text, as UnserializeState does with the text it finds in a
      chunk; false when the document cannot be used (what was applied before that stays applied). */
  bool RestoreStateDocument(const std::string& text);

  /** The configuration record every format's base is built from. */
  static iplug::Config MakeConfig();
  /** The names beside the record from which the formats form their ids. */
  static iplug::BundleNames MakeBundleNames();

  /** The instance's handle on the group exchange. */
  exchangeData& GetExchange() { return *mExchange; }

  /** Factor by which the chain's rate exceeds the host rate: 1, 2, 4 or 8. */
  int GetOversampleRatio() const { return mOversampleRatio; }

  /** The window's layout while the window is open; null otherwise. */
  MainGUI* GetMainGUI() const { return mMainGUI.get(); }

private:
  friend struct ZorvekQuindrelleProbe; // tests read the chain's state through it

  static constexpr int kMaxChannels = 2;

  void DeclareParams();
  /** Hands the framework the functions that make the window's drawing context and its layout. */
  void InitEditor();
  /** The oversampled chain of every channel: filters, mic boost, channel model, level, gain, phase. */
  void ProcessChannels(double** inputs, double** outputs, int nFrames) noexcept;
  /** Moves the other gain of the input/output pair to the negative of `fromIdx`. */
  void LinkGain(int fromIdx, int toIdx);
  void SetInputGain(double gainDb);
  void DesignFilters(int paramIdx, double cutoffHz);

  std::unique_ptr<exchangeData> mExchange;
  int mChannels = 0;
  int mBlockSize = 0;
  int mSampleRate = 44100;
  int mOversampleRatio = 1;
  std::atomic<bool> mGroupSelectionChanged{false}; // set on any thread, consumed by the idle tick
  bool mTransportWasRunning = false;
  std::array<std::atomic<double>, kNumParams> mCachedValues{}; // written by OnParamChange on any thread
  std::atomic<double> mOutputGain{1.};                        // written by OnParamChange, read by the audio thread
  std::array<AnalogModels, kMaxChannels> mChannelModels;
  std::unique_ptr<iplug::OverSampler<double>> mOversampler;
  std::array<Dsp::ButterHighPass<1, 1>, kMaxChannels> mHiPass;
  std::array<Dsp::ButterLowPass<1, 1>, kMaxChannels> mLowPass;
  std::array<AutoGainVU, kMaxChannels> mAutoGain;
  std::unique_ptr<MainGUI> mMainGUI; // set only while the window is open
  double mSmoothedAutoGain = 0.;
  double mAutoGainRiseCoeff = 0.;
  double mAutoGainFallCoeff = 0.;
};

/** Builds an instance in `memory`, or in new memory when it is null. */
ZorvekQuindrelle* MakePlug(void* memory);

/** The drawing context of a window opened for the delegate. */
iplug::igraphics::IGraphics* MakeGraphics(iplug::igraphics::IGEditorDelegate& delegate, int width, int height, int fps, float scale);
