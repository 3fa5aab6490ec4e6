/*
 * Tests the plug-in's editor side against its process-wide exchange: windows opened on several
 * instances, simulated mouse input, idle ticks that carry shared values, and group and instance
 * names, between instances. Helpers find controls by parameter or tag and script common steps such
 * as joining a group or choosing a share-menu entry. Many effects appear only after HostIdle, so
 * tests tick the receiving instance before checking it. PluginHost supplies audio blocks with a
 * running or stopped transport, and the probes give access to cached values, detectors and
 * exchange lists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "components/ZKnobControl.h"
#include "components/ZVEditBoxControl.h"
#include "components/ZVGroupControl.h"
#include "components/ZVUMeter.h"
#include "host/PluginHost.h"
#include "igraphics/IGraphics.h"
#include "tests/igraphics/DrawRecord.h"
#include "tests/plugin/ExchangeDataProbe.h"
#include "tests/plugin/StateTestSupport.h"
#include "tests/plugin/ZorvekQuindrelleProbe.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Fill colours of the meter bars below and above 0 dB; the meter test tells bars from other fills
// by these colours.
const IColor kBelowZero(255, 255, 205, 67);
const IColor kAboveZero(255, 208, 106, 215);
// Above the value text of the Input knob, inside its widget; on the name box; on the group selector.
constexpr float kInputKnobX = 96.f, kInputKnobY = 190.f;
// Window point on the group selector; a right-button press there opens its menu, whose first entry
// starts the rename.
constexpr float kSelectorX = 697.f, kSelectorY = 279.f;

std::unique_ptr<ZorvekQuindrelle> MakeInstance()
{
  // An instance with a default InstanceInfo and no host around it.
  return std::make_unique<ZorvekQuindrelle>(InstanceInfo{});
}

/** The window's control bound to the parameter. */
IControl* ControlOf(ZorvekQuindrelle& plug, int paramIdx)
{
  // If several controls carry the parameter, the last one visited is returned, and null if none
  // does.
  IControl* found = nullptr;
  plug.GetUI()->ForStandardControlsFunc([&found, paramIdx](IControl& control) {
    if (control.GetParamIdx(0) == paramIdx)
      found = &control;
  });
  return found;
}

ZSharedControl& SharedOf(ZorvekQuindrelle& plug, int paramIdx)
{
  // A dynamic_cast to a reference throws std::bad_cast when the control is not a shared control,
  // which fails the test.
  return dynamic_cast<ZSharedControl&>(*ControlOf(plug, paramIdx));
}

ZVGroupControl& Selector(ZorvekQuindrelle& plug)
{
  return dynamic_cast<ZVGroupControl&>(*plug.GetUI()->GetControlWithTag(kCtrlTagGroup));
}

ZVEditBoxControl& NameBox(ZorvekQuindrelle& plug)
{
  return dynamic_cast<ZVEditBoxControl&>(*plug.GetUI()->GetControlWithTag(kCtrlTagInstanceName));
}

/** The user picks an entry of the Input knob's share menu. */
void ChooseShareEntry(ZorvekQuindrelle& plug, int item)
{
  IGraphics& ui = *plug.GetUI();
  // Press and release carry the right-button flag, which opens the share menu; the tests use entry
  // 0 for sharing in the group and entry 1 for sharing with all.
  ui.OnMouseDown(kInputKnobX, kInputKnobY, IMouseMod(false, true));
  ui.OnMouseUp(kInputKnobX, kInputKnobY, IMouseMod(false, true));
  ASSERT_TRUE(ui.ChoosePopupMenuItem(item));
}

void JoinGroup(ZorvekQuindrelle& plug, int group)
{
  // The change is announced as coming from the host and only takes effect at the idle tick, as the
  // join test shows.
  plug.GetParam(kGroup)->Set(group);
  plug.OnParamChange(kGroup, EParamSource::kHost, -1);
  plug.HostIdle();
}

bool SendFlag(ZorvekQuindrelle& plug, int msgTag, int paramIdx, uint8_t flag)
{
  // The flag is the single byte of payload, so 1 switches sharing on and 0 switches it off.
  return plug.OnMessage(msgTag, paramIdx, 1, &flag);
}

} // namespace

TEST(EditorHooks, TransportStopSeenByATickSwitchesAutoGainOffWithoutItsHandler)
{
  // R: a block with the transport running, S: one with it stopped, T: an idle tick, A: the host
  // switches "Auto Gain" on again.
  struct Case
  {
    const char* script;
    bool windowOpen;
    double autoGain;
  };
  const Case cases[] = {
    {"RTST", false, 0.},   // seen running, then stopped: off, window or not
    {"RTST", true, 0.},
    {"RTSSTT", true, 0.},
    {"RST", false, 1.},    // started and stopped between two ticks: not seen
    {"STSTST", false, 1.}, // never seen running
    {"RTTRT", false, 1.},  // still running
    {"RTSTAST", false, 1.}, // the stop was taken by the tick that switched it off
  };
  for (const Case& c : cases)
  {
    // The trace names the script, so a failure shows which case it came from.
    SCOPED_TRACE(std::string(c.script) + (c.windowOpen ? ", window open" : ""));
    PluginHost host;
    host.Prepare(44100., 64, 2);
    ZorvekQuindrelle& plug = host.Plug();
    const ZorvekQuindrelleProbe probe{plug};
    if (c.windowOpen)
    {
      ASSERT_TRUE(plug.OpenWindow());
    }
    // Auto Gain is switched on before each script, so the expected value 0 means the script
    // switched it off.
    plug.HostSetParameter(kAutoGain, 1.);
    std::vector<double> left(64), right(64);
    std::vector<double*> channels = {left.data(), right.data()};
    // Each script letter is one step, in order: R and S process a 64-sample block with the
    // transport running or stopped, T runs one idle tick, and A switches Auto Gain on again.
    for (const char* step = c.script; *step; ++step)
    {
      switch (*step)
      {
        case 'R':
        case 'S':
          host.SetTransportRunning(*step == 'R');
          host.ProcessBlock(channels, 64);
          break;
        case 'T': host.Idle(); break;
        case 'A': plug.HostSetParameter(kAutoGain, 1.); break;
        // An unknown letter fails the case, so a typo in a script cannot pass silently.
        default: FAIL() << *step;
      }
    }
    // Only a tick that has seen the transport running, followed by a tick that sees it stopped,
    // switches it off; in RTSTAST the re-enable needs another running tick before a later stop
    // counts.
    EXPECT_EQ(plug.GetParam(kAutoGain)->Value(), c.autoGain);
    // The probe's cached value stays 1 because the switch-off bypasses the parameter-change
    // handler.
    EXPECT_EQ(probe.CachedValue(kAutoGain), 1.) << "the handler did not run";
    if (c.windowOpen)
    {
      EXPECT_EQ(ControlOf(plug, kAutoGain)->GetValue(), c.autoGain) << "the switch shows it";
    }
  }
}

TEST(EditorHooks, HostRunsTheTransportWhileItRendersAndStopsItAfter)
{
  PluginHost host;
  host.Prepare(48000., 512, 2);
  ZorvekQuindrelle& plug = host.Plug();
  plug.HostSetParameter(kAutoGain, 1.);
  AudioBuffer input;
  input.sampleRate = 48000;
  // 4800 samples at 48 kHz is 0.1 second of input.
  input.channels.assign(2, std::vector<double>(4800, 0.1)); // five idle ticks
  host.Render(input, 0);
  EXPECT_EQ(plug.GetParam(kAutoGain)->Value(), 1.) << "the ticks during the render saw the transport running";
  // Once Render returns, the transport is stopped, but no tick has seen that yet.
  EXPECT_FALSE(plug.GetTransportIsRunning());
  host.Idle();
  EXPECT_EQ(plug.GetParam(kAutoGain)->Value(), 0.) << "the first tick after it sees it stopped";
}

TEST(EditorHooks, MeterShowsEachDetectorsLevelAfterTheInputGain)
{
  struct Case
  {
    double levelDb[2];
    double inputGainDb;
    float bars[2]; // pixels, 0 dB at 491
  };
  const Case cases[] = {
    {{0., -20.}, 0., {491.f, 52.f}},
    {{-6., -20.}, 6., {491.f, 102.f}}, // +6 dB: about twice the level
    {{-INFINITY, -100.}, 0., {0.f, 0.f}},
  };
  auto plug = MakeInstance();
  ASSERT_TRUE(plug->OpenWindow());
  const ZorvekQuindrelleProbe probe{*plug};
  test::DrawRecord record(*plug->GetUI());
  const IControl* meter = plug->GetUI()->GetControlWithTag(kCtrlTagMeter);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.inputGainDb);
    probe.Detector(0).mLevelDb = c.levelDb[0];
    probe.Detector(1).mLevelDb = c.levelDb[1];
    plug->GetParam(kInputGain)->Set(c.inputGainDb);
    // The tick carries the detector levels and the gain to the meter before the full redraw is
    // recorded.
    plug->HostIdle();
    plug->GetUI()->DrawAll();
    float bars[2] = {0.f, 0.f};
    for (const auto& op : record.Ops())
    {
      // Bars start at the meter's left edge; the longest fill there is the bar.
      if (op.mControl == meter && op.mType == IGraphics::EDrawOp::FillRect && op.mRect.L == 32.f &&
          (op.mColor == kBelowZero || op.mColor == kAboveZero) && op.mRect.W() > 3.f)
      {
        // A fill whose top is at 32 belongs to the first detector's bar; any other top belongs to
        // the second.
        float& bar = bars[op.mRect.T == 32.f ? 0 : 1];
        // The widest matching fill is taken as the bar's length.
        bar = std::max(bar, op.mRect.W());
      }
    }
    EXPECT_EQ(bars[0], c.bars[0]);
    EXPECT_EQ(bars[1], c.bars[1]);
  }
}

TEST(EditorHooks, ShareToggleAddsOnceAndPublishesAndSwitchingOffLeavesTheOthersValue)
{
  auto a = MakeInstance();
  auto b = MakeInstance();
  JoinGroup(*a, 1);
  JoinGroup(*b, 1);
  // Only a's window is open; b receives shared values through its idle ticks alone.
  ASSERT_TRUE(a->OpenWindow());

  a->GetParam(kInputGain)->Set(5.);
  // The gain is set to 5 without publishing, so only the share toggle can carry 5 to b.
  ChooseShareEntry(*a, 0);
  EXPECT_TRUE(SharedOf(*a, kInputGain).mSharedWithGroup);
  // With the second argument false, this counts the list that group-share messages fill.
  EXPECT_EQ(ExchangeDataProbe::CountInList(kInputGain, false), 1);
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), 5.) << "published at once";

  // Sent again by a window whose light was not refreshed: nothing added, the value published again.
  b->GetParam(kInputGain)->Set(-3.);
  // The parameter is already in the list, so this second request adds no entry but publishes a's 5
  // again over b's -3.
  EXPECT_TRUE(SendFlag(*a, kMsgTagShareInGroup, kInputGain, 1));
  EXPECT_EQ(ExchangeDataProbe::CountInList(kInputGain, false), 1);
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), 5.);

  // The window's own changes are published from now on.
  a->SendParameterValueFromUI(kInputGain, a->GetParam(kInputGain)->ToNormalized(8.));
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), 8.);

  // The same entry again switches group sharing off and removes the parameter from the list.
  ChooseShareEntry(*a, 0);
  EXPECT_FALSE(SharedOf(*a, kInputGain).mSharedWithGroup);
  EXPECT_EQ(ExchangeDataProbe::CountInList(kInputGain, false), 0);
  a->SendParameterValueFromUI(kInputGain, a->GetParam(kInputGain)->ToNormalized(-10.));
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), 8.) << "the other instance keeps what it applied last";

  // Values the core itself sets are never published.
  EXPECT_TRUE(SendFlag(*a, kMsgTagShareGlobally, kAge, 1));
  a->HostSetParameter(kAge, a->GetParam(kAge)->ToNormalized(20.));
  a->OnParamChangeUI(kAge, EParamSource::kDelegate);
  a->OnParamChangeUI(kAge, EParamSource::kPresetRecall);
  a->OnParamChangeUI(kAge, EParamSource::kUnknown);
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kAge)->Value(), 0.);
}

TEST(EditorHooks, AUsersKnobMoveReachesTheOtherInstanceWithinOneTickAndItsLightOnOpening)
{
  auto a = MakeInstance();
  auto b = MakeInstance();
  ASSERT_TRUE(a->OpenWindow());
  ASSERT_TRUE(b->OpenWindow());
  // b's window is open, so its construction flag is consumed before a shares anything.
  b->HostIdle(); // takes the flag its construction set
  // Entry 1 shares with all instances rather than with the group.
  ChooseShareEntry(*a, 1);
  a->HostIdle();
  EXPECT_TRUE(SharedOf(*a, kInputGain).mSharedWithAll);

  IGraphics& ui = *a->GetUI();
  ui.OnMouseDown(kInputKnobX, kInputKnobY, IMouseMod(true));
  // A 48-pixel drag upward with the left button.
  ui.OnMouseDrag(kInputKnobX, kInputKnobY - 48.f, IMouseMod(true));
  ui.OnMouseUp(kInputKnobX, kInputKnobY - 48.f, IMouseMod(true));
  const double moved = a->GetParam(kInputGain)->Value();
  EXPECT_NEAR(moved, 10., 1e-9) << "48 px of 192 is a quarter of -20..20";

  b->HostIdle();
  // One idle tick on b is enough to apply the value a's knob published.
  EXPECT_EQ(b->GetParam(kInputGain)->Value(), moved);
  EXPECT_DOUBLE_EQ(ControlOf(*b, kInputGain)->GetValue(), b->GetParam(kInputGain)->GetNormalized()) << "its knob moved";
  EXPECT_FALSE(SharedOf(*b, kInputGain).mSharedWithAll) << "its lights wait for its own flag";

  b->CloseWindow();
  // Reopening b rebuilds its window from the exchange, so the share lights now show what a set.
  ASSERT_TRUE(b->OpenWindow());
  EXPECT_TRUE(SharedOf(*b, kInputGain).mSharedWithAll);
  EXPECT_TRUE(SharedOf(*b, kConsoleType).mSharedWithAll) << "a default global parameter";
  EXPECT_FALSE(SharedOf(*b, kOutputGain).mSharedWithAll);
}

TEST(EditorHooks, AGroupJoinedWhileAnotherThreadUsesTheHandleIsReadAtTheNextTick)
{
  auto a = MakeInstance();
  auto b = MakeInstance();
  auto c = MakeInstance();
  JoinGroup(*a, 3);
  // Marks kPhaseInvert as shared in the group, as the opening test does for kMicMode.
  a->GetExchange().enableParam(kPhaseInvert, false);
  a->GetParam(kPhaseInvert)->Set(1.);
  // Publishes a's value of 1 to group 3.
  a->GetExchange().write(kPhaseInvert);
  // c takes the value, so nothing marks the group as changed any more: only a forced read gives it to b.
  JoinGroup(*c, 3);
  ASSERT_EQ(c->GetParam(kPhaseInvert)->Value(), 1.);

  // b joins while another thread writes through its handle: that tick cannot read, the next one must.
  b->GetParam(kGroup)->Set(3);
  b->OnParamChange(kGroup, EParamSource::kHost, -1);
  // The handle reads as busy, so this tick cannot read the group's values.
  ExchangeDataProbe::SetStatus(b->GetExchange(), exchangeData::kStatusWriting);
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kPhaseInvert)->Value(), 0.);
  ExchangeDataProbe::SetStatus(b->GetExchange(), exchangeData::kStatusIdle);
  // Once the handle is idle, the next tick must carry out the read that the join still owes.
  b->HostIdle();
  EXPECT_EQ(b->GetParam(kPhaseInvert)->Value(), 1.) << "the forced read of the join was lost";
}

TEST(EditorHooks, RenamePublishesTheSharedParametersWithTheNamesAndEveryWindowShowsThem)
{
  auto a = MakeInstance();
  auto member = MakeInstance();
  auto outsider = MakeInstance();
  JoinGroup(*a, 2);
  JoinGroup(*member, 2);
  ASSERT_TRUE(a->OpenWindow());
  ASSERT_TRUE(outsider->OpenWindow());
  // The high-pass frequency is shared in group 2, which makes member's tick take that state first.
  EXPECT_TRUE(SendFlag(*a, kMsgTagShareInGroup, kHiPassFreq, 1));
  member->HostIdle();

  // Set without publishing: only the rename publishes them.
  a->GetParam(kConsoleType)->Set(kModelTube);
  a->GetParam(kHiPassFreq)->Set(200.);
  IGraphics& ui = *a->GetUI();
  // The right-button press opens the selector's menu, and entry 0 opens a text field over it.
  ui.OnMouseDown(kSelectorX, kSelectorY, IMouseMod(false, true));
  ASSERT_TRUE(ui.ChoosePopupMenuItem(0));
  // The field starts with the group's current name, here the default for group 2.
  EXPECT_EQ(ui.GetTextEntryString(), "group 2");
  // Completing the rename publishes the shared values at that moment, together with the names.
  ui.CompleteTextEntry("Drums");

  for (ZorvekQuindrelle* plug : {member.get(), outsider.get()})
    plug->HostIdle();
  EXPECT_EQ(member->GetParam(kConsoleType)->Value(), kModelTube);
  EXPECT_EQ(outsider->GetParam(kConsoleType)->Value(), kModelTube) << "global: every instance";
  EXPECT_NEAR(member->GetParam(kHiPassFreq)->Value(), 200., 1e-9);
  // The outsider is not in group 2 and keeps its high-pass frequency of 80.
  EXPECT_EQ(outsider->GetParam(kHiPassFreq)->Value(), 80.) << "group: the group only";
  EXPECT_EQ(member->GetExchange().getGroupName(2), "Drums");
  // The outsider's window shows the new name of a group it does not belong to.
  EXPECT_EQ(Selector(*outsider).GetGroupName(2), "Drums");
  // Groups that were not renamed keep the "group N" default.
  EXPECT_EQ(Selector(*outsider).GetGroupName(1), "group 1");
  // The rename publishes values but neither adds to nor removes from the share lists.
  EXPECT_EQ(ExchangeDataProbe::CountInList(kHiPassFreq, false), 1) << "the lists are not touched";
}

TEST(EditorHooks, BoxShowsTheInstanceNameOrTheTrackNameAndNeverABlankOverAName)
{
  struct Case
  {
    const char* instanceName;
    const char* trackName;
    const char* shown;
  };
  const Case cases[] = {
    {"Lead vox", "Track 4", "Lead vox"},
    {"", "Track 4", "Track 4"},
    {"", "", "typed before"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.shown);
    auto plug = MakeInstance();
    plug->SetTrackName(c.trackName);
    plug->GetExchange().setInstanceName(c.instanceName);
    ASSERT_TRUE(plug->OpenWindow());
    // When both names are empty, the box opens empty.
    EXPECT_STREQ(NameBox(*plug).GetStr(), c.instanceName[0] || c.trackName[0] ? c.shown : "") << "on opening";
    // Text typed into the box without completing the field, to see whether a tick overwrites it.
    NameBox(*plug).SetText("typed before");
    plug->HostIdle();
    // A tick replaces the text with the instance name or, failing that, the track name; with
    // neither, the typed text stays.
    EXPECT_STREQ(NameBox(*plug).GetStr(), c.shown);
  }
}

TEST(EditorHooks, TypedNameBecomesTheInstanceName)
{
  auto plug = MakeInstance();
  auto other = MakeInstance();
  plug->SetTrackName("Track 4");
  ASSERT_TRUE(plug->OpenWindow());
  IGraphics& ui = *plug->GetUI();
  // The double click lands on the name box and opens its text field.
  ui.OnMouseDblClick(533.f, 279.f, IMouseMod(true));
  ASSERT_EQ(ui.GetControlInTextEntry(), &NameBox(*plug));
  ui.CompleteTextEntry("Snare top");
  plug->HostIdle();
  EXPECT_STREQ(NameBox(*plug).GetStr(), "Snare top");
  EXPECT_EQ(plug->GetExchange().getInstanceName(-1), "Snare top");
  // The other instance finds the typed name at the index plug gets for itself when it looks up an
  // empty name.
  EXPECT_EQ(other->GetExchange().getInstanceIdx("Snare top"), plug->GetExchange().getInstanceIdx(""));
  // The typed name is also written into the saved state.
  EXPECT_EQ(state_test::Document(*plug)["instanceName"], "Snare top");
}

TEST(EditorHooks, OpeningFillsTheWindowFromTheCore)
{
  auto plug = MakeInstance();
  plug->GetExchange().setGroupName(3, "Keys");
  plug->GetExchange().setInstanceName("Rhodes");
  // Marks kMicMode as shared in the group before the window exists, so only opening can show it.
  plug->GetExchange().enableParam(kMicMode, false);
  ASSERT_TRUE(plug->OpenWindow());
  EXPECT_EQ(Selector(*plug).GetGroupName(3), "Keys");
  EXPECT_STREQ(NameBox(*plug).GetStr(), "Rhodes");
  for (int p = 0; p < kNumParams; ++p)
  {
    // The group parameter itself is skipped; every other parameter's lights are checked.
    if (p == kGroup)
      continue;
    const bool global = std::find(kDefaultGlobalSharedParams.begin(), kDefaultGlobalSharedParams.end(), p) !=
                        kDefaultGlobalSharedParams.end();
    EXPECT_EQ(SharedOf(*plug, p).mSharedWithAll, global) << p;
    // Sharing with all comes from the default global list and sharing in the group only from the
    // mark set above.
    EXPECT_EQ(SharedOf(*plug, p).mSharedWithGroup, p == kMicMode) << p;
  }
}

TEST(EditorHooks, ClosingTwiceDeletesTheLayoutOnce)
{
  auto plug = MakeInstance();
  ASSERT_TRUE(plug->OpenWindow());
  plug->OnUIClose();
  // The first close releases the layout and clears the main window pointer.
  EXPECT_EQ(plug->GetMainGUI(), nullptr);
  // A second close must find nothing left to release.
  plug->OnUIClose();
  EXPECT_EQ(plug->GetMainGUI(), nullptr);
  // Idle ticks and CloseWindow after the closes must run without a window.
  plug->HostIdle();
  plug->CloseWindow();
  plug->HostIdle();
}

TEST(EditorHooks, MessagesThatDoNotFitTheirTagChangeNothingAndAnswerTrue)
{
  const std::string dir = ::testing::TempDir() + "zq_editor_hooks_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/p.fxp";
  // Names are NUL-terminated, so nine one-letter names fill 18 bytes and ten fill 20.
  const std::string nineNames("a\0b\0c\0d\0e\0f\0g\0h\0i\0", 18);
  const std::string tenNames("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20);
  // The nine names followed by one more byte with no NUL.
  const std::string byteAfterNine("a\0b\0c\0d\0e\0f\0g\0h\0i\0j", 19);
  const std::string big(10000, 'x');
  struct Case
  {
    const char* what;
    int msgTag;
    int ctrlTag;
    std::string data;
    // The sentinel -2 means the data's own size; the size 1 sends a null data pointer with that
    // size.
    int size; // -2: the data's size
  };
  const Case cases[] = {
    {"unknown tag 2", 2, 0, "\1", -2},
    {"unknown tag 98", 98, -1, "x", -2},
    {"unknown tag 100", 100, 0, path + '\0', -2},
    {"unknown tag -1", -1, 0, "", -2},
    {"share flag of two bytes", 0, kAge, "\1\1", -2},
    {"share flag without a byte", 1, kAge, "", -2},
    {"share flag for no parameter", 1, kNumParams, "\1", -2},
    {"share flag for -1", 0, -1, "\1", -2},
    {"share flag, no data", 1, kAge, "", 1},
    {"eight names", 0, kGroup, nineNames.substr(0, 16), -2},
    {"ten names", 0, kGroup, tenNames, -2},
    {"last name unterminated", 0, kGroup, nineNames.substr(0, 17), -2},
    {"a byte after the ninth name", 0, kGroup, byteAfterNine, -2},
    {"size short of the block", 0, kGroup, nineNames, 17},
    {"10,000 bytes of a name", 0, kGroup, big, -2},
    {"rename of one flag byte", 0, kGroup, "\1", -2},
    {"negative size", 0, kGroup, nineNames, -1},
    {"instance name without a NUL", 99, -1, "Vox", -2},
    {"instance name of 10,000 bytes", 99, -1, big, -2},
    {"instance name, size 0", 99, -1, std::string("Vox", 4), 0},
    {"save path without a NUL", 102, 0, path, -2},
    {"load path without a NUL", 101, 0, path, -2},
  };
  auto plug = MakeInstance();
  plug->GetExchange().setInstanceName("Kept");
  // Cleared so any case that marks sharing as changed shows up in the check below.
  plug->GetExchange().mSharingChanged = false;
  // Every malformed message must leave this serialised state text exactly as it is.
  const std::string before = state_test::DocumentText(*plug);
  for (const Case& c : cases)
  {
    const int size = c.size == -2 ? static_cast<int>(c.data.size()) : c.size;
    EXPECT_TRUE(plug->OnMessage(c.msgTag, c.ctrlTag, size, c.size == 1 ? nullptr : c.data.data())) << c.what;
    EXPECT_EQ(state_test::DocumentText(*plug), before) << c.what;
    // exchange(false) reads the flag and clears it, so each case is judged on its own.
    EXPECT_FALSE(plug->GetExchange().mSharingChanged.exchange(false)) << c.what;
    // Neither the save path nor the load path message may create the file.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }
  // None of the rejected messages may tell the host its state changed.
  EXPECT_EQ(plug->GetNumHostStateNotifications(), 0) << "the host heard of a change";
  std::filesystem::remove_all(dir);
}

TEST(EditorHooks, EditsBeyondTheParametersTellTheHostItsProjectChanged)
{
  // Nine NUL-terminated names in 22 bytes, the second one "Drums".
  const std::string nineNames("a\0Drums\0c\0d\0e\0f\0g\0h\0i\0", 22);
  const std::string name("Snare top", 10);
  const uint8_t on = 1;
  const uint8_t off = 0;
  struct Case
  {
    const char* what;
    int msgTag;
    int ctrlTag;
    const void* data;
    int size;
  };
  const Case cases[] = {
    {"a group renamed", kMsgTagShareInGroup, kGroup, nineNames.data(), static_cast<int>(nineNames.size())},
    {"a name typed", kMsgTagInstanceName, -1, name.data(), static_cast<int>(name.size())},
    {"shared in the group", kMsgTagShareInGroup, kMicMode, &on, 1},
    {"no longer shared in the group", kMsgTagShareInGroup, kMicMode, &off, 1},
    {"shared with all", kMsgTagShareGlobally, kMicMode, &on, 1},
    {"no longer shared with all", kMsgTagShareGlobally, kMicMode, &off, 1},
  };
  auto plug = MakeInstance();
  int told = 0;
  for (const Case& c : cases)
  {
    const std::string before = state_test::DocumentText(*plug);
    // Each accepted edit must change the serialised state and notify the host of that change
    // exactly once.
    EXPECT_TRUE(plug->OnMessage(c.msgTag, c.ctrlTag, c.size, c.data));
    EXPECT_NE(state_test::DocumentText(*plug), before) << c.what << ": the state did not change";
    EXPECT_EQ(plug->GetNumHostStateNotifications(), ++told) << c.what;
  }
  // None of these edits counts as a preset change.
  EXPECT_EQ(plug->GetNumHostPresetNotifications(), 0);
}

TEST(EditorHooks, MessagesReadTheirTextUpToItsNulAndCutLongNamesOnAWholeCharacter)
{
  auto plug = MakeInstance();
  // Bytes after the NUL, inside the given size, are not part of the name.
  const std::string name = std::string("Vox\0junk", 8);
  EXPECT_TRUE(plug->OnMessage(kMsgTagInstanceName, -1, static_cast<int>(name.size()), name.data()));
  EXPECT_EQ(plug->GetExchange().getInstanceName(-1), "Vox");

  // Nine names, the first 300 bytes of two-byte characters: the table keeps 127 whole ones.
  std::string longName;
  for (int i = 0; i < 150; ++i)
    longName += "\xC3\xA9";
  std::string block = longName + '\0';
  for (int k = 1; k < 9; ++k)
  {
    block += 'n';
    block += std::to_string(k);
    block += '\0';
  }
  EXPECT_TRUE(plug->OnMessage(kMsgTagShareInGroup, kGroup, static_cast<int>(block.size()), block.data()));
  // The name is cut to 254 bytes, 127 whole two-byte characters, so no character is split.
  EXPECT_EQ(plug->GetExchange().getGroupName(0), longName.substr(0, 254));
  // The later names are read in full after the long one.
  EXPECT_EQ(plug->GetExchange().getGroupName(8), "n8");
}

TEST(EditorHooks, ValuesAndNamesOfInstancesThatAllWentDoNotOverrideARestore)
{
  // The state of an instance in group 2 with the Transistor model.
  std::string saved;
  {
    auto writer = MakeInstance();
    writer->GetParam(kGroup)->Set(2);
    writer->GetParam(kConsoleType)->Set(kModelTransistor);
    saved = state_test::DocumentText(*writer);
  }
  for (const bool publisherLives : {false, true})
  {
    SCOPED_TRACE(publisherLives ? "the publisher lives on" : "the publisher's project was closed");
    // An instance of group 2 publishes OpAmp for the process-wide "Console Type" from its window, and
    // names the group.
    auto publisher = MakeInstance();
    JoinGroup(*publisher, 2);
    // The normalised value 0 selects OpAmp.
    publisher->SendParameterValueFromUI(kConsoleType, 0.);
    // Nine names, the third one (group 2) being "Drums".
    const std::string names("\0\0Drums\0\0\0\0\0\0\0", 14);
    publisher->OnMessage(kMsgTagShareInGroup, kGroup, static_cast<int>(names.size()), names.data());
    if (!publisherLives)
      publisher.reset();

    auto restored = MakeInstance();
    // RestoreStateDocument is expected to return an empty string when the restore succeeds.
    ASSERT_EQ(restored->RestoreStateDocument(saved), "");
    restored->HostIdle(); // joins group 2 and reads it
    // While the publisher lives, the group's OpAmp and "Drums" replace the restored values; once
    // it is gone, the restored Transistor and the empty name stay.
    EXPECT_EQ(restored->GetParam(kConsoleType)->Value(), publisherLives ? kModelOpAmp : kModelTransistor);
    EXPECT_EQ(restored->GetExchange().getGroupName(2), publisherLives ? "Drums" : "");
  }
}
