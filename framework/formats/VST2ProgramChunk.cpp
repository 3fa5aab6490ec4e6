/*
 * Writes and reads the VST2 program chunk. Get puts the magic and the version before the
 * serialized state. Set skips those eight bytes (two int32 values) when the magic matches, and
 * reads from 0 otherwise.
 */
#include "formats/VST2ProgramChunk.h"

#include <cstdint>

#include "iplug/IPluginBase.h"

namespace iplug
{

namespace
{

const int32_t kMagic = MakeFourCC("pfft");

} // namespace

bool VST2ProgramChunk::Get(const IPluginBase& plug, IByteChunk& chunk)
{
  const int32_t version = kFrameworkVersion;
  chunk.Put(&kMagic);
  chunk.Put(&version);
  return plug.SerializeState(chunk);
}

int VST2ProgramChunk::Set(IPluginBase& plug, const IByteChunk& chunk)
{
  int32_t magic = 0;
  const int startPos = chunk.Get(&magic, 0) >= 0 && magic == kMagic ? 2 * static_cast<int>(sizeof(int32_t)) : 0;
  const int pos = plug.UnserializeState(chunk, startPos);
  // The current preset is updated even when the read fails; only OnRestoreState depends on
  // success.
  plug.ModifyCurrentPreset();
  if (pos >= 0)
    plug.OnRestoreState();
  return pos;
}

} // namespace iplug
