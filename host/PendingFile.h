#pragma once

#include <string>

#include "iplug/ReplacingFile.h"

/** A file written under a unique temporary name beside its target, which takes the target's place only
    when committed. Until then it is removed when this object goes, and when one of SignalBlock's signals
    ends the process (see RemoveOnSignals); SIGKILL and a crash leave it behind. */
class PendingFile
{
public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() { Discard(); }

  /** Installs handlers that remove every pending file, then let the signal end the process as it would
      have. Signals that the process was started ignoring stay ignored. SIGXFSZ is ignored: a write
      beyond the file size limit fails (EFBIG) and the run ends as any failed write does. */
  static void RemoveOnSignals();

  /** Creates the temporary file with the permissions a new target would get; false with a reason. */
  bool Create(const std::string& target, std::string& error);
  /** The temporary file's descriptor, open for writing; -1 before Create. */
  int Descriptor() const { return mFile.Descriptor(); }
  /** The temporary file's path, for writers that open by name. */
  const std::string& TempPath() const { return mFile.TempPath(); }
  const std::string& Target() const { return mFile.Target(); }

  /** Closes the file and renames it to the target; on failure it is removed. */
  bool Commit(std::string& error);
  /** Closes and removes the file, if there is one. */
  void Discard();

private:
  void Forget();

  iplug::ReplacingFile mFile; // the writing and renaming; this class adds the clean-up on signals
  int mSlot = -1;
};
