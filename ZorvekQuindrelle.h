#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The VST3 deliverable builds this class on the VST3 format, everything else on our own host's format.
#ifdef ZQ_VST3
#include "formats/IPlugVST3.h"
#else
#include "iplug/IPlugLocal.h"
#endif

#include "dsp/AnalogModels.h"
#include "SharedTypes.h"
#include "exchangeData.h"
#include "dsp/AutoGainVU.h"
#include "dspfilters/ButterHighPass.h"
#include "dspfilters/ButterLowPass.h"
#include "formats/FormatIdentity.h"
#include "gui/MainGUI.h"
#include "iplug/OverSampler.h"

/** Shared with every instance unless a window or a state says otherwise, in the order they are added. */
constexpr std::array<int, 8> kDefaultGlobalSharedParams = {kAutoGain, kAutoGainTarget, kConsoleType, kHeadroom,
                                                           kAge,      kHiss,           kHissLevel,   kSaturation};

#ifdef ZQ_VST3
using ZorvekQuindrellePlugBase = iplug::IPlugVST3;
#else
using ZorvekQuindrellePlugBase = iplug::IPlugLocal;
#endif

/** The plug-in: one object per instance, created by the format's entry point. */
class ZorvekQuindrelle final : public ZorvekQuindrellePlugBase
{
public:
  explicit ZorvekQuindrelle(const iplug::InstanceInfo& info);
  ~ZorvekQuindrelle() override;

  /** Reset thread (the host's, while no block runs): rate, block size, channels, oversampling. */
  void OnReset() override;
  /** Audio thread. Applies the changes the handlers flagged, then runs the chain. */
  void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept override;
  /** Any thread (host, main, audio). Stores the value and flags what depends on it; the audio thread
      applies it at the start of its next block. Never waits, never allocates. */
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;
  /** The framework's idle tick, every 20 ms, with or without a window: switches automatic gain off when
      the host's transport has stopped, joins a group chosen on the audio thread, reads the group table,
      and keeps an open window's group names, instance name, meter and share lights up to date. */
  void OnIdle() override;
  /** Main thread, right after the layout: fills the window from the core and pushes every value. */
  void OnUIOpen() override;
  /** Main thread, before the window's controls go: deletes the layout. */
  void OnUIClose() override;
  /** Publishes to the group table the changes the user made in the window (source kUI), and no other. */
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override;
  /** Main thread, inside the window's SendArbitraryMsgFromUI: share toggles, group renames, the typed
      instance name, preset files. Data is used only within the size the sender gave; a message whose
      data does not fit its tag changes nothing. True for every tag. */
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override;

  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  int CheckState(const iplug::IByteChunk& chunk, int startPos, std::string& problem) const override;
  /** Restores a state document from its text (up to its first NUL), as UnserializeState does with the
      text it finds in a chunk. Gives why the document could not be used whole (what was applied before
      that stays applied), or empty when it was. */
  std::string RestoreStateDocument(std::string_view text);
  /** What RestoreStateDocument would say of the text, without changing anything. */
  std::string StateDocumentProblem(std::string_view text) const;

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
  static constexpr int kNoGroupRequest = -1;

  void DeclareParams();
  /** Hands the framework the functions that make the window's drawing context and its layout. */
  void InitEditor();
  /** Audio thread: brings the chain into line with the values whose handlers ran since the last call. */
  void ApplyParamChanges() noexcept;
  /** Reset thread: the smoother's coefficients and the detectors for the host rate. */
  void PrepareAutoGain();
  /** Audio thread: measures the block and, while "Auto Gain" is on, moves "Input Gain". */
  void RunAutoGain(double** inputs, int nFrames) noexcept;
  /** Any thread: the detectors restart at the next block. */
  void RequestAutoGainReset();
  /** Audio thread. */
  void SetAutoGainTarget(double targetDb) noexcept;
  /** The oversampled chain of every channel: filters, mic boost, channel model, level, gain, phase. */
  void ProcessChannels(double** inputs, double** outputs, int nFrames) noexcept;
  /** Moves the other gain of the input/output pair to the negative of `fromIdx`. */
  void LinkGain(int fromIdx, int toIdx);
  /** Joins the group (1..8) or leaves any (0); takes the group table's lock. */
  void JoinGroup(int group);
  void SetInputGain(double gainDb) noexcept;
  /** Main thread: a transport seen running and then stopped switches "Auto Gain" off, telling neither
      the handler nor the host. */
  void CheckTransport();
  /** Main thread, window open: the group selector takes the handle's nine names. */
  void ShowGroupNames();
  /** Main thread, window open: the name box shows the instance name, or the host's track name while
      the instance has none; never a blank over a name. */
  void ShowInstanceName();
  /** Main thread, window open: every control with a share light takes its flags from the lists. */
  void ShowShareFlags();
  /** Message 0 or 1 for a parameter: one byte, non-zero to share it (and publish it at once). */
  void ShareParam(int paramIdx, bool global, int dataSize, const void* pData);
  /** Main thread: a message box with the file's name and why it could not be used, while the window is open. */
  void ShowFileProblem(const char* caption, const char* path, const std::string& why);
  /** Message 0 from the group selector: exactly nine NUL-terminated names filling the block. */
  void RenameGroups(int dataSize, const void* pData);
  void DesignFilters(int paramIdx, double cutoffHz) noexcept;

  std::unique_ptr<exchangeData> mExchange;
  int mChannels = 0;   // reset thread writes; audio thread writes it when the connection changes
  int mBlockSize = 0;  // likewise
  int mSampleRate = 44100;   // reset thread writes, audio thread reads
  int mOversampleRatio = 1;  // reset thread writes, audio thread reads
  std::atomic<bool> mGroupSelectionChanged{false}; // any thread sets, the idle tick clears
  std::atomic<int> mRequestedGroup{kNoGroupRequest}; // the audio thread's handler sets, the idle tick takes
  bool mTransportWasRunning = false; // the idle tick only
  std::array<std::atomic<double>, kNumParams> mCachedValues{}; // any thread's handler writes, the audio thread reads
  std::atomic<uint32_t> mPendingChanges{0}; // one bit per parameter: handlers set, the audio thread takes
  double mOutputGain = 1.; // audio thread (and the reset thread before any block)
  std::array<AnalogModels, kMaxChannels> mChannelModels;       // audio thread; reset thread while no block runs
  std::unique_ptr<iplug::OverSampler<double>> mOversampler;    // likewise
  std::array<Dsp::ButterHighPass<1, 1>, kMaxChannels> mHiPass; // likewise
  std::array<Dsp::ButterLowPass<1, 1>, kMaxChannels> mLowPass; // likewise
  std::array<AutoGainVU, kMaxChannels> mAutoGain;              // likewise; any thread requests a reset
  std::unique_ptr<MainGUI> mMainGUI; // main thread; set only while the window is open, when every tick runs there
  double mSmoothedAutoGain = 0.;  // audio thread; reset thread while no block runs
  double mAutoGainRiseCoeff = 0.; // reset thread writes, audio thread reads
  double mAutoGainFallCoeff = 0.; // likewise
};

/** Builds an instance in `memory`, or in new memory when it is null. */
ZorvekQuindrelle* MakePlug(void* memory);

/** The drawing context of a window opened for the delegate. */
iplug::igraphics::IGraphics* MakeGraphics(iplug::igraphics::IGEditorDelegate& delegate, int width, int height, int fps, float scale);
