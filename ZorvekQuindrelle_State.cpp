#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"
#include "exchangeData.h"

using namespace iplug;
using json = nlohmann::json;

namespace
{

// The documents we write nest three deep (root > "params" or "groupNames" > entry) and hold about a
// hundred and twenty values. Anything much deeper or larger is no document of ours, wherever it stands,
// and refusing it at the first level too deep or the first value too many keeps the parse's time and
// memory in line with what it read (a parsed value takes many times the bytes of its text, "{}").
constexpr int kMaxNesting = 8;
constexpr int kMaxValues = 1 << 16;

/** Follows the parse without building anything and stops at the first object or list nested deeper
    than kMaxNesting, at the first value beyond kMaxValues, or at the first syntax error, whichever the
    text reaches first. The library's callback parser could do this while building, but its end of every
    object scans the whole parent, which makes a long list of objects take time in the square of its
    length. */
class ShapeLimit : public json::json_sax_t
{
public:
  /** Why the text is refused before it is built, or empty. */
  std::string Problem() const
  {
    if (mTooDeep)
      return "it nests lists or objects deeper than " + std::to_string(kMaxNesting) + " levels";
    if (mTooMany)
      return "it holds more than " + std::to_string(kMaxValues) + " values";
    return "";
  }

  bool null() override { return Count(); }
  bool boolean(bool) override { return Count(); }
  bool number_integer(number_integer_t) override { return Count(); }
  bool number_unsigned(number_unsigned_t) override { return Count(); }
  bool number_float(number_float_t, const string_t&) override { return Count(); }
  bool string(string_t&) override { return Count(); }
  bool binary(binary_t&) override { return Count(); }
  bool start_object(std::size_t) override { return Count() && Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Count() && Open(); }
  bool end_array() override { return Close(); }
  // The full parse that follows meets the same error and says where it is.
  bool parse_error(std::size_t, const std::string&, const json::exception&) override { return false; }

private:
  bool Count()
  {
    mTooMany = ++mValues > kMaxValues;
    return !mTooMany;
  }

  bool Open()
  {
    mTooDeep = mDepth >= kMaxNesting;
    ++mDepth;
    return !mTooDeep;
  }

  bool Close()
  {
    --mDepth;
    return true;
  }

  int mDepth = 0;
  int mValues = 0;
  bool mTooDeep = false;
  bool mTooMany = false;
};

/** Finds the document's text in the chunk; returns the position after it, or -1 when the length does
    not fit or gives no position an int can hold. `text` stays empty unless the whole text lies inside
    the chunk. */
int ReadDocumentText(const IByteChunk& chunk, int startPos, std::string_view& text)
{
  int32_t length = 0;
  if (startPos < 0 || chunk.Get(&length, startPos) < 0)
    return -1;
  const int64_t textPos = static_cast<int64_t>(startPos) + static_cast<int64_t>(sizeof(int32_t));
  const int64_t endPos = textPos + length;
  if (length > 0 && endPos <= chunk.Size())
    text = std::string_view(reinterpret_cast<const char*>(chunk.GetData() + textPos), static_cast<size_t>(length));
  // A negative length would point back into the document, and callers read what follows from there.
  return length >= 0 && endPos <= std::numeric_limits<int>::max() ? static_cast<int>(endPos) : -1;
}

/** Line and column of a byte position, for a parse error. */
std::string Where(std::string_view text, size_t bytePos)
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

/** Parses the text up to its first NUL; gives why it is no JSON value the reader can take, or empty. */
std::string Parse(std::string_view text, json& doc)
{
  text = text.substr(0, text.find('\0'));
  if (text.empty())
    return "it is empty";
  ShapeLimit limit;
  json::sax_parse(text, &limit);
  if (std::string problem = limit.Problem(); !problem.empty())
    return problem;
  try
  {
    doc = json::parse(text);
    return "";
  }
  catch (const json::parse_error& e)
  {
    return "it is not JSON (error at " + Where(text, e.byte) + ")";
  }
  catch (const json::out_of_range&)
  {
    return "it holds a number beyond the range of a double";
  }
  catch (const json::exception& e)
  {
    return std::string("it is not JSON (") + e.what() + ")";
  }
}

/** A key the object lacks (or a null root's key, or any key of what is no object) reads as null. */
const json& Member(const json& object, const char* key)
{
  static const json kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string Ordinal(size_t index)
{
  return std::to_string(index + 1);
}

std::string Quoted(const std::string& key)
{
  return "\"" + key + "\"";
}

/** Reads a state document step by step, each step giving why the document cannot be used from there on
    (empty when it can). Built with an exchange, it applies as it goes, and what the steps before a
    failing one applied stays applied; built without, it only checks and changes nothing. */
class DocumentReader
{
public:
  explicit DocumentReader(const IEditorDelegate& plug)
  : mPlug(plug)
  {
  }

  DocumentReader(IEditorDelegate& plug, exchangeData& exchange)
  : mPlug(plug)
  , mApplyTo(&plug)
  , mExchange(&exchange)
  {
  }

  std::string Read(const json& doc)
  {
    std::string problem = SetParams(doc);
    // Every parameter gets its handler, named or not. When an entry cannot be used, the values stored
    // before it still get theirs, so the chain never disagrees with the values it shows.
    for (int i = 0; mApplyTo && i < kNumParams; ++i)
    {
      if (!problem.empty() && !mStored[static_cast<size_t>(i)])
        continue;
      mApplyTo->OnParamChange(i, EParamSource::kPresetRecall, -1);
      mApplyTo->OnParamChangeUI(i, EParamSource::kPresetRecall);
    }
    for (auto step : {&DocumentReader::SetGroupNames, &DocumentReader::SetInstanceName,
                      &DocumentReader::SetGroupList, &DocumentReader::SetGlobalList})
    {
      if (!problem.empty())
        break;
      problem = (this->*step)(doc);
    }
    return problem;
  }

  bool GroupNamesSet() const { return mGroupNamesSet; }

private:
  /** Sets parameters by name; entries in any order, unknown names ignored, the last of two wins. */
  std::string SetParams(const json& doc)
  {
    if (!doc.is_object() && !doc.is_null())
      return std::string("it holds a JSON ") + doc.type_name() + ", not an object";
    const json& params = Member(doc, "params");
    if (params.is_null())
      return "";
    if (!params.is_array())
      return Quoted("params") + " is not a list";
    for (size_t e = 0; e < params.size(); ++e)
    {
      const json& entry = params[e];
      const json& name = Member(entry, "name");
      if (!entry.is_object() || !name.is_string())
        return "entry " + Ordinal(e) + " of " + Quoted("params") + " is not an object with a " + Quoted("name") +
               " text";
      for (int i = 0; i < kNumParams; ++i)
      {
        if (name.get_ref<const std::string&>() != mPlug.GetParam(i)->GetName())
          continue;
        const json& value = Member(entry, "value");
        if (!value.is_number())
          return Quoted(name.get<std::string>()) + " (entry " + Ordinal(e) + " of " + Quoted("params") +
                 ") has no number as its value";
        if (mApplyTo)
          mApplyTo->GetParam(i)->Set(value.get<double>());
        mStored[static_cast<size_t>(i)] = true;
      }
    }
    return "";
  }

  /** An empty name keeps the instance's own name for that group value. */
  std::string SetGroupNames(const json& doc)
  {
    const json& names = Member(doc, "groupNames");
    if (names.is_null())
      return "it has no " + Quoted("groupNames") + " list";
    if (!names.is_array())
      return Quoted("groupNames") + " is not a list";
    for (size_t k = 0; k < kNumGroupNames; ++k)
    {
      if (k >= names.size())
        return Quoted("groupNames") + " holds " + std::to_string(names.size()) + " names; the group values need " +
               std::to_string(kNumGroupNames);
      const json& name = Member(names[k], "name");
      if (!names[k].is_object() || !name.is_string())
        return "entry " + Ordinal(k) + " of " + Quoted("groupNames") + " is not an object with a " + Quoted("name") +
               " text";
      const std::string& text = name.get_ref<const std::string&>();
      if (!text.empty() && mExchange)
      {
        mExchange->setGroupName(static_cast<int>(k), text.c_str());
        mGroupNamesSet = true;
      }
    }
    return "";
  }

  std::string SetInstanceName(const json& doc)
  {
    const json& name = Member(doc, "instanceName");
    if (name.is_null())
      return "it has no " + Quoted("instanceName") + " text";
    if (!name.is_string())
      return Quoted("instanceName") + " is not a text";
    if (mExchange)
      mExchange->setInstanceName(name.get_ref<const std::string&>().c_str());
    return "";
  }

  std::string SetGroupList(const json& doc) { return SetList(doc, "sharedParams", false); }
  std::string SetGlobalList(const json& doc) { return SetList(doc, "globalSharedParams", true); }

  /** Replaces the parameters 0..17 of a process-wide sharing list; an absent list empties them. */
  std::string SetList(const json& doc, const char* key, bool global)
  {
    const json& list = Member(doc, key);
    for (int p = 0; mExchange && p < kNumParams; ++p)
      mExchange->disableParam(p, global);
    if (list.is_null())
      return "";
    if (!list.is_array())
      return Quoted(key) + " is not a list";
    for (size_t e = 0; e < list.size(); ++e)
    {
      const std::optional<int> index = ListIndex(list[e]);
      if (!index)
        return "element " + Ordinal(e) + " of " + Quoted(key) + " is neither a number nor true or false";
      if (*index >= 0 && mExchange)
        mExchange->enableParam(*index, global);
    }
    return "";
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

  const IEditorDelegate& mPlug;
  IEditorDelegate* mApplyTo = nullptr; // null: a dry run
  exchangeData* mExchange = nullptr;   // likewise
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
  std::string_view text;
  const int endPos = ReadDocumentText(chunk, startPos, text);
  RestoreStateDocument(text);
  return endPos;
}

int ZorvekQuindrelle::CheckState(const IByteChunk& chunk, int startPos, std::string& problem) const
{
  std::string_view text;
  const int endPos = ReadDocumentText(chunk, startPos, text);
  problem = StateDocumentProblem(text);
  return endPos;
}

std::string ZorvekQuindrelle::StateDocumentProblem(std::string_view text) const
{
  json doc;
  const std::string problem = Parse(text, doc);
  return problem.empty() ? DocumentReader(*this).Read(doc) : problem;
}

std::string ZorvekQuindrelle::RestoreStateDocument(std::string_view text)
{
  DocumentReader reader(*this, *mExchange);
  json doc;
  std::string problem = Parse(text, doc);
  if (problem.empty())
    problem = reader.Read(doc);

  if (!problem.empty())
  {
    // A refused document reaches no other instance, not even with the names it carried.
    MakeDefaultPreset(nullptr, 1);
    return problem;
  }
  // The table read below, and every idle read after it, would copy the table's names over the
  // restored ones, so they are published first, as the window's rename does, but without any value:
  // a restore never reaches the other instances' values.
  if (reader.GroupNamesSet())
    mExchange->writeGroupNames();
  mExchange->read(false);
  return "";
}
