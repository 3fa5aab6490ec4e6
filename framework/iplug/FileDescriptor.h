#pragma once

#include <unistd.h>

namespace iplug
{

/** Owns a POSIX file descriptor: closed once, whatever way its holder ends, unless it is handed on. */
class FileDescriptor
{
public:
  explicit FileDescriptor(int fd = -1)
  : mFD(fd)
  {
  }
  ~FileDescriptor()
  {
    if (mFD >= 0)
      close(mFD);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return mFD; }
  /** The descriptor, which the caller now owns. */
  int Release()
  {
    const int fd = mFD;
    mFD = -1;
    return fd;
  }

private:
  int mFD;
};

} // namespace iplug
