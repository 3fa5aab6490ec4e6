#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "iplug/IEditorDelegate.h"
#include "iplug/WDL_Mutex.h"

/** One instance's handle on the process-wide group exchange: its record in the table, its group, the two
    process-wide sharing lists, publishing and applying shared values, instance and group names, and the
    published input levels.

    Guarding: one process-wide mutex (mTableLock) guards the table, both lists and every handle's group,
    local group names and detached record. It is held only for copies and loops over at most 256 entries,
    never while a parameter handler runs, and the audio thread never takes it: level slots are atomics.
    A handle's mLock orders its record claim, release and publishing; it is always taken before mTableLock.
    mStatus is claimed with a compare-exchange, so two threads never read or write through one handle at once.
    A handle that found no free record keeps its name, group and levels in a record of its own and neither
    publishes nor applies anything. */
class exchangeData
{
public:
  static constexpr int kNumRecords = 256;
  /** Records beyond these are never claimed. */
  static constexpr int kNumClaimableRecords = 128;
  static constexpr int kNumGroups = 32;
  static constexpr int kNumValueSlots = 256;
  static constexpr int kNameSize = 256;
  static constexpr int kNumLevelChannels = 2;
  /** A value slot with nothing to apply. */
  static constexpr double kNoValue = -1.;
  /** The record index of a handle that found no free record. */
  static constexpr int kNoRecord = -1;

  enum EStatus : int32_t
  {
    kStatusIdle = 0,
    kStatusReading = 1,
    kStatusWriting = 2
  };

  /** NUL-terminated UTF-8, at most kNameSize - 1 bytes. */
  using Name = std::array<char, kNameSize>;

  struct SInstanceRecord
  {
    int32_t mId = kNoRecord;
    bool mDirty = false;
    int32_t mGroup = 0;
    Name mName{};
    std::array<std::atomic<double>, kNumLevelChannels> mInLevel{}; // the holder's audio thread writes
  };

  struct SGroupBlock
  {
    constexpr SGroupBlock() { mValues.fill(kNoValue); }

    std::array<double, kNumValueSlots> mValues{};
    Name mName{};
  };

  struct SGroupGlobalData
  {
    std::array<bool, kNumGroups> mGroupChanged{};
    std::array<SInstanceRecord, kNumRecords> mInstances{};
    std::array<SGroupBlock, kNumGroups> mGroups{};
  };

  /** Claims the lowest free record; beyond kNumClaimableRecords live instances the handle works alone. */
  explicit exchangeData(iplug::IEditorDelegate* delegate);
  ~exchangeData();
  exchangeData(const exchangeData&) = delete;
  exchangeData& operator=(const exchangeData&) = delete;

  /** Joins group 1..kNumGroups-1. */
  void setCurrentGroup(int group);
  void setNoGroup();

  /** Add to / remove from the global (true) or group (false) sharing list of the process. */
  void enableParam(int paramIdx, bool global);
  void disableParam(int paramIdx, bool global);
  bool isParamAllowed(int paramIdx) const;
  bool isGlobalParamAllowed(int paramIdx) const;

  /** Main or host thread: applies what other instances published and takes over the group names. A
      forced read that finds another thread reading or writing through this handle is owed: the next
      read forces. */
  void read(bool force);
  /** Main thread: publishes one parameter (or every one for -1) and the local group names. */
  void write(int paramIdx);

  int32_t getStatus() const { return mStatus.load(std::memory_order_acquire); }

  void setInstanceName(const char* name);
  /** A copy of the own (-1) or another record's name. */
  std::string getInstanceName(int instanceIdx = -1) const;
  /** The own record index for an empty name, else the highest record holding `name`, else -1. */
  int32_t getInstanceIdx(const char* name);

  /** The local name of group 0..kNumGroups-1; it reaches the table with the next write. */
  void setGroupName(int group, const char* name);
  std::string getGroupName(int group) const;
  /** Publishes the local group names without any value (a state restore, so that its names are not
      replaced by the table's at the next read). */
  void writeGroupNames();

  /** Audio thread: never waits. */
  void setInLevel(int channel, double level, int instanceIdx = -1) noexcept;
  double getInLevel(int channel, int instanceIdx = -1) const;

  std::atomic<bool> mSharingChanged{false}; // any thread sets; the idle work reads and clears

private:
  friend struct ExchangeDataProbe; // tests reach the process-wide table through it

  using ParamList = std::vector<int32_t>;

  static ParamList makeList();
  static bool contains(const ParamList& list, int paramIdx);
  static void copyName(Name& dest, const char* src);

  bool hasRecord() const { return mSlot != kNoRecord; }
  SInstanceRecord& ownRecord();
  const SInstanceRecord& ownRecord() const;
  /** Only for callers that hold mTableLock. */
  void clearGroupIfEmpty(int group);
  void markMembers(int group);
  void writeParameterValue(int paramIdx);
  void publishGroupNames();
  int numSharedSlots() const;
  bool claimStatus(EStatus busy);

  iplug::IEditorDelegate* mDelegate;
  std::atomic<int32_t> mStatus{kStatusIdle};
  std::atomic<bool> mForcedReadOwed{false}; // a read that found the handle busy sets, the next read takes
  int32_t mCurrentGroup = 0; // guarded by mTableLock, as every member below except mSlot and mLock
  bool mNoGroup = true;
  int32_t mSlot = kNoRecord; // set once by the constructor
  std::array<Name, kNumGroups> mLocalGroupNames{};
  WDL_Mutex mLock;
  /** The own record of a handle that holds none in the table. */
  SInstanceRecord mDetachedRecord;
  /** mGroupNamesVersion when this handle last took the table's group names or published its own. */
  uint64_t mGroupNamesSeen = 0;

  static SGroupGlobalData mGlobalData;
  static ParamList mAllowedParams;
  static ParamList mAllowedGlobalParams;
  /** Counts the publications of group names. */
  static uint64_t mGroupNamesVersion;
  static std::mutex mTableLock;
};
