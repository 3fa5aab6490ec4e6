/*
 * Tests ICornerResizerControl on the 800 x 600 ControlTest window. Dragging the handle changes the
 * draw scale and the window's pixel size, but the canvas layout and control rectangles stay the
 * same. A double-click returns to scale 1, and hovering the handle switches the cursor. The
 * constructor sets the size constraints before attaching the resizer and a button, so the drags
 * are clamped.
 */
#include "ControlTestFixture.h"

#include "igraphics/ICornerResizerControl.h"
#include "igraphics/IVButtonControl.h"

namespace iplug::igraphics::test
{
namespace
{

class CornerResizerControlTest : public ControlTest
{
protected:
  CornerResizerControlTest()
  {
    // These bounds allow scales from 400 / 800 = 0.5 up to 1600 / 800 = 2. Height gives the same
    // range: 300 / 600 to 1200 / 600.
    mGraphics.SetSizeConstraints(400, 1600, 300, 1200);
    // The handle is 20 units across. The resulting rectangle is the lower-right 20-unit square
    // (780..800, 580..600) inset by 1.
    mResizer = new ICornerResizerControl(mGraphics.GetBounds(), 20.f);
    mGraphics.AttachCornerResizer(mResizer);
    mButton = Attach(new IVButtonControl(IRECT(449, 547, 547, 577)));
  }

  ICornerResizerControl* mResizer = nullptr;
  IVButtonControl* mButton = nullptr;
};

TEST_F(CornerResizerControlTest, HandleIsTheLowerRightSquareShrunkByOne)
{
  EXPECT_EQ(mResizer->GetRECT(), IRECT(781, 581, 799, 599));
}

TEST_F(CornerResizerControlTest, DragScalesTheWindowAndDoubleClickRestoresIt)
{
  const IMouseMod left(true);
  // Drag from (790, 590) to (1185, 1000). The x ratio is 1185 / 790 = 1.5 and the y ratio is about
  // 1.69. The scale follows the smaller ratio, 1.5, giving a 1200 x 900 window.
  mGraphics.OnMouseDown(790.f, 590.f, left);
  // At scale 1 canvas units are window pixels: half as far again in x, and further still in y.
  mGraphics.OnMouseDrag(1185.f, 1000.f, left);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.5f);
  EXPECT_EQ(mGraphics.WindowWidth(), 1200);
  EXPECT_EQ(mGraphics.WindowHeight(), 900);
  // Far beyond the maximum, the scale is clamped to 2.
  mGraphics.OnMouseDrag(4000.f, 4000.f, left);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 2.f);
  mGraphics.OnMouseUp(4000.f, 4000.f, left);

  // The layout keeps its canvas units.
  EXPECT_EQ(mGraphics.Width(), 800);
  EXPECT_EQ(mGraphics.Height(), 600);
  EXPECT_EQ(mResizer->GetRECT(), IRECT(781, 581, 799, 599));
  EXPECT_EQ(mButton->GetRECT(), IRECT(449, 547, 547, 577));

  mGraphics.OnMouseDblClick(790.f, 590.f, left);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.f);
  EXPECT_EQ(mGraphics.WindowWidth(), 800);
  EXPECT_EQ(mGraphics.WindowHeight(), 600);

  // Shrinking stops at the smallest window.
  mGraphics.OnMouseDown(790.f, 590.f, left);
  // 100 / 790 is about 0.13, below the minimum, so the scale is clamped to 0.5.
  mGraphics.OnMouseDrag(100.f, 500.f, left);
  mGraphics.OnMouseUp(100.f, 500.f, left);
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 0.5f);
}

// Hovering anywhere on the handle shows the diagonal cursor. Moving off it restores the cursor
// that was set before.
TEST_F(CornerResizerControlTest, ShowsTheDiagonalCursorWhileTheMouseIsOverIt)
{
  mGraphics.EnableMouseOver(true);
  mGraphics.SetMouseCursor(ECursor::HAND);
  mGraphics.OnMouseOver(790.f, 590.f, IMouseMod());
  EXPECT_EQ(mGraphics.GetMouseCursor(), ECursor::SIZENWSE);
  mGraphics.OnMouseOver(792.f, 592.f, IMouseMod());
  EXPECT_EQ(mGraphics.GetMouseCursor(), ECursor::SIZENWSE);
  mGraphics.OnMouseOver(400.f, 300.f, IMouseMod());
  EXPECT_EQ(mGraphics.GetMouseCursor(), ECursor::HAND);
}

} // namespace
} // namespace iplug::igraphics::test
