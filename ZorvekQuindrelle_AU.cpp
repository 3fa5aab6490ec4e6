/*
 * Audio Unit glue. The factory mallocs one block sized for an AUInstanceBlock plus a
 * ZorvekQuindrelle, and fills its component interface and its construct and destruct hooks. Open
 * builds the plug-in through mConstruct in mStorage and prunes its uninitialised presets. Close
 * destroys the plug-in through mDestruct when mPlug is set, then ends and frees the block. The
 * host calls the factory first, Open next and Close last. The entry point and the interface both
 * resolve selectors through the lookup table.
 */
#include "ZorvekQuindrelle_AU.h"

#include <cstdlib>
#include <new>

#include "ZorvekQuindrelle.h"

using namespace iplug;

namespace
{

IPlugLocal* Construct(void* memory, AudioComponentInstance)
{
  return MakePlug(memory);
}

void Destruct(void* memory)
{
  // Only the destructor runs here, because the memory is not the object's to release; Close frees
  // the whole block afterwards.
  static_cast<ZorvekQuindrelle*>(memory)->~ZorvekQuindrelle();
}

OSStatus Open(void* self, AudioComponentInstance instance)
{
  auto* block = static_cast<AUInstanceBlock*>(self);
  // mComponentInstance is set after the plug-in is constructed, so the constructor runs before the
  // block records its host instance.
  block->mPlug = block->mConstruct(block->mStorage, instance);
  block->mComponentInstance = instance;
  block->mPlug->PruneUninitializedPresets();
  return noErr;
}

OSStatus Close(void* self)
{
  auto* block = static_cast<AUInstanceBlock*>(self);
  // With mPlug null no plug-in was built, so there is nothing to destroy and only the block is
  // torn down.
  if (block->mPlug)
    block->mDestruct(block->mStorage);
  // The block was placement-new'd into malloc'd memory, so it takes an explicit destructor call
  // and free, not delete.
  block->~AUInstanceBlock();
  std::free(block);
  return noErr;
}

} // namespace

AudioComponentMethod ZorvekQuindrelle_Lookup(int16_t selector)
{
  switch (selector)
  {
    case kAudioUnitInitializeSelect: return AUMethodInitialize;
    case kAudioUnitUninitializeSelect: return AUMethodUninitialize;
    case kAudioUnitGetPropertyInfoSelect: return AUMethodGetPropertyInfo;
    case kAudioUnitGetPropertySelect: return AUMethodGetProperty;
    case kAudioUnitSetPropertySelect: return AUMethodSetProperty;
    case kAudioUnitGetParameterSelect: return AUMethodGetParameter;
    case kAudioUnitSetParameterSelect: return AUMethodSetParameter;
    case kAudioUnitResetSelect: return AUMethodReset;
    case kAudioUnitAddPropertyListenerSelect: return AUMethodAddPropertyListener;
    case kAudioUnitRemovePropertyListenerSelect: return AUMethodRemovePropertyListener;
    case kAudioUnitRenderSelect: return AUMethodRender;
    case kAudioUnitAddRenderNotifySelect: return AUMethodAddRenderNotify;
    case kAudioUnitRemoveRenderNotifySelect: return AUMethodRemoveRenderNotify;
    case kAudioUnitScheduleParametersSelect: return AUMethodScheduleParameters;
    case kAudioUnitRemovePropertyListenerWithUserDataSelect: return AUMethodRemovePropertyListenerWithUserData;
    // Any selector not listed yields null, which tells the caller it has no handler.
    default: return nullptr;
  }
}

extern "C" OSStatus ZorvekQuindrelle_Entry(ComponentParameters* params, void* self)
{
  return IPlugAUEntry(params, self, ZorvekQuindrelle_Lookup);
}

extern "C" void* ZorvekQuindrelle_Factory(const AudioComponentDescription*)
{
  void* memory = std::malloc(sizeof(AUInstanceBlock) + sizeof(ZorvekQuindrelle));
  // On allocation failure the host gets null and nothing has been constructed.
  if (!memory)
    return nullptr;
  auto* block = new (memory) AUInstanceBlock;
  block->mInterface.Open = Open;
  block->mInterface.Close = Close;
  block->mInterface.Lookup = ZorvekQuindrelle_Lookup;
  block->mInterface.reserved = nullptr;
  block->mConstruct = Construct;
  block->mDestruct = Destruct;
  return block;
}
