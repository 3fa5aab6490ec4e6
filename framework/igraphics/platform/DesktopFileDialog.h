#pragma once

#include <functional>
#include <optional>
#include <string>

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

/** The desktop's own file dialog: zenity or kdialog, whichever is found first on PATH, started as a
    program of its own with an argument vector (no shell sees the paths) and read back from its output.
    Cancel, a failure to start and a dialog that ends in error all give no path. */
class DesktopFileDialog
{
public:
  /** Looks for a dialog program on PATH. */
  DesktopFileDialog();

  bool Available() const { return !mProgram.empty(); }

  /** Shows the dialog and waits for it; waitReadable(fd) is called whenever the dialog's output is
      awaited and returns once the descriptor is readable (the caller keeps its window alive meanwhile). */
  std::optional<std::string> Run(const IGraphics::FileDialogRequest& request, const std::function<void(int)>& waitReadable) const;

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

  std::string mProgram; // full path; empty when none was found
  EKind mKind = EKind::kZenity;
};

} // namespace iplug::igraphics
