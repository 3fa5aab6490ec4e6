#include "iplug/ReadFileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "iplug/FileDescriptor.h"

namespace iplug
{

namespace
{

// The bytes grow only as the file gives them, so a large cap costs nothing for a small file. The piece
// stays small enough for the stack of any host thread that restores a state.
constexpr size_t kPieceBytes = 16 << 10;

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

} // namespace

std::string ReadFileHead(const char* path, size_t maxBytes, std::string& bytes)
{
  bytes.clear();
  if (!path || !*path)
    return "there is no such file";
  const FileDescriptor fd(open(path, O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0)
    return OpenFailure(errno);
  struct stat info{};
  if (fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode))
    return "it is a folder";
  // A regular file's size is known (if it may still change), so its bytes are placed once.
  if (S_ISREG(info.st_mode))
    bytes.reserve(std::min(maxBytes, static_cast<size_t>(std::max<off_t>(info.st_size, 0))));

  std::array<char, kPieceBytes> piece;
  while (bytes.size() < maxBytes)
  {
    const ssize_t n = read(fd.Get(), piece.data(), std::min(piece.size(), maxBytes - bytes.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::string("it cannot be read (") + std::strerror(errno) + ")";
    if (n == 0)
      break;
    bytes.append(piece.data(), static_cast<size_t>(n));
  }
  return "";
}

} // namespace iplug
