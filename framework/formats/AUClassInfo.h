#pragma once

#include <optional>
#include <string>

#include "formats/AudioUnitTypes.h"
#include "formats/FormatIdentity.h"
#include "iplug/IByteChunk.h"

namespace iplug
{

class IPluginBase;

/** The Audio Unit class-info dictionary, the form in which an Audio Unit host keeps a plug-in's
    state. A key a dictionary lacks is empty here. */
struct AUClassInfo
{
  std::optional<int> mVersion;
  std::optional<int> mType;
  std::optional<int> mSubType;
  std::optional<int> mManufacturer;
  std::optional<std::string> mName;
  std::optional<IByteChunk> mData; // the state chunk from offset 0

  /** The dictionary of the plug-in's current state; "data" is left out when the state writer fails. */
  static AUClassInfo Get(const IPluginBase& plug, const AUIdentity& identity);

  /** Restores a dictionary: the identity keys must match (the version is not compared), the preset
      of the dictionary's name is recalled if one exists, and the state is read from "data". A reader
      result of 0 is refused; any other result is accepted and followed by OnRestoreState. */
  static OSStatus Set(IPluginBase& plug, const AUIdentity& identity, const AUClassInfo& info);
};

} // namespace iplug
