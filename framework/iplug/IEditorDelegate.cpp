/*
 * Routes parameter values between the plug-in, its window and the host. A UI change sets the
 * parameter and runs both change hooks. A delegate or processor change is shown in the window and
 * reported through InformHostOfPlugParamChange. Values coming from any thread other than the
 * constructing one go through a fixed-size queue, which DrainEditorQueue empties on the main
 * thread.
 */
#include "iplug/IEditorDelegate.h"

namespace iplug
{

IEditorDelegate::IEditorDelegate(int nParams)
{
  mParams.reserve(static_cast<size_t>(nParams));
  for (int i = 0; i < nParams; ++i)
    mParams.push_back(std::make_unique<IParam>());
}

void IEditorDelegate::OnRestoreState()
{
  // The host restored the state itself, so only the window needs the values.
  for (int i = 0; i < NParams(); ++i)
    ShowInEditor(i, GetParam(i)->GetNormalized());
}

void IEditorDelegate::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    // Each parameter gets OnParamChange before its own OnParamChangeUI, one index at a time,
    // rather than all processor hooks first.
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  OnParamChange(paramIdx, EParamSource::kUI, -1);
  OnParamChangeUI(paramIdx, EParamSource::kUI);
}

void IEditorDelegate::SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* pData)
{
  OnMessage(msgTag, ctrlTag, dataSize, pData);
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  ShowInEditor(paramIdx, normalized ? value : GetParam(paramIdx)->ToNormalized(value));
  InformHostOfPlugParamChange(paramIdx);
}

void IEditorDelegate::ShowInEditor(int paramIdx, double normalizedValue)
{
  // DeliverToEditor runs window code, so other threads only enqueue here, and the window sees the
  // value after the next DrainEditorQueue.
  if (!IsMainThread())
  {
    QueueForEditor(paramIdx, normalizedValue);
    return;
  }
  DeliverToEditor(paramIdx, normalizedValue);
}

void IEditorDelegate::DeliverToEditor(int paramIdx, double normalizedValue)
{
  UpdateEditorFromDelegate(paramIdx, normalizedValue);
  OnParamChangeUI(paramIdx, EParamSource::kDelegate);
}

void IEditorDelegate::SendParameterValueFromAPI(int paramIdx, double value, bool normalized)
{
  // This value is queued on every thread, the main one included, so the caller's thread never
  // touches the window.
  QueueForEditor(paramIdx, normalized ? value : GetParam(paramIdx)->ToNormalized(value));
  InformHostOfPlugParamChange(paramIdx);
}

void IEditorDelegate::DrainEditorQueue()
{
  ParamChange change;
  while (mEditorQueue.Pop(change))
    DeliverToEditor(change.paramIdx, change.normalizedValue);
}

} // namespace iplug
