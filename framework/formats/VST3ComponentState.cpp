#include "formats/VST3ComponentState.h"

#include <cstdint>

#include "iplug/IPluginBase.h"

namespace iplug
{

bool VST3ComponentState::Save(const IPluginBase& plug, bool bypass, IByteChunk& stream)
{
  if (!plug.SerializeState(stream))
    return false;
  const int32_t flag = bypass ? 1 : 0;
  stream.Put(&flag);
  return true;
}

bool VST3ComponentState::Restore(IPluginBase& plug, const IByteChunk& stream, HostSide& hostSide)
{
  const int pos = plug.UnserializeState(stream, 0);
  int32_t flag = 0;
  if (stream.Get(&flag, pos) < 0)
    return false;
  hostSide.mBypass = flag != 0;
  hostSide.mNormalizedValues.clear();
  for (int i = 0; i < plug.NParams(); ++i)
    hostSide.mNormalizedValues.push_back(plug.GetParam(i)->GetNormalized());
  plug.OnRestoreState();
  return true;
}

} // namespace iplug
