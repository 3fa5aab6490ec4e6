#include "iplug/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace iplug
{

namespace
{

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

/** Follows `path` through symbolic links to the name at the end of the chain, which need not exist;
    false with errno when a link cannot be read or the chain is longer than the system follows. */
bool FollowLinks(std::string& path)
{
  constexpr int kMaxLinks = 40; // as the kernel's own resolution allows
  for (int hop = 0; hop < kMaxLinks; ++hop)
  {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return true;
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer));
    if (n < 0)
      return false;
    if (static_cast<size_t>(n) == sizeof(buffer))
    {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(buffer, static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    // A relative link is read from the folder that holds it.
    path = (!link.empty() && link.front() == '/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return false;
}

/** Why a path whose file is no regular one is never replaced; empty for a regular file. */
std::string NotReplaceable(mode_t mode)
{
  if (S_ISREG(mode))
    return "";
  if (S_ISDIR(mode))
    return "it is a folder";
  if (S_ISFIFO(mode))
    return "it is a named pipe, not a regular file";
  if (S_ISSOCK(mode))
    return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "it is a device, not a regular file";
  return "it is not a regular file";
}

/** The start of a temporary name for a file called `name`: a dot, as much of the name as leaves room
    within the folder's limit for the dot and six characters that CreateUnique adds, and a dot. */
std::string TempStem(const std::string& folder, const std::string& name)
{
  constexpr size_t kAdded = 8;
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : 255;
  size_t keep = std::min(name.size(), nameMax > kAdded ? nameMax - kAdded : 0);
  // Cut on a whole character, so that a listing of the folder shows a readable name.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  std::string stem = ".";
  stem.append(name, 0, keep);
  return stem + '.';
}

/** Opens a new file named `stem` and six random characters, with the permissions the process gives
    any new file (its umask applies: changing the umask to read it would race with the host's other
    threads); -1 with errno when it cannot. */
int CreateUnique(const std::string& stem, std::string& path)
{
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    path = stem;
    for (int i = 0; i < 6; ++i)
      path += kChars[pick(random)];
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

} // namespace

bool ReplacingFile::WriteWhole(const std::string& target, const void* pData, size_t size, std::string& error)
{
  ReplacingFile file;
  return file.Create(target, error) && file.Write(pData, size, error) && file.Commit(error);
}

bool ReplacingFile::Create(const std::string& target, std::string& error)
{
  Discard();
  if (target.empty())
  {
    error = "cannot write a file without a name";
    return false;
  }
  const auto refuse = [&](const std::string& reason) {
    error = "cannot write " + Quoted(target) + ": " + reason;
    return false;
  };
  std::string path = target;
  struct stat existing{};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT && errno != ENOTDIR)
    return refuse(std::strerror(errno));
  if (exists && !NotReplaceable(existing.st_mode).empty())
    return refuse(NotReplaceable(existing.st_mode));
  if (!FollowLinks(path))
    return refuse(std::strerror(errno));
  if (exists)
  {
    // A link the kernel resolves by itself (a descriptor's entry under /proc) may name no file at all.
    struct stat named{};
    if (lstat(path.c_str(), &named) != 0 || named.st_dev != existing.st_dev || named.st_ino != existing.st_ino)
      return refuse("it leads to a file that has no name to replace");
    // Writing the file in place would meet the same answer as its replacement does.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return refuse(std::strerror(errno));
  }

  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tempPath;
  const int fd = CreateUnique(folder + TempStem(Folder(path), name), tempPath);
  if (fd < 0)
  {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
      return refuse("there is no folder " + Quoted(Folder(path)));
    return refuse(std::strerror(code));
  }
  mFd = fd;
  mTarget = target;
  mReplacedPath = path;
  mTempPath = tempPath;
  if (exists)
  {
    // The owner first: only a privileged process may give a file away (EPERM otherwise), and an owner
    // may have no id here (EINVAL). The permission bits follow; set-id bits never pass to what is written.
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0 && errno != EPERM && errno != EINVAL)
      return Failed(std::strerror(errno), error);
    if (fchmod(fd, existing.st_mode & 0777) != 0)
      return Failed(std::strerror(errno), error);
  }
  return true;
}

bool ReplacingFile::Write(const void* pData, size_t size, std::string& error)
{
  if (mFd < 0)
    return Failed("nothing was written", error);
  const auto* pBytes = static_cast<const char*>(pData);
  while (size > 0)
  {
    const ssize_t n = write(mFd, pBytes, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return Failed(n < 0 ? std::strerror(errno) : "nothing was written", error);
    pBytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplacingFile::Commit(std::string& error)
{
  if (mFd < 0)
    return Failed("nothing was written", error);
  const int closed = close(mFd);
  const int closeError = errno;
  mFd = -1;
  if (closed != 0)
    return Failed(std::strerror(closeError), error);
  if (std::rename(mTempPath.c_str(), mReplacedPath.c_str()) != 0)
    return Failed(std::strerror(errno), error);
  mTempPath.clear();
  return true;
}

void ReplacingFile::Discard()
{
  if (mFd >= 0)
    close(mFd);
  mFd = -1;
  if (!mTempPath.empty())
    unlink(mTempPath.c_str());
  mTempPath.clear();
}

bool ReplacingFile::Failed(const std::string& reason, std::string& error)
{
  error = "cannot write " + Quoted(mTarget) + ": " + reason;
  Discard();
  return false;
}

} // namespace iplug
