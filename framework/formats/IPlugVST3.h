#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <vector>

// The effect's header renames the edit controller's setState/getState; it has to come first.
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

#include "formats/FormatIdentity.h"
#include "iplug/IPlugAPIBase.h"
#include "iplug/IPlugProcessor.h"

namespace iplug
{

/** The VST3 format: one component that is audio processor and edit controller at once. Host calls reach
    the plug-in through the same base functions our own host's format uses, so the plug-in behaves alike
    in both. The host's side of the parameters (what getParamNormalized answers) is kept apart from the
    processor's values: the processor takes host values only from the process call's parameter queue.
    Nothing calls the host back from inside one of its calls or off its main thread: what the plug-in
    changed itself (a parameter as an edit of the controller's own, anything else as setDirty, what the
    host must re-read as a restart) goes out from the next idle tick on the host's own loop; in a host
    that lends no loop the processor's output changes carry the parameters instead. Every host-facing
    function runs its body through GuardHostCall. */
class IPlugVST3 : public IPlugAPIBase,
                  public IPlugProcessor,
                  public Steinberg::Vst::SingleComponentEffect,
                  public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
  using tresult = Steinberg::tresult;
  using ParamID = Steinberg::Vst::ParamID;
  using ParamValue = Steinberg::Vst::ParamValue;

  /** The tag of the "Bypass" parameter that the format puts ahead of the plug-in's own. */
  static constexpr ParamID kBypassTag = kVST3BypassTag;

  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;

  /** The module's factory: one class, described from the configuration record and the names beside it,
      whose instances `makePlug` creates. Every call hands out the same factory, one reference more. */
  static Steinberg::IPluginFactory* MakeFactory(const Config& config, const BundleNames& names,
                                                IPlugVST3* (*makePlug)());

  /** The idle clock's tick (VST3IdleClock): the framework's idle work, then, on the host's own loop
      only, what the host is to hear of since the last tick. */
  void OnIdleTick(bool onHostLoop);
  /** Host's main thread: lends the idle clock the loop of this instance's host, its context's or else its
      component handler's, when either answers for one; a view calls it when it lets its frame's go. */
  void LendHostLoop();

  // Host-facing interface (main thread unless marked otherwise).
  tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs,
                                        Steinberg::int32 numOuts) override;
  tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;
  tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  /** Audio thread. */
  tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

  tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  tresult PLUGIN_API setEditorState(Steinberg::IBStream* state) override;
  tresult PLUGIN_API getEditorState(Steinberg::IBStream* state) override;
  Steinberg::int32 PLUGIN_API getParameterCount() override;
  tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
  tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                           Steinberg::Vst::String128 string) override;
  tresult PLUGIN_API getParamValueByString(ParamID tag, Steinberg::Vst::TChar* string,
                                           ParamValue& valueNormalized) override;
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) override;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) override;
  ParamValue PLUGIN_API getParamNormalized(ParamID tag) override;
  tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) override;
  /** The editor ("editor"): an X11 window (IPlugVST3View). */
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  /** The host's channel: its name becomes the track name. */
  tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

  tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
  /** The last reference takes the instance off the idle clock before any part of it is torn down, so
      that a host may release it without terminate, or after a terminate it refused. */
  Steinberg::uint32 PLUGIN_API release() override;

  /** Main thread: a gesture of the window on a parameter is an edit of the host's (beginEdit ... endEdit);
      gestures on one parameter may nest. */
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

protected:
  /** Main thread: a value the window set reaches the host as performEdit, inside an edit of its own
      when no gesture is open. */
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void InformHostOfPlugParamChange(int paramIdx) override;
  void InformHostOfPresetChange() override;
  void InformHostOfStateChange() override;

private:
  static constexpr int kMaxChannels = 2;

  /** A tag of ours: a parameter index, or NParams() for "Bypass"; -1 for any other tag. */
  int TagToIndex(ParamID tag) const;
  /** The parameter of an index that TagToIndex gave. */
  const IParam& ParamAt(int idx) const { return idx < NParams() ? *GetParam(idx) : mBypass; }
  /** Hands the host's stream format and the active buses to the processor, then runs OnReset. */
  void ResetFromHost();
  int ActiveChannels(Steinberg::Vst::BusDirection direction);
  /** Audio thread: the last value of every queue, applied before the block. */
  void ApplyInputParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  /** Audio thread, while the host lends no loop: the values the plug-in changed itself since the last
      block, as the processor's output changes. */
  void SendPlugChangesToHost(Steinberg::Vst::IParameterChanges* changes);
  /** The host's loop: the values the plug-in changed itself since the last tick, each as an edit of the
      controller's own; one the window's gesture is open on goes inside that gesture, and while any
      gesture of the window is open the plug-in's own edits stay open with it. */
  void ReportPlugChangesToHost();
  /** The host's loop: ends the plug-in's own edits that a gesture of the window kept open. */
  void EndPlugEdits();
  /** Whoever tells the host (see mChangedByPlug): the value the plug-in gave the parameter, when it changed
      it since it was last told, now what the host knows; never blocks or allocates. */
  std::optional<ParamValue> TakePlugChange(int paramIdx);
  /** Audio thread: a host block in pieces of at most kMaxFramesPerCall frames; a channel is null where
      the host gave none. */
  template <typename Sample>
  void ProcessInPieces(const std::array<Sample*, kMaxChannels>& inputs,
                       const std::array<Sample*, kMaxChannels>& outputs, int nFrames);
  template <typename Sample>
  void ProcessPiece(Sample** inputs, Sample** outputs, int nFrames);
  /** Copies every host-side value from the processor's. */
  void SyncHostSide();

  bool mInitialized = false;            // main thread
  std::atomic<bool> mActive{false};     // main thread writes, audio thread reads
  IParam mBypass;                       // the processor's bypass: audio thread and state restore write
  // What the host side sees of each parameter (the plug-in's, then "Bypass"): any thread.
  std::vector<std::atomic<double>> mHostValues;
  // The processor's value of each parameter as the host last learned it (from its queue, an edit, a
  // state or a change of the plug-in's), so that a value pushed again unchanged is no news: any thread.
  std::vector<std::atomic<double>> mHostKnows;
  // Set by whatever thread the plug-in changed a parameter on; cleared by whoever tells the host: the
  // idle tick on the host's loop, or the audio thread while the host lends no loop.
  std::vector<std::atomic<bool>> mChangedByPlug;
  // restartComponent flags for the host: the main thread sets them, the idle tick takes them.
  std::atomic<Steinberg::int32> mPendingRestart{0};
  // The plug-in's state changed beyond its parameters: any thread sets, the idle tick on the host's loop takes.
  std::atomic<bool> mPendingDirty{false};
  // Sized by ResetFromHost for the block size; audio thread only in between.
  std::array<std::vector<double>, kMaxChannels> mInputScratch;
  std::array<std::vector<double>, kMaxChannels> mOutputScratch;
  // Delays the input by the latency while bypassed, so that switching bypass keeps the timing.
  std::array<std::vector<double>, kMaxChannels> mBypassDelay;
  size_t mBypassDelayPos = 0;
  std::vector<int> mOpenEdits;     // main thread: the window's gestures open on each parameter
  int mOpenGestures = 0;           // main thread: their sum
  std::vector<char> mPlugEditOpen; // main thread: an edit of the plug-in's own held open with the window's gestures
};

} // namespace iplug
