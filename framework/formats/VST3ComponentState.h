#pragma once

#include <vector>

#include "iplug/IByteChunk.h"

namespace iplug
{

class IPluginBase;

/** A VST3 component's state stream: the state chunk, then the bypass flag as a 32-bit little-endian
    integer (1 or 0) right where the chunk ends. */
struct VST3ComponentState
{
  /** What the host side learns from a restore. */
  struct HostSide
  {
    bool mBypass = false;
    std::vector<double> mNormalizedValues;
  };

  /** False when the state writer fails. */
  static bool Save(const IPluginBase& plug, bool bypass, IByteChunk& stream);

  /** The stream holds a state the plug-in can use whole, with the bypass flag where the state ends. */
  static bool CanRestore(const IPluginBase& plug, const IByteChunk& stream);

  /** Restores the state from the start of the stream, with the bypass flag where the state ends, when
      both can be used whole; otherwise nothing changes and the restore fails. After a restore the host
      side gets the values and the flag, and OnRestoreState runs. */
  static bool Restore(IPluginBase& plug, const IByteChunk& stream, HostSide& hostSide);
};

} // namespace iplug
