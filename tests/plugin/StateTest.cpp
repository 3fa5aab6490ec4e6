/*
 * Tests how the plugin saves and restores its state. The writer appends a 32-bit length and a JSON
 * text to the chunk. The reader parses that text back into parameter values, group names, the
 * instance name and two sharing lists. Each test builds fresh instances with MakeInstance, edits
 * the first-instance document through nlohmann::json and frames it with ChunkOf. It then checks
 * what UnserializeState returns, which stored and cached values change, and whether preset 0 shows
 * the failure path. StateDocumentProblem is checked alongside the reader, and further tests bound
 * nesting depth, value count and parse time and follow group names to other instances.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "ZorvekQuindrelleProbe.h"

using namespace state_test;
using iplug::IByteChunk;

namespace
{

// The exact text a fresh instance writes: eight global shared parameters, nine empty group names,
// eighteen parameter entries and an empty group list. Its keys are in alphabetical order, the
// order a default nlohmann::json object dumps them in, so Edited with no change gives this text
// back byte for byte.
const char* const kFirstInstanceDocument =
  R"js({"globalSharedParams":[4,5,6,7,8,9,10,12],"groupNames":[{"name":""},{"name":""},{"name":""},)js"
  R"js({"name":""},{"name":""},{"name":""},{"name":""},{"name":""},{"name":""}],"instanceName":"",)js"
  R"js("params":[{"name":"Input Gain","value":0.0},{"name":"Output Gain","value":0.0},)js"
  R"js({"name":"Link IO Gain","value":1.0},{"name":"Mic mode (+20dB)","value":0.0},)js"
  R"js({"name":"Console Type","value":0.0},{"name":"Auto Gain","value":0},)js"
  R"js({"name":"Auto Gain Target","value":0.0},{"name":"Hiss","value":1.0},)js"
  R"js({"name":"Hiss Level","value":-100.0},{"name":"Age","value":0.0},{"name":"Saturation","value":1.0},)js"
  R"js({"name":"Group","value":0.0},{"name":"Headroom","value":18.0},{"name":"Phase inv.","value":0.0},)js"
  R"js({"name":"Hi Pass freq.","value":80.0},{"name":"Hi Pass on/off","value":0.0},)js"
  R"js({"name":"Low Pass freq.","value":15000.0},{"name":"Low Pass on/off","value":0.0}],)js"
  R"js("sharedParams":[],"version":"1.0.4"})js";

// Fixture that gives each test a fresh instance; the table-driven tests replace mPlug for every
// case.
class StateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPlug = MakeInstance();
  }

public:
  ZorvekQuindrelle& Plug() { return *mPlug; }
  // The instance's exchange table, which holds the group names, the instance name and the two
  // sharing lists that the document's name and list keys fill.
  exchangeData& Exchange() { return mPlug->GetExchange(); }
  double Value(int idx) { return mPlug->GetParam(idx)->Value(); }
  // True once the reader has taken its failure path; a good restore leaves the flag false.
  bool FailurePathRan() { return mPlug->GetPreset(0)->mInitialized; }

  // Indices allowed in the global list when global is true, else in the group list, in ascending
  // order; for a fresh process's global list this is {4, 5, 6, 7, 8, 9, 10, 12}.
  std::vector<int> List(bool global)
  {
    std::vector<int> list;
    for (int p = 0; p < kNumParams; ++p)
    {
      if (global ? Exchange().isGlobalParamAllowed(p) : Exchange().isParamAllowed(p))
        list.push_back(p);
    }
    return list;
  }

  std::unique_ptr<ZorvekQuindrelle> mPlug;
};

/** The first instance's document with one change applied. */
std::string Edited(const std::function<void(json&)>& edit)
{
  // Parsing and dumping again keeps the constant's compact form and key order, so only the edit
  // differs from what a fresh instance writes.
  json doc = json::parse(kFirstInstanceDocument);
  edit(doc);
  return doc.dump();
}

json Entry(const char* name, const json& value)
{
  // One params element in the writer's form, e.g. Entry("Hiss", 0.4) gives
  // {"name":"Hiss","value":0.4}.
  return json{{"name", name}, {"value", value}};
}

/** "[{},{},…]" with n objects. */
std::string ListOfObjects(int n)
{
  // For n = 3 the text is "[{},{},{}]", which is n objects plus the list, or n + 1 JSON values; n
  // = 0 gives "[]".
  std::string text = "[";
  for (int i = 0; i < n; ++i)
    text += i > 0 ? ",{}" : "{}";
  return text + "]";
}

} // namespace

TEST_F(StateTest, FirstInstanceWritesTheDefaultDocumentAsTheLengthAndTheText)
{
  IByteChunk chunk;
  const int32_t prefix = 77;
  // The four prefix bytes shift the length field to offset 4, so the checks below also show that
  // nothing is written from position zero.
  chunk.Put(&prefix); // the writer appends at the chunk's end
  ASSERT_TRUE(Plug().SerializeState(chunk));

  const std::string expected = kFirstInstanceDocument;
  int32_t length = 0;
  // Get reads the length at offset 4 and returns the position after it, 8, where the text begins.
  ASSERT_EQ(chunk.Get(&length, 4), 8);
  EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(chunk.Size(), 8 + length) << "nothing follows the text";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.GetData() + 8), static_cast<size_t>(length)), expected);
}

TEST_F(StateTest, EveryParameterComesBackExceptAutoGainWhichComesBackOff)
{
  // Values off the defaults and off the grid of continuous steps, so nothing is rounded on the way.
  for (int i = 0; i < kNumParams; ++i)
    Plug().GetParam(i)->SetNormalized(i % 2 ? 1. : 0.37);
  // Auto Gain is saved as 1 yet comes back 0, as the loop below expects. Input gain gets seventeen
  // significant digits, so any precision lost in the written number fails the exact comparison.
  Plug().GetParam(kAutoGain)->Set(1.);
  Plug().GetParam(kInputGain)->Set(-7.123456789012345);
  std::vector<double> saved;
  for (int i = 0; i < kNumParams; ++i)
    saved.push_back(Value(i));
  const IByteChunk chunk = [&] {
    IByteChunk c;
    Plug().SerializeState(c);
    return c;
  }();

  auto other = MakeInstance();
  // The reader returns the position after the text, here the chunk's size because nothing follows
  // it.
  EXPECT_EQ(other->UnserializeState(chunk, 0), chunk.Size());
  for (int i = 0; i < kNumParams; ++i)
  {
    const double expected = i == kAutoGain ? 0. : saved[static_cast<size_t>(i)];
    EXPECT_EQ(other->GetParam(i)->Value(), expected) << other->GetParam(i)->GetName();
  }
  EXPECT_FALSE(other->GetPreset(0)->mInitialized) << "a good document takes no failure path";
}

TEST_F(StateTest, RestoringAndSavingAgainGivesTheSameBytes)
{
  auto other = MakeInstance();
  // Another instance first restores a different name for group 2, so the comparison below also
  // shows that Plug's own restore sets that name.
  other->UnserializeState(ChunkOf(Edited([](json& d) { d["groupNames"][2]["name"] = "someone else's name"; })), 0);

  // The edits cover UTF-8 text, an escaped quote, both sharing lists, a discrete Group of 3 and a
  // frequency with a fraction.
  const std::string text = Edited([](json& doc) {
    doc["groupNames"][1]["name"] = "Drums";
    doc["groupNames"][2]["name"] = "B\xC3\xA4sse \"low\"";
    doc["groupNames"][8]["name"] = "\xE2\x99\xAA";
    doc["instanceName"] = "Kick In";
    doc["sharedParams"] = {0, 1, 14};
    doc["globalSharedParams"] = {4, 9};
    doc["params"][0]["value"] = 6.5;
    doc["params"][8]["value"] = -87.5;
    doc["params"][11]["value"] = 3.0;
    doc["params"][16]["value"] = 12345.678;
  });
  const IByteChunk chunk = ChunkOf(text);
  ASSERT_EQ(Plug().UnserializeState(chunk, 0), chunk.Size());
  EXPECT_EQ(DocumentText(Plug()), text);

  // Reading the table as an idle tick would must leave the written text unchanged, so the table
  // already agrees with the restored document.
  Exchange().read(false); // as the next idle tick reads the table
  EXPECT_EQ(DocumentText(Plug()), text);
}

TEST_F(StateTest, ReaderRunsEveryHandlerWithThePresetSourceSoTheGainLinkHolds)
{
  // Announces the parameters and sets the stream format first, as a host does, so the handlers the
  // reader runs act on a prepared chain.
  Prepare(Plug());
  const IByteChunk chunk = ChunkOf(Edited([](json& doc) {
    doc["params"][0]["value"] = 6.0;
    doc["params"][1]["value"] = -3.0;
  }));
  Plug().UnserializeState(chunk, 0);
  const ZorvekQuindrelleProbe probe{Plug()};
  EXPECT_EQ(Value(kInputGain), 6.);
  // Link IO Gain is 1 in the document, yet the output keeps its stored -3 instead of following the
  // input's change.
  EXPECT_EQ(Value(kOutputGain), -3.) << "a restore does not move the linked gain";
  // The cached values show that the handlers ran with the restored values.
  EXPECT_EQ(probe.CachedValue(kInputGain), 6.);
  EXPECT_EQ(probe.CachedValue(kOutputGain), -3.);
  probe.ApplyParamChanges();
  // Once the flagged changes are applied, the output gain is the linear form of -3 dB, 10^(-3/20),
  // about 0.708.
  EXPECT_NEAR(probe.OutputGain(), std::pow(10., -3. / 20.), 1e-12);
}

TEST_F(StateTest, ReadingEdgeCases)
{
  // A case gives a chunk, the reader's start and the position UnserializeState must return as a
  // function of the chunk's size. It also gives whether the failure path runs and an optional
  // check of the instance afterwards.
  struct Case
  {
    const char* what;
    std::function<IByteChunk()> chunk;
    int start;
    std::function<int(int)> expectedPos; // from the chunk's size
    bool failurePath;
    std::function<void(StateTest&)> check;
  };
  auto doc = [](const std::function<void(json&)>& edit) { return [=] { return ChunkOf(Edited(edit)); }; };
  // Bytes with no length field in front.
  auto raw = [](std::string bytes) {
    return [=] {
      IByteChunk c;
      c.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
      return c;
    };
  };
  // A length field that may disagree with the bytes after it, e.g. withLength(0, good) frames no
  // text.
  auto withLength = [](int32_t length, std::string bytes) {
    return [=] {
      IByteChunk c;
      c.Put(&length);
      c.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
      return c;
    };
  };
  const auto atEnd = [](int size) { return size; };
  // -1 means no position. at(4) for length 0 is just past the length field. at(9) for "hello" is 4
  // + 5, at(6) for "[]" and at(8) for "null" follow the same rule, and a length past the end gives
  // 4 + length, beyond the chunk. A negative length or INT32_MAX gives -1, since 4 + INT32_MAX
  // passes the int range.
  const auto at = [](int pos) { return [=](int) { return pos; }; };
  // Matches the state the loop sets before each restore, so it holds only when a refused document
  // changed no value, no global list entry and no name.
  const auto nothingApplied = [](StateTest& t) {
    EXPECT_EQ(t.Value(kInputGain), 1.5);
    EXPECT_EQ(t.List(true), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
  };
  // -4 differs from the loop's 1.5 and from the default 0, so reading -4 back proves the text was
  // applied.
  const std::string good = Edited([](json& d) { d["params"][0]["value"] = -4.0; });
  std::string beyondRange = good;
  // The edit is made in the text because json could not hold a number this far past a double's
  // range of about 1.8e308.
  beyondRange.replace(beyondRange.find("-4.0"), 4, "-123123e100000");

  // Accepted documents come first, refused ones after. In the list-elements case true gives 1,
  // false 0, 2.9 gives 2 and -0.5 gives 0. Index 17 stays, while 18, -1, 1e300 and 2^53 + 1 are
  // dropped, which leaves {0, 1, 2, 17}.
  const std::vector<Case> cases = {
    {"entries in another order", doc([](json& d) {
       std::reverse(d["params"].begin(), d["params"].end());
       // After the reversal entry 0 is Low Pass on/off, so a match by name, not by position, sets
       // kLowPassOn.
       d["params"][0]["value"] = 1.0; // now "Low Pass on/off"
     }),
     0, atEnd, false, [](StateTest& t) {
       EXPECT_EQ(t.Value(kLowPassOn), 1.);
       EXPECT_EQ(t.Value(kInputGain), 0.);
     }},
    {"missing parameters keep their values; handlers run for all", doc([](json& d) {
       // Input Gain keeps the 1.5 set before the restore, and its cached value is 1.5 too, so
       // handlers ran even for parameters the document left out.
       d["params"] = json::array({Entry("Output Gain", -2.0)});
     }),
     0, atEnd, false, [](StateTest& t) {
       EXPECT_EQ(t.Value(kInputGain), 1.5);
       EXPECT_EQ(t.Value(kOutputGain), -2.);
       EXPECT_EQ(ZorvekQuindrelleProbe{t.Plug()}.CachedValue(kInputGain), 1.5);
     }},
    {"unknown names ignored, the later of two wins", doc([](json& d) {
       // Names match exactly, so "Input gain" is ignored, as is "Bogus" with its text value; of
       // the two "Input Gain" entries the later one, -5, wins.
       d["params"] = json::array({Entry("Input Gain", 3.0), Entry("Input gain", 9.0), Entry("Bogus", "text"),
                                  Entry("Input Gain", -5.0)});
     }),
     0, atEnd, false, [](StateTest& t) { EXPECT_EQ(t.Value(kInputGain), -5.); }},
    {"clamping and rounding", doc([](json& d) {
       // 50 is clamped to 20 and -1000 to -110. Hiss 0.4 rounds to 0, Phase inv. 0.6 to 1 and
       // Group 3.7 to 4. Console Type 2.5 rounds to 3 and is clamped to 2, while continuous Age
       // keeps 12.25.
       d["params"] = json::array({Entry("Input Gain", 50), Entry("Hiss Level", -1000.0), Entry("Hiss", 0.4),
                                  Entry("Phase inv.", 0.6), Entry("Group", 3.7), Entry("Console Type", 2.5),
                                  Entry("Age", 12.25)});
     }),
     0, atEnd, false, [](StateTest& t) {
       EXPECT_EQ(t.Value(kInputGain), 20.);
       EXPECT_EQ(t.Value(kHissLevel), -110.);
       EXPECT_EQ(t.Value(kHiss), 0.);
       EXPECT_EQ(t.Value(kPhaseInvert), 1.);
       EXPECT_EQ(t.Value(kGroup), 4.);
       EXPECT_EQ(t.Value(kConsoleType), 2.) << "halves away from zero, then clamped";
       EXPECT_EQ(t.Value(kAge), 12.25) << "continuous values are not rounded";
     }},
    {"Auto Gain 1 turns automatic gain on", doc([](json& d) { d["params"][5]["value"] = 1; }), 0, atEnd, false,
     [](StateTest& t) { EXPECT_EQ(t.Value(kAutoGain), 1.); }},
    {"any version, or none", doc([](json& d) { d["version"] = json::array({"x"}); }), 0, atEnd, false, {}},
    {"no version", doc([](json& d) { d.erase("version"); }), 0, atEnd, false, {}},
    {"missing params and lists read as empty", doc([](json& d) {
       // Absent keys and a null list count as empty, so no value changes and both lists end empty.
       d.erase("params");
       d.erase("sharedParams");
       d["globalSharedParams"] = nullptr;
     }),
     0, atEnd, false, [](StateTest& t) {
       EXPECT_EQ(t.Value(kInputGain), 1.5);
       EXPECT_TRUE(t.List(false).empty());
       EXPECT_TRUE(t.List(true).empty());
     }},
    {"list elements: booleans, fractions cut toward zero, indices of no parameter skipped",
     doc([](json& d) { d["sharedParams"] = {true, false, 2.9, -0.5, 17, 18, -1, 1e300, 9007199254740993ull}; }), 0,
     atEnd, false, [](StateTest& t) { EXPECT_EQ(t.List(false), (std::vector<int>{0, 1, 2, 17})); }},
    {"document after other bytes", [&] {
       // Three bytes come before the framed document, so the reader starts at 3 and still ends at
       // the chunk's size.
       IByteChunk c;
       c.PutBytes("abc", 3);
       c.PutChunk(ChunkOf(good));
       return c;
     },
     3, atEnd, false, [](StateTest& t) { EXPECT_EQ(t.Value(kInputGain), -4.); }},
    {"bytes after the text belong to the caller", [&] {
       // Four bytes follow the text; the reader stops at size - 4 and leaves them for the caller.
       IByteChunk c = ChunkOf(good);
       c.PutBytes("\x01\0\0\0", 4);
       return c;
     },
     0, [](int size) { return size - 4; }, false, [](StateTest& t) { EXPECT_EQ(t.Value(kInputGain), -4.); }},
    {"byte-order mark", withLength(static_cast<int32_t>(good.size() + 3), "\xEF\xBB\xBF" + good), 0, atEnd, false,
     [](StateTest& t) { EXPECT_EQ(t.Value(kInputGain), -4.); }},
    {"NUL after the document ends the text", withLength(static_cast<int32_t>(good.size() + 5), good + std::string("\0{}{}", 5)),
     0, atEnd, false, [](StateTest& t) { EXPECT_EQ(t.Value(kInputGain), -4.); }},
    {"NUL inside the document", withLength(static_cast<int32_t>(good.size()), good.substr(0, 20) + '\0' + good.substr(21)),
     0, atEnd, true, nothingApplied},
    {"fewer than 4 bytes", raw("\x05\0\0"), 0, at(-1), true, nothingApplied},
    {"empty chunk", raw(""), 0, at(-1), true, nothingApplied},
    {"start past the end", doc([](json&) {}), 10000, at(-1), true, nothingApplied},
    {"negative start", doc([](json&) {}), -4, at(-1), true, nothingApplied},
    {"length 0", withLength(0, good), 0, at(4), true, nothingApplied},
    {"length past the end", withLength(static_cast<int32_t>(good.size() + 1), good), 0,
     at(static_cast<int>(good.size()) + 5), true, nothingApplied},
    {"negative length gives no position", withLength(-3, good), 0, at(-1), true, nothingApplied},
    {"length past the int range gives no position", withLength(INT32_MAX, good), 0, at(-1), true, nothingApplied},
    {"not JSON", withLength(5, "hello"), 0, at(9), true, nothingApplied},
    {"a number beyond a double's range", [&] { return ChunkOf(beyondRange); }, 0, atEnd, true, nothingApplied},
    {"nested deeper than any document of ours", doc([](json& d) { d["x"] = json::parse("[[[[[[[[1]]]]]]]]"); }), 0,
     atEnd, true, nothingApplied},
    {"something after the value", withLength(static_cast<int32_t>(good.size() + 2), good + "{}"), 0, atEnd, true,
     nothingApplied},
    {"root is an array", withLength(2, "[]"), 0, at(6), true, nothingApplied},
    {"null root: no members, so no group names", withLength(4, "null"), 0, at(8), true, [](StateTest& t) {
       // A null root has no members, so reading fails at the group names with the input gain and
       // instance name untouched.
       EXPECT_EQ(t.Value(kInputGain), 1.5);
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
     }},
    {"params not an array", doc([](json& d) { d["params"] = json::object(); }), 0, atEnd, true, nothingApplied},
    {"entry without a string name: earlier values stay, with their handlers", doc([](json& d) {
       // The entry with no name stops the reader. Output Gain and Hiss before it keep their values
       // and handlers, Age after it stays 0 and the name stays "before". Input Gain was set to 1.5
       // before the restore, yet its cached value is still 0.
       d["params"] = json::array({Entry("Output Gain", -6.0), Entry("Hiss", 0), json{{"value", 1}}, Entry("Age", 9)});
     }),
     0, atEnd, true, [](StateTest& t) {
       const ZorvekQuindrelleProbe probe{t.Plug()};
       // Applies the flagged values so OutputGain can be compared with 10^(-6/20), about 0.501.
       probe.ApplyParamChanges();
       EXPECT_EQ(t.Value(kOutputGain), -6.);
       EXPECT_EQ(probe.CachedValue(kOutputGain), -6.);
       EXPECT_NEAR(probe.OutputGain(), std::pow(10., -6. / 20.), 1e-12);
       EXPECT_EQ(t.Value(kHiss), 0.);
       EXPECT_EQ(probe.CachedValue(kHiss), 0.);
       EXPECT_EQ(probe.CachedValue(kInputGain), 0.) << "parameters the document never set get no handler";
       EXPECT_EQ(t.Value(kAge), 0.);
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
     }},
    {"entry that is not an object", doc([](json& d) { d["params"][3] = "Input Gain"; }), 0, atEnd, true, {}},
    {"matching entry whose value is not a number", doc([](json& d) {
       // The boolean value takes the failure path. Output Gain before it is applied, and Hiss
       // reads 1, its value in a fresh instance's document.
       d["params"] = json::array({Entry("Output Gain", -6.0), Entry("Hiss", true)});
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(t.Value(kOutputGain), -6.);
       EXPECT_EQ(t.Value(kHiss), 1.);
     }},
    {"groupNames missing: values and handlers stay", doc([](json& d) {
       // Values and handlers from params stay, but the reader stops at the group names. So neither
       // the instance name "after" nor the lists are applied.
       d.erase("groupNames");
       d["params"][1]["value"] = -6.0;
       d["instanceName"] = "after";
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(ZorvekQuindrelleProbe{t.Plug()}.CachedValue(kOutputGain), -6.);
       EXPECT_EQ(ZorvekQuindrelleProbe{t.Plug()}.CachedValue(kInputGain), 0.);
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
       EXPECT_EQ(t.List(true), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 12}));
     }},
    {"fewer than nine group names: the earlier ones stay", doc([](json& d) {
       // The two names given are applied before the shortfall stops the reader, so the instance
       // name is never reached.
       d["groupNames"] = json::array({json{{"name", "G0"}}, json{{"name", "G1"}}});
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(t.Exchange().getGroupName(1), "G1");
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
     }},
    {"group name not a string", doc([](json& d) { d["groupNames"][4]["name"] = 4; }), 0, atEnd, true, {}},
    {"instanceName missing: the group names stay", doc([](json& d) {
       // All nine group names, G8 included, are applied before the missing instance name stops the
       // reader; the global list keeps its defaults.
       d.erase("instanceName");
       d["groupNames"][8]["name"] = "G8";
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(t.Exchange().getGroupName(8), "G8");
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "before");
       EXPECT_EQ(t.List(true), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 12}));
     }},
    {"sharedParams element not a number: cleared and holding what came before", doc([](json& d) {
       // The instance name "after" is applied. The group list is cleared and holds only 3, the
       // element before "4", and the global list is untouched.
       d["instanceName"] = "after";
       d["sharedParams"] = json::array({3, "4", 5});
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(t.Exchange().getInstanceName(-1), "after");
       EXPECT_EQ(t.List(false), (std::vector<int>{3}));
       EXPECT_EQ(t.List(true), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 12}));
     }},
    {"globalSharedParams not an array: the group list is whole, the global one cleared", doc([](json& d) {
       // The group list arrives whole as {1, 2}, while the global list reads as cleared and empty.
       d["sharedParams"] = {1, 2};
       d["globalSharedParams"] = "4";
     }),
     0, atEnd, true, [](StateTest& t) {
       EXPECT_EQ(t.List(false), (std::vector<int>{1, 2}));
       EXPECT_TRUE(t.List(true).empty());
     }},
  };

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh instance, reset process-wide lists, the name "before" and
    // input gain 1.5, the state that nothingApplied expects.
    mPlug = MakeInstance();
    ResetSharingLists(Exchange());
    Exchange().setInstanceName("before");
    Plug().GetParam(kInputGain)->Set(1.5);
    const IByteChunk chunk = c.chunk();
    // Where the chunk frames a text, checking it alone gives the restore's verdict.
    std::string text;
    // GetStr returns a negative position when no text is framed at the start; only framed texts
    // have a verdict to compare with the restore.
    if (chunk.GetStr(text, c.start) >= 0)
    {
      EXPECT_EQ(Plug().StateDocumentProblem(text).empty(), !c.failurePath) << Plug().StateDocumentProblem(text);
    }
    EXPECT_EQ(Plug().UnserializeState(chunk, c.start), c.expectedPos(chunk.Size()));
    EXPECT_EQ(FailurePathRan(), c.failurePath);
    if (c.failurePath)
    {
      // A refused document also leaves preset 0 named Empty.
      EXPECT_STREQ(Plug().GetPresetName(0), "Empty");
    }
    if (c.check)
      c.check(*this);
  }
}

TEST_F(StateTest, CheckingADocumentSaysWhyAndChangesNothing)
{
  struct Case
  {
    std::string text;
    std::string says;
  };
  // An empty reason means the text is accepted. Positions count from 1: entry 3 of "params" is
  // index 2, and column 12 is just past the eleven characters of {"params":[. In "[1,,[[[…" the
  // stray comma comes before any deep bracket, so the syntax error is named; in "[[[[[[[[[1,," the
  // ninth bracket comes first.
  const Case cases[] = {
    {kFirstInstanceDocument, ""},
    {"", "it is empty"},
    {"{\"params\":[", "it is not JSON (error at line 1, column 12)"},
    {"[1e400]", "it holds a number beyond the range of a double"},
    {Edited([](json& d) { d["params"][2] = json{{"name", "Link IO Gain"}, {"value", "on"}}; }),
     "\"Link IO Gain\" (entry 3 of \"params\") has no number as its value"},
    {Edited([](json& d) { d["groupNames"].erase(8); }), "\"groupNames\" holds 8 names; the group values need 9"},
    {Edited([](json& d) { d["globalSharedParams"] = {1, "2"}; }),
     "element 2 of \"globalSharedParams\" is neither a number nor true or false"},
    // Three levels are what the documents we write use; an unknown key may nest up to eight.
    {Edited([](json& d) { d["x"] = json::parse("[[[[[[[1]]]]]]]"); }), ""},
    {Edited([](json& d) { d["x"] = json::parse("[[[[[[[[1]]]]]]]]"); }), "it nests lists or objects deeper than 8 levels"},
    // Brackets inside texts, after an escaped quote too, are no nesting.
    {Edited([](json& d) { d["x"] = "\"[[[[[[[[[[{{{{{{{{{{"; }), ""},
    // Whichever problem comes first in the text is the one named.
    {"[1,,[[[[[[[[[]]]]]]]]]", "it is not JSON (error at line 1, column 4)"},
    {"[[[[[[[[[1,,", "it nests lists or objects deeper than 8 levels"},
    // About a hundred and twenty values are what the documents we write hold; a list of 65535 objects
    // is 65536 values with the list itself.
    {ListOfObjects(65535), "it holds a JSON array, not an object"},
    {ListOfObjects(65536), "it holds more than 65536 values"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    mPlug = MakeInstance();
    ResetSharingLists(Exchange());
    Plug().GetParam(kInputGain)->Set(1.5);
    // The text written before and after the check must match and preset 0's flag must stay false,
    // so checking applies none of the document.
    const std::string before = DocumentText(Plug());
    EXPECT_EQ(Plug().StateDocumentProblem(c.text), c.says);
    EXPECT_EQ(DocumentText(Plug()), before);
    EXPECT_FALSE(FailurePathRan());
  }
}

TEST_F(StateTest, ANestingBombIsRefusedAtTheFirstLevelTooDeep)
{
  // As much as a VST3 host's stream may hold; its time and memory are measured outside the tests.
  const std::string bomb(16 << 20, '[');
  // Set off the default so that any value the bomb changed would show.
  Plug().GetParam(kInputGain)->Set(1.5);
  const IByteChunk chunk = ChunkOf(bomb);
  // The length field is valid, so the reader returns the chunk's size although it refuses the
  // text. Of the 16,777,216 brackets, the ninth is already too deep.
  EXPECT_EQ(Plug().UnserializeState(chunk, 0), chunk.Size());
  EXPECT_TRUE(FailurePathRan());
  EXPECT_EQ(Value(kInputGain), 1.5);
  EXPECT_EQ(Plug().StateDocumentProblem(bomb), "it nests lists or objects deeper than 8 levels");
}

TEST_F(StateTest, ParseWorkGrowsInLineWithTheDocumentWhateverItsShape)
{
  // A document four times as long takes about four times the CPU time; a step that scans what came
  // before, as once happened at the end of every object, makes it sixteen. Only the ratio is asserted,
  // with a margin for a busy machine; bench_state has the figures.
  struct Shape
  {
    const char* what;
    const char* open;
    std::function<std::string(int)> item;
    const char* close;
    const char* says;
  };
  // Each shape gives the reason its document is refused, so every timed parse also shows that it
  // reached the same verdict.
  const Shape shapes[] = {
    {"objects in a list", "[", [](int) { return "{}"; }, "]", "it holds a JSON array, not an object"},
    {"parameter entries", "{\"params\":[", [](int) { return R"({"name":"Age","value":1})"; }, "]}",
     "it has no \"groupNames\" list"},
    {"keys of one object", "{", [](int i) { return "\"k" + std::to_string(i) + "\":{}"; }, "}",
     "it has no \"groupNames\" list"},
    {"a list deep in lists", "[[[[[", [](int) { return "[0,{}]"; }, "]]]]]", "it holds a JSON array, not an object"},
  };
  // Items are joined with commas between open and close; three items of the first shape give
  // "[{},{},{}]".
  const auto document = [](const Shape& shape, int nItems) {
    std::string text = shape.open;
    for (int i = 0; i < nItems; ++i)
    {
      if (i > 0)
        text += ',';
      text += shape.item(i);
    }
    return text + shape.close;
  };
  // Takes the fastest of three runs of the calling thread's CPU time, so other threads and one
  // slow run do not decide the figure.
  const auto cpuSeconds = [this](const std::string& text, const char* says) {
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run)
    {
      timespec start{};
      timespec end{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
      const std::string problem = Plug().StateDocumentProblem(text);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      EXPECT_EQ(problem, says);
      fastest = std::min(fastest, static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * (end.tv_nsec - start.tv_nsec));
    }
    return fastest;
  };
  // Four times as many stay within the values a document may hold.
  constexpr int kItems = 5000;
  for (const Shape& shape : shapes)
  {
    SCOPED_TRACE(shape.what);
    // The heap grows beyond what the timed parses need first: its growth would weigh on the longer one.
    Plug().StateDocumentProblem(document(shape, 8 * kItems));
    const double smallSeconds = cpuSeconds(document(shape, kItems), shape.says);
    // For parameter entries, 20000 items are 60000 values plus the root object and the params
    // list, under 65536.
    const double largeSeconds = cpuSeconds(document(shape, 4 * kItems), shape.says);
    // The limit of 10 sits between the ratio of 4 that linear work gives and the 16 that work
    // growing with the square would give.
    EXPECT_LT(largeSeconds, 10. * smallSeconds)
      << smallSeconds << " s for " << kItems << " items, " << largeSeconds << " s for four times as many";
  }
}

TEST_F(StateTest, WriterNeverFailsOnNamesThatAreNotValidUtf8)
{
  Exchange().setGroupName(3, "cut \xE2\x99"); // a character cut short by a fixed-width field
  Exchange().setInstanceName("\xFF\xFE latin-1 \xE9");
  IByteChunk chunk;
  // The writer must neither throw nor return false on these bytes.
  ASSERT_NO_THROW(EXPECT_TRUE(Plug().SerializeState(chunk)));
  const json doc = json::parse(DocumentText(Plug()));
  // Each invalid sequence becomes EF BF BD, the UTF-8 form of U+FFFD. The cut character gives one,
  // FF and FE give two and E9 gives one.
  EXPECT_EQ(doc["groupNames"][3]["name"], "cut \xEF\xBF\xBD");
  EXPECT_EQ(doc["instanceName"], "\xEF\xBF\xBD\xEF\xBF\xBD latin-1 \xEF\xBF\xBD");

  auto other = MakeInstance();
  EXPECT_EQ(other->UnserializeState(chunk, 0), chunk.Size());
  // The replaced text is valid, so the written chunk restores without the failure path.
  EXPECT_FALSE(other->GetPreset(0)->mInitialized);
}

TEST_F(StateTest, RestoredGroupNamesReachTheOtherInstancesButNoValuesDo)
{
  auto other = MakeInstance();
  // The probe shows the other instance's cached handler values, which must not move.
  const ZorvekQuindrelleProbe otherProbe{*other};
  other->HostInitialize();
  Plug().UnserializeState(ChunkOf(Edited([](json& d) {
                            d["groupNames"][5]["name"] = "Room";
                            d["params"][4]["value"] = 2.0; // Console Type, shared with every instance
                          })),
                          0);
  // The idle read carries group names over from Plug's restore.
  other->GetExchange().read(false); // as its next idle tick does
  EXPECT_EQ(other->GetExchange().getGroupName(5), "Room");
  // The Console Type of 2 stays with Plug; the other instance's stored and cached values keep 0.
  EXPECT_EQ(other->GetParam(kConsoleType)->Value(), 0.) << "a restore publishes no value";
  EXPECT_EQ(otherProbe.CachedValue(kConsoleType), 0.);
}

TEST_F(StateTest, ARefusedDocumentReachesNoOtherInstance)
{
  auto other = MakeInstance();
  // The names are read (step 5) before the document fails at its instance name (step 6).
  Plug().UnserializeState(ChunkOf(Edited([](json& d) {
                            d["groupNames"][5]["name"] = "Room";
                            d.erase("instanceName");
                          })),
                          0);
  // The reads below mean something only if this restore was refused.
  ASSERT_TRUE(FailurePathRan());
  other->GetExchange().read(false); // as its next idle tick does
  // Neither read shows "Room", so the name applied before the failure did not reach the other
  // instance.
  EXPECT_EQ(other->GetExchange().getGroupName(5), "");
  other->GetExchange().read(true);
  EXPECT_EQ(other->GetExchange().getGroupName(5), "");
}

TEST_F(StateTest, NamesLongerThanTheTableHoldsComeBackCutOnAWholeCharacter)
{
  const std::string longName = std::string(254, 'a') + "\xC3\xA9" + "tail"; // the 255th byte starts a character
  Plug().UnserializeState(ChunkOf(Edited([&](json& d) {
                            d["groupNames"][1]["name"] = longName;
                            d["instanceName"] = longName;
                          })),
                          0);
  const std::string saved = DocumentText(Plug());
  const json doc = json::parse(saved);
  // A cut after byte 255 would split the two-byte character that starts there, so both names keep
  // only the 254 'a's.
  EXPECT_EQ(doc["groupNames"][1]["name"], std::string(254, 'a'));
  EXPECT_EQ(doc["instanceName"], std::string(254, 'a'));

  auto other = MakeInstance();
  other->UnserializeState(ChunkOf(saved), 0);
  // Restoring the shortened text in another instance writes it back unchanged.
  EXPECT_EQ(DocumentText(*other), saved);
}
