// The component state: the plug-in's chunk followed by the bypass flag; the controller keeps none.

#include "formats/IPlugVST3.h"

#include <algorithm>
#include <new>

#include "pluginterfaces/base/ibstream.h"

#include "formats/VST3ComponentState.h"
#include "iplug/IByteChunk.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

namespace
{

// A state document is a few kilobytes; a stream that goes on past this is not one of ours.
constexpr int kMaxStateBytes = 16 << 20;
constexpr int32 kStateReadPiece = 4096;

/** Reads the stream to its end; false when it runs on past anything a state of ours could be. */
bool ReadWholeStream(IBStream& stream, IByteChunk& chunk)
{
  for (;;)
  {
    const int size = chunk.Size();
    if (size > kMaxStateBytes)
      return false;
    chunk.Resize(size + kStateReadPiece);
    int32 read = 0;
    if (stream.read(chunk.GetData() + size, kStateReadPiece, &read) != kResultOk)
      read = 0;
    read = std::clamp(read, 0, kStateReadPiece);
    chunk.Resize(size + read);
    if (read < kStateReadPiece)
      return true;
  }
}

} // namespace

tresult PLUGIN_API IPlugVST3::getState(IBStream* state)
{
  if (!mInitialized)
    return kNotInitialized;
  if (!state)
    return kInvalidArgument;
  try
  {
    IByteChunk chunk;
    if (!VST3ComponentState::Save(*this, mBypass.Bool(), chunk))
      return kResultFalse;
    int32 written = 0;
    if (state->write(chunk.GetData(), chunk.Size(), &written) != kResultOk || written != chunk.Size())
      return kResultFalse;
    return kResultOk;
  }
  catch (const std::bad_alloc&)
  {
    return kOutOfMemory;
  }
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* state)
{
  if (!mInitialized)
    return kNotInitialized;
  if (!state)
    return kInvalidArgument;

  tresult result = kResultFalse;
  try
  {
    IByteChunk chunk;
    if (!ReadWholeStream(*state, chunk))
      return kResultFalse;
    VST3ComponentState::HostSide hostSide;
    if (VST3ComponentState::Restore(*this, chunk, hostSide))
    {
      mBypass.Set(hostSide.mBypass ? 1. : 0.);
      result = kResultOk;
    }
  }
  catch (const std::bad_alloc&)
  {
    result = kOutOfMemory;
  }
  // Even a restore that fails halfway has applied what it read; the host side learns the values either way.
  SyncHostSide();
  if (componentHandler)
    componentHandler->restartComponent(kParamValuesChanged);
  return result;
}

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state)
{
  // Processor and controller are one object: setState has already brought the values over.
  return state ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::setEditorState(IBStream* state)
{
  // The controller keeps no state of its own.
  return state ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::getEditorState(IBStream* state)
{
  return state ? kResultOk : kInvalidArgument;
}

} // namespace iplug
