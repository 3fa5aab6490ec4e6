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
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void IEditorDelegate::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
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
  const double normalizedValue = normalized ? value : GetParam(paramIdx)->ToNormalized(value);
  if (!IsMainThread())
  {
    mEditorQueue.Push({paramIdx, normalizedValue});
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
  const double normalizedValue = normalized ? value : GetParam(paramIdx)->ToNormalized(value);
  mEditorQueue.Push({paramIdx, normalizedValue});
}

void IEditorDelegate::DrainEditorQueue()
{
  ParamChange change;
  while (mEditorQueue.Pop(change))
    DeliverToEditor(change.paramIdx, change.normalizedValue);
}

} // namespace iplug
