/*
 * Save writes the state and then a 32-bit bypass flag. Restore first calls CanRestore, which
 * checks the state without applying it, so a stream that fails changes nothing. Only after that
 * check does it unserialize the state, read the flag and collect the normalized values.
 */
#include "formats/VST3ComponentState.h"

#include <cstdint>
#include <string>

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

bool VST3ComponentState::CanRestore(const IPluginBase& plug, const IByteChunk& stream)
{
  std::string problem;
  int32_t flag = 0;
  // CheckState gives the offset where the state ends. A negative result from Get there means the
  // flag's four bytes are missing.
  return stream.Get(&flag, plug.CheckState(stream, 0, problem)) >= 0 && problem.empty();
}

bool VST3ComponentState::Restore(IPluginBase& plug, const IByteChunk& stream, HostSide& hostSide)
{
  if (!CanRestore(plug, stream))
    return false;
  int32_t flag = 0;
  stream.Get(&flag, plug.UnserializeState(stream, 0));
  hostSide.mBypass = flag != 0;
  hostSide.mNormalizedValues.clear();
  for (int i = 0; i < plug.NParams(); ++i)
    hostSide.mNormalizedValues.push_back(plug.GetParam(i)->GetNormalized());
  plug.OnRestoreState();
  return true;
}

} // namespace iplug
