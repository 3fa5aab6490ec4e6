#include "igraphics/platform/DesktopFileDialog.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "iplug/FileDescriptor.h"

extern char** environ;

namespace iplug::igraphics
{

namespace
{

/** The executable of that name in a folder of PATH; empty when there is none. */
std::string FindOnPath(const char* name)
{
  const char* path = std::getenv("PATH");
  if (!path)
    return {};
  std::string_view dirs(path);
  while (!dirs.empty())
  {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.empty())
      continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
      return candidate;
  }
  return {};
}

/** "*.a *.b" for the blank-separated extensions "a b". */
std::string Patterns(const std::string& extensions)
{
  std::string patterns;
  size_t pos = 0;
  while (pos < extensions.size())
  {
    const size_t blank = std::min(extensions.find(' ', pos), extensions.size());
    if (blank > pos)
      patterns += (patterns.empty() ? "*." : " *.") + extensions.substr(pos, blank - pos);
    pos = blank + 1;
  }
  return patterns;
}


} // namespace

DesktopFileDialog::DesktopFileDialog()
{
  if (std::string zenity = FindOnPath("zenity"); !zenity.empty())
  {
    mProgram = std::move(zenity);
    mKind = EKind::kZenity;
  }
  else if (std::string kdialog = FindOnPath("kdialog"); !kdialog.empty())
  {
    mProgram = std::move(kdialog);
    mKind = EKind::kKDialog;
  }
}

DesktopFileDialog::~DesktopFileDialog()
{
  if (mPid > 0)
  {
    // The window closes with the dialog open: nobody is left to take its answer. The whole process
    // group, so that nothing the program started stays behind.
    kill(-mPid, SIGKILL);
    int status = 0;
    while (waitpid(mPid, &status, 0) < 0 && errno == EINTR)
      ;
  }
  Forget();
}

std::string DesktopFileDialog::StartPath(const IGraphics::FileDialogRequest& request)
{
  std::filesystem::path folder;
  if (!request.mStartDir.empty())
  {
    folder = request.mStartDir;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
      folder = folder.parent_path();
  }
  if (request.mProposedFile.empty())
    return folder.empty() ? std::string() : (folder / "").string();
  return (folder / request.mProposedFile).string();
}

std::string DesktopFileDialog::Title(const IGraphics::FileDialogRequest& request)
{
  const std::string action = request.mAction == EFileAction::Save ? "Save" : "Open";
  const std::string patterns = Patterns(request.mExtensions);
  return patterns.empty() ? action : action + " (" + patterns + ")";
}

std::vector<std::string> DesktopFileDialog::Arguments(const IGraphics::FileDialogRequest& request) const
{
  const bool save = request.mAction == EFileAction::Save;
  const std::string start = StartPath(request);
  const std::string patterns = Patterns(request.mExtensions);
  std::vector<std::string> args;
  if (mKind == EKind::kZenity)
  {
    args = {mProgram, "--file-selection", "--title=" + Title(request)};
    if (save)
      args.emplace_back("--save");
    if (!start.empty())
      args.push_back("--filename=" + start);
    if (!patterns.empty())
      args.push_back("--file-filter=" + patterns);
  }
  else
  {
    args = {mProgram, "--title", Title(request), save ? "--getsavefilename" : "--getopenfilename",
            start.empty() ? std::string(".") : start};
    if (!patterns.empty())
      args.push_back(patterns);
  }
  return args;
}

bool DesktopFileDialog::Open(const IGraphics::FileDialogRequest& request)
{
  if (mProgram.empty() || mPid > 0)
    return false;
  std::vector<std::string> args = Arguments(request);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC) != 0)
    return false;
  const iplug::FileDescriptor writeEnd(fds[1]);
  iplug::FileDescriptor readEnd(fds[0]);
  // Only this end never waits; the program writes to its end as to any pipe.
  if (fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK) != 0)
    return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on standard output loses the close-on-exec flag; the pipe's own ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, which ends as a whole when the window closes with the dialog open.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, mProgram.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return false;
  mPid = pid;
  mOutputFD = readEnd.Release();
  mOutput.clear();
  return true;
}

std::optional<std::optional<std::string>> DesktopFileDialog::TakeAnswer()
{
  if (mPid <= 0)
    return std::nullopt;
  const bool outputEnded = ReadOutput();
  int status = 0;
  const pid_t reaped = waitpid(mPid, &status, WNOHANG);
  // A host that reaps every child itself leaves the end of the output as the only sign of the end.
  if (reaped == 0 || (reaped < 0 && (errno != ECHILD || !outputEnded)))
    return std::nullopt;
  ReadOutput();
  const bool succeeded = reaped < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string output = std::move(mOutput);
  Forget();
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.pop_back();
  if (!succeeded || output.empty())
    return std::optional<std::string>();
  return std::optional<std::string>(std::move(output));
}

bool DesktopFileDialog::ReadOutput()
{
  std::array<char, 4096> buffer{};
  for (;;)
  {
    const ssize_t n = read(mOutputFD, buffer.data(), buffer.size());
    if (n > 0)
      mOutput.append(buffer.data(), static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
      return n == 0 || errno != EAGAIN;
  }
}

void DesktopFileDialog::Forget()
{
  if (mOutputFD >= 0)
    close(mOutputFD);
  mOutputFD = -1;
  mPid = -1;
  mOutput.clear();
}

} // namespace iplug::igraphics
