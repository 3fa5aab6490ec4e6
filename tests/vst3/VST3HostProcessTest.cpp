// The bundle living in a host's process: when it calls the host back, its idle work in a host that lends
// it no loop, the host's channel name, and exceptions at the boundary.

#include <atomic>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ZorvekQuindrelle.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "support/AllocationCounter.h"
#include "support/WaitUntil.h"
#include "tests/vst3/VST3Instance.h"

using namespace vst3_test;
using json = nlohmann::json;

namespace
{

/** The state of an instance in group 2, whose "Input Gain" is at 0.75 and whose group 2 carries `groupName`. */
std::string NamedGroupState(const std::string& groupName)
{
  VST3Instance source;
  if (source.Prepare(48000., 480, 2) != kResultOk)
    throw std::runtime_error("cannot prepare the source instance");
  BlockChanges settings;
  settings.Set(kInputGain, 0.75).Set(kGroup, 0.25);
  std::vector<double> in(480, 0.), out(480);
  source.Process({in.data()}, {out.data()}, 480, settings.Get());
  const std::string saved = source.GetState();
  json doc = json::parse(DocumentOf(saved));
  doc["groupNames"][2]["name"] = groupName;
  return WithDocument(saved, doc.dump());
}

bool HasGroupName(VST3Instance& plug, const std::string& name)
{
  return plug.GetState().find("{\"name\":\"" + name + "\"}") != std::string::npos;
}

/** Two instances in a host that lends no loop and opens no window. The first, with automatic gain on,
    takes the group names the second's restored states publish; both are in group 2, the first joined
    by its idle tick from the host's automation. */
struct TwoInstancesWithoutALoop
{
  TwoInstancesWithoutALoop()
  {
    EXPECT_EQ(first.Prepare(48000., 480, 2), kResultOk);
    EXPECT_EQ(second.Prepare(48000., 480, 2), kResultOk);
    BlockChanges automation;
    automation.Set(kAutoGain, 1.).Set(kGroup, 0.25);
    LoudBlock(first, true, automation.Get());
  }

  /** The second restores a state naming group 2; true once the first's idle tick has taken the name. */
  bool NameReachesTheFirst(const std::string& name)
  {
    EXPECT_EQ(second.SetState(NamedGroupState(name)), kResultOk);
    return test_support::WaitUntil([&] { return HasGroupName(first, name); });
  }

  /** Stopped blocks until the first tells the host that automatic gain went off. */
  bool AutoGainGoesOffAfterTheStop()
  {
    return test_support::WaitUntil([&] { return StoppedBlockTellsAutoGainOff(first); });
  }

  VST3Instance first{1};
  VST3Instance second{2};
};

TEST(VST3HostLoop, AStateLoadCallsTheHostBackOnlyFromItsLoopAfterTheCall)
{
  FactoryRunLoop factoryLoop;
  ManualRunLoop& loop = factoryLoop.Loop();
  const std::string saved = NamedGroupState("Drums");
  VST3Instance plug;
  ASSERT_NE(loop.mTimer, nullptr);
  ASSERT_EQ(plug.SetState(saved), kResultOk);
  // A host may hold a lock across setState that its restartComponent takes again.
  EXPECT_TRUE(plug.Handler().mRestarts.empty()) << "a call back from inside setState";
  EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), 0.75) << "the host reads the values at once";
  loop.mTimer->onTimer();
  EXPECT_EQ(plug.Handler().mRestarts, std::vector<int32>{kParamValuesChanged}) << "from the host's loop, once";
  loop.mTimer->onTimer();
  EXPECT_EQ(plug.Handler().mRestarts.size(), 1u);
}

TEST(VST3HostLoop, ThePlugInsOwnChangesReachTheHostAsItsEditsFromItsLoopOnly)
{
  FactoryRunLoop factoryLoop;
  ManualRunLoop& loop = factoryLoop.Loop();
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(48000., 480, 2), kResultOk);
  BlockChanges autoGainOn;
  autoGainOn.Set(kAutoGain, 1.);
  // Automatic gain moves "Input Gain" block after block; the host hears of it neither from the audio
  // thread nor in the blocks' output changes beside the edits.
  EXPECT_TRUE(LoudBlock(plug, true, autoGainOn.Get()).empty());
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(LoudBlock(plug, true).empty());
  EXPECT_TRUE(plug.Handler().mEdits.empty());

  loop.mTimer->onTimer();
  EXPECT_EQ(plug.Handler().Calls(kInputGain), "bpe") << "one edit of the controller's own";
  const auto performed = [&plug](ParamID tag) {
    const auto& edits = plug.Handler().mEdits;
    return std::find_if(edits.rbegin(), edits.rend(), [tag](const auto& e) { return e.mCall == 'p' && e.mTag == tag; })->mValue;
  };
  EXPECT_EQ(performed(kInputGain), plug.Controller().getParamNormalized(kInputGain));
  EXPECT_NE(performed(kInputGain), 0.5) << "automatic gain left the input gain at 0 dB";
  const size_t told = plug.Handler().mEdits.size();
  loop.mTimer->onTimer();
  EXPECT_EQ(plug.Handler().mEdits.size(), told) << "a change told twice";

  // The transport stops: the next tick switches automatic gain off and tells the host so.
  EXPECT_TRUE(LoudBlock(plug, false).empty());
  loop.mTimer->onTimer();
  EXPECT_EQ(plug.Handler().Calls(kAutoGain), "bpe");
  EXPECT_EQ(performed(kAutoGain), 0.);
  EXPECT_EQ(plug.Controller().getParamNormalized(kAutoGain), 0.);
  EXPECT_TRUE(LoudBlock(plug, false).empty());
  EXPECT_EQ(plug.Handler().mCallsOffMainThread.load(), 0);
  EXPECT_TRUE(plug.Handler().mRestarts.empty());
}

TEST(VST3Lifetime, InstancesReleasedWithoutTerminateOrOnTwoThreadsAtOnceEndCleanly)
{
  // No loop is lent, so the idle clock ticks on a thread of its own all along: a tick on an instance
  // that is half torn down crashes, or shows in the sanitizer builds.
  const VST3::Hosting::PluginFactory factory = Bundle().getFactory();
  // Read once: the SDK's hosting code counts references to the factory in a way that races between threads.
  const VST3::UID classId = factory.classInfos().front().ID();
  const auto rounds = [&factory, &classId](int n) {
    for (int i = 0; i < n; ++i)
    {
      IPtr<IComponent> component = factory.createInstance<IComponent>(classId);
      ASSERT_TRUE(component);
      ASSERT_EQ(component->initialize(nullptr), kResultOk);
      switch (i % 3)
      {
        case 0: // released without terminate
          break;
        case 1:
          ASSERT_EQ(component->setActive(true), kResultOk);
          EXPECT_EQ(component->terminate(), kResultFalse) << "refused while active";
          break;
        default:
          EXPECT_EQ(component->terminate(), kResultOk);
          break;
      }
    }
  };
  std::thread other(rounds, 300);
  rounds(300);
  other.join();
}

TEST(VST3NoRunLoop, TheIdleWorkRunsWithoutALoopOrAWindow)
{
  TwoInstancesWithoutALoop host;
  // Two names in turn: the tick that takes the second began after the one that took the first ended, so
  // it has seen the transport running.
  ASSERT_TRUE(host.NameReachesTheFirst("Drums")) << "no idle tick takes the other instance's group names";
  ASSERT_TRUE(host.NameReachesTheFirst("Overheads"));
  EXPECT_EQ(host.first.Controller().getParamNormalized(kAutoGain), 1.) << "on while the transport runs";

  EXPECT_TRUE(host.AutoGainGoesOffAfterTheStop()) << "no idle tick saw the transport stop";
  EXPECT_EQ(host.first.Controller().getParamNormalized(kAutoGain), 0.);
  for (VST3Instance* plug : {&host.first, &host.second})
  {
    EXPECT_TRUE(plug->Handler().mRestarts.empty()) << "restarts without a loop of the host's";
    EXPECT_EQ(plug->Handler().mCallsOffMainThread.load(), 0) << "the host was called from a thread of ours";
  }
}

TEST(VST3NoRunLoop, TheIdleThreadBesideTheHostsMainAndAudioThreads)
{
  TwoInstancesWithoutALoop host;
  std::atomic<bool> playing{true};
  std::atomic<bool> running{true};
  std::thread audio([&] {
    while (running.load())
      LoudBlock(host.first, playing.load());
  });

  // The host's main thread moves parameters, sets the second instance up again at another rate, loads
  // states and saves them, while the idle clock's thread ticks both instances and the audio thread runs
  // the first's blocks.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> tag(0, kNumParams - 1);
  std::uniform_real_distribution<double> value(0., 1.);
  const char* names[] = {"Drums", "Keys", "Bass"};
  for (int round = 0; round < 30; ++round)
  {
    for (VST3Instance* plug : {&host.first, &host.second})
      EXPECT_EQ(plug->Controller().setParamNormalized(static_cast<ParamID>(tag(rng)), value(rng)), kResultOk);
    ASSERT_EQ(host.second.Component().setActive(false), kResultOk);
    ASSERT_EQ(host.second.Prepare(round % 2 ? 96000. : 44100., 480, 2), kResultOk);
    ASSERT_TRUE(host.NameReachesTheFirst(names[round % 3] + std::to_string(round)));
    EXPECT_FALSE(host.second.GetState().empty());
  }
  playing = false;
  running = false;
  audio.join();

  EXPECT_TRUE(host.AutoGainGoesOffAfterTheStop());
  for (VST3Instance* plug : {&host.first, &host.second})
    EXPECT_EQ(plug->Handler().mCallsOffMainThread.load(), 0);
}

TEST(VST3ChannelContext, TheChannelsNameIsTheTrackNameAndEveryListIsTakenSafely)
{
  VST3Instance plug;
  FUnknownPtr<ChannelContext::IInfoListener> listener(&plug.Controller());
  ASSERT_TRUE(listener) << "the controller answers for the channel context";
  const std::string longName(200, 'x');
  const char* names[] = {"Bass DI", "", "Gesang (Strophe 2)", longName.c_str()};
  for (const char* name : names)
  {
    IPtr<IAttributeList> list = HostAttributeList::make();
    String128 text{};
    StringConvert::convert(name, text);
    list->setString(ChannelContext::kChannelNameKey, text);
    // One host sends another key's length in the name's.
    list->setInt(ChannelContext::kChannelNameLengthKey, 36);
    EXPECT_EQ(listener->setChannelContextInfos(list), kResultOk) << name;
  }
  IPtr<IAttributeList> noName = HostAttributeList::make();
  EXPECT_EQ(listener->setChannelContextInfos(noName), kResultOk);
  EXPECT_EQ(listener->setChannelContextInfos(nullptr), kInvalidArgument);
}

/** A host object whose every call throws, as a host's own code may. */
class ThrowingHost : public U::ImplementsNonDestroyable<U::Directly<IBStream, IHostApplication, IAttributeList>>
{
public:
  tresult PLUGIN_API read(void*, int32, int32*) override { throw std::runtime_error("read"); }
  tresult PLUGIN_API write(void*, int32, int32*) override { throw std::runtime_error("write"); }
  tresult PLUGIN_API seek(int64, int32, int64*) override { throw std::runtime_error("seek"); }
  tresult PLUGIN_API tell(int64*) override { throw std::runtime_error("tell"); }
  tresult PLUGIN_API getName(String128) override { throw std::runtime_error("getName"); }
  tresult PLUGIN_API createInstance(TUID, TUID, void**) override { throw std::runtime_error("createInstance"); }
  tresult PLUGIN_API setInt(AttrID, int64) override { throw std::runtime_error("setInt"); }
  tresult PLUGIN_API getInt(AttrID, int64&) override { throw std::runtime_error("getInt"); }
  tresult PLUGIN_API setFloat(AttrID, double) override { throw std::runtime_error("setFloat"); }
  tresult PLUGIN_API getFloat(AttrID, double&) override { throw std::runtime_error("getFloat"); }
  tresult PLUGIN_API setString(AttrID, const TChar*) override { throw std::runtime_error("setString"); }
  tresult PLUGIN_API getString(AttrID, TChar*, uint32) override { throw std::runtime_error("getString"); }
  tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { throw std::runtime_error("setBinary"); }
  tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { throw std::runtime_error("getBinary"); }
};

TEST(VST3Boundary, NoExceptionLeavesThePlugInAndTheInstanceKeepsWorking)
{
  ThrowingHost throwing;
  const VST3::Hosting::PluginFactory factory = Bundle().getFactory();
  IPtr<IComponent> component = factory.createInstance<IComponent>(factory.classInfos().front().ID());
  ASSERT_TRUE(component);
  // Each failure is reported once on standard error, with the call and the exception's text.
  testing::internal::CaptureStderr();
  EXPECT_EQ(component->initialize(static_cast<IHostApplication*>(&throwing)), kInternalError);
  ASSERT_EQ(component->initialize(nullptr), kResultOk) << "a failed initialize leaves the instance as it was";
  IPtr<IEditController> controller = U::cast<IEditController>(component);
  FUnknownPtr<ChannelContext::IInfoListener> listener(controller);
  ASSERT_TRUE(controller && listener);

  const struct
  {
    const char* call;
    std::function<tresult()> make;
  } calls[] = {
    {"getState failed: write", [&] { return component->getState(&throwing); }},
    {"setState failed: read", [&] { return component->setState(&throwing); }},
    {"setChannelContextInfos failed: getString", [&] { return listener->setChannelContextInfos(&throwing); }},
    {"getParameterInfo failed: std::bad_alloc",
     [&] {
       ParameterInfo info{};
       allocation_counter::FailAllocationsFromSizeOnThisThread(1);
       const tresult result = controller->getParameterInfo(1, info);
       allocation_counter::FailAllocationsFromSizeOnThisThread(0);
       return result;
     }},
  };
  for (const auto& call : calls)
    EXPECT_EQ(call.make(), kInternalError) << call.call;
  const std::string reports = testing::internal::GetCapturedStderr();
  for (const char* report : {"initialize failed: getName", "getState failed: write", "setState failed: read",
                             "setChannelContextInfos failed: getString", "getParameterInfo failed: std::bad_alloc"})
  {
    const std::string line = "ZQuindrelle: " + std::string(report) + "\n";
    EXPECT_NE(reports.find(line), std::string::npos) << reports;
    EXPECT_EQ(reports.find(line), reports.rfind(line)) << "reported twice: " << report;
  }

  MemoryStream saved;
  ASSERT_EQ(component->getState(&saved), kResultOk);
  saved.seek(0, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(component->setState(&saved), kResultOk);
  ParameterInfo info{};
  EXPECT_EQ(controller->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
}

} // namespace
