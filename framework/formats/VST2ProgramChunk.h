#pragma once

#include "iplug/IByteChunk.h"

namespace iplug
{

class IPluginBase;

/** The program chunk a VST2 host asks for (even from a plug-in that announces none): the magic 'pfft'
    and the framework version as two 32-bit values, then the state chunk. */
struct VST2ProgramChunk
{
  static constexpr int kFrameworkVersion = 0x00010000;

  /** False when the state writer fails. */
  static bool Get(const IPluginBase& plug, IByteChunk& chunk);

  /** Reads the state after the header when the chunk starts with 'pfft', from 0 otherwise; stores the
      state in the current preset slot and, when the reader's result is not negative, runs
      OnRestoreState. Gives the reader's result. */
  static int Set(IPluginBase& plug, const IByteChunk& chunk);
};

} // namespace iplug
