/*
 * Tests saving and loading a preset as an fxp program file. It checks the exact bytes of a saved
 * file, a round trip into another instance, the handlers that run on load, and files that must be
 * refused whole. The tests rely on a 56-byte header followed by one big-endian four-byte float per
 * parameter, 56 + 4 * 18 = 128 bytes. Corrupting a header field or a value is therefore a write at
 * a fixed offset. PresetFXPProblem is a dry run whose text must equal what LoadPresetFromFXP
 * reports on failure. A failed load leaves the checked values, the preset slot and the host
 * notification count as they were.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "StateTestSupport.h"

using namespace state_test;
namespace fs = std::filesystem;

namespace
{

// Reads the whole file; an unreadable or missing file gives an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
  // Truncates, so the new bytes replace the whole old file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Most significant byte first: 0x01020304 written at offset o gives 01 02 03 04 at o to o + 3.
void SetBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

class PresetFileTest : public FileTestFixture
{
protected:
  /** A state whose normalized values are exact in a float. */
  void SetKnownState(ZorvekQuindrelle& plug)
  {
    // One value per parameter in index order, as the parameters' own units before normalizing.
    const double values[kNumParams] = {10., -10., 0., 1., 2., 1., 1.5, 0., -95., 15., 0., 4., 9., 1., 200., 1., 1000., 1.};
    for (int i = 0; i < kNumParams; ++i)
      plug.GetParam(i)->Set(values[i]);
  }
};

} // namespace

TEST_F(PresetFileTest, SavesTheKnownStateAsTheProgramFileBytes)
{
  // The name is set before the state here and after it in the next test; the name is saved either
  // way.
  mPlug->ModifyCurrentPreset("Bass DI");
  SetKnownState(*mPlug);
  const std::string path = PathOf("known.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(path.c_str()));

  // The header holds 'CcnK', four zero bytes, 'FxCk', format version 1, the id 'Qx4m', the
  // plug-in's version, the parameter count 18 and the preset name. It is zero-padded to offset 56.
  std::vector<uint8_t> expected = {'C', 'c', 'n', 'K', 0, 0, 0, 0, 'F', 'x', 'C', 'k', 0, 0, 0, 1,
                                   'Q', 'x', '4', 'm', 0, 0, 0x27, 0x14, 0, 0, 0, 18, 'B', 'a', 's', 's', ' ', 'D', 'I'};
  expected.resize(56, 0);
  // The normalized forms of SetKnownState's values as float bit patterns, in parameter order.
  const uint32_t values[kNumParams] = {0x3F400000, 0x3E800000, 0,          0x3F800000, 0x3F800000, 0x3F800000,
                                       0x3F000000, 0,          0x3F000000, 0x3F000000, 0,          0x3F000000,
                                       0x3F000000, 0x3F800000, 0x3F000000, 0x3F800000, 0,          0x3F800000};
  for (const uint32_t v : values)
  {
    expected.resize(expected.size() + 4);
    SetBE32(expected, expected.size() - 4, v);
  }
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(PresetFileTest, LoadingBringsBackTheValuesAndTheNameButNoNamesOrLists)
{
  SetKnownState(*mPlug);
  mPlug->ModifyCurrentPreset("Bass DI");
  const std::string path = PathOf("roundtrip.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(path.c_str()));

  auto target = MakeInstance();
  exchangeData& exchange = target->GetExchange();
  // The target gets names and an allowed-list change of its own, which the load must not overwrite
  // with anything from the file.
  exchange.setInstanceName("Keep");
  exchange.setGroupName(1, "Keep 1");
  exchange.enableParam(kAge, false);
  EXPECT_EQ(target->PresetFXPProblem(path.c_str()), "") << "every parameter takes its value from the file";
  // Seeded with text, so a successful load must clear it.
  std::string problem = "not cleared";
  ASSERT_TRUE(target->LoadPresetFromFXP(path.c_str(), &problem));
  EXPECT_EQ(problem, "");
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam& p = *target->GetParam(i);
    // The load ends in a state recall, and a recalled state never switches automatic gain on.
    const double expected = i == kAutoGain ? 0. : mPlug->GetParam(i)->Value();
    EXPECT_NEAR(p.Value(), expected, 1e-9 * std::max(1., std::abs(expected))) << p.GetName();
  }
  EXPECT_STREQ(target->GetPresetName(0), "Bass DI");
  // Exactly one host preset notification for the one load.
  EXPECT_EQ(target->GetNumHostPresetNotifications(), 1);
  EXPECT_EQ(exchange.getInstanceName(-1), "Keep");
  EXPECT_EQ(exchange.getGroupName(1), "Keep 1");
  EXPECT_TRUE(exchange.isParamAllowed(kAge));
  EXPECT_TRUE(exchange.isGlobalParamAllowed(kConsoleType));
}

TEST_F(PresetFileTest, LoadingRunsTheHandlersWithOrWithoutAPresetSlot)
{
  auto source = MakeInstance();
  source->GetParam(kOutputGain)->Set(-12.);
  const std::string path = PathOf("quiet.fxp");
  ASSERT_TRUE(source->SavePresetAsFXP(path.c_str()));

  // A reference instance at default settings, whose output level the loaded one is measured
  // against.
  auto reference = MakeInstance();
  Prepare(*reference);
  const double referenceDb = OutputLevelDb(*reference);

  for (const bool prune : {false, true})
  {
    SCOPED_TRACE(prune ? "no slot" : "one slot");
    auto plug = MakeInstance();
    if (prune)
      plug->PruneUninitializedPresets();
    Prepare(*plug);
    ASSERT_TRUE(plug->LoadPresetFromFXP(path.c_str()));
    // Only the output gain differs, so the level drops by its 12 dB, in both slot configurations.
    EXPECT_NEAR(OutputLevelDb(*plug) - referenceDb, -12., 0.05);
    EXPECT_EQ(plug->GetParam(kInputGain)->Value(), 0.) << "the restore does not move the linked gain";
  }
}

TEST_F(PresetFileTest, FilesThatCannotBeUsedChangeNothing)
{
  const std::string goodPath = PathOf("good.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(goodPath.c_str()));
  const std::vector<uint8_t> good = ReadBytes(goodPath);

  struct Case
  {
    const char* what;
    size_t offset;
    uint32_t value;
    size_t size;
  };
  const Case cases[] = {
    {"header cut short", 0, iplug::MakeFourCC("CcnK"), 40},
    {"empty file", 0, iplug::MakeFourCC("CcnK"), 0},
    {"another plug-in", 16, iplug::MakeFourCC("Qx4n"), 128},
    {"chunk variant", 8, iplug::MakeFourCC("FPCh"), 128},
    {"format version 2", 12, 2, 128},
    {"not a program file", 0, iplug::MakeFourCC("RIFF"), 128},
  };
  // Paths that are not readable preset files: empty, missing, the test folder itself and an
  // endless stream of zeros.
  std::vector<std::string> paths = {"", PathOf("missing.fxp"), mDir.string(), "/dev/zero"};
  for (const Case& c : cases)
  {
    std::vector<uint8_t> bytes = good;
    // The field is written before the resize. The cut and empty cases thus keep a correct magic
    // and are refused only for their length. The others keep 128 bytes with one header field
    // changed: the magic at offset 0, the format tag at 8, the format version at 12 or the id at
    // 16.
    SetBE32(bytes, c.offset, c.value);
    bytes.resize(c.size);
    paths.push_back(PathOf(c.what));
    WriteBytes(paths.back(), bytes);
  }

  for (const std::string& path : paths)
  {
    SCOPED_TRACE(path);
    auto plug = MakeInstance();
    // Age 7 marks the state, so an unchanged 7 shows nothing was applied.
    plug->GetParam(kAge)->Set(7.);
    const std::string dryRun = plug->PresetFXPProblem(path.c_str());
    EXPECT_NE(dryRun, "");
    std::string problem;
    EXPECT_FALSE(plug->LoadPresetFromFXP(path.c_str(), &problem));
    EXPECT_EQ(problem, dryRun);
    EXPECT_EQ(plug->GetParam(kAge)->Value(), 7.);
    // The refused load must not fill the preset slot.
    EXPECT_FALSE(plug->GetPreset(0)->mInitialized);
    EXPECT_EQ(plug->GetNumHostPresetNotifications(), 0);
  }
}

TEST_F(PresetFileTest, AFileThatLacksValuesOrHoldsOnesThatAreNotFiniteChangesNothing)
{
  SetKnownState(*mPlug);
  const std::string path = PathOf("short.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(path.c_str()));
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The value for parameter i starts at byte 56 + 4 * i.
  SetBE32(bytes, 56 + 4 * kOutputGain, 0x7FC00000); // NaN
  WriteBytes(path, bytes);
  const std::string notFinite = PathOf("nan.fxp");
  // nan.fxp is full length, so its only problem is the NaN.
  WriteBytes(notFinite, bytes);
  // 56 + 20 + 3 = 79 bytes, reported by its count of whole values.
  bytes.resize(56 + 4 * 5 + 3); // five whole values and part of a sixth
  WriteBytes(path, bytes);

  const struct
  {
    std::string path;
    const char* says;
  } rows[] = {
    {path, "5 of the 18"},
    {notFinite, "\"Output Gain\" is not a finite number"},
  };
  for (const auto& row : rows)
  {
    auto plug = MakeInstance();
    // These differ from the file's values, so a partly applied load would show.
    plug->GetParam(kOutputGain)->Set(-3.);
    plug->GetParam(kAutoGainTarget)->Set(2.);
    const std::string dryRun = plug->PresetFXPProblem(row.path.c_str());
    EXPECT_NE(dryRun.find(row.says), std::string::npos) << dryRun;
    std::string problem;
    EXPECT_FALSE(plug->LoadPresetFromFXP(row.path.c_str(), &problem));
    EXPECT_EQ(problem, dryRun);
    EXPECT_EQ(plug->GetParam(kInputGain)->Value(), 0.) << row.says;
    EXPECT_EQ(plug->GetParam(kOutputGain)->Value(), -3.) << row.says;
    EXPECT_EQ(plug->GetParam(kAutoGainTarget)->Value(), 2.) << row.says;
    EXPECT_EQ(plug->GetNumHostPresetNotifications(), 0) << row.says;
  }
}

TEST_F(PresetFileTest, NonFiniteValuesAreNamedAndValuesBeyondTheRangeAreClamped)
{
  const std::string path = PathOf("odd.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(path.c_str()));
  std::vector<uint8_t> bytes = ReadBytes(path);
  // Normalized 1.5 is beyond the range, while negative infinity is not a number at all.
  SetBE32(bytes, 56 + 4 * kInputGain, 0x3FC00000); // 1.5
  SetBE32(bytes, 56 + 4 * kHissLevel, 0xFF800000); // -infinity
  WriteBytes(path, bytes);
  EXPECT_EQ(mPlug->PresetFXPProblem(path.c_str()), "the value of \"Hiss Level\" is not a finite number");

  // With Hiss Level finite again, the out-of-range value is no problem: it is clamped to the top
  // of Input Gain's range, 20.
  SetBE32(bytes, 56 + 4 * kHissLevel, 0);
  WriteBytes(path, bytes);
  EXPECT_EQ(mPlug->PresetFXPProblem(path.c_str()), "");
  ASSERT_TRUE(mPlug->LoadPresetFromFXP(path.c_str()));
  EXPECT_EQ(mPlug->GetParam(kInputGain)->Value(), 20.);
}

TEST_F(PresetFileTest, SavingWhereNoFileCanBeWrittenFails)
{
  // An empty path, a folder that does not exist, and a path that is itself a folder.
  EXPECT_FALSE(mPlug->SavePresetAsFXP(""));
  EXPECT_FALSE(mPlug->SavePresetAsFXP(PathOf("no-such-dir/p.fxp").c_str()));
  EXPECT_FALSE(mPlug->SavePresetAsFXP(mDir.c_str()));
}

TEST_F(PresetFileTest, ASaveThatFailsPartWayKeepsTheOldFile)
{
  const std::string path = PathOf("kept.fxp");
  ASSERT_TRUE(mPlug->SavePresetAsFXP(path.c_str()));
  const std::vector<uint8_t> old = ReadBytes(path);

  // A file size limit below a preset's 128 bytes fails the write part-way, as a full disk does, and
  // holds for root too (a read-only folder does not).
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered, keeping the hard limit so the old limit can be restored.
  const rlimit small{100, limit.rlim_max};
  // Crossing the limit raises SIGXFSZ, whose default action ends the process. Ignoring it makes
  // the write fail with an error instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  mPlug->GetParam(kAge)->Set(9.);
  std::string error;
  const bool saved = mPlug->SavePresetAsFXP(path.c_str(), &error);
  // Limit and handler are restored before any check, so the test's own output is not capped.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  // The error names the path in single quotes.
  EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path), old);
  // Only kept.fxp remains in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir), {}), 1) << "no temporary file is left";
}
