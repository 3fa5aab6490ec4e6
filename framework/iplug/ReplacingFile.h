#pragma once

#include <cstddef>
#include <string>

namespace iplug
{

/** A file written under a unique temporary name beside its target, which takes the target's place only
    when committed: a write that fails part-way (a full disk, a folder that cannot be written) leaves
    whatever file had the target's name as it was. Removed when the object goes uncommitted.
    A target that is a symbolic link stays one: the file at the end of its chain is replaced, and keeps
    its permission bits (and its owner and group where the process may set them). Only regular files
    are replaced: a folder, named pipe, device or socket is refused, as is a file the process may not
    write. */
class ReplacingFile
{
public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { Discard(); }

  /** Writes the bytes to the target in one go; false with a reason naming the target. */
  static bool WriteWhole(const std::string& target, const void* pData, size_t size, std::string& error);

  /** Creates the temporary file with the permissions of the file it replaces, or those a new file would
      get; false with a reason. */
  bool Create(const std::string& target, std::string& error);
  /** Writes all the bytes at the end of the temporary file; false with a reason. */
  bool Write(const void* pData, size_t size, std::string& error);
  /** The temporary file's descriptor, open for writing; -1 before Create. */
  int Descriptor() const { return mFd; }
  /** The temporary file's path, for writers that open by name; empty before Create. */
  const std::string& TempPath() const { return mTempPath; }
  const std::string& Target() const { return mTarget; }

  /** Closes the file and renames it to the file the target names; on failure it is removed. */
  bool Commit(std::string& error);
  /** Closes and removes the file, if there is one. */
  void Discard();

private:
  bool Failed(const std::string& reason, std::string& error);

  std::string mTarget;
  std::string mReplacedPath; // the target with its symbolic links followed
  std::string mTempPath;
  int mFd = -1;
};

} // namespace iplug
