#pragma once

#include <algorithm>
#include <new>

#include "exchangeData.h"

/** Access to the process-wide group table for tests. */
struct ExchangeDataProbe
{
  /** Back to the table of a freshly loaded module: every record free, nothing published, both lists
      empty. Only while no instance lives. */
  static void ResetTable()
  {
    exchangeData::mGlobalData.~SGroupGlobalData();
    new (&exchangeData::mGlobalData) exchangeData::SGroupGlobalData();
    exchangeData::mAllowedParams.clear();
    exchangeData::mAllowedGlobalParams.clear();
    exchangeData::mGroupNamesVersion = 0;
  }

  static void SetValue(int group, int paramIdx, double value)
  {
    exchangeData::mGlobalData.mGroups[static_cast<size_t>(group)].mValues[static_cast<size_t>(paramIdx)] = value;
  }
  /** How often the group (global) sharing list holds the parameter. */
  static long CountInList(int paramIdx, bool global)
  {
    const auto& list = global ? exchangeData::mAllowedGlobalParams : exchangeData::mAllowedParams;
    return std::count(list.begin(), list.end(), paramIdx);
  }
  /** Another thread reading or writing through the handle (kStatusIdle when none). */
  static void SetStatus(exchangeData& exchange, int32_t status) { exchange.mStatus = status; }
  static void MarkChanged(int group) { exchangeData::mGlobalData.mGroupChanged[static_cast<size_t>(group)] = true; }
};
