#include "iplug/ReadFileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace iplug
{

namespace
{

// Small files are read in one piece; a large cap costs memory only as the file fills it.
constexpr size_t kPieceBytes = 64 << 10;

std::string OpenFailure(int code)
{
  switch (code)
  {
    case ENOENT:
    case ENOTDIR:
      return "there is no such file";
    case EACCES:
    case EPERM:
      return "it cannot be opened (no permission to read it)";
    default:
      return std::string("it cannot be opened (") + std::strerror(code) + ")";
  }
}

/** Closes the descriptor however the read ends. */
class Descriptor
{
public:
  explicit Descriptor(int fd)
  : mFd(fd)
  {
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor()
  {
    if (mFd >= 0)
      close(mFd);
  }
  int Get() const { return mFd; }

private:
  const int mFd;
};

} // namespace

std::string ReadFileHead(const char* path, size_t maxBytes, std::string& bytes)
{
  bytes.clear();
  if (!path || !*path)
    return "there is no such file";
  const Descriptor fd(open(path, O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0)
    return OpenFailure(errno);
  struct stat info{};
  if (fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode))
    return "it is a folder";

  while (bytes.size() < maxBytes)
  {
    const size_t size = bytes.size();
    bytes.resize(std::min(maxBytes, size + kPieceBytes));
    const ssize_t n = read(fd.Get(), bytes.data() + size, bytes.size() - size);
    const int code = errno;
    bytes.resize(size + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && code == EINTR)
      continue;
    if (n < 0)
      return std::string("it cannot be read (") + std::strerror(code) + ")";
    if (n == 0)
      break;
  }
  return "";
}

} // namespace iplug
