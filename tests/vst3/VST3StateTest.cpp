// The component state as a host stores and restores it: the document, then the bypass flag.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"
#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "tests/vst3/VST3Instance.h"

using namespace vst3_test;
using json = nlohmann::json;

namespace
{

// The ID the tests use for bypass; it lies above every ID from 0 to kNumParams - 1 that AllTags
// adds, so it meets none of them.
constexpr ParamID kBypassTag = 0x10000;

// Reads the four bytes from `at` on as a little-endian int32, lowest byte first: 0x10 0x00 0x00
// 0x00 gives 16. The caller keeps at + 4 within the string.
int32_t LittleEndianInt32(const std::string& bytes, size_t at)
{
  uint32_t value = 0;
  // The cast to unsigned char comes first so that a byte of 0x80 or more does not sign-extend into
  // the higher bits.
  for (size_t i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(value);
}

std::vector<ParamID> AllTags()
{
  // Bypass first, then the parameters by index; the round-trip test pairs hostView with this order
  // by position, so both sides must come from this function.
  std::vector<ParamID> tags = {kBypassTag};
  for (int i = 0; i < kNumParams; ++i)
    tags.push_back(static_cast<ParamID>(i));
  return tags;
}

/** One block of a ramp through an instance; the output. */
std::vector<double> ProcessRamp(VST3Instance& plug, IParameterChanges* changes = nullptr)
{
  // A ramp 0, 0.001, ... 0.255 in one channel; the output starts at 7 so that any sample the
  // plug-in leaves unwritten shows.
  std::vector<double> in(256);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = 0.001 * static_cast<double>(i);
  std::vector<double> out(256, 7.);
  EXPECT_EQ(plug.Process(std::vector<double*>{in.data()}, std::vector<double*>{out.data()}, 256, changes), kResultOk);
  return out;
}

TEST(VST3State, RoundTripsIntoAFreshInstanceWithTheDocumentUnchanged)
{
  std::string saved;
  std::vector<double> hostView;
  {
    // The original lives in its own scope and is gone before the restore: only the saved bytes and
    // the host's view of the parameters carry over.
    VST3Instance original;
    ASSERT_EQ(original.Prepare(44100., 256, 1), kResultOk);
    BlockChanges settings;
    settings.Set(kConsoleType, 1.).Set(kAge, 0.5).Set(kInputGain, 0.6).Set(kHiPassFreq, 0.3).Set(kHissLevel, 0.25)
      .Set(kAutoGain, 1.).Set(kBypassTag, 1.);
    ProcessRamp(original, settings.Get());
    saved = original.GetState();
    // The controller's normalized value of every tag, in AllTags order, taken after the settings
    // were processed.
    for (const ParamID tag : AllTags())
      hostView.push_back(original.Controller().getParamNormalized(tag));
  }

  // Eight bytes is the least a state can be: the length field and the bypass flag around an empty
  // document.
  ASSERT_GE(saved.size(), 8u);
  const int32_t length = LittleEndianInt32(saved, 0);
  ASSERT_EQ(saved.size(), 4u + static_cast<size_t>(length) + 4u) << "length, document, bypass flag; nothing else";
  const json doc = json::parse(saved.substr(4, static_cast<size_t>(length)));
  // The document keeps plain values, not normalized ones: console type normalized 1 reads back as
  // 2, age 0.5 as 15.
  EXPECT_EQ(doc["params"][kConsoleType]["value"], 2.);
  EXPECT_EQ(doc["params"][kAge]["value"], 15.);
  EXPECT_EQ(doc["params"][kAutoGain]["value"], 0) << "a stored state always comes back without automatic gain";
  // The int32 right after the document is the bypass flag.
  EXPECT_EQ(LittleEndianInt32(saved, 4u + static_cast<size_t>(length)), 1) << "bypass on";

  VST3Instance restored;
  ASSERT_EQ(restored.SetState(saved), kResultOk);
  // The restored instance must save the very same bytes it was given.
  EXPECT_EQ(restored.GetState(), saved);
  EXPECT_TRUE(restored.Handler().mRestarts.empty()) << "no call back from inside setState";
  const std::vector<ParamID> tags = AllTags();
  for (size_t i = 0; i < tags.size(); ++i)
  {
    // Automatic gain was on in the original but the document holds it off, so the restored
    // controller must show 0 there while every other tag matches the original.
    const double expected = tags[i] == kAutoGain ? 0. : hostView[i];
    EXPECT_EQ(restored.Controller().getParamNormalized(tags[i]), expected) << "tag " << tags[i];
  }

  // The restored bypass holds in the processor: the input comes out delayed by the latency.
  ASSERT_EQ(restored.Prepare(44100., 256, 1), kResultOk);
  const std::vector<double> out = ProcessRamp(restored);
  // Frame i must equal input frame i - 5; the frames before the latency are left unchecked.
  const size_t latency = restored.Processor().getLatencySamples();
  ASSERT_EQ(latency, 5u);
  for (size_t i = latency; i < out.size(); ++i)
    ASSERT_DOUBLE_EQ(out[i], 0.001 * static_cast<double>(i - latency)) << "frame " << i;
}

TEST(VST3State, StreamsTheFramingCannotCarryFailAndTheInstanceKeepsWorking)
{
  std::string good;
  {
    VST3Instance source;
    ASSERT_EQ(source.Prepare(44100., 256, 1), kResultOk);
    BlockChanges inputGain;
    inputGain.Set(kInputGain, 0.75);
    ProcessRamp(source, inputGain.Get());
    good = source.GetState();
  }
  // The offset of the first byte after the document: the four length bytes plus the length.
  const size_t textEnd = 4u + static_cast<size_t>(LittleEndianInt32(good, 0));
  std::string tooLong = good;
  // Raising the length's lowest byte by 100 makes the declared document reach past the bytes there
  // are.
  tooLong[0] = static_cast<char>(static_cast<unsigned char>(tooLong[0]) + 100);
  std::string notJson = good;
  // Overwrites the document's first two characters with "{{": the framing still adds up but the
  // text no longer parses.
  notJson.replace(4, 2, "{{");

  // Every row is refused. 17 << 20 appends 17,825,792 zero bytes to a good state.
  const struct
  {
    const char* what;
    std::string bytes;
    tresult expected;
    bool applied; // the document's "Input Gain" of +10 dB got through
  } rows[] = {
    {"an empty stream", "", kResultFalse, false},
    {"three bytes", good.substr(0, 3), kResultFalse, false},
    {"a length past the end", tooLong, kResultFalse, false},
    {"more bytes than any state has", good + std::string(17 << 20, '\0'), kResultFalse, false},
    // The stream is checked whole before anything of it is applied.
    {"no bypass flag", good.substr(0, textEnd), kResultFalse, false},
    {"half a bypass flag", good.substr(0, textEnd + 2), kResultFalse, false},
    {"a framed text that is no JSON", notJson, kResultFalse, false},
  };
  for (const auto& row : rows)
  {
    // A fresh instance for each row, so no row sees what an earlier one applied.
    VST3Instance plug;
    ASSERT_EQ(plug.Prepare(44100., 256, 1), kResultOk);
    EXPECT_EQ(plug.SetState(row.bytes), row.expected) << row.what;
    // Input Gain must still be its normalized default of 0.5, not the 0.75 of the state.
    EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), row.applied ? 0.75 : 0.5) << row.what;

    // After a refused restore the instance still processes: every sample is finite and was written
    // over the 7.
    const std::vector<double> out = ProcessRamp(plug);
    for (const double x : out)
      ASSERT_TRUE(std::isfinite(x) && x != 7.) << row.what;
    // It can still save a state and take that state back.
    const std::string after = plug.GetState();
    ASSERT_FALSE(after.empty()) << row.what;
    EXPECT_EQ(plug.SetState(after), kResultOk) << row.what;
  }
}

/** A host's stream over some bytes that hands them over at most `piece` at a time; from `failAt` on, or in
    place of the end when `failAt` is the size, every read fails. */
class PieceStream : public U::ImplementsNonDestroyable<U::Directly<IBStream>>
{
public:
  PieceStream(std::string bytes, int32 piece, size_t failAt)
  : mBytes(std::move(bytes))
  , mPiece(piece)
  , mFailAt(failAt)
  {
  }

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    // The count is cleared first so that a failed read reports no bytes.
    if (numBytesRead)
      *numBytesRead = 0;
    // With mFailAt at the size, a read at the end fails instead of giving zero bytes.
    if (mPos >= mFailAt)
      return kResultFalse;
    // The smallest of the request (a negative one taken as 0), the piece, what is left and what
    // lies before mFailAt: with a piece of 3, a request of 4 at position 0 gets 3 bytes.
    const size_t n = std::min({static_cast<size_t>(std::max(numBytes, 0)), static_cast<size_t>(mPiece),
                               mBytes.size() - mPos, mFailAt - mPos});
    std::memcpy(buffer, mBytes.data() + mPos, n);
    mPos += n;
    if (numBytesRead)
      *numBytesRead = static_cast<int32>(n);
    return kResultOk;
  }
  // The reader gets no seek or tell, so it must read forward only.
  tresult PLUGIN_API write(void*, int32, int32*) override { return kNotImplemented; }
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult PLUGIN_API tell(int64*) override { return kNotImplemented; }

private:
  const std::string mBytes;
  const int32 mPiece;
  const size_t mFailAt;
  size_t mPos = 0;
};

TEST(VST3State, AStreamHandedOverInPiecesRestoresExactlyAndOneThatFailsPartWayIsRefused)
{
  std::string saved;
  {
    VST3Instance source;
    ASSERT_EQ(source.Prepare(44100., 256, 1), kResultOk);
    BlockChanges settings;
    settings.Set(kInputGain, 0.75).Set(kConsoleType, 1.).Set(kBypassTag, 1.);
    ProcessRamp(source, settings.Get());
    saved = source.GetState();
  }
  const struct
  {
    int32 piece;
    size_t failAt;
    tresult expected;
    bool applied; // the document's "Input Gain" got through
  } rows[] = {
    {1, std::string::npos, kResultOk, true},
    {3, std::string::npos, kResultOk, true},
    {64, std::string::npos, kResultOk, true},
    {4096, std::string::npos, kResultOk, true},
    // A stream that answers its end with an error rather than with no bytes still gave everything.
    {64, saved.size(), kResultOk, true},
    {64, saved.size() / 2, kResultFalse, false},
    // The document came whole, the bypass flag after it did not.
    {3, saved.size() - 2, kResultFalse, false},
  };
  for (const auto& row : rows)
  {
    VST3Instance plug;
    PieceStream stream(saved, row.piece, row.failAt);
    // setState gets the stream directly and reads it piece by piece.
    EXPECT_EQ(plug.Component().setState(&stream), row.expected) << row.piece << " bytes a read, failing at " << row.failAt;
    EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), row.applied ? 0.75 : 0.5) << row.piece << ", " << row.failAt;
    // Only a successful restore is held to saving the same bytes.
    if (row.expected == kResultOk)
    {
      EXPECT_EQ(plug.GetState(), saved) << row.piece << " bytes a read";
    }
    // Preparing comes after the restore here, and processing must still give finite samples
    // whether or not the restore went through.
    ASSERT_EQ(plug.Prepare(44100., 256, 1), kResultOk);
    for (const double x : ProcessRamp(plug))
      ASSERT_TRUE(std::isfinite(x));
  }
}

TEST(VST3State, DocumentsTheReaderRefusesChangeNothingAndTheHostHearsOfTheFailure)
{
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(44100., 256, 1), kResultOk);
  BlockChanges settings;
  settings.Set(kInputGain, 0.75).Set(kConsoleType, 1.);
  ProcessRamp(plug, settings.Get());
  const std::string before = plug.GetState();
  const auto framed = [&before](const std::string& text) { return WithDocument(before, text); };
  // Each document carries an "Input Gain" of +20 dB where it has parameters at all, so a half-applied
  // one shows.
  json loud = json::parse(DocumentOf(before));
  // params[0] set to 20 is the +20 dB; a restore that applied it would move Input Gain's
  // normalized value to 1, as the last check shows.
  loud["params"][0]["value"] = 20.;
  json noGroupNames = loud;
  noGroupNames.erase("groupNames");
  std::string tooDeep = loud.dump();
  // Inserted before the closing brace: arrays nested nine deep.
  tooDeep.insert(tooDeep.size() - 1, ",\"deep\":[[[[[[[[[]]]]]]]]]");
  std::string hugeNumber = loud.dump();
  // 1e400 is beyond the largest double, about 1.8e308.
  hugeNumber.insert(hugeNumber.size() - 1, ",\"big\":1e400");

  const struct
  {
    const char* what;
    std::string text;
  } rows[] = {
    {"not JSON", "{\"params\":"},
    {"a root that is no object", "[1,2,3]"},
    {"nesting nine deep", tooDeep},
    {"a number beyond a double", hugeNumber},
    {"no \"groupNames\"", noGroupNames.dump()},
  };
  // The controller's side answers for the same stream alike: a host may judge a restore by either call.
  for (const auto& row : rows)
  {
    // Both the component's and the controller's restore must refuse, and Input Gain and the saved
    // state must stay as before.
    EXPECT_EQ(plug.SetState(framed(row.text)), kResultFalse) << row.what;
    EXPECT_EQ(plug.SetComponentState(framed(row.text)), kResultFalse) << row.what;
    EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), 0.75) << row.what;
    EXPECT_EQ(plug.GetState(), before) << row.what;
  }
  // The same document without the extra keys is taken on both sides, and Input Gain's +20 dB reads
  // back as normalized 1.
  EXPECT_EQ(plug.SetState(framed(loud.dump())), kResultOk) << "the same document whole";
  EXPECT_EQ(plug.SetComponentState(framed(loud.dump())), kResultOk);
  EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), 1.);
}

TEST(VST3State, TheSDKsFileStreamRestoresThoughItAnswersItsLastShortReadWithFalse)
{
  std::string saved;
  {
    VST3Instance source;
    ASSERT_EQ(source.Prepare(44100., 256, 1), kResultOk);
    BlockChanges settings;
    settings.Set(kInputGain, 0.75).Set(kConsoleType, 1.);
    ProcessRamp(source, settings.Get());
    saved = source.GetState();
  }
  // A size that is no multiple of 4096 makes the last read come short, which is the case tested
  // here.
  ASSERT_NE(saved.size() % 4096, 0u) << "the last read must come short";
  const std::filesystem::path path =
    std::filesystem::temp_directory_path() / ("zq-vst3-state-" + std::to_string(getpid()) + ".bin");
  std::ofstream(path, std::ios::binary) << saved;
  // owned takes over the reference that open returns; a failed open leaves the pointer null and
  // stops the test.
  IPtr<IBStream> stream = owned(Vst::FileStream::open(path.c_str(), "rb"));
  ASSERT_TRUE(stream);

  VST3Instance plug;
  EXPECT_EQ(plug.Component().setState(stream), kResultOk);
  EXPECT_EQ(plug.GetState(), saved);
  std::filesystem::remove(path);
}

} // namespace
