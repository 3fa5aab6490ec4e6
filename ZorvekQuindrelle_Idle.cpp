#include "ZorvekQuindrelle.h"

void ZorvekQuindrelle::OnIdle()
{
  const int group = mRequestedGroup.exchange(kNoGroupRequest);
  if (group != kNoGroupRequest)
    JoinGroup(group);
  mExchange->read(mGroupSelectionChanged.exchange(false));
}
