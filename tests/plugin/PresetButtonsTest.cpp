/*
 * Drives the plug-in window's LOAD, SAVE and about areas with synthetic clicks. It checks the file
 * dialogs they open, the remembered preset path, the preset files written and loaded, and the
 * message boxes shown. The fixture opens the window and installs a responder that records each
 * file dialog request and answers it at once with mAnswer, so a click runs its whole dialog before
 * returning. Tests that need a dialog to stay pending install their own responder. A message box
 * stays pending until the test completes it, and each test completes it before clicking again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "igraphics/IControl.h"
#include "igraphics/IGraphics.h"

using namespace state_test;
using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Inside LOAD and SAVE, left of their labels; in the about area over the tagline; on the title above it.
constexpr float kLoadX = 460.f, kSaveX = 656.f, kButtonY = 562.f;

/** An instance with its window open, whose file dialogs a script answers. */
class PresetButtonsTest : public FileTestFixture
{
protected:
  void SetUp() override
  {
    FileTestFixture::SetUp();
    ASSERT_TRUE(mPlug->OpenWindow());
    // Completing the dialog inside the responder makes the save or load run within the click
    // itself.
    UI().SetFileDialogResponder([this](const IGraphics::FileDialogRequest& request) {
      mRequests.push_back(request);
      UI().CompleteFileDialog(mAnswer);
    });
  }
  void TearDown() override
  {
    // The window is closed before the base fixture's teardown.
    mPlug->CloseWindow();
    FileTestFixture::TearDown();
  }

  IGraphics& UI() { return *mPlug->GetUI(); }
  // Returned by reference so a test can plant a remembered path before a click.
  std::string& RememberedPath() { return mPlug->GetMainGUI()->mPresetFilePath; }

  // A press and a release at one point, as a single click.
  void Click(float x, float y)
  {
    UI().OnMouseDown(x, y, IMouseMod(true));
    UI().OnMouseUp(x, y, IMouseMod(true));
  }

  // Cleared to none between steps to answer the next dialog with Cancel.
  std::optional<std::string> mAnswer; // the user's choice in the next dialog; none: Cancel
  std::vector<IGraphics::FileDialogRequest> mRequests;
};

/** "Built on Mmm d yyyy": a month's abbreviation, a day without a leading zero, a year, single blanks. */
bool IsBuildDateCaption(const std::string& caption)
{
  // The caption is split into its first five words and compared against a string rebuilt from
  // them. This rejects extra words, doubled blanks and any leading or trailing text. Because a
  // word holds no blank, a three-letter word found in the month list can only be a month name. A
  // day of "07" or "123" and a year of other than four digits fail.
  std::istringstream words(caption);
  std::string built, on, month, day, year;
  words >> built >> on >> month >> day >> year;
  const std::string months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
  const auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
  return caption == "Built on " + month + " " + day + " " + year && month.size() == 3 && months.find(month) != std::string::npos &&
         digits(day) && day.size() <= 2 && day[0] != '0' && digits(year) && year.size() == 4;
}

} // namespace

TEST_F(PresetButtonsTest, LoadAndSaveRememberTheChosenFileAndProposeItsName)
{
  const std::string x = PathOf("x.fxp");
  const std::string y = PathOf("y.fxp");
  struct Step
  {
    const char* what;
    float button;
    // Null leaves RememberedPath as the previous step left it.
    const char* remembered; // set before the click; null: as the last step left it
    std::optional<std::string> answer;
    EFileAction action;
    // What the dialog is offered: the file name to fill in and the place it starts from.
    std::string proposed, startDir;
    std::string rememberedAfter;
    size_t files; // preset files written so far
    int loads;    // presets loaded so far
  };
  // The steps run in order on one instance, each starting from the path the last one left. The
  // first SAVE has nothing remembered and proposes nothing, then remembers x. A second SAVE
  // proposes just the name "x.fxp" and starts at the full path. A LOAD proposes the full path. A
  // cancelled LOAD clears the remembered path, so the following SAVE proposes nothing again.
  const Step steps[] = {
    {"first SAVE", kSaveX, nullptr, x, EFileAction::Save, "", "", x, 1, 0},
    {"SAVE again, cancelled", kSaveX, nullptr, std::nullopt, EFileAction::Save, "x.fxp", x, x, 1, 0},
    {"LOAD", kLoadX, nullptr, x, EFileAction::Open, x, "", x, 1, 1},
    {"LOAD cancelled", kLoadX, nullptr, std::nullopt, EFileAction::Open, x, "", "", 1, 1},
    {"SAVE after a cancelled LOAD", kSaveX, nullptr, std::nullopt, EFileAction::Save, "", "", "", 1, 1},
    {"remembered without a separator", kSaveX, "x.fxp", std::nullopt, EFileAction::Save, "x.fxp", "x.fxp", "x.fxp", 1, 1},
    {"remembered with a backslash", kSaveX, "C:\\presets\\y.fxp", std::nullopt, EFileAction::Save, "y.fxp", "C:\\presets\\y.fxp",
     "C:\\presets\\y.fxp", 1, 1},
    {"remembered folder", kSaveX, "/a/b/", y, EFileAction::Save, "", "/a/b/", y, 2, 1},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.what);
    if (s.remembered)
      RememberedPath() = s.remembered;
    mAnswer = s.answer;
    mRequests.clear();
    // The fixture's responder answers this click's dialog with s.answer.
    Click(s.button, kButtonY);

    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mAction, s.action);
    EXPECT_EQ(mRequests[0].mProposedFile, s.proposed);
    EXPECT_EQ(mRequests[0].mStartDir, s.startDir);
    EXPECT_EQ(mRequests[0].mExtensions, "fxp");
    EXPECT_EQ(RememberedPath(), s.rememberedAfter);
    // Counts the files in the test folder. Only confirmed saves add one, and the last step's save
    // of y brings the count to 2.
    const auto files = std::distance(std::filesystem::directory_iterator(mDir), std::filesystem::directory_iterator());
    EXPECT_EQ(static_cast<size_t>(files), s.files);
    EXPECT_EQ(mPlug->GetNumHostPresetNotifications(), s.loads) << "one load per confirmed LOAD";
  }
  // 128 bytes is a full preset file: a 56-byte header and 18 four-byte values.
  EXPECT_EQ(std::filesystem::file_size(y), 128u);
}

TEST_F(PresetButtonsTest, LoadBringsBackTheValuesTheWindowShowsThemAndKeepsNamesAndLists)
{
  const std::string file = PathOf("p.fxp");
  mPlug->GetParam(kAge)->Set(12.);
  mPlug->GetParam(kConsoleType)->Set(kModelTube);
  mAnswer = file;
  Click(kSaveX, kButtonY);
  ASSERT_TRUE(std::filesystem::exists(file));

  // The file is loaded once into an instance with a preset slot and once into one whose
  // uninitialised slot is pruned.
  for (const bool prune : {false, true})
  {
    SCOPED_TRACE(prune ? "without a preset slot" : "with a preset slot");
    auto other = MakeInstance();
    if (prune)
      other->PruneUninitializedPresets();
    ASSERT_TRUE(other->OpenWindow());
    // The names are set before the load and must survive it, since a preset file carries none.
    other->GetExchange().setGroupName(2, "Kept");
    other->GetExchange().setInstanceName("Kept too");
    // This responder answers with the saved file directly; it captures other by reference, and
    // other outlives every click.
    other->GetUI()->SetFileDialogResponder([&other, &file](const IGraphics::FileDialogRequest&) { other->GetUI()->CompleteFileDialog(file); });
    // Only the press is sent, and the load still happens, so LOAD acts on the press.
    other->GetUI()->OnMouseDown(kLoadX, kButtonY, IMouseMod(true));
    EXPECT_NEAR(other->GetParam(kAge)->Value(), 12., 1e-5) << "a float in the file";
    EXPECT_EQ(other->GetParam(kConsoleType)->Value(), kModelTube);
    // Every control bound to a parameter must show that parameter's normalized value after the
    // load.
    other->GetUI()->ForStandardControlsFunc([&other](IControl& control) {
      const int p = control.GetParamIdx(0);
      if (p >= 0)
      {
        EXPECT_DOUBLE_EQ(control.GetValue(), other->GetParam(p)->GetNormalized()) << "parameter " << p;
      }
    });
    EXPECT_EQ(other->GetExchange().getGroupName(2), "Kept");
    EXPECT_EQ(other->GetExchange().getInstanceName(-1), "Kept too");
    // The shared-parameter list must match the saving instance's, which the load leaves as it was.
    EXPECT_EQ(Document(*other)["globalSharedParams"], Document(*mPlug)["globalSharedParams"]);
    other->CloseWindow();
  }
}

TEST_F(PresetButtonsTest, LoadTakesAnotherVersionsFileAndRefusesAnotherPlugInsFile)
{
  const std::string saved = PathOf("saved.fxp");
  mPlug->GetParam(kAge)->Set(9.);
  mAnswer = saved;
  Click(kSaveX, kButtonY);
  std::ifstream in(saved, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 128u);

  struct Case
  {
    const char* what;
    size_t offset;
    // Five chars so the string literal "Abcd" fits with its terminator; only the first four are
    // copied.
    const char field[5];
    double age;
  };
  // Changing the version at offset 20 still loads Age 9. Changing the unique id at offset 16 makes
  // the file belong to another plug-in, so it is refused and Age stays 0.
  const Case cases[] = {
    {"fx version 2.0.0", 20, {0, 0, 0x4E, 0x20}, 9.},
    {"unique id 'Abcd'", 16, "Abcd", 0.},
  };
  for (const Case& c : cases)
  {
    std::vector<char> changed = bytes;
    std::copy(c.field, c.field + 4, changed.begin() + static_cast<long>(c.offset));
    const std::string path = PathOf(c.what);
    std::ofstream(path, std::ios::binary).write(changed.data(), static_cast<std::streamsize>(changed.size()));
    // Age is reset before each load, so a 9 can come only from the file.
    mPlug->GetParam(kAge)->Set(0.);
    mAnswer = path;
    Click(kLoadX, kButtonY);
    EXPECT_NEAR(mPlug->GetParam(kAge)->Value(), c.age, 1e-5) << c.what;
  }
}

TEST_F(PresetButtonsTest, TheSaveHappensWhenTheDialogAnswersNotWhenItOpens)
{
  // A dialog that stays open until the test answers it.
  UI().SetFileDialogResponder([this](const IGraphics::FileDialogRequest& request) { mRequests.push_back(request); });
  const std::string file = PathOf("later.fxp");
  Click(kSaveX, kButtonY);
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_TRUE(UI().HasPendingFileDialog());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(RememberedPath().empty());
  // The file is written and the path remembered only when the answer arrives.
  UI().CompleteFileDialog(file);
  EXPECT_EQ(std::filesystem::file_size(file), 128u);
  EXPECT_EQ(RememberedPath(), file);
}

TEST_F(PresetButtonsTest, ASaveThatFailsSaysSoInAnOkBox)
{
  // A plain file, so a path through it as a folder cannot be written.
  std::ofstream(PathOf("plain")) << "x";
  struct Case
  {
    const char* what;
    std::string path;
    bool fails;
  };
  const Case cases[] = {
    {"a folder that is a plain file", PathOf("plain") + "/x.fxp", true},
    {"a folder that does not exist", PathOf("none") + "/x.fxp", true},
    {"a writable folder", PathOf("x.fxp"), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    mAnswer = c.path;
    Click(kSaveX, kButtonY);
    // Only a failing save leaves a message box pending; the writable folder's save succeeds
    // without one.
    ASSERT_EQ(UI().HasPendingMessageBox(), c.fails);
    if (!c.fails)
      continue;
    // The file's name, then the system's reason, as the save itself gives it.
    std::string error;
    // Saving again directly yields the system's reason text, which the box must show after the
    // file name.
    ASSERT_FALSE(mPlug->SavePresetAsFXP(c.path.c_str(), &error));
    EXPECT_EQ(UI().GetMessageBoxText(), "x.fxp\n" + error);
    EXPECT_EQ(UI().GetMessageBoxCaption(), "The preset could not be saved");
    EXPECT_EQ(UI().GetMessageBoxType(), EMsgBoxType::kMB_OK);
    // Completing the box clears it, so the next case's pending check starts clean.
    UI().CompleteMessageBox(EMsgBoxResult::kOK);
  }
}

TEST_F(PresetButtonsTest, ALoadOfAFileThatCannotBeUsedWholeChangesNothingAndSaysWhy)
{
  const std::string good = PathOf("good.fxp");
  // Saved with Input Gain 6 and then reset to 0, so any value taken from a file would change the
  // document.
  mPlug->GetParam(kInputGain)->Set(6.);
  ASSERT_TRUE(mPlug->SavePresetAsFXP(good.c_str()));
  mPlug->GetParam(kInputGain)->Set(0.);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 60 bytes are the 56-byte header and one whole value, hence "1 of the 18".
  std::ofstream(PathOf("cut.fxp"), std::ios::binary) << bytes.substr(0, 60);
  std::ofstream(PathOf("notes.fxp")) << "not a preset";

  const struct
  {
    const char* file;
    const char* says;
  } cases[] = {
    {"cut.fxp", "it is cut short: it holds 1 of the 18 parameter values"},
    {"notes.fxp", "it is not a preset file (fxp)"},
    {"missing.fxp", "there is no such file"},
  };
  // A snapshot of the whole state, compared after every refused load.
  const std::string before = DocumentText(*mPlug);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    mAnswer = PathOf(c.file);
    Click(kLoadX, kButtonY);
    ASSERT_TRUE(UI().HasPendingMessageBox());
    EXPECT_EQ(UI().GetMessageBoxText(), std::string(c.file) + "\n" + c.says);
    EXPECT_EQ(UI().GetMessageBoxCaption(), "The preset could not be loaded");
    UI().CompleteMessageBox(EMsgBoxResult::kOK);
    EXPECT_EQ(DocumentText(*mPlug), before) << "nothing of the file is applied";
    EXPECT_EQ(mPlug->GetNumHostPresetNotifications(), 0);
  }
}

TEST_F(PresetButtonsTest, AboutBoxShowsNameVersionAndBuildDateWithOneButtonAndChangesNothing)
{
  const std::string before = DocumentText(*mPlug);
  // The title sits above the about area, so this click must open no box.
  Click(204.f, 540.f);
  EXPECT_FALSE(UI().HasPendingMessageBox()) << "the title above the about area does nothing";

  // Three points spread over the about area, each opening the same box.
  for (const auto& [x, y] : {std::pair{20.f, 588.f}, std::pair{204.f, 582.f}, std::pair{390.f, 555.f}})
  {
    Click(x, y);
    ASSERT_TRUE(UI().HasPendingMessageBox()) << x << ", " << y;
    EXPECT_EQ(UI().GetMessageBoxText(), "ZQuindrelle 1.0.4");
    EXPECT_TRUE(IsBuildDateCaption(UI().GetMessageBoxCaption())) << UI().GetMessageBoxCaption();
    EXPECT_EQ(UI().GetMessageBoxType(), EMsgBoxType::kMB_OK);
    UI().CompleteMessageBox(EMsgBoxResult::kOK);
  }
  EXPECT_EQ(DocumentText(*mPlug), before);
  // The about box opened no file dialog and left the remembered path empty.
  EXPECT_TRUE(mRequests.empty());
  EXPECT_TRUE(RememberedPath().empty());
}
