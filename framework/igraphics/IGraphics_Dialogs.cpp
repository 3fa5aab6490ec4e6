/*
 * Holds one pending file dialog and one pending message box, and answers each through its handler
 * when the platform or a test calls the matching Complete method. PromptForFile records the
 * request and hands it to the responder, unless a dialog is already pending or there is no
 * responder; then it calls the completion at once with an empty path and the start folder.
 * CompleteFileDialog turns the raw answer into a path and its folder. ShowMessageBox only stores
 * the box, so its result comes later through CompleteMessageBox.
 */
#include "igraphics/IGraphics.h"

#include <filesystem>
#include <string_view>

// The file dialog and the message box, answered by the platform (or a test).

namespace iplug::igraphics
{

namespace
{

/** Whether ext (without its dot) is one of the blank-separated extensions. */
bool IsListedExtension(std::string_view extensions, std::string_view ext)
{
  // With "wav aif" and "aif", the first pass compares "wav", drops "wav " and the second pass
  // matches the rest; the last entry is compared whole before npos ends the loop.
  while (true)
  {
    const size_t blank = extensions.find(' ');
    if (extensions.substr(0, blank) == ext)
      return true;
    if (blank == std::string_view::npos)
      return false;
    extensions.remove_prefix(blank + 1);
  }
}

} // namespace

void IGraphics::PromptForFile(const std::string& fileName, const std::string& path, EFileAction action, const char* extensions,
                              FileDialogCompletionHandler completion)
{
  FileDialogRequest request{action, fileName, path, extensions ? extensions : ""};
  // Every request is recorded here, including one that is refused below.
  mLastFileDialog = request;
  // A second request while one is pending is not queued: its completion runs straight away with no
  // file.
  if (mFileDialog || !mFileDialogResponder)
  {
    if (completion)
      completion({}, request.mStartDir);
    return;
  }
  mFileDialog = PendingFileDialog{request, std::move(completion)};
  mFileDialogResponder(request);
}

void IGraphics::CompleteFileDialog(const std::optional<std::string>& answer)
{
  if (!mFileDialog)
    return;
  // Moved out and reset before the handler runs, so the handler can open another dialog.
  const PendingFileDialog dialog = std::move(*mFileDialog);
  mFileDialog.reset();
  const FileDialogRequest& request = dialog.mRequest;
  std::string chosen = answer.value_or(std::string());
  std::string folder = request.mStartDir;
  if (!chosen.empty())
  {
    // With "wav aif", the answer "/a/take.mp3" becomes "/a/take.mp3.wav" and the folder "/a/".
    if (request.mAction == EFileAction::Save && !request.mExtensions.empty())
    {
      // The save dialog keeps the name within the allowed extensions: it adds the first one when the
      // typed name has none of them.
      const std::string first = request.mExtensions.substr(0, request.mExtensions.find(' '));
      const std::string ext = std::filesystem::path(chosen).extension().string();
      if (ext.empty() || !IsListedExtension(request.mExtensions, std::string_view(ext).substr(1)))
        chosen += "." + first;
    }
    const size_t slash = chosen.find_last_of("/\\");
    // The folder keeps a trailing "/", and a bare name gives an empty folder; a cancelled or empty
    // answer leaves the start folder.
    folder = slash == std::string::npos ? std::string() : chosen.substr(0, slash) + "/";
  }
  if (dialog.mHandler)
    dialog.mHandler(chosen, folder);
}

EMsgBoxResult IGraphics::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type, MsgBoxCompletionHandler completionHandler)
{
  // A new box replaces a pending one, whose handler is then never called.
  mMessageBox = PendingMessageBox{str ? str : "", caption ? caption : "", type, std::move(completionHandler)};
  return EMsgBoxResult::kNoResult;
}

const std::string& IGraphics::GetMessageBoxText() const
{
  // A static empty string keeps the returned reference valid when no box is pending.
  static const std::string none;
  return mMessageBox ? mMessageBox->mText : none;
}

const std::string& IGraphics::GetMessageBoxCaption() const
{
  static const std::string none;
  return mMessageBox ? mMessageBox->mCaption : none;
}

EMsgBoxType IGraphics::GetMessageBoxType() const
{
  return mMessageBox ? mMessageBox->mType : EMsgBoxType::kMB_OK;
}

void IGraphics::CompleteMessageBox(EMsgBoxResult result)
{
  if (!mMessageBox)
    return;
  // Taken out and cleared before the call, so the handler may show another box.
  const MsgBoxCompletionHandler handler = std::move(mMessageBox->mHandler);
  mMessageBox.reset();
  if (handler)
    handler(result);
}

} // namespace iplug::igraphics
