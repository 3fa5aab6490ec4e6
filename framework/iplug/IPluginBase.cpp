/*
 * Manages the plug-in's preset slots and its program files ("fxp"). A slot holds a chunk written
 * by SerializeState and is recalled through UnserializeState and OnRestoreState. ReadPresetFXP
 * checks a file before anything changes. LoadPresetFromFXP then sets the parameters and sends the
 * new state through the current slot, or directly through the reader, before telling the host.
 */
#include "iplug/IPluginBase.h"

#include <algorithm>
#include <cmath>

#include "iplug/FXPFile.h"

namespace iplug
{

namespace
{

/** Reads a program file written for the plug-in into `file`; false when it is refused. `problem` says
    why it is refused or why not every parameter can take its value from it, and is empty when all can. */
bool ReadPresetFXP(const IPluginBase& plug, const char* path, FXPFile& file, std::string& problem)
{
  if (!file.ReadFromFile(path, plug.GetUniqueID(), plug.NParams(), problem))
    return false;
  // A negative parameter count is treated as zero.
  const size_t nParams = static_cast<size_t>(std::max(plug.NParams(), 0));
  if (file.mValues.size() < nParams)
  {
    problem = "it is cut short: it holds " + std::to_string(file.mValues.size()) + " of the " +
              std::to_string(nParams) + " parameter values";
    // A short file still counts as read: true with a non-empty problem sets it apart from a
    // refusal. LoadPresetFromFXP turns down both cases.
    return true;
  }
  for (size_t i = 0; i < nParams; ++i)
  {
    if (!std::isfinite(file.mValues[i]))
    {
      problem = "the value of \"" + std::string(plug.GetParam(static_cast<int>(i))->GetName()) +
                "\" is not a finite number";
      return true;
    }
  }
  // An empty problem thus means every parameter value was present and finite.
  problem.clear();
  return true;
}

} // namespace

IPluginBase::IPluginBase(const Config& config)
: IGEditorDelegate(config.nParams)
, mPluginName(config.pluginName)
, mProductName(config.productName)
, mMfrName(config.mfrName)
, mVersion(config.vendorVersion)
, mUniqueID(config.uniqueID)
, mMfrID(config.mfrID)
, mPluginType(config.plugType)
, mDoesMIDIIn(config.plugDoesMidiIn)
, mDoesMIDIOut(config.plugDoesMidiOut)
, mDoesMPE(config.plugDoesMPE)
, mStateChunks(config.plugDoesChunks)
, mHasUI(config.plugHasUI)
, mEditorWidth(config.plugWidth)
, mEditorHeight(config.plugHeight)
, mMinWidth(std::min(config.plugMinWidth, config.plugMaxWidth))
, mMaxWidth(std::max(config.plugMinWidth, config.plugMaxWidth))
, mMinHeight(std::min(config.plugMinHeight, config.plugMaxHeight))
, mMaxHeight(std::max(config.plugMinHeight, config.plugMaxHeight))
, mHostResize(config.plugHostResize)
, mBundleID(config.bundleID)
, mPresets(static_cast<size_t>(std::max(config.nPresets, 0)))
{
}

int IPluginBase::GetPluginVersion(bool decimal) const
{
  return decimal ? DecimalVersion(mVersion) : mVersion;
}

std::string IPluginBase::GetPluginVersionStr() const
{
  return VersionString(mVersion);
}

const IPreset* IPluginBase::GetPreset(int idx) const
{
  // An out-of-range index gives null, which GetPresetName turns into "".
  return idx >= 0 && idx < NPresets() ? &mPresets[static_cast<size_t>(idx)] : nullptr;
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPreset* preset = GetPreset(idx);
  return preset ? preset->mName.c_str() : "";
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  // Slots are filled in order and initialised ones are skipped. With four slots, slot 1 already
  // set and nPresets 2, slots 0 and 2 are filled.
  for (IPreset& preset : mPresets)
  {
    if (nPresets <= 0)
      break;
    if (preset.mInitialized)
      continue;
    preset.mInitialized = true;
    preset.mName = name ? name : "Empty";
    preset.mChunk.Clear();
    SerializeState(preset.mChunk);
    --nPresets;
  }
}

void IPluginBase::ModifyCurrentPreset(const char* name)
{
  // With no valid current slot, for example after every slot was pruned, nothing is stored.
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets())
    return;
  IPreset& preset = mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  preset.mChunk.Clear();
  SerializeState(preset.mChunk);
  preset.mInitialized = true;
  if (name)
    preset.mName = name;
}

bool IPluginBase::RestorePreset(int idx)
{
  if (idx < 0 || idx >= NPresets())
    return false;
  IPreset& preset = mPresets[static_cast<size_t>(idx)];
  if (!preset.mInitialized)
  {
    // An empty slot captures the current state, and OnRestoreState is not called.
    preset.mInitialized = true;
    preset.mChunk.Clear();
    SerializeState(preset.mChunk);
    mCurrentPresetIdx = idx;
    return true;
  }
  const IByteChunk chunk = preset.mChunk; // the reader may store into this very slot
  // On a result below 1 the current index stays unchanged.
  if (UnserializeState(chunk, 0) < 1)
    return false;
  mCurrentPresetIdx = idx;
  OnRestoreState();
  return true;
}

void IPluginBase::PruneUninitializedPresets()
{
  std::erase_if(mPresets, [](const IPreset& preset) { return !preset.mInitialized; });
  // Pruning shifts indices, so the clamp only keeps the index in range. With five slots, index 4
  // and two pruned, the index becomes 2. With no slots left it becomes 0.
  mCurrentPresetIdx = std::clamp(mCurrentPresetIdx, 0, std::max(NPresets() - 1, 0));
}

bool IPluginBase::SavePresetAsFXP(const char* path, std::string* pError) const
{
  FXPFile file;
  file.mFxID = GetUniqueID();
  file.mFxVersion = GetPluginVersion(true);
  // The name is empty when the current index has no slot.
  file.mName = GetPresetName(GetCurrentPresetIdx());
  for (int i = 0; i < NParams(); ++i)
    file.mValues.push_back(static_cast<float>(GetParam(i)->GetNormalized()));
  std::string error;
  const bool written = file.WriteToFile(path, error);
  // The reason is passed on whether or not the write succeeded.
  if (pError)
    *pError = error;
  return written;
}

std::string IPluginBase::PresetFXPProblem(const char* path) const
{
  FXPFile file;
  std::string problem;
  // The result is ignored because both a refusal and a partly usable file leave problem non-empty.
  ReadPresetFXP(*this, path, file, problem);
  return problem;
}

bool IPluginBase::LoadPresetFromFXP(const char* path, std::string* pProblem)
{
  FXPFile file;
  std::string problem;
  const bool whole = ReadPresetFXP(*this, path, file, problem) && problem.empty();
  if (pProblem)
    *pProblem = problem;
  if (!whole)
    return false;

  // Indexing is in range because an empty problem means at least NParams values were checked.
  for (int i = 0; i < NParams(); ++i)
    GetParam(i)->SetNormalized(file.mValues[static_cast<size_t>(i)]);

  if (GetPreset(GetCurrentPresetIdx()))
  {
    // The values just set are serialized into the slot and read back, so OnRestoreState runs. An
    // empty name in the file keeps the slot's name.
    ModifyCurrentPreset(file.mName.empty() ? nullptr : file.mName.c_str());
    RestorePreset(GetCurrentPresetIdx());
  }
  else
  {
    // Without a slot the state still goes through the reader, so the handlers follow the new values.
    IByteChunk chunk;
    SerializeState(chunk);
    if (UnserializeState(chunk, 0) >= 0)
      OnRestoreState();
  }
  // The host is told in both branches, even when the reader's result was not used.
  InformHostOfPresetChange();
  return true;
}

} // namespace iplug
