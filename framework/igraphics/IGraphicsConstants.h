#pragma once

namespace iplug::igraphics
{

/** A control value index that names none of a control's values. */
constexpr int kNoValIdx = -1;

/** How long a control's click animation runs. */
constexpr int DEFAULT_ANIMATION_DURATION = 100;

constexpr float DEFAULT_TEXT_SIZE = 14.f;
constexpr float DEFAULT_FRAME_THICKNESS = 1.f;
constexpr float DEFAULT_SHADOW_OFFSET = 3.f;
constexpr float DEFAULT_ROUNDNESS = 0.f;
constexpr float DEFAULT_WIDGET_FRAC = 1.f;
constexpr float DEFAULT_WIDGET_ANGLE = 0.f;
constexpr const char* DEFAULT_FONT = "Roboto-Regular";

enum class EAlign
{
  Near,
  Center,
  Far
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom
};

/** Mouse cursors; the numbers are the framework's contract (SIZENS = 8 is the up-down cursor). */
enum class ECursor
{
  ARROW = 0,
  IBEAM,
  WAIT,
  CROSS,
  UPARROW,
  SIZENWSE,
  SIZENESW,
  SIZEWE,
  SIZENS,
  SIZEALL,
  INO,
  HAND,
  APPSTARTING,
  HELP
};

enum class EBlend
{
  SrcOver,
  SrcIn,
  SrcOut,
  SrcAtop,
  DstOver,
  DstIn,
  DstOut,
  DstAtop,
  Add,
  XOR,
  Default = SrcOver
};

enum class ELineCap
{
  Butt,
  Round,
  Square
};

enum class ELineJoin
{
  Miter,
  Round,
  Bevel
};

enum class EFillRule
{
  Winding,
  EvenOdd
};

enum class EPatternType
{
  Solid,
  Linear,
  Radial
};

enum class EDirection
{
  Vertical,
  Horizontal
};

/** Shapes the vector controls draw their pressable part with. */
enum class EVShape
{
  Rectangle,
  Ellipse,
  Triangle,
  EndsRounded,
  AllRounded
};

/** How a corner handle's drag changes the window. Only scaling is offered: the layout never changes size. */
enum class EUIResizerMode
{
  Scale
};

enum class EFileAction
{
  Open,
  Save
};

enum class EMsgBoxType
{
  kMB_OK = 0,
  kMB_OKCANCEL = 1,
  kMB_YESNOCANCEL = 3,
  kMB_YESNO = 4,
  kMB_RETRYCANCEL = 5
};

enum class EMsgBoxResult
{
  kNoResult = 0,
  kOK = 1,
  kCANCEL = 2,
  kABORT = 3,
  kRETRY = 4,
  kIGNORE = 5,
  kYES = 6,
  kNO = 7
};

/** The nine colours of a vector control's style. */
enum EVColor
{
  kBG = 0,
  kFG,
  kPR,
  kFR,
  kHL,
  kSH,
  kX1,
  kX2,
  kX3,
  kNumVColors
};

} // namespace iplug::igraphics
