#include "host/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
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

std::string Folder(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

void PendingFile::RemoveOnSignals()
{
  for (const int s : SignalBlock::kSignals)
  {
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
  struct stat info{};
  if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
  {
    error = "cannot write " + Quoted(target) + ": it is a folder";
    return false;
  }
  const size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string folder = Folder(target);
  std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name + ".XXXXXX";
  if (pattern.size() >= std::tuple_size_v<decltype(Slot::path)>)
  {
    error = "cannot write " + Quoted(target) + ": the path is too long";
    return false;
  }

  const SignalBlock block;
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
  {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
      error = "cannot write " + Quoted(target) + ": there is no folder " + Quoted(folder);
    else
      error = "cannot write " + Quoted(target) + ": " + std::strerror(code);
    return false;
  }
  fchmod(fd, NewFileMode());
  for (size_t i = 0; i < gSlots.size(); ++i)
  {
    if (gSlots[i].used.load(std::memory_order_relaxed))
      continue;
    std::memcpy(gSlots[i].path.data(), pattern.c_str(), pattern.size() + 1);
    gSlots[i].used.store(true, std::memory_order_release);
    mSlot = static_cast<int>(i);
    break;
  }
  mFd = fd;
  mTarget = target;
  mTempPath = pattern;
  return true;
}

bool PendingFile::Commit(std::string& error)
{
  if (mFd < 0)
  {
    error = "cannot write " + Quoted(mTarget) + ": nothing was written";
    return false;
  }
  const int closed = close(mFd);
  const int closeError = errno;
  mFd = -1;
  if (closed != 0)
  {
    error = "cannot write " + Quoted(mTarget) + ": " + std::strerror(closeError);
    Discard();
    return false;
  }
  if (std::rename(mTempPath.c_str(), mTarget.c_str()) != 0)
  {
    error = "cannot write " + Quoted(mTarget) + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  Forget();
  return true;
}

void PendingFile::Discard()
{
  Close();
  if (!mTempPath.empty())
    unlink(mTempPath.c_str());
  Forget();
}

void PendingFile::Close()
{
  if (mFd >= 0)
    close(mFd);
  mFd = -1;
}

void PendingFile::Forget()
{
  if (mSlot >= 0)
  {
    const SignalBlock block;
    gSlots[static_cast<size_t>(mSlot)].used.store(false, std::memory_order_release);
  }
  mSlot = -1;
  mTempPath.clear();
}
