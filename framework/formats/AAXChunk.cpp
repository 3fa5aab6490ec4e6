/*
 * Moves the plug-in's state between the plug-in and the one chunk an AAX host keeps, tagged with
 * the plug-in's unique id.
 */
#include "formats/AAXChunk.h"

#include "iplug/IPluginBase.h"

namespace iplug
{

bool AAXChunk::Get(const IPluginBase& plug, AAXChunk& chunk)
{
  chunk.mID = plug.GetUniqueID();
  chunk.mData.Clear();
  return plug.SerializeState(chunk.mData);
}

bool AAXChunk::Set(IPluginBase& plug, const AAXChunk& chunk, std::vector<double>& hostValues)
{
  if (chunk.mID != plug.GetUniqueID())
    return false;
  plug.UnserializeState(chunk.mData, 0);
  // Filled only after the state is read, so the host receives one restored normalized value per
  // parameter, in index order.
  hostValues.clear();
  for (int i = 0; i < plug.NParams(); ++i)
    hostValues.push_back(plug.GetParam(i)->GetNormalized());
  plug.OnRestoreState();
  return true;
}

bool AAXChunk::Compare(const IPluginBase& plug, const AAXChunk& chunk)
{
  // A fresh snapshot is compared byte for byte, so any failure to serialize counts as a mismatch.
  AAXChunk current;
  return Get(plug, current) && current.mID == chunk.mID && current.mData == chunk.mData;
}

} // namespace iplug
