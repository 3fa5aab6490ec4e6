// The group table is static: CTest runs every test in its own process, so each one starts from a fresh
// table. Tests that loop over a table of cases clear the sharing lists and use their own parameters or
// groups per case, so one case's published values never reach the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "exchangeData.h"

using iplug::EParamSource;

namespace
{

// Kinds of recorded call: kChange comes from OnParamChange, kChangeUI from OnParamChangeUI, and
// kWindow from UpdateEditorFromDelegate, which stands for a value pushed to the window.
enum class EEvent
{
  kChange,
  kChangeUI,
  kWindow
};

// One recorded call. The defaulted equality lets a test compare a whole event sequence, order
// included, with a single EXPECT_EQ.
struct Event
{
  EEvent kind;
  int paramIdx;
  EParamSource source;

  bool operator==(const Event&) const = default;
};

/** Eighteen linear 0..1 parameters; records every handler call and every push to the window. */
class RecordingDelegate : public iplug::IEditorDelegate
{
public:
  // Each parameter is set up as a linear double with range 0 to 1, default 0 and step 0.001. Every
  // untouched parameter therefore reads 0, and the tests expect 0 wherever a value was never
  // applied.
  RecordingDelegate()
  : IEditorDelegate(kNumParams)
  {
    for (int i = 0; i < kNumParams; ++i)
    {
      // Room for any int, so that no build warns of a cut.
      std::array<char, 16> name{};
      // snprintf always ends the name with a null inside the 16 bytes, so InitDouble receives
      // "p0", "p1", and so on.
      std::snprintf(name.data(), name.size(), "p%d", i);
      GetParam(i)->InitDouble(name.data(), 0., 0., 1., 0.001);
    }
  }

  // The event is recorded before the optional hook runs. A hook that publishes or inspects state
  // therefore sees its own kChange already in the list.
  void OnParamChange(int paramIdx, EParamSource source, int) override
  {
    record({EEvent::kChange, paramIdx, source});
    if (mOnChange)
      mOnChange(paramIdx);
  }
  void OnParamChangeUI(int paramIdx, EParamSource source) override { record({EEvent::kChangeUI, paramIdx, source}); }

  // Returns every event recorded so far and leaves the list empty. Tests call it to drop the
  // events of earlier steps before they check a read.
  std::vector<Event> TakeEvents()
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    return std::exchange(mEvents, {});
  }
  /** How many values were applied, by parameter. */
  int NumChanges(int paramIdx)
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Only kChange events count, so a value that was applied once counts 1 even though it also
    // produced window and UI events.
    return static_cast<int>(std::count_if(mEvents.begin(), mEvents.end(), [paramIdx](const Event& e) {
      return e.kind == EEvent::kChange && e.paramIdx == paramIdx;
    }));
  }

  // Optional hook that OnParamChange calls on whichever thread is applying a value. Tests use it
  // to publish from inside a read, or to check each applied value.
  std::function<void(int)> mOnChange;

protected:
  // Records the window push with source kDelegate. AppliedValueRunsTheHandlersOnceAndIsNotEchoed
  // expects this push to come first among the events of one applied value.
  void UpdateEditorFromDelegate(int paramIdx, double) override { record({EEvent::kWindow, paramIdx, EParamSource::kDelegate}); }

private:
  // All recorders and readers lock the same mutex. In the stress test, the host thread reads
  // through instance 1, which records events while the main thread takes them.
  void record(const Event& e)
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mEvents.push_back(e);
  }

  std::mutex mMutex;
  std::vector<Event> mEvents;
};

/** One instance: its parameters and its handle, started the way the plug-in starts it. */
struct Instance
{
  // A group above 0 joins that group; 0 or a negative group leaves the handle ungrouped. The
  // default makes an ungrouped instance.
  explicit Instance(int group = 0)
  {
    if (group > 0)
      exchange.setCurrentGroup(group);
    else
      exchange.setNoGroup();
  }

  // Returns the plain value. Because the range is 0 to 1 and linear, it equals the normalized
  // value passed to Publish or SetLocal.
  double Value(int paramIdx) const { return delegate.GetParam(paramIdx)->Value(); }
  /** A change made in this instance's window. */
  void Publish(int paramIdx, double normalized)
  {
    // The value is set before write, because write publishes what the parameter holds at that
    // moment. Reversing the order would publish the old value.
    delegate.GetParam(paramIdx)->SetNormalized(normalized);
    exchange.write(paramIdx);
  }
  /** A change that is not published (automation). */
  void SetLocal(int paramIdx, double normalized) { delegate.GetParam(paramIdx)->SetNormalized(normalized); }

  RecordingDelegate delegate;
  // Declared after delegate, so the delegate already exists when the handle takes its address, and
  // the handle is destroyed before the delegate it points at.
  exchangeData exchange{&delegate};
};

// Instances are kept behind unique_ptr so they never move. Each handle holds its delegate's
// address, and the stress test's hooks hold references to the vector's elements.
std::vector<std::unique_ptr<Instance>> MakeInstances(const std::vector<int>& groups)
{
  std::vector<std::unique_ptr<Instance>> instances;
  for (const int group : groups)
    instances.push_back(std::make_unique<Instance>(group));
  return instances;
}

/** The values the stress test publishes; any other applied value (but the initial 0) was torn. */
constexpr std::array<double, 3> kPublished = {0.25, 0.5, 0.75};

// Takes every parameter out of both sharing lists. The lists belong to the process, not to the
// handle, so calling this through one handle clears them for all instances.
void ClearLists(exchangeData& exchange)
{
  for (int p = 0; p < kNumParams; ++p)
  {
    exchange.disableParam(p, false);
    exchange.disableParam(p, true);
  }
}

} // namespace

TEST(ExchangeData, PublishedValueReachesTheRightInstances)
{
  struct Case
  {
    const char* what;
    std::vector<int> groups; // instance 0 publishes
    bool inGroupList;
    bool inGlobalList;
    std::vector<bool> applied; // by instances 1..n-1 at their next idle read
  };
  // Example: with groups {1, 1, 2, 0} and only the global list, instances 1 (group 1), 2 (group 2)
  // and 3 (ungrouped) all apply the value. With only the group list, instance 1 alone applies it.
  const std::vector<Case> cases = {
    {"global reaches grouped and ungrouped", {1, 1, 2, 0}, false, true, {true, true, true}},
    {"global from an ungrouped publisher", {0, 0, 3}, false, true, {true, true}},
    {"group list stays inside the group", {1, 1, 2, 0}, true, false, {true, false, false}},
    {"group list from an ungrouped publisher", {0, 0, 1}, true, false, {false, false}},
    {"both lists follow the global list", {1, 1, 2, 0}, true, true, {true, true, true}},
    {"unlisted reaches nobody", {1, 1, 0}, false, false, {false, false}},
  };

  // Each case uses its own parameter, so a value published in an earlier case cannot show up in
  // this case's checks. There are six cases, so parameters 0 to 5 are used.
  int paramIdx = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto instances = MakeInstances(c.groups);
    ClearLists(instances[0]->exchange);
    if (c.inGroupList)
      instances[0]->exchange.enableParam(paramIdx, false);
    if (c.inGlobalList)
      instances[0]->exchange.enableParam(paramIdx, true);

    instances[0]->Publish(paramIdx, 0.75);
    for (auto& instance : instances)
    {
      // Drops the events left by construction and by the publish, so the counts below reflect only
      // the idle read.
      instance->delegate.TakeEvents();
      instance->exchange.read(false);
    }

    EXPECT_TRUE(instances[0]->delegate.TakeEvents().empty()) << "the publisher is never marked";
    for (size_t i = 1; i < instances.size(); ++i)
    {
      Instance& reader = *instances[i];
      EXPECT_EQ(reader.delegate.NumChanges(paramIdx), c.applied[i - 1] ? 1 : 0) << "instance " << i;
      EXPECT_DOUBLE_EQ(reader.Value(paramIdx), c.applied[i - 1] ? 0.75 : 0.) << "instance " << i;
    }
    // Instances from this case are destroyed at the end of the iteration; the next case builds
    // fresh ones.
    ++paramIdx; // a fresh slot per case
  }
}

TEST(ExchangeData, AppliedValueRunsTheHandlersOnceAndIsNotEchoed)
{
  Instance a(2);
  Instance b(2);
  // Both lists are enabled, so the group membership of a and b does not matter for kAge.
  a.exchange.enableParam(kAge, true);
  a.exchange.enableParam(kAge, false);
  // b already holds 0.4, the same value a is about to publish.
  b.SetLocal(kAge, 0.4);

  a.Publish(kAge, 0.4);
  b.exchange.read(false);
  EXPECT_TRUE(b.delegate.TakeEvents().empty()) << "an equal value is not applied: no handler, no window push";

  a.Publish(kAge, 0.5);
  b.exchange.read(false);
  // The test fixes this order for one applied value: window push, UI handler with kDelegate,
  // change handler with kUnknown, then UI handler with kUnknown.
  const std::vector<Event> expected = {
    {EEvent::kWindow, kAge, EParamSource::kDelegate},
    {EEvent::kChangeUI, kAge, EParamSource::kDelegate},
    {EEvent::kChange, kAge, EParamSource::kUnknown},
    {EEvent::kChangeUI, kAge, EParamSource::kUnknown},
  };
  EXPECT_EQ(b.delegate.TakeEvents(), expected);
  EXPECT_DOUBLE_EQ(b.Value(kAge), 0.5);

  // A handler that publishes while the read applies finds the handle busy, so nothing goes back to a.
  int statusInHandler = -1;
  // The hook captures b by reference. It records the handle's status while the read is applying,
  // then tries to publish the same parameter back.
  b.delegate.mOnChange = [&b, &statusInHandler](int paramIdx) {
    statusInHandler = b.exchange.getStatus();
    b.exchange.write(paramIdx);
  };
  a.Publish(kAge, 0.25);
  b.exchange.read(false);
  EXPECT_EQ(statusInHandler, exchangeData::kStatusReading);
  EXPECT_EQ(b.exchange.getStatus(), exchangeData::kStatusIdle);
  a.exchange.read(true); // consumes the mark a set on itself when it joined
  // If b's write from inside the handler had gone through, a would now be marked. Its idle read
  // would then replace the local 0.9 with the published table value.
  a.SetLocal(kAge, 0.9);
  a.exchange.read(false);
  EXPECT_DOUBLE_EQ(a.Value(kAge), 0.9) << "the value came back to its publisher";
}

TEST(ExchangeData, ForcedReadAppliesListedValuesWithoutAMark)
{
  Instance a;
  Instance b;
  // Both instances are ungrouped, so only the global list can carry kHiss between them.
  a.exchange.enableParam(kHiss, true);
  a.Publish(kHiss, 0.6);
  b.exchange.read(false);
  ASSERT_DOUBLE_EQ(b.Value(kHiss), 0.6);

  b.SetLocal(kHiss, 0.1);
  b.exchange.read(false);
  EXPECT_DOUBLE_EQ(b.Value(kHiss), 0.1) << "not marked: an idle read applies nothing";
  // A forced read applies the listed table value even without a mark, restoring 0.6 over the local
  // 0.1.
  b.exchange.read(true);
  EXPECT_DOUBLE_EQ(b.Value(kHiss), 0.6);

  // Out of both lists the published value stays in the table but nobody applies it.
  a.exchange.disableParam(kHiss, true);
  b.SetLocal(kHiss, 0.1);
  b.exchange.read(true);
  EXPECT_DOUBLE_EQ(b.Value(kHiss), 0.1);
  // Enabling kHiss again makes the 0.6 still held in the table visible to a forced read.
  a.exchange.enableParam(kHiss, true);
  b.exchange.read(true);
  EXPECT_DOUBLE_EQ(b.Value(kHiss), 0.6);
}

TEST(ExchangeData, PublishingAnUnlistedParameterClearsItsGroupSlot)
{
  Instance a(1);
  Instance b(1);
  // Only the group list is used; a and b both belong to group 1.
  a.exchange.enableParam(kHeadroom, false);
  a.Publish(kHeadroom, 0.7);
  b.exchange.read(false);
  ASSERT_DOUBLE_EQ(b.Value(kHeadroom), 0.7);

  a.exchange.disableParam(kHeadroom, false);
  // kHeadroom is unlisted at this point, so this publish carries no value and empties group 1's
  // slot instead of storing 0.3.
  a.Publish(kHeadroom, 0.3);
  a.exchange.enableParam(kHeadroom, false);
  b.SetLocal(kHeadroom, 0.1);
  // With kHeadroom listed again, the forced read finds an empty slot and applies neither 0.7 nor
  // 0.3, leaving the local 0.1.
  b.exchange.read(true);
  EXPECT_DOUBLE_EQ(b.Value(kHeadroom), 0.1) << "the slot should hold nothing to apply";
}

TEST(ExchangeData, GroupValuesLiveAsLongAsTheGroupHasAMember)
{
  struct Case
  {
    const char* what;
    // a and b are the group's members; a published.
    std::function<void(std::unique_ptr<Instance>& a, std::unique_ptr<Instance>& b, int group)> leave;
    bool valuesKept;
  };
  const std::vector<Case> cases = {
    {"one member leaves, the other stays", [](auto& a, auto&, int) { a->exchange.setNoGroup(); }, true},
    {"the last member leaves",
     [](auto& a, auto& b, int) {
       b->exchange.setNoGroup();
       a->exchange.setNoGroup();
     },
     false},
    {"the last member switches group",
     [](auto& a, auto& b, int) {
       b->exchange.setNoGroup();
       a->exchange.setCurrentGroup(8);
     },
     false},
    {"a freed member is no ghost",
     [](auto& a, auto& b, int) {
       // Destroying b must end its membership; otherwise a would not be the last member when it
       // leaves.
       b.reset();
       a->exchange.setNoGroup();
     },
     false},
    {"joining the own group again keeps the values",
     [](auto& a, auto& b, int group) {
       // Rejoining its current group must not count as leaving, so when b leaves, a still holds
       // the group.
       a->exchange.setCurrentGroup(group);
       b->exchange.setNoGroup();
     },
     true},
    {"a group whose members were all destroyed forgets them",
     [](auto& a, auto& b, int) {
       b.reset();
       a.reset();
     },
     false},
    {"one member left keeps the values",
     [](auto& a, auto&, int) { a.reset(); },
     true},
  };

  {
    // Nobody ever published into group 8.
    Instance joiner(8);
    // Group 8 is never published into, so a forced read there must produce no event at all.
    ClearLists(joiner.exchange);
    joiner.exchange.enableParam(kSaturation, false);
    joiner.exchange.read(true);
    EXPECT_TRUE(joiner.delegate.TakeEvents().empty());
  }

  int group = 1;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The seven cases use groups 1 to 7, so none of them touches group 8, which the empty-group
    // check and the switch case use.
    ASSERT_LT(group, 8);
    auto a = std::make_unique<Instance>(group);
    auto b = std::make_unique<Instance>(group);
    a->exchange.enableParam(kSaturation, false);
    a->Publish(kSaturation, 0.8);
    c.leave(a, b, group);

    // A newcomer's forced read shows whether the group's values survived. 0 is the parameter
    // default and means the values were dropped.
    Instance joiner(group);
    joiner.exchange.read(true);
    EXPECT_DOUBLE_EQ(joiner.Value(kSaturation), c.valuesKept ? 0.8 : 0.);
    ++group;
  }
}

TEST(ExchangeData, InstanceIndexAndNames)
{
  auto a = std::make_unique<Instance>();
  auto b = std::make_unique<Instance>();
  auto c = std::make_unique<Instance>();
  // Records are handed out in creation order. An empty name and a null pointer both return the
  // caller's own record.
  EXPECT_EQ(a->exchange.getInstanceIdx(""), 0);
  EXPECT_EQ(b->exchange.getInstanceIdx(""), 1);
  EXPECT_EQ(c->exchange.getInstanceIdx(nullptr), 2);

  a->exchange.setInstanceName("Kick");
  b->exchange.setInstanceName("Snare");
  c->exchange.setInstanceName("Kick");
  EXPECT_EQ(a->exchange.getInstanceIdx("Kick"), 2) << "the highest record holding the name wins";
  EXPECT_EQ(a->exchange.getInstanceIdx("Snare"), 1);
  // A name that no record holds returns -1.
  EXPECT_EQ(a->exchange.getInstanceIdx("Hat"), -1);
  EXPECT_EQ(a->exchange.getInstanceName(1), "Snare");
  // -1 asks for the caller's own record.
  EXPECT_EQ(c->exchange.getInstanceName(-1), "Kick");
  EXPECT_EQ(a->exchange.getStatus(), exchangeData::kStatusIdle);

  c.reset();
  // Once c's record is freed, a's record 0 is the only one named "Kick".
  EXPECT_EQ(a->exchange.getInstanceIdx("Kick"), 0);
  b.reset();
  Instance d;
  // Example: records 1 and 2 are both free after b and c were destroyed, and d takes 1.
  EXPECT_EQ(d.exchange.getInstanceIdx(""), 1) << "the lowest free record is claimed";
  EXPECT_EQ(d.exchange.getInstanceName(-1), "") << "a freed record keeps no name";
  EXPECT_EQ(d.exchange.getInstanceIdx("Snare"), -1);
}

TEST(ExchangeData, EnableAndDisableAlwaysSetSharingChanged)
{
  struct Case
  {
    const char* what;
    bool enable;
    bool global;
    bool listedBefore;
  };
  const std::vector<Case> cases = {
    {"enable a new group entry", true, false, false},  {"enable an existing group entry", true, false, true},
    {"disable a group entry", false, false, true},     {"disable an absent group entry", false, false, false},
    {"enable a new global entry", true, true, false},  {"enable an existing global entry", true, true, true},
    {"disable a global entry", false, true, true},     {"disable an absent global entry", false, true, false},
  };
  Instance a;
  ClearLists(a.exchange);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Lists the parameter first, so cases can enable an entry that already exists or disable one
    // that is present.
    if (c.listedBefore)
      a.exchange.enableParam(kMicMode, c.global);
    // Cleared just before the call under test, so the check below sees only the flag set by that
    // one call.
    a.exchange.mSharingChanged = false;

    if (c.enable)
      a.exchange.enableParam(kMicMode, c.global);
    else
      a.exchange.disableParam(kMicMode, c.global);

    EXPECT_TRUE(a.exchange.mSharingChanged);
    EXPECT_EQ(c.global ? a.exchange.isGlobalParamAllowed(kMicMode) : a.exchange.isParamAllowed(kMicMode), c.enable);
    // Only the addressed list changes; the other list never gains the parameter.
    EXPECT_FALSE(c.global ? a.exchange.isParamAllowed(kMicMode) : a.exchange.isGlobalParamAllowed(kMicMode));
    // Removes the entry so the next case starts with both lists empty.
    a.exchange.disableParam(kMicMode, c.global);
  }
}

TEST(ExchangeData, PluginStartsWithTheDefaultGlobalList)
{
  auto a = std::make_unique<ZorvekQuindrelle>(iplug::InstanceInfo{});
  exchangeData& ax = a->GetExchange();
  // The first plug-in in a fresh process takes record 0.
  EXPECT_EQ(ax.getInstanceIdx(""), 0);
  for (int p = 0; p < kNumParams; ++p)
  {
    const bool isDefault = std::find(kDefaultGlobalSharedParams.begin(), kDefaultGlobalSharedParams.end(), p) !=
                           kDefaultGlobalSharedParams.end();
    EXPECT_EQ(ax.isGlobalParamAllowed(p), isDefault) << "parameter " << p;
    // The group list starts empty; only the global list holds defaults.
    EXPECT_FALSE(ax.isParamAllowed(p)) << "parameter " << p;
  }

  // A window took "Console Type" out; the next instance puts it back for the whole process.
  ax.disableParam(kConsoleType, true);
  auto b = std::make_unique<ZorvekQuindrelle>(iplug::InstanceInfo{});
  EXPECT_TRUE(ax.isGlobalParamAllowed(kConsoleType));
  // a still holds record 0, so b takes record 1.
  EXPECT_EQ(b->GetExchange().getInstanceIdx(""), 1);

  // Set takes a plain value, which write publishes and b's idle read applies as the same integer
  // choice.
  a->GetParam(kConsoleType)->Set(kModelTube);
  ax.write(kConsoleType);
  b->GetExchange().read(false);
  EXPECT_EQ(b->GetParam(kConsoleType)->Int(), kModelTube);

  // A new instance applies at once what the others published.
  a->GetParam(kAge)->Set(15.);
  ax.write(kAge);
  // Constructing c applies what a published for both kAge and kConsoleType, with no read called
  // here.
  const ZorvekQuindrelle c(iplug::InstanceInfo{});
  EXPECT_DOUBLE_EQ(c.GetParam(kAge)->Value(), 15.);
  EXPECT_EQ(c.GetParam(kConsoleType)->Int(), kModelTube);

  a.reset();
  ZorvekQuindrelle d(iplug::InstanceInfo{});
  EXPECT_EQ(d.GetExchange().getInstanceIdx(""), 0) << "the destructor frees record 0";
}

TEST(ExchangeData, InstancesBeyondTheTableWorkAlone)
{
  std::vector<std::unique_ptr<Instance>> instances;
  // The test expects 128 records: instances 0 to 127 get records 0 to 127, and the last two get
  // kNoRecord.
  for (int i = 0; i < 130; ++i)
    instances.push_back(std::make_unique<Instance>());
  for (int i = 0; i < 128; ++i)
    ASSERT_EQ(instances[static_cast<size_t>(i)]->exchange.getInstanceIdx(""), i);
  Instance& first = *instances[0];
  Instance& last = *instances[127];
  Instance& alone = *instances[128];
  EXPECT_EQ(alone.exchange.getInstanceIdx(""), exchangeData::kNoRecord);
  EXPECT_EQ(instances[129]->exchange.getInstanceIdx(""), exchangeData::kNoRecord);
  // The lists are shared, so enabling through first also applies to alone and last.
  first.exchange.enableParam(kHissLevel, true);

  alone.Publish(kHissLevel, 0.9);
  first.exchange.read(false);
  EXPECT_DOUBLE_EQ(first.Value(kHissLevel), 0.) << "publishes nothing";

  // first publishes 0.2. alone's forced read leaves its own 0.9, while last, at record 127, still
  // receives the value.
  first.Publish(kHissLevel, 0.2);
  alone.exchange.read(true);
  last.exchange.read(false);
  EXPECT_DOUBLE_EQ(alone.Value(kHissLevel), 0.9) << "reads nothing";
  EXPECT_DOUBLE_EQ(last.Value(kHissLevel), 0.2);

  // Its own name and levels work, and never land in record 0.
  alone.exchange.setInstanceName("Alone");
  alone.exchange.setInLevel(0, 0.5);
  alone.exchange.setInLevel(1, 0.7, 0);
  EXPECT_EQ(alone.exchange.getInstanceName(-1), "Alone");
  EXPECT_DOUBLE_EQ(alone.exchange.getInLevel(0), 0.5);
  EXPECT_EQ(first.exchange.getInstanceName(-1), "");
  // alone's levels must not reach record 0's channels.
  EXPECT_DOUBLE_EQ(first.exchange.getInLevel(0), 0.);
  EXPECT_DOUBLE_EQ(first.exchange.getInLevel(1), 0.);
  EXPECT_EQ(first.exchange.getInstanceIdx("Alone"), -1);

  instances[5].reset();
  Instance late;
  // The freed record 5 goes to the next new instance.
  EXPECT_EQ(late.exchange.getInstanceIdx(""), 5);
}

TEST(ExchangeData, LongNamesAreCutOnAWholeUtf8Character)
{
  struct Case
  {
    const char* what;
    size_t asciiBytes;
    const char* tail;
    size_t keptBytes;
  };
  // Example: 254 ASCII bytes plus a two-byte character make 256 bytes. The character would end
  // past 255, so both of its bytes are dropped and 254 remain. With 252 plus a three-byte
  // character the total is exactly 255, so only the trailing "x" is cut.
  const std::vector<Case> cases = {
    {"255 bytes fit", 255, "", 255},
    {"one byte too many", 256, "", 255},
    {"two-byte character across the limit", 254, "\xC3\xA9", 254},
    {"three-byte character across the limit", 253, "\xE2\x82\xAC", 253},
    {"three-byte character ending on the limit", 252, "\xE2\x82\xAC" "x", 255},
    {"four-byte character across the limit", 252, "\xF0\x9F\x98\x80", 252},
  };
  Instance a;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.asciiBytes, 'a') + c.tail;
    // The expected result is the name's first keptBytes bytes.
    const std::string kept = name.substr(0, c.keptBytes);

    a.exchange.setInstanceName(name.c_str());
    EXPECT_EQ(a.exchange.getInstanceName(-1), kept);
    // Looking up the full, uncut name still finds record 0.
    EXPECT_EQ(a.exchange.getInstanceIdx(name.c_str()), 0) << "the cut name still finds its record";
    // Group names are cut by the same rule.
    a.exchange.setGroupName(3, name.c_str());
    EXPECT_EQ(a.exchange.getGroupName(3), kept);
  }
}

TEST(ExchangeData, GroupNamesFollowTheLastPublisher)
{
  Instance a;
  Instance b;
  a.exchange.setGroupName(2, "Drums");
  // -1 names no parameter, yet the group names are still published and b's idle read picks them
  // up.
  a.exchange.write(-1);
  b.exchange.read(false);
  EXPECT_EQ(b.exchange.getGroupName(2), "Drums");

  // Local names that nobody published yet survive idle reads.
  b.exchange.setGroupName(3, "Vox");
  b.exchange.read(false);
  EXPECT_EQ(b.exchange.getGroupName(3), "Vox");
  a.exchange.setGroupName(2, "Kit");
  // Publishing a parameter also publishes the sender's names, and they replace all of b's names,
  // including the unpublished "Vox".
  a.exchange.write(kInputGain);
  b.exchange.read(false);
  EXPECT_EQ(b.exchange.getGroupName(2), "Kit");
  EXPECT_EQ(b.exchange.getGroupName(3), "") << "the publisher's names replace the local ones";

  // A restore publishes its names alone: they reach the others, no value does.
  b.exchange.enableParam(kAge, true);
  b.SetLocal(kAge, 0.5);
  b.exchange.setGroupName(3, "Vox");
  // writeGroupNames sends names only. b's kAge of 0.5 is listed globally but never published, so a
  // keeps 0.
  b.exchange.writeGroupNames();
  b.exchange.read(false);
  a.exchange.read(false);
  EXPECT_EQ(b.exchange.getGroupName(3), "Vox");
  EXPECT_EQ(a.exchange.getGroupName(3), "Vox");
  // b's names came from a's earlier publish, so "Kit" is sent back unchanged alongside "Vox".
  EXPECT_EQ(a.exchange.getGroupName(2), "Kit");
  EXPECT_DOUBLE_EQ(a.Value(kAge), 0.);
}

TEST(ExchangeData, LevelsByRecord)
{
  auto a = std::make_unique<Instance>();
  const Instance b;
  // a holds record 0; b reads record 0's channel 1 through the second argument.
  a->exchange.setInLevel(1, -12.5);
  a->exchange.setInLevel(2, 3.);
  EXPECT_DOUBLE_EQ(b.exchange.getInLevel(1, 0), -12.5);
  EXPECT_DOUBLE_EQ(a->exchange.getInLevel(0), 0.);
  // Channel 2 is outside the two channels, so the set has no visible effect and the read returns
  // 0.
  EXPECT_DOUBLE_EQ(a->exchange.getInLevel(2), 0.) << "only two channels";
  a.reset();
  // Freeing record 0 clears its levels.
  EXPECT_DOUBLE_EQ(b.exchange.getInLevel(1, 0), 0.) << "a freed record holds no level";
}

// Run under ThreadSanitizer by scripts/test-tsan: an audio thread publishing levels, a main thread
// reading and writing, a host thread switching groups, replacing the lists and naming.
TEST(ExchangeData, ThreadsNeverSeeHalfWrittenState)
{
  constexpr auto kDuration = std::chrono::milliseconds(1500);
  // Must equal the number of instances made below, because writers are picked by a random index
  // below kNumPlugins.
  constexpr int kNumPlugins = 3;

  // Two instances start in group 1 and one is ungrouped, so both group and global sharing are
  // exercised.
  std::vector<std::unique_ptr<Instance>> instances = MakeInstances({1, 1, 0});
  std::atomic<bool> stop{false};
  std::atomic<int> badValues{0};
  for (auto& instance : instances)
    instance->delegate.mOnChange = [&instance, &badValues](int paramIdx) {
      const double v = instance->delegate.GetParam(paramIdx)->GetNormalized();
      if (v != 0. && std::find(kPublished.begin(), kPublished.end(), v) == kPublished.end())
        ++badValues;
    };

  // The level rises by 1 on every call, so no two successive writes store the same value.
  std::thread audio([&] {
    double level = 0.;
    while (!stop.load())
      for (auto& instance : instances)
        for (int ch = 0; ch < 2; ++ch)
          instance->exchange.setInLevel(ch, level += 1.);
  });

  std::thread host([&] {
    std::mt19937 rng(7);
    while (!stop.load())
    {
      Instance& b = *instances[1];
      // The remainder is 0 to 8: 0 leaves the group, and 1 to 8 joins that group.
      const int group = static_cast<int>(rng() % 9);
      if (group == 0)
        b.exchange.setNoGroup();
      else
        b.exchange.setCurrentGroup(group);
      // A state restore: both lists replaced, names set and published, then a read.
      for (int p = 0; p < kNumParams; ++p)
      {
        b.exchange.disableParam(p, false);
        b.exchange.disableParam(p, true);
      }
      for (int p = 0; p < kNumParams; ++p)
        if (rng() % 2 == 0)
          b.exchange.enableParam(p, rng() % 2 == 0);
      b.exchange.setInstanceName(rng() % 2 == 0 ? "Bass" : "Bass DI");
      b.exchange.setGroupName(group, "Low end");
      b.exchange.writeGroupNames();
      b.exchange.read(false);
      // An instance coming and going.
      const Instance guest(group);
    }
  });

  const auto deadline = std::chrono::steady_clock::now() + kDuration;
  std::mt19937 rng(3);
  while (std::chrono::steady_clock::now() < deadline)
  {
    // A random instance publishes a random parameter with one of the allowed values.
    Instance& writer = *instances[rng() % kNumPlugins];
    writer.Publish(static_cast<int>(rng() % kNumParams), kPublished[rng() % kPublished.size()]);
    // About one iteration in eight also publishes names with no parameter.
    if (rng() % 8 == 0)
      writer.exchange.write(-1);
    for (auto& instance : instances)
    {
      // About one read in sixteen is forced.
      instance->exchange.read(rng() % 16 == 0);
      instance->exchange.getInLevel(0);
      instance->delegate.TakeEvents();
      // Names must stay within 255 bytes even while the host thread is renaming.
      EXPECT_LE(instance->exchange.getGroupName(1).size(), 255u);
      EXPECT_LE(instance->exchange.getInstanceName(1).size(), 255u);
      instance->exchange.isParamAllowed(kAge);
    }
    instances[0]->exchange.getInstanceIdx("Bass");
  }
  // Both threads are joined before the checks, so nothing runs while the final state is inspected.
  stop = true;
  audio.join();
  host.join();

  EXPECT_EQ(badValues.load(), 0) << "a value that was never published was applied";
  for (auto& instance : instances)
    EXPECT_EQ(instance->exchange.getStatus(), exchangeData::kStatusIdle);

  // Quiet again: the exchange still links the instances.
  for (int p = 0; p < kNumParams; ++p)
    instances[0]->exchange.enableParam(p, true);
  // With every parameter listed globally, a publish from the grouped instance 0 still reaches the
  // ungrouped instance 2 on an idle read.
  instances[0]->Publish(kAge, 0.5);
  instances[2]->exchange.read(false);
  EXPECT_DOUBLE_EQ(instances[2]->Value(kAge), 0.5);
}
