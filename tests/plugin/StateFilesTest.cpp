/*
 * Checks the helpers that save and load a plug-in's state document and its preset files. It uses
 * the fixture for a scratch directory, an instance in mPlug, and MakeInstance and PathOf. A saved
 * state file must hold DocumentText plus one newline. Every failed load or save must give one line
 * that quotes the path and leave the parameters as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <string>

#include "StateTestSupport.h"
#include "host/StateFiles.h"

using namespace state_test;

namespace
{

class StateFilesTest : public FileTestFixture
{
protected:
  void WriteText(const std::string& path, const std::string& text)
  {
    // Writes the text unchanged in binary mode, so the test controls the exact bytes, including an
    // empty file.
    std::ofstream(path, std::ios::binary) << text;
  }
};

} // namespace

TEST_F(StateFilesTest, StateFileHoldsTheDocumentTextAndRestoresIt)
{
  mPlug->GetParam(kHissLevel)->Set(-90.5);
  mPlug->GetExchange().setInstanceName("Room L");
  const std::string path = PathOf("state.json");
  std::string error;
  ASSERT_TRUE(SaveStateFile(*mPlug, path, error)) << error;

  std::ifstream file(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, DocumentText(*mPlug) + "\n");

  // A fresh instance shows that the values came from the file.
  auto other = MakeInstance();
  ASSERT_TRUE(LoadStateFile(*other, path, error)) << error;
  EXPECT_EQ(other->GetParam(kHissLevel)->Value(), -90.5);
  EXPECT_EQ(other->GetExchange().getInstanceName(-1), "Room L");
}

TEST_F(StateFilesTest, UnusableFilesGiveOneLineNamingTheFile)
{
  WriteText(PathOf("not-json.json"), "gain = 3\n");
  WriteText(PathOf("empty.json"), "");
  // Its parameter could be applied, but the document is not one the reader takes whole: nothing may be.
  WriteText(PathOf("params-only.json"), R"({"params":[{"name":"Age","value":9}]})");
  std::string error;
  ASSERT_TRUE(SavePresetFile(*mPlug, PathOf("whole.fxp"), error)) << error;
  std::ifstream whole(PathOf("whole.fxp"), std::ios::binary);
  // Keeps only the first 127 bytes of a valid preset file, which gives a preset cut short.
  WriteText(PathOf("cut.fxp"), std::string(std::istreambuf_iterator<char>(whole), {}).substr(0, 127));
  struct Case
  {
    std::string path;
    std::function<bool(ZorvekQuindrelle&, const std::string&, std::string&)> run;
  };
  // Covers missing files, non-JSON text, an empty file, a directory, a partial document, a cut
  // preset, a JSON file given to the preset loader, and saves into a directory that does not
  // exist.
  const Case cases[] = {
    {PathOf("missing.json"), LoadStateFile},
    {PathOf("not-json.json"), LoadStateFile},
    {PathOf("empty.json"), LoadStateFile},
    {mDir.string(), LoadStateFile},
    {PathOf("params-only.json"), LoadStateFile},
    {PathOf("missing.fxp"), LoadPresetFile},
    {PathOf("cut.fxp"), LoadPresetFile},
    {PathOf("not-json.json"), LoadPresetFile},
    {PathOf("no-dir/state.json"),
     [](ZorvekQuindrelle& p, const std::string& path, std::string& e) { return SaveStateFile(p, path, e); }},
    {PathOf("no-dir/p.fxp"),
     [](ZorvekQuindrelle& p, const std::string& path, std::string& e) { return SavePresetFile(p, path, e); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    auto plug = MakeInstance();
    // Age is set to 4 before each run, so a failed call that applied anything would change it.
    plug->GetParam(kAge)->Set(4.);
    std::string error;
    EXPECT_FALSE(c.run(*plug, c.path, error));
    // The path must appear inside single quotes.
    EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(plug->GetParam(kAge)->Value(), 4.);
  }
}

TEST_F(StateFilesTest, PresetFileRoundTrip)
{
  mPlug->GetParam(kConsoleType)->Set(kModelTransistor);
  const std::string path = PathOf("p.fxp");
  std::string error;
  ASSERT_TRUE(SavePresetFile(*mPlug, path, error)) << error;
  auto other = MakeInstance();
  ASSERT_TRUE(LoadPresetFile(*other, path, error)) << error;
  EXPECT_EQ(other->GetParam(kConsoleType)->Value(), kModelTransistor);
}
