#include "iplug/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  struct stat info{};
  if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
  {
    error = "cannot write " + Quoted(target) + ": it is a folder";
    return false;
  }
  const size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string stem = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name + ".";
  std::string tempPath;
  const int fd = CreateUnique(stem, tempPath);
  if (fd < 0)
  {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
      error = "cannot write " + Quoted(target) + ": there is no folder " + Quoted(Folder(target));
    else
      error = "cannot write " + Quoted(target) + ": " + std::strerror(code);
    return false;
  }
  mFd = fd;
  mTarget = target;
  mTempPath = tempPath;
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
  if (std::rename(mTempPath.c_str(), mTarget.c_str()) != 0)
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
