#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "iplug/IParam.h"
#include "iplug/IPlugConstants.h"
#include "iplug/IPlugQueue.h"

namespace iplug
{

/** What an editor talks to: the parameters, the hooks the editor triggers, and the paths that carry
    values and messages between the plug-in and its window. */
class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate() = default;
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  IParam* GetParam(int paramIdx) { return mParams[static_cast<size_t>(paramIdx)].get(); }
  const IParam* GetParam(int paramIdx) const { return mParams[static_cast<size_t>(paramIdx)].get(); }
  int NParams() const { return static_cast<int>(mParams.size()); }

  virtual void OnParamChange(int /*paramIdx*/, EParamSource /*source*/, int /*sampleOffset*/ = -1) {}
  virtual void OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/ = EParamSource::kUnknown) {}
  virtual bool OnMessage(int /*msgTag*/, int /*ctrlTag*/, int /*dataSize*/, const void* /*pData*/) { return false; }
  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}
  /** After an accepted state restore: every value goes to the window. */
  virtual void OnRestoreState();

  /** Runs OnParamChange then OnParamChangeUI for every parameter in index order. */
  void OnParamReset(EParamSource source);

  /** A control changed a parameter. */
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  virtual void BeginInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
  virtual void EndInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
  /** Delivered synchronously to OnMessage. */
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = kNoTag, int dataSize = 0, const void* pData = nullptr);

  /** The plug-in moved a parameter itself: moves the window's controls of it, then runs OnParamChangeUI
      with kDelegate, and the format tells the host when the value is not the one its host last learned,
      so that pushing unchanged values to the window tells the host nothing. Called off the main thread,
      the value is queued and delivered by the next idle tick instead. */
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  /** The processor moved a parameter itself (any thread, never blocks): queued for the main thread, and
      the format tells the host. */
  void SendParameterValueFromAPI(int paramIdx, double value, bool normalized);
  /** Main thread only: delivers what the other threads queued. */
  void DrainEditorQueue();

  bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }

protected:
  /** The editor's side of SendParameterValueFromDelegate; a graphical delegate moves its controls. */
  virtual void UpdateEditorFromDelegate(int /*paramIdx*/, double /*normalizedValue*/) {}
  /** The plug-in may have changed a parameter's value itself (not the host, not the window); a format
      whose host wants to know overrides this and tells its host when the value differs from the one the
      host last learned. Runs on any thread, the audio thread included: never blocks or allocates. */
  virtual void InformHostOfPlugParamChange(int /*paramIdx*/) {}
  /** Shows a value in the window without telling the host: delivered now on the main thread, queued
      for the next idle tick from any other. */
  void ShowInEditor(int paramIdx, double normalizedValue);
  /** Queues a value for the window's next idle tick without telling the host. */
  void QueueForEditor(int paramIdx, double normalizedValue) { mEditorQueue.Push({paramIdx, normalizedValue}); }

private:
  void DeliverToEditor(int paramIdx, double normalizedValue);

  struct ParamChange
  {
    int paramIdx = kNoParameter;
    double normalizedValue = 0.;
  };

  static constexpr size_t kQueueSize = 1024;

  std::vector<std::unique_ptr<IParam>> mParams;
  const std::thread::id mMainThread = std::this_thread::get_id(); // the thread that builds the instance
  IPlugQueue<ParamChange> mEditorQueue{kQueueSize}; // any thread pushes, the idle tick pops
};

} // namespace iplug
