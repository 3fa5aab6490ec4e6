#include "host/StateFiles.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"
#include "iplug/FXPFile.h"

using json = nlohmann::json;

namespace
{

// A state document is a few kilobytes and a preset 128 bytes; anything far larger is some other file.
constexpr std::uintmax_t kMaxStateFileBytes = 16 << 20;
constexpr std::uintmax_t kMaxPresetFileBytes = 1 << 16;
constexpr size_t kNumGroupNames = 9; // the values of the Group parameter, "No group" included

std::string Quoted(const std::string& path)
{
  return "'" + path + "'";
}

/** Reads a whole small file; false with the reason in the user's words. */
bool ReadSmallFile(const std::string& path, std::uintmax_t maxBytes, std::string& bytes, std::string& reason)
{
  std::error_code code;
  const auto status = std::filesystem::status(path, code);
  if (path.empty() || status.type() == std::filesystem::file_type::not_found)
  {
    reason = "there is no such file";
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory)
  {
    reason = "it is a folder";
    return false;
  }
  if (status.type() == std::filesystem::file_type::regular)
  {
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (!code && size > maxBytes)
    {
      reason = "it is " + std::to_string(size) + " bytes long, far too large";
      return false;
    }
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    reason = "it cannot be opened (no permission to read it?)";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad())
  {
    reason = "it cannot be read";
    return false;
  }
  if (bytes.empty())
  {
    reason = "it is empty";
    return false;
  }
  return true;
}

/** A key the object lacks (or a null root's key) reads as null, as in the plug-in's reader. */
const json& Member(const json& object, const char* key)
{
  static const json kNull;
  if (!object.is_object())
    return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string Ordinal(size_t index)
{
  return std::to_string(index + 1);
}

/** Line and column of a byte position, for a parse error. */
std::string Where(const std::string& text, size_t bytePos)
{
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i + 1 < bytePos && i < text.size(); ++i)
  {
    if (text[i] == '\n')
    {
      ++line;
      column = 1;
    }
    else
      ++column;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ListProblem(const json& list, const char* key)
{
  if (list.is_null())
    return "";
  if (!list.is_array())
    return "\"" + std::string(key) + "\" is not a list";
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i].is_number() && !list[i].is_boolean())
      return "element " + Ordinal(i) + " of \"" + key + "\" is neither a number nor true or false";
  return "";
}

/** Why the plug-in's reader would not take the document whole, or empty when it would: the reader's
    own rules, step by step, so that the message can say which part is wrong. */
std::string StateDocumentProblem(const ZorvekQuindrelle& plug, const std::string& text)
{
  json doc;
  try
  {
    doc = json::parse(text);
  }
  catch (const json::parse_error& e)
  {
    return "it is not JSON (error at " + Where(text, e.byte) + ")";
  }
  if (!doc.is_object() && !doc.is_null())
    return std::string("it holds a JSON ") + doc.type_name() + ", not an object";

  const json& params = Member(doc, "params");
  if (!params.is_null() && !params.is_array())
    return "\"params\" is not a list";
  for (size_t i = 0; params.is_array() && i < params.size(); ++i)
  {
    const json& name = Member(params[i], "name");
    if (!name.is_string())
      return "entry " + Ordinal(i) + " of \"params\" is not an object with a \"name\" text";
    for (int p = 0; p < plug.NParams(); ++p)
      if (name.get_ref<const std::string&>() == plug.GetParam(p)->GetName() && !Member(params[i], "value").is_number())
        return "\"" + name.get<std::string>() + "\" (entry " + Ordinal(i) + " of \"params\") has no number as its value";
  }

  const json& groupNames = Member(doc, "groupNames");
  if (groupNames.is_null())
    return "it has no \"groupNames\" list";
  if (!groupNames.is_array())
    return "\"groupNames\" is not a list";
  if (groupNames.size() < kNumGroupNames)
    return "\"groupNames\" holds " + std::to_string(groupNames.size()) + " names; the group values need " +
           std::to_string(kNumGroupNames);
  for (size_t k = 0; k < kNumGroupNames; ++k)
    if (!Member(groupNames[k], "name").is_string())
      return "entry " + Ordinal(k) + " of \"groupNames\" is not an object with a \"name\" text";

  const json& instanceName = Member(doc, "instanceName");
  if (instanceName.is_null())
    return "it has no \"instanceName\" text";
  if (!instanceName.is_string())
    return "\"instanceName\" is not a text";

  for (const char* key : {"sharedParams", "globalSharedParams"})
  {
    const std::string problem = ListProblem(Member(doc, key), key);
    if (!problem.empty())
      return problem;
  }
  return "";
}

bool ReadStateText(const ZorvekQuindrelle& plug, const std::string& path, std::string& text, std::string& error)
{
  std::string reason;
  if (!ReadSmallFile(path, kMaxStateFileBytes, text, reason))
  {
    error = "cannot use state file " + Quoted(path) + ": " + reason;
    return false;
  }
  reason = StateDocumentProblem(plug, text);
  if (!reason.empty())
  {
    error = "cannot use state file " + Quoted(path) + ": " + reason;
    return false;
  }
  return true;
}

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

/** Why the preset file's bytes do not give every parameter a value, or empty when they do. */
std::string PresetProblem(const ZorvekQuindrelle& plug, const std::string& bytes)
{
  using iplug::FXPFile;
  using iplug::FourCCToString;
  using iplug::MakeFourCC;
  constexpr size_t kFxMagicAt = 8;
  constexpr size_t kVersionAt = 12;
  constexpr size_t kFxIDAt = 16;
  constexpr size_t kNumParamsAt = 24;

  if (bytes.size() < static_cast<size_t>(FXPFile::kHeaderSize) ||
      BigEndian32(bytes, 0) != static_cast<uint32_t>(MakeFourCC("CcnK")))
    return "it is not a preset file (fxp)";
  const uint32_t fxMagic = BigEndian32(bytes, kFxMagicAt);
  if (fxMagic == static_cast<uint32_t>(MakeFourCC("FPCh")))
    return "it holds a chunk preset ('FPCh'); " + std::string(plug.GetPluginName()) +
           " presets hold parameter values ('FxCk')";
  if (fxMagic != static_cast<uint32_t>(MakeFourCC("FxCk")))
    return "it is not a preset of parameter values ('FxCk')";
  if (BigEndian32(bytes, kVersionAt) != 1)
    return "its format version is " + std::to_string(BigEndian32(bytes, kVersionAt)) + ", not 1";
  const int fxID = static_cast<int>(BigEndian32(bytes, kFxIDAt));
  if (fxID != plug.GetUniqueID())
    return "it is a preset of another plug-in (id '" + FourCCToString(fxID) + "'; " + plug.GetPluginName() + " is '" +
           FourCCToString(plug.GetUniqueID()) + "')";
  const uint32_t nValues = BigEndian32(bytes, kNumParamsAt);
  if (nValues != static_cast<uint32_t>(plug.NParams()))
    return "it holds " + std::to_string(nValues) + " parameter values; " + plug.GetPluginName() + " has " +
           std::to_string(plug.NParams());
  const size_t wholeSize = static_cast<size_t>(FXPFile::kHeaderSize) + 4 * nValues;
  if (bytes.size() < wholeSize)
    return "it is cut short: " + std::to_string(bytes.size()) + " bytes of the " + std::to_string(wholeSize) +
           " that hold every value";
  for (int p = 0; p < plug.NParams(); ++p)
  {
    const float value =
      std::bit_cast<float>(BigEndian32(bytes, static_cast<size_t>(FXPFile::kHeaderSize) + 4 * static_cast<size_t>(p)));
    if (!(value >= 0.f && value <= 1.f))
      return "the value of \"" + std::string(plug.GetParam(p)->GetName()) + "\" is not a number from 0 to 1";
  }
  return "";
}

} // namespace

bool CheckStateFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string text;
  return ReadStateText(plug, path, text, error);
}

bool LoadStateFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string text;
  if (!ReadStateText(plug, path, text, error))
    return false;
  if (!plug.RestoreStateDocument(text))
  {
    error = "cannot use state file " + Quoted(path) + ": the plug-in refused the document";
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

bool CheckPresetFile(const ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  std::string bytes;
  std::string reason;
  if (!ReadSmallFile(path, kMaxPresetFileBytes, bytes, reason) || !(reason = PresetProblem(plug, bytes)).empty())
  {
    error = "cannot use preset file " + Quoted(path) + ": " + reason;
    return false;
  }
  return true;
}

bool LoadPresetFile(ZorvekQuindrelle& plug, const std::string& path, std::string& error)
{
  if (!CheckPresetFile(plug, path, error))
    return false;
  if (!plug.LoadPresetFromFXP(path.c_str()))
  {
    error = "cannot use preset file " + Quoted(path) + ": the plug-in refused it";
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
