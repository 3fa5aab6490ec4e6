/*
 * Checks, applies and writes state and preset files for a ZorvekQuindrelle instance, and turns
 * each problem text the plug-in returns into one message that names the file. A state file is read
 * through ReadStateText, then checked by the plug-in's StateDocumentProblem before anything is
 * restored. Preset files are checked and loaded by the plug-in from their path.
 */
#include "host/StateFiles.h"

#include <cstddef>
#include <string>

#include "ZorvekQuindrelle.h"
#include "iplug/ReadFileHead.h"
#include "iplug/ReplacingFile.h"

namespace
{

constexpr size_t kMaxStateFileBytes = iplug::IPluginBase::kMaxStateBytes;

std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

/** True when the reader's answer says the file can be used whole; else the error names the file. */
bool Whole(const std::string& problem, const char* what, const std::string& path, std::string& error)
{
  // An empty problem text means the file is usable.
  if (problem.empty())
    return true;
  error = std::string("cannot use ") + what + " " + Quoted(path) + ": " + problem;
  return false;
}

/** A state file's text, read in bounded memory whatever kind of file it is. */
bool ReadStateText(const std::string& path, std::string& text, std::string& error)
{
  // Asking for one byte past the limit tells a file exactly at the limit apart from a longer one.
  std::string problem = iplug::ReadFileHead(path.c_str(), kMaxStateFileBytes + 1, text);
  // The shift by 20 turns the byte limit into whole mebibytes for the message.
  if (problem.empty() && text.size() > kMaxStateFileBytes)
    problem = "it runs past " + std::to_string(kMaxStateFileBytes >> 20) + " MB, far too large for a state document";
  return Whole(problem, "state file", path, error);
}

} // namespace

bool CheckStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string text;
  return ReadStateText(path, text, error) && Whole(plug.StateDocumentProblem(text), "state file", path, error);
}

bool LoadStateFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string text;
  // The document is checked before it is restored, so a refused one leaves the instance as it was;
  // OnRestoreState runs only after a restore that succeeded.
  if (!ReadStateText(path, text, error) || !Whole(plug.StateDocumentProblem(text), "state file", path, error) ||
      !Whole(plug.RestoreStateDocument(text), "state file", path, error))
    return false;
  plug.OnRestoreState();
  return true;
}

bool SaveStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  iplug::IByteChunk chunk;
  std::string text;
  // A failed serialization, or a negative result from GetStr at position 0, means there is nothing
  // to write.
  if (!plug.SerializeState(chunk) || chunk.GetStr(text, 0) < 0)
  {
    error = "no state to write to " + Quoted(path);
    return false;
  }
  text += '\n';
  return iplug::ReplacingFile::WriteWhole(path, text.data(), text.size(), error);
}

bool CheckPresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  return Whole(plug.PresetFXPProblem(path.c_str()), "preset file", path, error);
}

bool LoadPresetFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string problem;
  plug.LoadPresetFromFXP(path.c_str(), &problem);
  return Whole(problem, "preset file", path, error);
}

bool SavePresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  return plug.SavePresetAsFXP(path.c_str(), &error);
}
