#include "formats/IPlugVST3.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "formats/IPlugVST3View.h"
#include "formats/VST3HostCall.h"
#include "formats/VST3IdleClock.h"

// The editor's side of the VST3 format: its view, the window's parameter changes as the host's edits, and
// the plug-in's own changes as edits of the controller's.

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name)
{
  return GuardHostCall<IPlugView*>(__func__, nullptr, [&]() -> IPlugView* {
    if (!HasUI() || !name || std::strcmp(name, ViewType::kEditor) != 0)
      return nullptr;
    return new (std::nothrow) IPlugVST3View(*this);
  });
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= NParams())
    return;
  const auto i = static_cast<size_t>(paramIdx);
  ++mOpenGestures;
  // An edit of the plug-in's own held open on this parameter becomes the window's.
  if (mOpenEdits[i]++ == 0 && !std::exchange(mPlugEditOpen[i], 0) && componentHandler)
    componentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= NParams() || mOpenEdits[static_cast<size_t>(paramIdx)] == 0)
    return;
  --mOpenGestures;
  if (--mOpenEdits[static_cast<size_t>(paramIdx)] == 0 && componentHandler)
    componentHandler->endEdit(static_cast<ParamID>(paramIdx));
  if (mOpenGestures > 0)
    return;
  // What the gestures moved on their own (the linked gain) is told before its edits end with them.
  if (VST3IdleClock::Get().TicksOnHostLoop())
    ReportPlugChangesToHost();
  EndPlugEdits();
}

void IPlugVST3::ReportPlugChangesToHost()
{
  for (int idx = 0; idx < NParams(); ++idx)
  {
    const std::optional<ParamValue> value = TakePlugChange(idx);
    if (!value || !componentHandler)
      continue;
    const auto i = static_cast<size_t>(idx);
    const auto tag = static_cast<ParamID>(idx);
    const bool open = mOpenEdits[i] > 0 || mPlugEditOpen[i];
    if (!open)
      componentHandler->beginEdit(tag);
    componentHandler->performEdit(tag, *value);
    // A host that records in touch mode writes the linked gain for as long as the window's gesture lasts.
    if (mOpenEdits[i] == 0 && mOpenGestures > 0)
      mPlugEditOpen[i] = 1;
    else if (!open)
      componentHandler->endEdit(tag);
  }
}

void IPlugVST3::EndPlugEdits()
{
  for (size_t i = 0; i < mPlugEditOpen.size(); ++i)
  {
    if (std::exchange(mPlugEditOpen[i], 0) && componentHandler)
      componentHandler->endEdit(static_cast<ParamID>(i));
  }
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
