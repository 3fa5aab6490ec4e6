/*
 * Checks the share menu that knob, switch and value-field controls carry through ZSharedControl: a
 * right-button press near a control's top opens a two-item menu whose choices flip the group and
 * all flags, light a coloured circle and send one message. Kind lists where each control is placed
 * and where its light's centre must land, and Place builds the matching control from the parameter
 * index. The tests also cover a press with both buttons, dismissing the menu, and a value menu
 * from another source that must not be taken for a share choice.
 */
#include "ComponentTestFixture.h"

#include <string>

#include "components/ZCaptionControl.h"
#include "components/ZKnobControl.h"
#include "components/ZToggleControl.h"

namespace component_test
{
namespace
{

const IColor kAmber(255, 255, 205, 67);
const IColor kCyan(255, 67, 205, 255);

/** A control of each kind that carries the share menu, where the window places one of its kind. */
struct Kind
{
  const char* name;
  IRECT bounds;
  int paramIdx;
  float lightX, lightY; // the light's centre
};

// Place picks the class by parameter index, so each entry's paramIdx decides what is built: gain
// gives a knob, on a toggle, anything else a caption field.
const Kind kKinds[] = {
  {"knob", IRECT(36, 168, 156, 288), kParamGain, 96.f, 281.f},
  {"switch", IRECT(46, 305, 146, 345), kParamOn, 139.f, 338.f},
  {"value field", IRECT(300, 256, 400, 296), kParamAge, 393.f, 289.f},
};

class SharedControlTest : public ComponentTest
{
protected:
  IControl* Place(const Kind& kind)
  {
    const IVStyle style = IVStyle().WithShowLabel(false);
    if (kind.paramIdx == kParamGain)
      return Attach(new ZKnobControl(kind.bounds, kind.paramIdx, "", style, true, false, EDirection::Vertical, 4.));
    if (kind.paramIdx == kParamOn)
      return Attach(new ZToggleControl(kind.bounds, kind.paramIdx, "", style, "Off", "On"));
    return Attach(new ZCaptionControl(kind.bounds, kind.paramIdx, IText(20.f), style, ""));
  }

  /** The light is the last circle the control draws. */
  IGraphics::DrawOp Light(const IControl* pControl)
  {
    const DrawOps circles = OfType(DrawnBy(pControl), EDrawOp::FillCircle);
    EXPECT_FALSE(circles.empty());
    // A missing light is reported by the EXPECT and answered with an empty draw op, so the
    // caller's colour check fails instead of the test reading past an empty list.
    return circles.empty() ? IGraphics::DrawOp{} : circles.back();
  }
};

TEST_F(SharedControlTest, ShareChoiceFlipsItsFlagLightsAtOnceAndSendsOneByte)
{
  struct Case
  {
    bool group, all; // before
    int item;
    bool groupAfter, allAfter;
    int msgTag;
    uint8_t byte;
    IColor light;
  };
  // Item 0 toggles the group flag and item 1 the all flag, leaving the other as it was; the
  // message tag is the item index and the byte is that flag's new state. The light is transparent
  // with neither flag, amber with group only, and cyan whenever all is set.
  const Case cases[] = {
    {false, false, 0, true, false, 0, 1, kAmber},
    {true, false, 0, false, false, 0, 0, COLOR_TRANSPARENT},
    {true, true, 1, true, false, 1, 0, kAmber},
    {false, false, 1, false, true, 1, 1, kCyan},
    {true, false, 1, true, true, 1, 1, kCyan}, // both: the global colour wins
  };
  for (const Kind& kind : kKinds)
  {
    IControl* control = Place(kind);
    auto* shared = dynamic_cast<ZSharedControl*>(control);
    ASSERT_NE(shared, nullptr) << kind.name;
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(kind.name) + ", item " + std::to_string(c.item) + (c.group ? ", in group" : "") +
                   (c.all ? ", with all" : ""));
      shared->mSharedWithGroup = c.group;
      shared->mSharedWithAll = c.all;
      mDelegate.mMessages.clear();
      // Recorded so that the end of each case can check that the share choice left the value
      // untouched.
      const double value = control->GetValue();
      const float x = kind.bounds.MW();
      // Five pixels below the top edge, inside every kind's bounds, so the press hits the control.
      const float y = kind.bounds.T + 5.f;

      mGraphics.OnMouseDown(x, y, IMouseMod(false, true));
      mGraphics.OnMouseUp(x, y, IMouseMod(false, true));
      IPopupMenu* menu = mGraphics.GetPendingPopupMenu();
      ASSERT_EQ(menu, &shared->mShareMenu);
      EXPECT_EQ(mGraphics.GetPendingPopupMenuControl(), control);
      EXPECT_EQ(mGraphics.GetPendingPopupMenuValIdx(), kNoValIdx);
      EXPECT_EQ(mGraphics.GetPendingPopupMenuBounds(), IRECT(x, y - kind.bounds.H(), x + kind.bounds.W(), y))
        << "lower-left corner at the pointer, the control's size";
      ASSERT_EQ(menu->NItems(), 2);
      EXPECT_STREQ(menu->GetItemText(0), "Send to group");
      EXPECT_STREQ(menu->GetItemText(1), "Send to all");
      EXPECT_EQ(menu->IsItemChecked(0), c.group);
      EXPECT_EQ(menu->IsItemChecked(1), c.all);

      ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(c.item));
      EXPECT_EQ(shared->mSharedWithGroup, c.groupAfter);
      EXPECT_EQ(shared->mSharedWithAll, c.allAfter);
      EXPECT_FALSE(shared->mShareMenuOpen);
      ASSERT_EQ(mDelegate.mMessages.size(), 1u);
      const Message& message = mDelegate.mMessages[0];
      EXPECT_EQ(message.msgTag, c.msgTag);
      EXPECT_EQ(message.ctrlTag, kind.paramIdx);
      EXPECT_EQ(message.data, std::vector<uint8_t>{c.byte});

      const IGraphics::DrawOp light = Light(control);
      EXPECT_EQ(light.mColor, c.light);
      // A circle of radius 5 at the per-kind centre, for the knob at 96, 281.
      EXPECT_EQ(light.mArgs, (std::vector<float>{kind.lightX, kind.lightY, 5.f}));
      EXPECT_EQ(control->GetValue(), value);
    }
    // mSent records values sent to the delegate; it stays empty across all five cases.
    EXPECT_TRUE(mDelegate.mSent.empty()) << kind.name << ": a share choice sends no value";
  }
}

TEST_F(SharedControlTest, RightClickWithTheLeftButtonOpensTheShareMenuAndDismissingItChangesNothing)
{
  for (const Kind& kind : kKinds)
  {
    SCOPED_TRACE(kind.name);
    IControl* control = Place(kind);
    auto* shared = dynamic_cast<ZSharedControl*>(control);
    shared->mSharedWithGroup = true;
    const double value = control->GetValue();

    // Left and right together: the menu opens on the press itself, before any release.
    mGraphics.OnMouseDown(kind.bounds.MW(), kind.bounds.T + 5.f, IMouseMod(true, true));
    EXPECT_EQ(mGraphics.GetPendingPopupMenu(), &shared->mShareMenu);
    EXPECT_TRUE(shared->mShareMenuOpen);
    EXPECT_EQ(control->GetValue(), value) << "the press leaves the value alone";
    EXPECT_EQ(mGraphics.GetControlInTextEntry(), nullptr);

    mGraphics.DismissPopupMenu();
    EXPECT_FALSE(shared->mShareMenuOpen);
    EXPECT_TRUE(shared->mSharedWithGroup);
    EXPECT_FALSE(shared->mSharedWithAll);
    EXPECT_TRUE(mDelegate.mMessages.empty());
    EXPECT_EQ(control->GetValue(), value);
    EXPECT_EQ(Light(control).mColor, kAmber);
    // Releasing ends the press, so the next kind starts with no button held.
    mGraphics.OnMouseUp(kind.bounds.MW(), kind.bounds.T + 5.f, IMouseMod(true, true));
  }
}

TEST_F(SharedControlTest, AnswerOfAnotherMenuSetsTheValue)
{
  // The knob's value prompt of an enumerated parameter is the kit's menu; its answer is no share choice.
  auto* knob = Attach(new ZKnobControl(IRECT(100, 100, 220, 220), kParamModel, "", IVStyle().WithShowLabel(false), true, false,
                                       EDirection::Vertical, 4.));
  knob->PromptUserInput(0);
  ASSERT_NE(mGraphics.GetPendingPopupMenu(), nullptr);
  // Item 2 must land as the model parameter's value 2, with both share flags and the message list
  // left untouched.
  ASSERT_TRUE(mGraphics.ChoosePopupMenuItem(2));
  EXPECT_EQ(mDelegate.GetParam(kParamModel)->Value(), 2.);
  EXPECT_FALSE(knob->mSharedWithGroup);
  EXPECT_FALSE(knob->mSharedWithAll);
  EXPECT_TRUE(mDelegate.mMessages.empty());
}

} // namespace
} // namespace component_test
