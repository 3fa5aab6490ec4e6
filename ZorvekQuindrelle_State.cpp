#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"
#include "exchangeData.h"

using namespace iplug;
using json = nlohmann::json;

namespace
{

constexpr int kNumGroupNames = 9; // the values of the Group parameter, "No group" included

/** Finds the document's text in the chunk; returns the position after it, or -1 when the length does
    not fit or gives no position an int can hold. `text` stays empty unless the whole text lies inside
    the chunk; it ends at its first NUL. */
int ReadDocumentText(const IByteChunk& chunk, int startPos, std::string& text)
{
  int32_t length = 0;
  if (startPos < 0 || chunk.Get(&length, startPos) < 0)
    return -1;
  const int64_t textPos = static_cast<int64_t>(startPos) + static_cast<int64_t>(sizeof(int32_t));
  const int64_t endPos = textPos + length;
  if (length > 0 && endPos <= chunk.Size())
  {
    const char* pText = reinterpret_cast<const char*>(chunk.GetData() + textPos);
    text.assign(pText, std::find(pText, pText + length, '\0'));
  }
  // A negative length would point back into the document, and callers read what follows from there.
  return length >= 0 && endPos <= std::numeric_limits<int>::max() ? static_cast<int>(endPos) : -1;
}

/** A key the object lacks (or a null root's key) reads as null. */
const json& Member(const json& object, const char* key)
{
  static const json kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

/** Applies a state document step by step. Each step gives false where the document cannot be used;
    what the steps before it applied stays applied. */
class DocumentReader
{
public:
  DocumentReader(IEditorDelegate& plug, exchangeData& exchange)
  : mPlug(plug)
  , mExchange(exchange)
  {
  }

  bool Apply(const json& doc)
  {
    const bool paramsSet = SetParams(doc);
    // Every parameter gets its handler, named or not. When an entry cannot be used, the values stored
    // before it still get theirs, so the chain never disagrees with the values it shows.
    for (int i = 0; i < kNumParams; ++i)
    {
      if (!paramsSet && !mStored[static_cast<size_t>(i)])
        continue;
      mPlug.OnParamChange(i, EParamSource::kPresetRecall, -1);
      mPlug.OnParamChangeUI(i, EParamSource::kPresetRecall);
    }
    return paramsSet && SetGroupNames(Member(doc, "groupNames")) && SetInstanceName(Member(doc, "instanceName")) &&
           SetList(Member(doc, "sharedParams"), false) && SetList(Member(doc, "globalSharedParams"), true);
  }

  bool GroupNamesSet() const { return mGroupNamesSet; }

private:
  /** Sets parameters by name; entries in any order, unknown names ignored, the last of two wins. */
  bool SetParams(const json& doc)
  {
    if (!doc.is_object() && !doc.is_null())
      return false;
    const json& params = Member(doc, "params");
    if (params.is_null())
      return true;
    if (!params.is_array())
      return false;
    for (const json& entry : params)
    {
      if (!entry.is_object())
        return false;
      const json& name = Member(entry, "name");
      if (!name.is_string())
        return false;
      for (int i = 0; i < kNumParams; ++i)
      {
        if (name.get_ref<const std::string&>() != mPlug.GetParam(i)->GetName())
          continue;
        const json& value = Member(entry, "value");
        if (!value.is_number())
          return false;
        mPlug.GetParam(i)->Set(value.get<double>());
        mStored[static_cast<size_t>(i)] = true;
      }
    }
    return true;
  }

  /** An empty name keeps the instance's own name for that group value. */
  bool SetGroupNames(const json& names)
  {
    if (!names.is_array())
      return false;
    for (size_t k = 0; k < kNumGroupNames; ++k)
    {
      if (k >= names.size() || !names[k].is_object())
        return false;
      const json& name = Member(names[k], "name");
      if (!name.is_string())
        return false;
      const std::string& text = name.get_ref<const std::string&>();
      if (!text.empty())
      {
        mExchange.setGroupName(static_cast<int>(k), text.c_str());
        mGroupNamesSet = true;
      }
    }
    return true;
  }

  bool SetInstanceName(const json& name)
  {
    if (!name.is_string())
      return false;
    mExchange.setInstanceName(name.get_ref<const std::string&>().c_str());
    return true;
  }

  /** Replaces the parameters 0..17 of a process-wide sharing list; an absent list empties them. */
  bool SetList(const json& list, bool global)
  {
    for (int p = 0; p < kNumParams; ++p)
      mExchange.disableParam(p, global);
    if (list.is_null())
      return true;
    if (!list.is_array())
      return false;
    for (const json& element : list)
    {
      const std::optional<int> index = ListIndex(element);
      if (!index)
        return false;
      if (*index >= 0)
        mExchange.enableParam(*index, global);
    }
    return true;
  }

  /** A list element is a number, its fraction cut toward zero, or a boolean (1 or 0); anything else
      makes the list unusable. A number that names no parameter gives -1 and is passed over, so the
      process-wide lists only ever hold parameter indices. */
  static std::optional<int> ListIndex(const json& element)
  {
    double value = 0.;
    if (element.is_boolean())
      value = element.get<bool>() ? 1. : 0.;
    else if (element.is_number())
      value = std::trunc(element.get<double>());
    else
      return std::nullopt;
    return value >= 0. && value < static_cast<double>(kNumParams) ? static_cast<int>(value) : -1;
  }

  IEditorDelegate& mPlug;
  exchangeData& mExchange;
  std::array<bool, kNumParams> mStored{};
  bool mGroupNamesSet = false;
};

} // namespace

bool ZorvekQuindrelle::SerializeState(IByteChunk& chunk) const
{
  json params = json::array();
  for (int i = 0; i < kNumParams; ++i)
  {
    json entry = json::object();
    entry["name"] = GetParam(i)->GetName();
    // A stored state never switches automatic gain on when it is restored.
    entry["value"] = i == kAutoGain ? json(0) : json(GetParam(i)->Value());
    params.push_back(entry);
  }

  json groupNames = json::array();
  for (int k = 0; k < kNumGroupNames; ++k)
  {
    json entry = json::object();
    entry["name"] = mExchange->getGroupName(k);
    groupNames.push_back(entry);
  }

  json sharedParams = json::array();
  json globalSharedParams = json::array();
  for (int p = 0; p < kNumParams; ++p)
  {
    if (mExchange->isParamAllowed(p))
      sharedParams.push_back(p);
    if (mExchange->isGlobalParamAllowed(p))
      globalSharedParams.push_back(p);
  }

  json doc = json::object();
  doc["version"] = GetPluginVersionStr();
  doc["params"] = params;
  doc["groupNames"] = groupNames;
  doc["instanceName"] = mExchange->getInstanceName(-1);
  doc["sharedParams"] = sharedParams;
  doc["globalSharedParams"] = globalSharedParams;

  // Names arrive from the window and the group table as plain bytes; any that are not valid UTF-8
  // become U+FFFD rather than a failed save.
  const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
  chunk.PutStr(text.c_str());
  return chunk.Size() > 0;
}

int ZorvekQuindrelle::UnserializeState(const IByteChunk& chunk, int startPos)
{
  std::string text;
  const int endPos = ReadDocumentText(chunk, startPos, text);
  RestoreStateDocument(text);
  return endPos;
}

bool ZorvekQuindrelle::RestoreStateDocument(const std::string& text)
{
  DocumentReader reader(*this, *mExchange);
  bool applied = false;
  try
  {
    applied = reader.Apply(json::parse(text));
  }
  catch (const json::exception&)
  {
    // Text the library cannot parse: nothing was applied.
  }

  if (!applied)
  {
    // A refused document reaches no other instance, not even with the names it carried.
    MakeDefaultPreset(nullptr, 1);
    return false;
  }
  // The table read below, and every idle read after it, would copy the table's names over the
  // restored ones, so they are published first, as the window's rename does, but without any value:
  // a restore never reaches the other instances' values.
  if (reader.GroupNamesSet())
    mExchange->writeGroupNames();
  mExchange->read(false);
  return true;
}
