// The component state: the plug-in's chunk followed by the bypass flag; the controller keeps none.

#include "formats/IPlugVST3.h"

#include <algorithm>
#include <new>

#include "pluginterfaces/base/ibstream.h"

#include "formats/VST3ComponentState.h"
#include "formats/VST3HostCall.h"
#include "iplug/IByteChunk.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

namespace
{

constexpr int32 kStateReadPiece = 4096;

/** Reads the stream until a read gives nothing: a stream may hand over fewer bytes than asked at any
    read, not only the last. The bytes a read reports count whatever it answers (the SDK's own file
    stream answers its last, short read with kResultFalse), and a read that fails with none ends it, with
    what came before it, so that a state cut short fails its framing. False when the stream runs on past
    anything a state of ours could be. */
bool ReadWholeStream(IBStream& stream, IByteChunk& chunk)
{
  for (;;)
  {
    const int size = chunk.Size();
    if (size > IPluginBase::kMaxStateBytes)
      return false;
    chunk.Resize(size + kStateReadPiece);
    int32 read = 0;
    stream.read(chunk.GetData() + size, kStateReadPiece, &read);
    read = std::clamp(read, 0, kStateReadPiece);
    chunk.Resize(size + read);
    if (read == 0)
      return true;
  }
}

} // namespace

tresult PLUGIN_API IPlugVST3::getState(IBStream* state)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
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
  });
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* state)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (!mInitialized)
      return kNotInitialized;
    if (!state)
      return kInvalidArgument;

    // A state is checked whole before anything of it is applied: one that cannot be used changes nothing.
    tresult result = kResultOk;
    try
    {
      IByteChunk chunk;
      VST3ComponentState::HostSide hostSide;
      if (!ReadWholeStream(*state, chunk) || !VST3ComponentState::Restore(*this, chunk, hostSide))
        return kResultFalse;
      mBypass.Set(hostSide.mBypass ? 1. : 0.);
    }
    catch (const std::bad_alloc&)
    {
      // Memory may have run out halfway through the restore: the host reads whatever it applied.
      result = kOutOfMemory;
    }
    // The host side has the values at once: hosts follow setState with setComponentState and read the
    // values then. kParamValuesChanged goes out only afterwards, from the idle tick on the host's loop: a
    // host may hold a lock across this call that its restartComponent takes again.
    SyncHostSide();
    mPendingRestart.fetch_or(kParamValuesChanged);
    return result;
  });
}

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state)
{
  // Processor and controller are one object: setState has already brought the values over. The answer
  // still says whether the state could be used, as hosts that judge a restore by either call rely on.
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (!state)
      return kInvalidArgument;
    IByteChunk chunk;
    return ReadWholeStream(*state, chunk) && VST3ComponentState::CanRestore(*this, chunk) ? kResultOk : kResultFalse;
  });
}

tresult PLUGIN_API IPlugVST3::setEditorState(IBStream* state)
{
  // The controller keeps no state of its own.
  return GuardHostCall<tresult>(__func__, kInternalError, [state]() -> tresult { return state ? kResultOk : kInvalidArgument; });
}

tresult PLUGIN_API IPlugVST3::getEditorState(IBStream* state)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [state]() -> tresult { return state ? kResultOk : kInvalidArgument; });
}

} // namespace iplug
