#include "formats/IPlugVST3.h"

#include <cstring>
#include <new>

#include "formats/IPlugVST3View.h"
#include "formats/VST3HostCall.h"

// The editor's side of the VST3 format: its view, and the window's parameter changes as the host's edits.

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name)
{
  return GuardHostCall<IPlugView*>(nullptr, [&]() -> IPlugView* {
    if (!HasUI() || !name || std::strcmp(name, ViewType::kEditor) != 0)
      return nullptr;
    return new (std::nothrow) IPlugVST3View(*this);
  });
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= NParams())
    return;
  if (mOpenEdits[static_cast<size_t>(paramIdx)]++ == 0 && componentHandler)
    componentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= NParams() || mOpenEdits[static_cast<size_t>(paramIdx)] == 0)
    return;
  if (--mOpenEdits[static_cast<size_t>(paramIdx)] == 0 && componentHandler)
    componentHandler->endEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (paramIdx < 0 || paramIdx >= NParams())
    return;
  mHostValues[static_cast<size_t>(paramIdx)].store(normalizedValue);
  mHostKnows[static_cast<size_t>(paramIdx)].store(normalizedValue);
  if (!componentHandler)
    return;
  // A click on a switch or a menu choice comes without a gesture around it.
  const bool inGesture = mOpenEdits[static_cast<size_t>(paramIdx)] > 0;
  const auto tag = static_cast<ParamID>(paramIdx);
  if (!inGesture)
    componentHandler->beginEdit(tag);
  componentHandler->performEdit(tag, normalizedValue);
  if (!inGesture)
    componentHandler->endEdit(tag);
}

} // namespace iplug
