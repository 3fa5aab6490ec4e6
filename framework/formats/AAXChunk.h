#pragma once

#include <vector>

#include "iplug/IByteChunk.h"

namespace iplug
{

class IPluginBase;

/** The one state chunk an AAX host keeps: the plug-in's unique id, and the state chunk itself
    without a header. */
struct AAXChunk
{
  int mID = 0;
  IByteChunk mData;

  /** False when the state writer fails. */
  static bool Get(const IPluginBase& plug, AAXChunk& chunk);

  /** A chunk of another id is refused and changes nothing. Otherwise the state is read (the reader's
      result is not looked at), the normalized values go to the host and OnRestoreState runs. */
  static bool Set(IPluginBase& plug, const AAXChunk& chunk, std::vector<double>& hostValues);

  /** The host's compare light: true when the chunk holds exactly the state the plug-in would store now. */
  static bool Compare(const IPluginBase& plug, const AAXChunk& chunk);
};

} // namespace iplug
