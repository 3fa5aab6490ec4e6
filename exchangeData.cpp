#include "exchangeData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using iplug::EParamSource;

exchangeData::SGroupGlobalData exchangeData::mGlobalData;
exchangeData::ParamList exchangeData::mAllowedParams = exchangeData::makeList();
exchangeData::ParamList exchangeData::mAllowedGlobalParams = exchangeData::makeList();
uint64_t exchangeData::mGroupNamesVersion = 0;
std::mutex exchangeData::mTableLock;

exchangeData::ParamList exchangeData::makeList()
{
  // A list holds each slot index at most once, so it never grows past this and never reallocates.
  ParamList list;
  list.reserve(kNumValueSlots);
  return list;
}

bool exchangeData::contains(const ParamList& list, int paramIdx)
{
  return std::find(list.begin(), list.end(), paramIdx) != list.end();
}

void exchangeData::copyName(Name& dest, const char* src)
{
  size_t length = src != nullptr ? strnlen(src, kNameSize) : 0;
  if (length == kNameSize)
  {
    // Too long: cut before the character that would cross the limit, so the name stays valid UTF-8.
    length = kNameSize - 1;
    while (length > 0 && (static_cast<unsigned char>(src[length]) & 0xC0) == 0x80)
      --length;
  }
  if (length > 0)
    std::memcpy(dest.data(), src, length);
  dest[length] = '\0';
}

exchangeData::exchangeData(iplug::IEditorDelegate* delegate)
: mDelegate(delegate)
{
  WDL_MutexLock lock(&mLock);
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  for (int r = 0; r < kNumClaimableRecords; ++r)
  {
    SInstanceRecord& record = mGlobalData.mInstances[static_cast<size_t>(r)];
    if (record.mId == kNoRecord)
    {
      record.mId = r;
      mSlot = r;
      break;
    }
  }
}

exchangeData::~exchangeData()
{
  WDL_MutexLock lock(&mLock);
  if (!hasRecord())
    return;
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  // The whole record goes back to its initial state: a freed record that still named a group would keep
  // that group's values alive when its last live member leaves.
  SInstanceRecord& own = ownRecord();
  own.mId = kNoRecord;
  own.mDirty = false;
  own.mGroup = 0;
  own.mName.fill('\0');
  for (auto& level : own.mInLevel)
    level.store(0., std::memory_order_relaxed);
  // What instances that are all gone published must not override a state restored later (a host that
  // closes one project and opens another in the same process): a group forgets its values with its last
  // member, and the instances in no group forget theirs, and every group its name, with the last
  // instance of the process.
  clearGroupIfEmpty(mCurrentGroup);
  const bool lastInstance = std::none_of(mGlobalData.mInstances.begin(), mGlobalData.mInstances.begin() + kNumClaimableRecords,
                                         [](const SInstanceRecord& r) { return r.mId != kNoRecord; });
  if (lastInstance)
  {
    for (SGroupBlock& block : mGlobalData.mGroups)
    {
      block.mValues.fill(kNoValue);
      block.mName.fill('\0');
    }
    mGlobalData.mGroupChanged.fill(false);
    ++mGroupNamesVersion;
  }
}

exchangeData::SInstanceRecord& exchangeData::ownRecord()
{
  return hasRecord() ? mGlobalData.mInstances[static_cast<size_t>(mSlot)] : mDetachedRecord;
}

const exchangeData::SInstanceRecord& exchangeData::ownRecord() const
{
  return hasRecord() ? mGlobalData.mInstances[static_cast<size_t>(mSlot)] : mDetachedRecord;
}

int exchangeData::numSharedSlots() const
{
  return std::min(mDelegate->NParams(), kNumValueSlots);
}

bool exchangeData::claimStatus(EStatus busy)
{
  int32_t expected = kStatusIdle;
  return mStatus.compare_exchange_strong(expected, busy, std::memory_order_acq_rel);
}

void exchangeData::clearGroupIfEmpty(int group)
{
  if (group <= 0)
    return;
  for (int r = 0; r < kNumClaimableRecords; ++r)
  {
    const SInstanceRecord& record = mGlobalData.mInstances[static_cast<size_t>(r)];
    if (record.mId != kNoRecord && record.mGroup == group)
      return;
  }
  std::fill_n(mGlobalData.mGroups[static_cast<size_t>(group)].mValues.begin(), numSharedSlots(), kNoValue);
}

void exchangeData::markMembers(int group)
{
  for (int r = 0; r < kNumClaimableRecords; ++r)
  {
    SInstanceRecord& record = mGlobalData.mInstances[static_cast<size_t>(r)];
    if (r != mSlot && record.mId != kNoRecord && record.mGroup == group)
      record.mDirty = true;
  }
}

void exchangeData::setCurrentGroup(int group)
{
  if (group < 1 || group >= kNumGroups)
    return;
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  SInstanceRecord& own = ownRecord();
  own.mGroup = group;
  own.mDirty = true;
  if (hasRecord())
    clearGroupIfEmpty(mCurrentGroup);
  mCurrentGroup = group;
  mNoGroup = false;
}

void exchangeData::setNoGroup()
{
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  ownRecord().mGroup = 0;
  if (hasRecord())
    clearGroupIfEmpty(mCurrentGroup);
  mCurrentGroup = 0;
  mNoGroup = true;
}

void exchangeData::enableParam(int paramIdx, bool global)
{
  // Indices beyond the table's slots could never be published; keeping them out bounds every list scan.
  if (paramIdx >= 0 && paramIdx < kNumValueSlots)
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    ParamList& list = global ? mAllowedGlobalParams : mAllowedParams;
    if (!contains(list, paramIdx))
      list.push_back(paramIdx);
  }
  mSharingChanged = true;
}

void exchangeData::disableParam(int paramIdx, bool global)
{
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    ParamList& list = global ? mAllowedGlobalParams : mAllowedParams;
    std::erase(list, paramIdx);
  }
  mSharingChanged = true;
}

bool exchangeData::isParamAllowed(int paramIdx) const
{
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  return contains(mAllowedParams, paramIdx);
}

bool exchangeData::isGlobalParamAllowed(int paramIdx) const
{
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  return contains(mAllowedGlobalParams, paramIdx);
}

void exchangeData::read(bool force)
{
  if (!claimStatus(kStatusReading))
  {
    // Another thread reads or writes through this handle: a forced read is owed to the next read.
    if (force)
      mForcedReadOwed = true;
    return;
  }
  force = mForcedReadOwed.exchange(false) || force;

  if (hasRecord())
  {
    const int nSlots = numSharedSlots();
    std::array<double, kNumValueSlots> pending;
    bool apply = false;
    {
      const std::lock_guard<std::mutex> tableLock(mTableLock);
      const auto group = static_cast<size_t>(mCurrentGroup);
      SInstanceRecord& own = ownRecord();
      apply = force || (mGlobalData.mGroupChanged[group] && own.mDirty);
      if (apply)
      {
        std::array<bool, kNumValueSlots> listed{};
        for (const int32_t p : mAllowedParams)
          listed[static_cast<size_t>(p)] = true;
        for (const int32_t p : mAllowedGlobalParams)
          listed[static_cast<size_t>(p)] = true;
        const SGroupBlock& block = mGlobalData.mGroups[group];
        for (size_t i = 0; i < static_cast<size_t>(nSlots); ++i)
          pending[i] = listed[i] ? block.mValues[i] : kNoValue;

        // Cleared with the snapshot rather than after applying it: a value published meanwhile marks
        // this record again instead of being lost.
        own.mDirty = false;
        const bool memberStillDirty =
          std::any_of(mGlobalData.mInstances.begin(), mGlobalData.mInstances.begin() + kNumClaimableRecords,
                      [group](const SInstanceRecord& r) {
                        return r.mId != kNoRecord && r.mGroup == static_cast<int32_t>(group) && r.mDirty;
                      });
        if (!memberStillDirty)
          mGlobalData.mGroupChanged[group] = false;
      }
      // The names are taken only when some instance published since this handle last synced, which
      // keeps an idle tick to a few comparisons.
      if (mGroupNamesSeen != mGroupNamesVersion)
      {
        for (size_t k = 0; k < kNumGroups; ++k)
          mLocalGroupNames[k] = mGlobalData.mGroups[k].mName;
        mGroupNamesSeen = mGroupNamesVersion;
      }
    }

    // The handlers run outside the table lock: they may take their own locks and call back into a handle.
    if (apply)
    {
      for (int i = 0; i < nSlots; ++i)
      {
        const double value = pending[static_cast<size_t>(i)];
        iplug::IParam* param = mDelegate->GetParam(i);
        if (value == kNoValue || !std::isfinite(value) || value == param->GetNormalized())
          continue;
        param->SetNormalized(value);
        mDelegate->SendParameterValueFromDelegate(i, value, true);
        mDelegate->OnParamChange(i, EParamSource::kUnknown, -1);
        mDelegate->OnParamChangeUI(i, EParamSource::kUnknown);
      }
    }
  }

  mStatus.store(kStatusIdle, std::memory_order_release);
}

void exchangeData::write(int paramIdx)
{
  WDL_MutexLock lock(&mLock);
  if (!claimStatus(kStatusWriting))
    return;

  if (paramIdx >= 0)
    writeParameterValue(paramIdx);
  else
    for (int i = 0; i < mDelegate->NParams(); ++i)
      writeParameterValue(i);

  publishGroupNames();

  mStatus.store(kStatusIdle, std::memory_order_release);
}

void exchangeData::writeGroupNames()
{
  WDL_MutexLock lock(&mLock);
  // Published even while a read is under way, so that read cannot bring back older names.
  const bool claimed = claimStatus(kStatusWriting);
  publishGroupNames();
  if (claimed)
    mStatus.store(kStatusIdle, std::memory_order_release);
}

void exchangeData::publishGroupNames()
{
  if (!hasRecord())
    return;
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  for (size_t k = 0; k < kNumGroups; ++k)
    mGlobalData.mGroups[k].mName = mLocalGroupNames[k];
  mGroupNamesSeen = ++mGroupNamesVersion;
}

void exchangeData::writeParameterValue(int paramIdx)
{
  if (!hasRecord() || paramIdx < 0 || paramIdx >= numSharedSlots())
    return;
  const double value = std::clamp(mDelegate->GetParam(paramIdx)->GetNormalized(), 0., 1.);
  const auto p = static_cast<size_t>(paramIdx);

  const std::lock_guard<std::mutex> tableLock(mTableLock);
  if (contains(mAllowedGlobalParams, paramIdx))
  {
    for (SGroupBlock& block : mGlobalData.mGroups)
      block.mValues[p] = value;
    mGlobalData.mGroupChanged.fill(true);
    for (int r = 0; r < kNumClaimableRecords; ++r)
    {
      SInstanceRecord& record = mGlobalData.mInstances[static_cast<size_t>(r)];
      if (r != mSlot && record.mId != kNoRecord)
        record.mDirty = true;
    }
    return;
  }
  if (mNoGroup)
    return;
  // Published while in neither list, the slot is cleared so the other members stop applying it.
  const auto group = static_cast<size_t>(mCurrentGroup);
  mGlobalData.mGroups[group].mValues[p] = contains(mAllowedParams, paramIdx) ? value : kNoValue;
  mGlobalData.mGroupChanged[group] = true;
  markMembers(mCurrentGroup);
}

void exchangeData::setInstanceName(const char* name)
{
  const bool claimed = claimStatus(kStatusWriting);
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    copyName(ownRecord().mName, name);
  }
  if (claimed)
    mStatus.store(kStatusIdle, std::memory_order_release);
}

std::string exchangeData::getInstanceName(int instanceIdx) const
{
  if (instanceIdx >= kNumRecords)
    return {};
  Name name;
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    name = instanceIdx < 0 ? ownRecord().mName : mGlobalData.mInstances[static_cast<size_t>(instanceIdx)].mName;
  }
  return name.data();
}

int32_t exchangeData::getInstanceIdx(const char* name)
{
  if (name == nullptr || name[0] == '\0')
    return mSlot;
  // Compared as it would be stored, so a name that was cut still finds its record.
  Name wanted;
  copyName(wanted, name);
  const bool claimed = claimStatus(kStatusReading);
  int32_t found = -1;
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    for (int r = 0; r < kNumClaimableRecords; ++r)
      if (std::strcmp(mGlobalData.mInstances[static_cast<size_t>(r)].mName.data(), wanted.data()) == 0)
        found = r;
  }
  if (claimed)
    mStatus.store(kStatusIdle, std::memory_order_release);
  return found;
}

void exchangeData::setGroupName(int group, const char* name)
{
  if (group < 0 || group >= kNumGroups)
    return;
  const std::lock_guard<std::mutex> tableLock(mTableLock);
  copyName(mLocalGroupNames[static_cast<size_t>(group)], name);
}

std::string exchangeData::getGroupName(int group) const
{
  if (group < 0 || group >= kNumGroups)
    return {};
  Name name;
  {
    const std::lock_guard<std::mutex> tableLock(mTableLock);
    name = mLocalGroupNames[static_cast<size_t>(group)];
  }
  return name.data();
}

void exchangeData::setInLevel(int channel, double level, int instanceIdx) noexcept
{
  if (channel < 0 || channel >= kNumLevelChannels)
    return;
  SInstanceRecord* record = nullptr;
  if (instanceIdx < 0)
    record = &ownRecord();
  else if (hasRecord() && instanceIdx < kNumRecords)
    record = &mGlobalData.mInstances[static_cast<size_t>(instanceIdx)];
  if (record != nullptr)
    record->mInLevel[static_cast<size_t>(channel)].store(level, std::memory_order_relaxed);
}

double exchangeData::getInLevel(int channel, int instanceIdx) const
{
  if (channel < 0 || channel >= kNumLevelChannels || instanceIdx >= kNumRecords)
    return 0.;
  const SInstanceRecord& record =
    instanceIdx < 0 ? ownRecord() : mGlobalData.mInstances[static_cast<size_t>(instanceIdx)];
  return record.mInLevel[static_cast<size_t>(channel)].load(std::memory_order_relaxed);
}
