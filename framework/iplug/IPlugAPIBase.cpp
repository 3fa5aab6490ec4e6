/*
 * Handles the host side that all formats share: recognising the host by name, host automation and
 * the idle tick. A host change sets the parameter and runs OnParamChange, then only queues the
 * value for the window. A UI change additionally tells the host.
 */
#include "iplug/IPlugAPIBase.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace iplug
{

IPlugAPIBase::IPlugAPIBase(const Config& config)
: IPluginBase(config)
{
}

void IPlugAPIBase::OnTimer()
{
  DrainEditorQueue();
  OnIdle();
}

void IPlugAPIBase::SetHost(const char* name)
{
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A case-insensitive substring test: any name containing "logic" counts as Logic, and every
  // other name as unknown.
  mHost = lower.find("logic") != std::string::npos ? EHost::kHostLogic : EHost::kHostUnknown;
}

void IPlugAPIBase::SetParameterValueFromHost(int paramIdx, double normalizedValue)
{
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  OnParamChange(paramIdx, EParamSource::kHost, -1);
  // The host made this change, so it goes to the window only.
  QueueForEditor(paramIdx, GetParam(paramIdx)->GetNormalized());
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  // The host is told the value after SetNormalized constrained it, not the raw value the control
  // sent.
  InformHostOfParamChange(paramIdx, GetParam(paramIdx)->GetNormalized());
  OnParamChange(paramIdx, EParamSource::kUI, -1);
  OnParamChangeUI(paramIdx, EParamSource::kUI);
}

} // namespace iplug
