#include "host/PendingFile.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "host/SignalBlock.h"

namespace
{

// Paths of the pending files, read by the signal handler: it may only look at what is fully written,
// so a slot's path is filled before the slot is marked used, with the signals blocked meanwhile.
struct Slot
{
  std::array<char, 4096> path{};
  std::atomic<bool> used{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");
std::array<Slot, 8> gSlots;

extern "C" void RemovePendingFiles(int signal)
{
  for (const Slot& slot : gSlots)
    if (slot.used.load(std::memory_order_acquire))
      unlink(slot.path.data());
  // The handler was installed with SA_RESETHAND: the signal, blocked until we return, ends the process.
  raise(signal);
}

} // namespace

void PendingFile::RemoveOnSignals()
{
  // Beyond the file size limit a write then fails with EFBIG, and the failure path removes the files.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int s = 1; s < NSIG; ++s)
  {
    if (sigismember(&SignalBlock::Signals(), s) != 1)
      continue;
    struct sigaction previous{};
    if (sigaction(s, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action{};
    action.sa_handler = RemovePendingFiles;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    sigaction(s, &action, nullptr);
  }
}

bool PendingFile::Create(const std::string& target, std::string& error)
{
  Discard();
  const SignalBlock block;
  if (!mFile.Create(target, error))
    return false;
  // The temporary path is the target's with its links followed and a name of its own.
  if (TempPath().size() >= std::tuple_size_v<decltype(Slot::path)>)
  {
    mFile.Discard();
    error = "cannot write '" + target + "': the path is too long";
    return false;
  }
  for (size_t i = 0; i < gSlots.size(); ++i)
  {
    if (gSlots[i].used.load(std::memory_order_relaxed))
      continue;
    std::memcpy(gSlots[i].path.data(), TempPath().c_str(), TempPath().size() + 1);
    gSlots[i].used.store(true, std::memory_order_release);
    mSlot = static_cast<int>(i);
    break;
  }
  return true;
}

bool PendingFile::Commit(std::string& error)
{
  const bool committed = mFile.Commit(error);
  Forget();
  return committed;
}

void PendingFile::Discard()
{
  mFile.Discard();
  Forget();
}

void PendingFile::Forget()
{
  if (mSlot >= 0)
  {
    const SignalBlock block;
    gSlots[static_cast<size_t>(mSlot)].used.store(false, std::memory_order_release);
  }
  mSlot = -1;
}
