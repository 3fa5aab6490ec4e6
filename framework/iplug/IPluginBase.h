#pragma once

#include <string>
#include <vector>

#include "igraphics/IGEditorDelegate.h"
#include "iplug/Config.h"
#include "iplug/IByteChunk.h"

namespace iplug
{

/** One preset slot: a name and the state chunk stored in it. */
struct IPreset
{
  bool mInitialized = false;
  std::string mName = "Empty";
  IByteChunk mChunk;
};

/** The plug-in's identity, its state hooks and its preset slots, shared by every format. */
class IPluginBase : public igraphics::IGEditorDelegate
{
public:
  /** The most bytes a stored state may take, wherever it comes from (a host's stream, a file): a state
      is a few kilobytes, and anything far larger is not one of ours. */
  static constexpr int kMaxStateBytes = 16 << 20;

  IPluginBase(const Config& config);

  /** Appends the plug-in's state to the chunk. */
  virtual bool SerializeState(IByteChunk& chunk) const = 0;
  /** Restores the state that starts at startPos; returns the position after it, or -1. */
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) = 0;
  /** What UnserializeState would make of the state that starts at startPos, without changing anything:
      the position after it (or -1), and in `problem` why it would not be used whole, empty when it would. */
  virtual int CheckState(const IByteChunk& chunk, int startPos, std::string& problem) const = 0;

  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  int GetPluginVersion(bool decimal) const;
  /** "major.minor.patch" */
  std::string GetPluginVersionStr() const;
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int GetPluginType() const { return mPluginType; }
  bool DoesMIDIIn() const { return mDoesMIDIIn; }
  bool DoesMIDIOut() const { return mDoesMIDIOut; }
  bool DoesMPE() const { return mDoesMPE; }
  bool DoesStateChunks() const { return mStateChunks; }
  bool HasUI() const { return mHasUI; }
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  int GetMinWidth() const override { return mMinWidth; }
  int GetMaxWidth() const override { return mMaxWidth; }
  int GetMinHeight() const override { return mMinHeight; }
  int GetMaxHeight() const override { return mMaxHeight; }
  bool GetHostResizeEnabled() const { return mHostResize; }
  const char* GetBundleID() const { return mBundleID.c_str(); }

  int NPresets() const { return static_cast<int>(mPresets.size()); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  const IPreset* GetPreset(int idx) const;
  const char* GetPresetName(int idx) const;

  /** Fills up to nPresets slots that are not initialised yet with the current state. */
  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  /** Stores the current state (and a name, when given) in the current slot. */
  void ModifyCurrentPreset(const char* name = nullptr);
  /** Recalls a slot; an uninitialised slot takes the current state instead. False when the state
      reader gives a result below 1. */
  bool RestorePreset(int idx);
  /** Removes the slots that were never initialised. */
  void PruneUninitializedPresets();

  /** Writes the current normalized values and the current slot's name as a program file ("fxp"), under a
      temporary name beside it that is then renamed, so that a failed save keeps the file that was there.
      False for an empty path or a file that cannot be written, with the reason in `pError` when given. */
  bool SavePresetAsFXP(const char* path, std::string* pError = nullptr) const;
  /** Loads a program file ("fxp") written for this plug-in, whole or not at all: sets the values it holds,
      then stores the state in the current slot (taking the file's name, when it has one) and recalls it,
      so that every parameter handler runs; without a slot the state is recalled directly. A missing,
      foreign or short file, one that lacks values or holds one that is not finite, or one in the chunk
      variant, changes nothing and gives false, with the reason in `pProblem` when given. */
  bool LoadPresetFromFXP(const char* path, std::string* pProblem = nullptr);
  /** What LoadPresetFromFXP would say of the file, without changing anything: why it would be refused, or
      empty when it would be loaded. */
  std::string PresetFXPProblem(const char* path) const;

  /** Counts the preset changes the host was told about. */
  int GetNumHostPresetNotifications() const { return mNumHostPresetNotifications; }
  /** Counts the changes beyond the parameters the host was told about. */
  int GetNumHostStateNotifications() const { return mNumHostStateNotifications; }

protected:
  /** Tells the host the preset changed; formats override. */
  virtual void InformHostOfPresetChange() { ++mNumHostPresetNotifications; }
  /** Main thread: tells the host that the state changed beyond the parameters (a name, what is shared),
      so that it counts its project as modified; formats override. */
  virtual void InformHostOfStateChange() { ++mNumHostStateNotifications; }

private:
  std::string mPluginName;
  std::string mProductName;
  std::string mMfrName;
  int mVersion;
  int mUniqueID;
  int mMfrID;
  int mPluginType;
  bool mDoesMIDIIn;
  bool mDoesMIDIOut;
  bool mDoesMPE;
  bool mStateChunks;
  bool mHasUI;
  int mEditorWidth;
  int mEditorHeight;
  int mMinWidth;
  int mMaxWidth;
  int mMinHeight;
  int mMaxHeight;
  bool mHostResize;
  std::string mBundleID;
  std::vector<IPreset> mPresets;
  int mCurrentPresetIdx = 0;
  int mNumHostPresetNotifications = 0;
  int mNumHostStateNotifications = 0;
};

} // namespace iplug
