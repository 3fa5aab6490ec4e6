#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

/** The desktop's own file dialog: zenity or kdialog, whichever is found first on PATH, started as a
    program of its own with an argument vector (no shell sees the paths) and read back from its output.
    It runs beside the caller, who asks for its answer without waiting. Cancel, a failure to start and a
    dialog that ends in error all give no path. */
class DesktopFileDialog
{
public:
  /** Looks for a dialog program on PATH. */
  DesktopFileDialog();
  /** A dialog still open is ended with its process. */
  ~DesktopFileDialog();
  DesktopFileDialog(const DesktopFileDialog&) = delete;
  DesktopFileDialog& operator=(const DesktopFileDialog&) = delete;

  bool Available() const { return !mProgram.empty(); }

  /** Starts the dialog's program; false when there is none, it cannot be started or a dialog is open. */
  bool Open(const IGraphics::FileDialogRequest& request);
  /** What the dialog answered, read without waiting: nothing while it is open; once it has ended, the
      chosen path, or an empty optional inside for Cancel or a failure. */
  std::optional<std::optional<std::string>> TakeAnswer();

  /** The path a dialog starts from: the proposed file in the starting folder (the folder of a starting
      path that names a file). */
  static std::string StartPath(const IGraphics::FileDialogRequest& request);
  /** The dialog's title for the action and the extensions. */
  static std::string Title(const IGraphics::FileDialogRequest& request);

private:
  enum class EKind
  {
    kZenity,
    kKDialog
  };

  std::vector<std::string> Arguments(const IGraphics::FileDialogRequest& request) const;
  /** Appends what the dialog has written; true once its output has ended. */
  bool ReadOutput();
  /** Forgets the dialog: its output is closed and its process no longer watched. */
  void Forget();

  std::string mProgram; // full path; empty when none was found
  EKind mKind = EKind::kZenity;
  pid_t mPid = -1;      // the open dialog's process; -1 when none is open
  int mOutputFD = -1;   // the read end of its standard output, non-blocking
  std::string mOutput;  // what it wrote so far
};

} // namespace iplug::igraphics
