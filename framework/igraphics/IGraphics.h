#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "igraphics/IGraphicsConstants.h"
#include "igraphics/IGraphicsStructs.h"
#include "igraphics/ILayer.h"
#include "igraphics/IPopupMenu.h"
#include "igraphics/drawing/CairoHandles.h"
#include "igraphics/platform/IGraphicsPlatform.h"

namespace iplug::igraphics
{

class IGEditorDelegate;
class IControl;
class IFont;
class ISVG;

/** The drawing context of one open window: a Cairo ARGB canvas of Width() x Height() canvas units,
    rendered at the draw scale, that owns the window's controls and routes events to them. The canvas
    comes from an IGraphicsPlatform (platform/): the off-screen one unless another is given; the
    drawing calls are implemented by the Cairo back end in drawing/.

    The rest of the platform's part (frame timer, mouse, menus, text fields, dialogs) is played by the
    window system (platform/IGraphicsX11) or by the host or a test: it calls the On... event entry
    points in canvas units, DrawFrame() at FPS(), and answers the pending menu or text entry with
    ChoosePopupMenuItem / CompleteTextEntry.

    What IGraphics calls on IControl (IControl.h owns these):
      attach: SetTag(int), SetGroup(const char*), SetGraphics(IGraphics*) (which runs OnInit, OnResize,
        OnRescale), then OnAttached(); the destructor must be public and virtual.
      state: IsHidden(), IsDisabled(), GetIgnoreMouse(), GetMouseEventsWhenDisabled(),
        GetMouseDblAsSingleClick(), IsHit(x, y), GetRECT(), GetTag(), GetParamIdx(valIdx), NVals(),
        GetTooltip(), IsDirty(), SetClean(), Animate() once per frame, OnRescale().
      events: OnMouseDown/Up/DblClick(x, y, mod), OnMouseDrag(x, y, dX, dY, mod),
        OnMouseWheel(x, y, mod, d), OnMouseOver(x, y, mod), OnMouseOut(),
        OnPopupMenuSelection(menu or nullptr, valIdx), CompleteTextEntry(str, valIdx).
      values: SetValueFromDelegate(normalized, valIdx).
      drawing: Draw(IGraphics&). */
class IGraphics
{
public:
  /** What a drawing call asked for, in canvas units, as a recorder receives it. */
  enum class EDrawOp
  {
    FillRect,       // mRect
    DrawRect,       // mRect
    FillRoundRect,  // mRect; mArgs: corner radii top-left, top-right, bottom-right, bottom-left
    DrawRoundRect,  // as FillRoundRect
    FillCircle,     // mArgs: cx, cy, r
    DrawCircle,     // mArgs: cx, cy, r
    FillEllipse,    // mRect
    DrawEllipse,    // mRect
    FillTriangle,   // mArgs: x1, y1, x2, y2, x3, y3
    DrawTriangle,   // mArgs: x1, y1, x2, y2, x3, y3
    DrawLine,       // mArgs: x1, y1, x2, y2
    DrawRadialLine, // mArgs: cx, cy, angle, rMin, rMax
    DrawArc,        // mArgs: cx, cy, r, a1, a2 (degrees, 0 up, clockwise)
    FillArc,        // the pie from the centre over the arc; mArgs as DrawArc
    DrawData,       // mRect: the plot area; mArgs: x0, y0, x1, y1, ... the path's points
    FillData,       // as DrawData, the area under the path filled
    DrawText,       // mRect, mText, mTextStyle; mColor is the text colour
    PathFill,       // mPattern
    PathStroke,     // mPattern, mThickness, mStroke
    DrawSVG,        // mRect: where the picture was drawn
    StartLayer,     // mRect
    EndLayer,       // mRect
    DropShadow,     // mRect: the layer; mPattern; mArgs: blur, x offset, y offset, opacity, draw foreground
    DrawLayer       // mRect
  };

  struct DrawOp
  {
    EDrawOp mType = EDrawOp::FillRect;
    IColor mColor;
    IPattern mPattern;
    IBlend mBlend;        // the call's blend, or the default one when it had none
    float mThickness = 0; // line width of outlines; 0 for fills
    IStrokeOptions mStroke;
    IRECT mRect;
    std::vector<float> mArgs;
    std::string mText;
    IText mTextStyle;
    IControl* mControl = nullptr; // the control being drawn by Draw, if any
  };

  /** Receives every drawing call while it is installed (SetDrawRecorder): a test aid. Without one
      nothing is recorded. */
  class DrawRecorder
  {
  public:
    virtual ~DrawRecorder() = default;
    /** A redraw of an area begins (Draw); the calls before it belong to what came earlier. */
    virtual void BeginDraw() = 0;
    virtual void Record(const DrawOp& op) = 0;
  };

  /** What a file dialog was asked to show. */
  struct FileDialogRequest
  {
    EFileAction mAction = EFileAction::Open;
    std::string mProposedFile; // empty: none
    std::string mStartDir;     // empty: none
    std::string mExtensions;   // blank-separated, e.g. "fxp"
  };
  /** Shows a file dialog (the window system's, or a test's stand-in for the user) and answers it
      with CompleteFileDialog, at once from inside this call or later. */
  using FileDialogResponder = std::function<void(const FileDialogRequest&)>;
  /** A file dialog's outcome: on OK the chosen full path and its folder followed by "/"; on Cancel an
      empty file name and the starting folder as it was given. */
  using FileDialogCompletionHandler = std::function<void(const std::string& fileName, const std::string& path)>;
  using MsgBoxCompletionHandler = std::function<void(EMsgBoxResult)>;

  /** Without a platform the canvas is an off-screen one. */
  IGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f,
            std::unique_ptr<IGraphicsPlatform> platform = nullptr);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // --- Size and scale ---------------------------------------------------------------------------

  /** Canvas size; controls' rectangles are in these units at every draw scale. */
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return {0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
  /** Size of the window (and of the canvas's pixels) in device pixels. */
  int WindowWidth() const;
  int WindowHeight() const;
  float GetDrawScale() const { return mDrawScale; }
  int FPS() const { return mFPS; }
  IGEditorDelegate* GetDelegate() const { return &mDelegate; }
  IGraphicsPlatform& GetPlatform() const { return *mPlatform; }

  /** The window size limits; the draw scale stays within what they allow for the canvas size. Zero
      means no limit. */
  void SetSizeConstraints(int minWidth, int maxWidth, int minHeight, int maxHeight);
  float GetMinScale() const;
  float GetMaxScale() const;

  /** Sets the canvas size and the draw scale (clamped to the limits), rebuilds the canvas, calls
      OnRescale on every control and redraws everything at the next frame. */
  void Resize(int width, int height, float scale);
  void SetDrawScale(float scale) { Resize(mWidth, mHeight, scale); }

  // --- Controls -----------------------------------------------------------------------------------

  /** Takes ownership; the control is attached above every control attached before it. */
  IControl* AttachControl(IControl* pControl, int ctrlTag = -1, const char* group = "");
  /** Takes ownership of the window's corner handle, which gets every mouse event first. Scale mode:
      dragging it changes the draw scale only; the layout is never run again. */
  void AttachCornerResizer(IControl* pControl, EUIResizerMode mode = EUIResizerMode::Scale, bool layoutOnResize = false);
  IControl* GetCornerResizer() const { return mCornerResizer.get(); }
  /** Loads an SVG file (by name from the resources, or a path) drawn over the whole canvas under every
      control. False when it cannot be read or parsed. */
  bool AttachSVGBackground(const char* fileName);
  bool HasBackground() const { return mBackground != nullptr; }

  int NControls() const { return static_cast<int>(mControls.size()); }
  /** By attach order; null when out of range. */
  IControl* GetControl(int idx) const;
  /** Null when no control has the tag. */
  IControl* GetControlWithTag(int ctrlTag) const;
  /** Every attached control in attach order (not the corner handle). */
  void ForStandardControlsFunc(const std::function<void(IControl&)>& func) const;
  /** Every attached control and then the corner handle. */
  void ForAllControlsFunc(const std::function<void(IControl&)>& func) const;
  void SetAllControlsDirty();

  /** Moves every control bound to the parameter to the value without sending it back to the plug-in. */
  void SetParamValueFromDelegate(int paramIdx, double normalizedValue);

  // --- Resources ----------------------------------------------------------------------------------

  /** Loads a TrueType font under an id, by file name from the resources or a path. False when the file
      cannot be read or is not a font. */
  bool LoadFont(const char* fontID, const char* fileNameOrPath);
  bool HasFont(const char* fontID) const;
  /** Where a resource is: a bare file name is looked up in the resources folder (a bundle's own
      Contents/Resources when the plug-in is built as one, share/zquindrelle beside a program's bin/),
      a path with a folder is taken as it is. */
  static std::string LocateResource(const char* fileNameOrPath);
  /** The paths of the fonts and backgrounds that could not be loaded, in the order they were asked for.
      A layout goes on without them; a host that must draw the window whole can refuse it. */
  const std::vector<std::string>& GetFailedResources() const { return mFailedResources; }

  // --- Frames and redraw --------------------------------------------------------------------------

  /** The editor's clock, advanced by the frame timer (or a test); animations read it. */
  double GetTimeMs() const { return mTimeMs; }
  void AdvanceTime(double ms) { mTimeMs += ms; }
  /** Runs every control's animation, then collects the area of the controls that need redrawing and
      marks them clean. False when nothing needs redrawing. */
  bool IsDirty(IRECT& dirtyArea);
  /** Redraws the area: the background, then every visible control whose rectangle meets it, in attach
      order, then the corner handle. */
  void Draw(const IRECT& dirtyArea);
  /** One tick of the window's frame timer: the clock moves by one frame, then the dirty area is drawn.
      True when something was drawn. */
  bool DrawFrame();
  /** Redraws the whole canvas. */
  void DrawAll();

  // --- Drawing primitives (canvas units; angles in degrees, 0 up, clockwise) ----------------------

  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* pBlend = nullptr);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                     const IBlend* pBlend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* pBlend = nullptr,
                     float thickness = 1.f);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                     const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend = nullptr);
  void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* pBlend = nullptr,
                    float thickness = 1.f);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend = nullptr, float thickness = 1.f,
                const IStrokeOptions& options = {});
  /** A line along the angle from radius rMin to radius rMax around (cx, cy). */
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax, const IBlend* pBlend = nullptr,
                      float thickness = 1.f, const IStrokeOptions& options = {});
  /** The arc from a1 clockwise to a2. */
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend = nullptr,
               float thickness = 1.f, const IStrokeOptions& options = {});
  /** The pie from the centre over the arc from a1 clockwise to a2. */
  void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend = nullptr);
  /** A curve through nPoints points in the plot area: the first at its left edge at height y0, point
      i >= 1 at x_i (or i / (nPoints - 1) without x values); heights and x values are fractions of the
      area, 0 at the bottom (left). Without fill it is stroked; with fill the area under it is filled
      without blend and not stroked. */
  void DrawData(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints, const float* normXPoints = nullptr,
                const IBlend* pBlend = nullptr, float thickness = 1.f, bool fill = false);

  /** Text in its rectangle after the text's alignment; a font id that was not loaded falls back to the
      default font, and draws nothing when that is not loaded either. */
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr);
  /** The box the text takes (width of its advances by height of the font's line box at the text size),
      placed in bounds after the text's alignment; an empty bounds places it around the origin. Returns
      the width. */
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;

  // --- Paths --------------------------------------------------------------------------------------

  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2);
  void PathArc(float cx, float cy, float r, float a1, float a2);
  void PathRect(const IRECT& bounds);
  void PathRoundRect(const IRECT& bounds, float cornerRadius);
  void PathCircle(float cx, float cy, float r);
  void PathEllipse(const IRECT& bounds);
  void PathClose();
  void PathFill(const IPattern& pattern, const IFillOptions& options = {}, const IBlend* pBlend = nullptr);
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = {}, const IBlend* pBlend = nullptr);
  /** Limits drawing to the rectangle (rounded by the radius) within the area being drawn; an empty
      rectangle lifts the limit. */
  void PathClipRegion(const IRECT& bounds = IRECT(), float cornerRadius = 0.f);

  // --- Layers -------------------------------------------------------------------------------------

  /** Further drawing goes into a new layer covering bounds until EndLayer. Layers nest. */
  void StartLayer(IControl* pOwner, const IRECT& bounds, bool cacheable = false);
  /** Null when no layer was started. */
  ILayerPtr EndLayer();
  /** A valid cached layer can be drawn again without redrawing its content. */
  bool CheckLayer(const ILayerPtr& layer) const;
  /** Puts a shadow of the layer's content under it: the content's alpha, painted with the shadow's
      pattern, blurred by the blur size, offset, scaled by the opacity; the content stays above it when
      the shadow says so. */
  void ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow);
  void DrawLayer(const ILayerPtr& layer, const IBlend* pBlend = nullptr);

  // --- Mouse events from the platform (canvas units) ----------------------------------------------

  void OnMouseDown(float x, float y, const IMouseMod& mod);
  /** The deltas are taken from the previous mouse position. */
  void OnMouseDrag(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  /** The mouse moved with no button held. */
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  /** The mouse left the window. */
  void OnMouseOut();

  /** Mouse-over events reach controls only while tracking is on; tooltips switch it on. */
  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return mEnableTooltips; }
  /** The tooltip the window shows now: that of the control under the mouse, when tooltips are on. */
  const char* GetShownTooltip() const;
  IControl* GetMouseOverControl() const { return mMouseOver; }
  IControl* GetCapturedControl() const { return mMouseCapture; }
  void GetMouseDownPoint(float& x, float& y) const;

  /** The corner handle starts a window drag at the last mouse press. */
  void StartDragResize();
  bool IsResizing() const { return mResizing; }

  /** Returns the previous cursor. */
  ECursor SetMouseCursor(ECursor cursor);
  ECursor GetMouseCursor() const { return mCursor; }
  void HideMouseCursor(bool hide = true, bool lock = true);
  bool IsCursorHidden() const { return mCursorHidden; }

  // --- Menus, text entry, dialogs -----------------------------------------------------------------

  /** The colour a window system that draws its own menus and message boxes marks the item under the
      mouse and the default button with: the plug-in's accent. */
  void SetPromptHighlightColor(const IColor& color) { mPromptHighlightColor = color; }
  const IColor& GetPromptHighlightColor() const { return mPromptHighlightColor; }

  /** Shows the menu for the control; the answer comes later through the control's
      OnPopupMenuSelection. A menu still open is dismissed first. */
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  IPopupMenu* GetPendingPopupMenu() const { return mPendingMenu.mMenu; }
  IControl* GetPendingPopupMenuControl() const { return mPendingMenu.mControl; }
  const IRECT& GetPendingPopupMenuBounds() const { return mPendingMenu.mBounds; }
  int GetPendingPopupMenuValIdx() const { return mPendingMenu.mValIdx; }
  /** The user picks item idx: the control gets the menu with that chosen index. A disabled, title or
      separator item, or an index out of range, cannot be picked: nothing happens and false is returned. */
  bool ChoosePopupMenuItem(int idx);
  /** The user closes the menu without a choice: the control gets a null menu. */
  void DismissPopupMenu();

  /** The kit's value prompt: a menu of the display texts titled with the parameter's name for an
      enumerated parameter (or a bool one with display texts), else a text field holding the current
      display value. Nothing when the control has no parameter at valIdx. */
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);

  /** Opens a text field over bounds; the answer comes through the control's CompleteTextEntry. */
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str = "", int valIdx = 0);
  IControl* GetControlInTextEntry() const { return mTextEntry.mControl; }
  const std::string& GetTextEntryString() const { return mTextEntry.mStr; }
  const IRECT& GetTextEntryBounds() const { return mTextEntry.mBounds; }
  const IText& GetTextEntryText() const { return mTextEntry.mText; }
  /** The user confirms the field with this text. */
  void CompleteTextEntry(const char* str);
  /** The user cancels the field: nothing is delivered. */
  void DismissTextEntry();

  /** A file dialog that proposes fileName (when not empty) and starts in path (when not empty). It
      does not wait: the responder shows it, and its answer (CompleteFileDialog) calls the completion
      handler. Without a responder, or while another dialog is open, it is cancelled at once. */
  void PromptForFile(const std::string& fileName, const std::string& path, EFileAction action, const char* extensions,
                     FileDialogCompletionHandler completion);
  void SetFileDialogResponder(FileDialogResponder responder) { mFileDialogResponder = std::move(responder); }
  /** The last request a file dialog got; empty before the first. */
  const std::optional<FileDialogRequest>& GetLastFileDialogRequest() const { return mLastFileDialog; }
  bool HasPendingFileDialog() const { return mFileDialog.has_value(); }
  /** The user answers the open file dialog: the chosen full path, or nothing (or an empty path) for
      Cancel. A save dialog keeps the name within the allowed extensions. Nothing happens while no
      dialog is open. */
  void CompleteFileDialog(const std::optional<std::string>& answer);

  /** A message box; it stays pending until the user answers it with CompleteMessageBox, which calls the
      handler. Returns kNoResult, as the answer comes later. */
  EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type, MsgBoxCompletionHandler completionHandler = nullptr);
  bool HasPendingMessageBox() const { return mMessageBox.has_value(); }
  const std::string& GetMessageBoxText() const;
  const std::string& GetMessageBoxCaption() const;
  EMsgBoxType GetMessageBoxType() const;
  void CompleteMessageBox(EMsgBoxResult result);

  // --- Tests: the drawing calls, the pixels, snapshots -------------------------------------------

  /** Not owned; null removes the recorder. */
  void SetDrawRecorder(DrawRecorder* pRecorder) { mRecorder = pRecorder; }
  /** The canvas pixel under a canvas point, un-premultiplied. */
  IColor GetPixel(float x, float y) const;
  /** Writes the whole window, redrawn, as a PNG of WindowWidth() x WindowHeight(). */
  bool Snapshot(const char* path);

private:
  struct PendingMenu
  {
    IControl* mControl = nullptr;
    IPopupMenu* mMenu = nullptr;
    IRECT mBounds;
    int mValIdx = kNoValIdx;
  };

  struct PendingTextEntry
  {
    IControl* mControl = nullptr;
    IText mText;
    IRECT mBounds;
    std::string mStr;
    int mValIdx = kNoValIdx;
  };

  struct PendingMessageBox
  {
    std::string mText;
    std::string mCaption;
    EMsgBoxType mType = EMsgBoxType::kMB_OK;
    MsgBoxCompletionHandler mHandler;
  };

  struct PendingFileDialog
  {
    FileDialogRequest mRequest;
    FileDialogCompletionHandler mHandler;
  };

  struct LayerContext
  {
    ILayerPtr mLayer;
    CairoPtr mContext;
  };

  /** A new canvas at the window's size in device pixels, drawn at the draw scale. */
  void CreateCanvas();
  bool CanvasFitsWindow() const;
  /** Hands the redrawn area (canvas units) to the platform. */
  void PresentCanvas(const IRECT& area);
  void DrawBackground();
  /** The context drawing goes to: the innermost open layer's, else the canvas's. */
  _cairo* Context() const;
  void ApplyBaseClip();
  void DropLayersAbove(size_t depth);
  /** The record of a call; the blend is the default one when the call had none. */
  static DrawOp MakeOp(EDrawOp type, const IColor& color, const IBlend* pBlend, const IRECT& rect = {}, std::vector<float> args = {});
  /** As MakeOp, with the outline's thickness and stroke options. */
  static DrawOp MakeStrokeOp(EDrawOp type, const IColor& color, const IBlend* pBlend, float thickness, const IStrokeOptions& options,
                             const IRECT& rect = {}, std::vector<float> args = {});
  /** Hands the op, with the control being drawn, to the recorder; callers build it only when one is installed. */
  void Record(DrawOp op);
  void RoundRectPath(const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL);
  void ArcPath(float cx, float cy, float r, float a1, float a2);
  /** Returns finite. A path element that is not finite reaches no Cairo call and spoils the path
      being built: its fill or stroke draws nothing. */
  bool AcceptPathElement(bool finite);
  void AttachCommon(IControl& control, int ctrlTag, const char* group);
  void DrawControl(IControl& control, const IRECT& dirtyArea);
  IControl* GetMouseControl(float x, float y, bool mouseOver) const;
  const IFont* FindFont(const std::string& fontID) const;

  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  int mMinWidth = 0;
  int mMaxWidth = 0;
  int mMinHeight = 0;
  int mMaxHeight = 0;

  std::unique_ptr<IGraphicsPlatform> mPlatform;
  CairoSurfacePtr mSurface;
  CairoPtr mContext;
  std::vector<LayerContext> mLayerStack;
  IRECT mBaseClip; // the area being drawn now; PathClipRegion stays inside it

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unique_ptr<IControl> mCornerResizer;
  std::unique_ptr<ISVG> mBackground;
  CairoSurfacePtr mBackgroundCache; // the background rendered at the draw scale; null until drawn
  std::map<std::string, std::unique_ptr<IFont>> mFonts;
  std::vector<std::string> mFailedResources;

  double mTimeMs = 0.;
  bool mAllDirty = true;
  IControl* mDrawingControl = nullptr;
  DrawRecorder* mRecorder = nullptr;
  bool mPathSpoilt = false; // see AcceptPathElement; cleared with the path

  IControl* mMouseCapture = nullptr;
  IControl* mMouseOver = nullptr;
  float mLastMouseX = 0.f;
  float mLastMouseY = 0.f;
  float mMouseDownX = 0.f;
  float mMouseDownY = 0.f;
  bool mEnableMouseOver = false;
  bool mEnableTooltips = false;
  ECursor mCursor = ECursor::ARROW;
  bool mCursorHidden = false;

  bool mResizing = false;
  float mResizeStartScale = 1.f;
  float mResizeStartX = 0.f; // device pixels
  float mResizeStartY = 0.f;

  IColor mPromptHighlightColor = COLOR_MID_GRAY;
  PendingMenu mPendingMenu;
  IPopupMenu mPromptMenu;
  PendingTextEntry mTextEntry;
  std::optional<PendingMessageBox> mMessageBox;
  FileDialogResponder mFileDialogResponder;
  std::optional<FileDialogRequest> mLastFileDialog;
  std::optional<PendingFileDialog> mFileDialog; // dropped unanswered with the window
};

} // namespace iplug::igraphics
