/*
 * Converts the plug-in's state to and from the Audio Unit class-info dictionary, with each key
 * held as an optional.
 */
#include "formats/AUClassInfo.h"

#include "iplug/IPluginBase.h"

namespace iplug
{

AUClassInfo AUClassInfo::Get(const IPluginBase& plug, const AUIdentity& identity)
{
  AUClassInfo info;
  info.mVersion = plug.GetPluginVersion(false);
  info.mType = identity.componentType;
  info.mSubType = identity.componentSubType;
  info.mManufacturer = identity.componentManufacturer;
  info.mName = plug.GetPresetName(plug.GetCurrentPresetIdx());
  IByteChunk chunk;
  if (plug.SerializeState(chunk))
    info.mData = chunk;
  return info;
}

OSStatus AUClassInfo::Set(IPluginBase& plug, const AUIdentity& identity, const AUClassInfo& info)
{
  // Every identity key and the name must be present, and they must match before anything in the
  // plug-in changes.
  if (!info.mVersion || !info.mType || !info.mSubType || !info.mManufacturer || !info.mName)
    return kAudioUnitErr_InvalidPropertyValue;
  if (*info.mType != identity.componentType || *info.mSubType != identity.componentSubType ||
      *info.mManufacturer != identity.componentManufacturer)
    return kAudioUnitErr_InvalidPropertyValue;

  for (int i = 0; i < plug.NPresets(); ++i)
  {
    // The first preset whose name matches exactly is recalled; when no preset matches, the plug-in
    // stays as it was.
    if (*info.mName == plug.GetPresetName(i))
    {
      plug.RestorePreset(i);
      break;
    }
  }

  // The preset recall above has already taken effect when a missing or unreadable "data" key makes
  // this call return an error.
  if (!info.mData)
    return kAudioUnitErr_InvalidPropertyValue;
  if (plug.UnserializeState(*info.mData, 0) == 0)
    return kAudioUnitErr_InvalidPropertyValue;
  plug.OnRestoreState();
  return noErr;
}

} // namespace iplug
