/*
 * Tests FXPFile, which writes a program of float parameter values in the big-endian preset layout
 * (a 56-byte header, then four bytes per value) and reads it back. The tests cover the exact byte
 * layout, and name truncation that keeps a terminator and whole UTF-8 characters. They cover a
 * round trip, reading value lists that are shorter than the file's count or the caller's limit,
 * and refusal of foreign or malformed data with a reason naming the cause. They also cover file
 * errors. A refused FromBytes must leave the object as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iplug/Config.h"
#include "iplug/FXPFile.h"

using iplug::FXPFile;
using iplug::MakeFourCC;

namespace
{

const int kID = MakeFourCC("Qx4m");

// A three-value program whose bytes the layout test knows field by field.
FXPFile KnownProgram()
{
  FXPFile file;
  file.mFxID = kID;
  file.mFxVersion = 10004;
  file.mName = "Warm Vox";
  file.mValues = {0.5f, 1.f, 0.f};
  return file;
}

// Reads four bytes most significant first; for example, bytes 3F 80 00 00 give 0x3F800000, which
// is 1.0f.
uint32_t BE32(const std::vector<uint8_t>& bytes, size_t offset)
{
  return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) | (uint32_t{bytes[offset + 2]} << 8) |
         bytes[offset + 3];
}

void SetBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

} // namespace

TEST(FXPFile, WritesTheBigEndianProgramLayout)
{
  const std::vector<uint8_t> bytes = KnownProgram().ToBytes();
  // The header is magic, a size field written as 0, the program magic, format version 1, plug-in
  // id, plug-in version and value count, then a 28-byte zero-padded name at offset 28. Values
  // start at 56, so three values give 68 bytes.
  ASSERT_EQ(bytes.size(), 56u + 3 * 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
  EXPECT_EQ(BE32(bytes, 4), 0u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FxCk");
  EXPECT_EQ(BE32(bytes, 12), 1u);
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "Qx4m");
  EXPECT_EQ(BE32(bytes, 20), 10004u);
  EXPECT_EQ(BE32(bytes, 24), 3u);
  EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 36), "Warm Vox");
  for (size_t i = 36; i < 56; ++i)
    EXPECT_EQ(bytes[i], 0) << "name padding at " << i;
  EXPECT_EQ(BE32(bytes, 56), 0x3F000000u); // 0.5f
  EXPECT_EQ(BE32(bytes, 60), 0x3F800000u); // 1.0f
  EXPECT_EQ(BE32(bytes, 64), 0u);
}

TEST(FXPFile, LongNamesKeepATerminatingNulAndWholeCharacters)
{
  FXPFile file = KnownProgram();
  // The 28-byte field must keep a terminating NUL, leaving 27 bytes. The two-byte character would
  // be split at bytes 27 and 28, so it is dropped whole and only the 26 letters remain.
  file.mName = std::string(26, 'a') + "\xC3\xA9" + "zzz"; // the 27th and 28th bytes are one character
  const std::vector<uint8_t> bytes = file.ToBytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 28)), std::string(26, 'a'));

  FXPFile back;
  std::string reason;
  ASSERT_TRUE(back.FromBytes(bytes.data(), bytes.size(), kID, 3, reason)) << reason;
  EXPECT_EQ(back.mName, std::string(26, 'a'));
}

TEST(FXPFile, ReadsBackWhatItWrote)
{
  const std::vector<uint8_t> bytes = KnownProgram().ToBytes();
  FXPFile back;
  std::string reason;
  // The limit of 18 is above the three stored values, so exactly the three present are returned.
  ASSERT_TRUE(back.FromBytes(bytes.data(), bytes.size(), kID, 18, reason)) << reason;
  EXPECT_EQ(back.mFxID, kID);
  EXPECT_EQ(back.mFxVersion, 10004);
  EXPECT_EQ(back.mName, "Warm Vox");
  EXPECT_EQ(back.mValues, (std::vector<float>{0.5f, 1.f, 0.f}));
}

TEST(FXPFile, ReadsOnlyTheValuesThatLieInsideTheFileAndNoMoreThanAsked)
{
  FXPFile file = KnownProgram();
  // Eighteen values make 56 + 72 = 128 bytes. The patched count of 5 and version 99999 must not
  // stop the read, and the version must come back as written.
  file.mValues.assign(18, 0.25f);
  std::vector<uint8_t> bytes = file.ToBytes();
  SetBE32(bytes, 20, 99999); // another build's version
  SetBE32(bytes, 24, 5);     // a count that disagrees with the values present

  struct Case
  {
    size_t size;
    int maxValues;
    size_t expectedValues;
  };
  // Values come from the bytes actually present, capped by maxValues; the count field is not used.
  // 70 bytes hold three whole values plus two stray bytes, giving 3. Exactly 56 bytes is a valid
  // program with no values.
  for (const Case& c : {Case{128, 18, 18}, Case{128, 4, 4}, Case{56 + 3 * 4 + 2, 18, 3}, Case{56, 18, 0}})
  {
    FXPFile back;
    std::string reason;
    ASSERT_TRUE(back.FromBytes(bytes.data(), c.size, kID, c.maxValues, reason)) << "size " << c.size;
    EXPECT_EQ(back.mValues.size(), c.expectedValues) << "size " << c.size;
    EXPECT_EQ(back.mFxVersion, 99999);
  }
}

TEST(FXPFile, NameFillingAllItsBytesIsReadWhole)
{
  std::vector<uint8_t> bytes = KnownProgram().ToBytes();
  // A name that fills all 28 bytes without a NUL is still read, at its full length.
  for (size_t i = 28; i < 56; ++i)
    bytes[i] = 'n';
  FXPFile back;
  std::string reason;
  ASSERT_TRUE(back.FromBytes(bytes.data(), bytes.size(), kID, 3, reason)) << reason;
  EXPECT_EQ(back.mName, std::string(28, 'n'));
}

TEST(FXPFile, RefusesWhatIsNotAPlainProgramOfThisPluginAndSaysWhy)
{
  struct Case
  {
    const char* what;
    size_t offset;
    uint32_t value;
    size_t size;
    const char* says;
  };
  // Each case patches one big-endian field of a good file or shortens it. The reason must contain
  // the given phrase, and the target's name and three values must be untouched.
  const std::vector<uint8_t> good = KnownProgram().ToBytes();
  const Case cases[] = {
    {"header cut inside the name", 0, static_cast<uint32_t>(MakeFourCC("CcnK")), 55, "cut short: 55 bytes"},
    {"header cut inside the fields", 0, static_cast<uint32_t>(MakeFourCC("CcnK")), 20, "cut short: 20 bytes"},
    {"empty", 0, static_cast<uint32_t>(MakeFourCC("CcnK")), 0, "empty"},
    {"chunk magic", 0, static_cast<uint32_t>(MakeFourCC("CcnJ")), good.size(), "not a preset file"},
    {"format version 2", 12, 2, good.size(), "format version is 2"},
    {"format version 0", 12, 0, good.size(), "format version is 0"},
    {"another plug-in", 16, static_cast<uint32_t>(MakeFourCC("Abcd")), good.size(), "another plug-in (id 'Abcd'"},
    {"chunk variant", 8, static_cast<uint32_t>(MakeFourCC("FPCh")), good.size(), "chunk preset"},
    {"bank file", 8, static_cast<uint32_t>(MakeFourCC("FxBk")), good.size(), "not a preset of parameter values"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    SetBE32(bytes, c.offset, c.value);
    FXPFile file = KnownProgram();
    file.mName = "untouched";
    std::string reason;
    EXPECT_FALSE(file.FromBytes(bytes.data(), c.size, kID, 18, reason));
    EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    EXPECT_EQ(file.mName, "untouched");
    EXPECT_EQ(file.mValues.size(), 3u);
  }
}

TEST(FXPFile, FilesThatCannotBeOpenedOrWrittenSayWhy)
{
  // A private folder under the system temp directory holds every file this test makes; it is
  // removed at the end.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zq_fxpfile_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "p.fxp").string();

  struct Case
  {
    std::string path;
    const char* says;
  };
  // An empty path, a missing file and a folder each fail with their own reason.
  const Case unreadable[] = {
    {"", "no such file"},
    {(dir / "missing.fxp").string(), "no such file"},
    {dir.string(), "folder"},
    {"/dev/zero", "not a preset file"}, // endless, so it must be read in bounded memory
  };
  FXPFile file;
  for (const Case& c : unreadable)
  {
    std::string reason;
    EXPECT_FALSE(file.ReadFromFile(c.path.c_str(), kID, 18, reason)) << c.path;
    EXPECT_NE(reason.find(c.says), std::string::npos) << c.path << ": " << reason;
  }
  // Writing fails for an empty name, for a path whose folder does not exist and for a path that is
  // itself a folder.
  const Case unwritable[] = {
    {"", "without a name"},
    {(dir / "no-such-dir" / "p.fxp").string(), "no folder"},
    {dir.string(), "folder"},
  };
  for (const Case& c : unwritable)
  {
    std::string error;
    EXPECT_FALSE(KnownProgram().WriteToFile(c.path.c_str(), error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
  }

  std::string reason;
  // A successful write produces the 68-byte layout and reads back.
  ASSERT_TRUE(KnownProgram().WriteToFile(path.c_str(), reason)) << reason;
  EXPECT_EQ(std::filesystem::file_size(path), 68u);
  ASSERT_TRUE(file.ReadFromFile(path.c_str(), kID, 18, reason)) << reason;
  EXPECT_EQ(file.mName, "Warm Vox");
  EXPECT_EQ(file.mValues.size(), 3u);
  // After all the failed and successful writes, only p.fxp may remain in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
  std::filesystem::remove_all(dir);
}
