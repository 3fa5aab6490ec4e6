// The idle timer and the window's hooks: what the core takes from the group table and shows in the
// window, what the window's changes publish, and the window's messages.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ZorvekQuindrelle.h"
#include "components/ZSharedControl.h"
#include "components/ZVEditBoxControl.h"
#include "components/ZVGroupControl.h"
#include "dsp/Units.h"
#include "igraphics/IGraphics.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

using GroupNames = std::array<const char*, kNumGroupNames>;

/** The message's text, when a NUL lies within the size the sender gave; null otherwise. */
const char* MessageText(int dataSize, const void* pData)
{
  if (!pData || dataSize <= 0)
    return nullptr;
  const char* text = static_cast<const char*>(pData);
  return std::memchr(text, '\0', static_cast<size_t>(dataSize)) ? text : nullptr;
}

/** The nine names of a rename block: exactly nine NUL-terminated names filling the given size. */
std::optional<GroupNames> ReadGroupNames(int dataSize, const void* pData)
{
  if (!pData || dataSize <= 0)
    return std::nullopt;
  std::string_view block(static_cast<const char*>(pData), static_cast<size_t>(dataSize));
  GroupNames names{};
  for (const char*& name : names)
  {
    const size_t nul = block.find('\0');
    if (nul == std::string_view::npos)
      return std::nullopt;
    name = block.data();
    block.remove_prefix(nul + 1);
  }
  if (!block.empty())
    return std::nullopt;
  return names;
}

} // namespace

void ZorvekQuindrelle::OnIdle()
{
  CheckTransport();
  const int group = mRequestedGroup.exchange(kNoGroupRequest);
  if (group != kNoGroupRequest)
    JoinGroup(group);
  mExchange->read(mGroupSelectionChanged.exchange(false));

  if (!GetUI() || !mMainGUI)
    return;
  ShowGroupNames();
  ShowInstanceName();
  const double inputGainDb = GetParam(kInputGain)->Value();
  for (int c = 0; c < kMaxChannels; ++c)
  {
    // The detector's last level after the input gain; -inf dB (nothing measured yet) is 0.
    const double level = units::dbToGain(mAutoGain[static_cast<size_t>(c)].mLevelDb.load() + inputGainDb);
    mMainGUI->UpdateMeters(&level, c);
  }
  // Taken before the visit, so a change made meanwhile shows at the next tick.
  if (mExchange->mSharingChanged.exchange(false))
    ShowShareFlags();
}

void ZorvekQuindrelle::CheckTransport()
{
  if (GetTransportIsRunning())
  {
    mTransportWasRunning = true;
    return;
  }
  if (!mTransportWasRunning)
    return;
  mTransportWasRunning = false;
  // The block processing reads the parameter itself, so automatic gain stops from the next block.
  GetParam(kAutoGain)->Set(0.);
  SendParameterValueFromDelegate(kAutoGain, 0., false);
}

void ZorvekQuindrelle::OnUIOpen()
{
  if (GetUI())
  {
    ShowGroupNames();
    ShowInstanceName();
    ShowShareFlags();
  }
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void ZorvekQuindrelle::OnUIClose()
{
  mMainGUI.reset();
}

void ZorvekQuindrelle::ShowGroupNames()
{
  auto* pSelector = dynamic_cast<ZVGroupControl*>(GetUI()->GetControlWithTag(kCtrlTagGroup));
  if (!pSelector)
    return;
  for (int k = 0; k < kNumGroupNames; ++k)
    pSelector->SetGroupName(k, mExchange->getGroupName(k).c_str());
  pSelector->SetDirty(false);
}

void ZorvekQuindrelle::ShowInstanceName()
{
  auto* pBox = dynamic_cast<ZVEditBoxControl*>(GetUI()->GetControlWithTag(kCtrlTagInstanceName));
  if (!pBox)
    return;
  std::string name = mExchange->getInstanceName(-1);
  if (name.empty())
    name = GetTrackName();
  if (!name.empty())
    pBox->SetText(name.c_str());
}

void ZorvekQuindrelle::ShowShareFlags()
{
  GetUI()->ForStandardControlsFunc([this](IControl& control) {
    auto* pShared = dynamic_cast<ZSharedControl*>(&control);
    if (!pShared)
      return;
    // A control without a parameter (-1) stands in no list.
    const int paramIdx = control.GetParamIdx(0);
    pShared->mSharedWithAll = mExchange->isGlobalParamAllowed(paramIdx);
    pShared->mSharedWithGroup = mExchange->isParamAllowed(paramIdx);
    control.SetDirty(false);
  });
}

void ZorvekQuindrelle::OnParamChangeUI(int paramIdx, EParamSource source)
{
  // Values the core pushes, restores or applies from the table are never published again.
  if (source == EParamSource::kUI)
    mExchange->write(paramIdx);
}

bool ZorvekQuindrelle::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData)
{
  switch (msgTag)
  {
    case kMsgTagShareInGroup:
      // No control offers the share menu for "Group": its message 0 is the selector's rename.
      if (ctrlTag == kGroup)
        RenameGroups(dataSize, pData);
      else
        ShareParam(ctrlTag, false, dataSize, pData);
      break;
    case kMsgTagShareGlobally:
      ShareParam(ctrlTag, true, dataSize, pData);
      break;
    case kMsgTagInstanceName:
      if (const char* name = MessageText(dataSize, pData))
      {
        mExchange->setInstanceName(name);
        InformHostOfStateChange();
      }
      break;
    case kMsgTagLoadFXP:
      // A file that cannot be used whole changes nothing, and only this tells the user why.
      if (const char* path = MessageText(dataSize, pData))
      {
        std::string problem;
        if (!LoadPresetFromFXP(path, &problem))
          ShowFileProblem("The preset could not be loaded", path, problem);
      }
      break;
    case kMsgTagSaveFXP:
      // A failed save leaves the old file, or none: nothing but this tells the user.
      if (const char* path = MessageText(dataSize, pData))
      {
        std::string error;
        if (!SavePresetAsFXP(path, &error))
          ShowFileProblem("The preset could not be saved", path, error);
      }
      break;
    default:
      break;
  }
  return true;
}

void ZorvekQuindrelle::ShowFileProblem(const char* caption, const char* path, const std::string& why)
{
  if (!GetUI())
    return;
  const std::string_view name(path);
  const std::string message = std::string(name.substr(name.find_last_of('/') + 1)) + "\n" + why;
  GetUI()->ShowMessageBox(message.c_str(), caption, EMsgBoxType::kMB_OK);
}

void ZorvekQuindrelle::ShareParam(int paramIdx, bool global, int dataSize, const void* pData)
{
  if (paramIdx < 0 || paramIdx >= kNumParams || dataSize != 1 || !pData)
    return;
  if (*static_cast<const uint8_t*>(pData) != 0)
  {
    mExchange->enableParam(paramIdx, global);
    mExchange->write(paramIdx);
  }
  else
  {
    mExchange->disableParam(paramIdx, global);
  }
  // The sharing lists are stored with the state.
  InformHostOfStateChange();
}

void ZorvekQuindrelle::RenameGroups(int dataSize, const void* pData)
{
  const std::optional<GroupNames> names = ReadGroupNames(dataSize, pData);
  if (!names)
    return;
  for (int k = 0; k < kNumGroupNames; ++k)
    mExchange->setGroupName(k, (*names)[static_cast<size_t>(k)]);
  mExchange->write(-1);
  InformHostOfStateChange();
}
