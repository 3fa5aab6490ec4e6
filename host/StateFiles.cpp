#include "host/StateFiles.h"

#include <fstream>
#include <iterator>

#include "ZorvekQuindrelle.h"

namespace
{

// A state document is a few kilobytes; anything far larger is some other file.
constexpr std::streamoff kMaxStateFileBytes = 16 << 20;

std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

bool CanOpen(const std::string& path)
{
  return !path.empty() && std::ifstream(path, std::ios::binary).good();
}

} // namespace

bool LoadStateFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (path.empty() || !file)
  {
    error = "cannot open state file " + Quoted(path);
    return false;
  }
  if (file.tellg() > kMaxStateFileBytes)
  {
    error = "state file " + Quoted(path) + " is too large to be a state document";
    return false;
  }
  file.seekg(0);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad())
  {
    error = "cannot read state file " + Quoted(path);
    return false;
  }
  if (!plug.RestoreStateDocument(text))
  {
    error = "state file " + Quoted(path) + " is not a usable state document";
    return false;
  }
  plug.OnRestoreState();
  return true;
}

bool SaveStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  iplug::IByteChunk chunk;
  std::string text;
  if (!plug.SerializeState(chunk) || chunk.GetStr(text, 0) < 0)
  {
    error = "no state to write to " + Quoted(path);
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text << '\n';
  file.close();
  if (path.empty() || file.fail())
  {
    error = "cannot write state file " + Quoted(path);
    return false;
  }
  return true;
}

bool LoadPresetFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  if (!CanOpen(path))
  {
    error = "cannot open preset file " + Quoted(path);
    return false;
  }
  if (!plug.LoadPresetFromFXP(path.c_str()))
  {
    error = "preset file " + Quoted(path) + " is not a " + plug.GetPluginName() + " preset (fxp program of parameter values)";
    return false;
  }
  return true;
}

bool SavePresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  if (!plug.SavePresetAsFXP(path.c_str()))
  {
    error = "cannot write preset file " + Quoted(path);
    return false;
  }
  return true;
}
