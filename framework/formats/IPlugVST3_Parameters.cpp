// The controller side of the parameters: what the host sees and types, and its own copy of the values.

#include "formats/IPlugVST3.h"

#include <cmath>

#include "public.sdk/source/vst/utility/stringconvert.h"

#include "formats/VST3HostCall.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

// The bypass tag maps to index NParams(), one past the plug-in's own parameters. Tags below
// NParams() map to themselves, and any other tag gives -1, which each caller below treats as a tag
// that is not ours.
int IPlugVST3::TagToIndex(ParamID tag) const
{
  if (tag == kBypassTag)
    return NParams();
  return tag < static_cast<ParamID>(NParams()) ? static_cast<int>(tag) : -1;
}

int32 PLUGIN_API IPlugVST3::getParameterCount()
{
  // One more than the plug-in's parameters: the extra one is bypass.
  return GuardHostCall<int32>(__func__, 0, [this] { return NParams() + 1; });
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    // Valid indices run from 0 through NParams(), matching the count above.
    if (paramIndex < 0 || paramIndex > NParams())
      return kInvalidArgument;
    // "Bypass" comes first, then the plug-in's parameters in index order.
    const int idx = paramIndex == 0 ? NParams() : paramIndex - 1;
    const IParam& param = ParamAt(idx);
    // Cleared first so that the flags below start from zero and any strings left unfilled stay
    // empty.
    info = {};
    info.id = idx == NParams() ? kBypassTag : static_cast<ParamID>(idx);
    StringConvert::convert(param.GetName(), info.title);
    StringConvert::convert(param.GetLabel(), info.units);
    // The range divided by the step, rounded: a range of 10 with a step of 0.5 gives 20, and 0
    // marks a continuous parameter.
    info.stepCount = param.GetStepped() ? static_cast<int32>(std::lround(param.GetRange() / param.GetStep())) : 0;
    info.defaultNormalizedValue = param.GetDefault(true);
    info.unitId = kRootUnitId;
    if (param.GetCanAutomate())
      info.flags |= ParameterInfo::kCanAutomate;
    // Shown as a list only when the stepped values have texts to name them.
    if (param.GetStepped() && param.NDisplayTexts() > 0)
      info.flags |= ParameterInfo::kIsList;
    if (idx == NParams())
      info.flags |= ParameterInfo::kIsBypass;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    const int idx = TagToIndex(tag);
    // Written as a negated range test so that a NaN value, for which every comparison is false, is
    // refused too.
    if (idx < 0 || !string || !(valueNormalized >= 0. && valueNormalized <= 1.))
      return kInvalidArgument;
    const IParam& param = ParamAt(idx);
    // The normalized value becomes its plain value, and that becomes the parameter's display text.
    StringConvert::convert(param.GetDisplay(param.FromNormalized(valueNormalized)), string);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID tag, TChar* string, ParamValue& valueNormalized)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    const int idx = TagToIndex(tag);
    if (idx < 0 || !string)
      return kInvalidArgument;
    const IParam& param = ParamAt(idx);
    double value = 0.;
    // Text the parameter cannot parse answers kResultFalse, apart from the kInvalidArgument given
    // for a bad tag or a null string.
    if (!param.StringToValue(StringConvert::convert(string).c_str(), &value))
      return kResultFalse;
    valueNormalized = param.ToNormalized(value);
    return kResultOk;
  });
}

// A conversion that fails answers its input unchanged, as for a tag that is not ours.
ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized)
{
  return GuardHostCall<ParamValue>(__func__, valueNormalized, [&] {
    const int idx = TagToIndex(tag);
    return idx < 0 ? valueNormalized : ParamAt(idx).FromNormalized(valueNormalized);
  });
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
  return GuardHostCall<ParamValue>(__func__, plainValue, [&] {
    const int idx = TagToIndex(tag);
    return idx < 0 ? plainValue : ParamAt(idx).ToNormalized(plainValue);
  });
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID tag)
{
  return GuardHostCall<ParamValue>(__func__, 0., [&] {
    const int idx = TagToIndex(tag);
    // Reads the host side's stored copy, which setParamNormalized, SyncHostSide and
    // InformHostOfParamChange write, not the parameter itself.
    return idx < 0 ? 0. : mHostValues[static_cast<size_t>(idx)].load();
  });
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID tag, ParamValue value)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    const int idx = TagToIndex(tag);
    // The same NaN-refusing range test as in getParamStringByValue.
    if (idx < 0 || !(value >= 0. && value <= 1.))
      return kInvalidArgument;
    // Only the host's side moves: the processor takes the value from the process call's queue.
    mHostValues[static_cast<size_t>(idx)].store(value);
    return kResultOk;
  });
}

void IPlugVST3::SyncHostSide()
{
  // Runs up to NParams() inclusive, so the bypass slot is refreshed too; the second loop fills
  // only the plug-in's own parameters.
  for (int i = 0; i <= NParams(); ++i)
    mHostValues[static_cast<size_t>(i)].store(ParamAt(i).GetNormalized());
  for (int i = 0; i < NParams(); ++i)
    mHostKnows[static_cast<size_t>(i)].store(GetParam(i)->GetNormalized());
}

} // namespace iplug
