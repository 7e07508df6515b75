// Geometry of a skinned window frame (portable): where the frame's parts, caption, buttons and
// client area lie at any window size, what a point of the frame means for moving and sizing,
// and the size limits. The Win32 frame component asks this unit and only draws.
//
// Every value comes from a skin file: lwFrameInfoUsable rejects a frame that cannot be laid
// out sanely (the window then gets the built-in frame), and every routine here stays bounded
// and division-free for any input it is handed anyway.
#pragma once

#include <functional>
#include <vector>

#include "skin/lwSkinTypes.h"

class TlwSkinData;

// The frame values of a skin, measured in its main picture (PictureWidth x PictureHeight).
struct TlwFrameInfo {
  int PictureWidth = 0, PictureHeight = 0;
  TPoint LT, RT, LB, RB;  // inner corners of the fixed corner pieces
  TRect Client;
  bool HasMask = false;
  TRect MaskArea;  // the part of the mask that is window throughout
  TPoint HitLT, HitRT, HitLB, HitRB;
  TRect ButtonsRect, CaptionRect;
  int ButtonsOffset = 0;
  bool ButtonsInLeft = false;
  int BorderWidth = 0;
};

TlwFrameInfo lwFrameInfoOf(const TlwSkinData& SD);

// Largest main picture a frame is drawn from; beyond it the built-in frame is used.
constexpr int lwMaxFramePicture = 4096;
// The widest band a skin may claim for finding the sizing edges.
constexpr int lwMaxFrameBorderWidth = 64;

// True when the frame can be drawn at every size: a picture within lwMaxFramePicture, a
// non-empty client rectangle inside it, corner points that leave a band on every side
// (LT.x < RT.x, LB.x < RB.x, LT.y < LB.y, RT.y < RB.y) and lie inside the picture.
bool lwFrameInfoUsable(const TlwFrameInfo& F);

// The frame laid out at a window of Width x Height (window coordinates).
struct TlwFrameLayout {
  int Width = 0, Height = 0, DX = 0, DY = 0;
  TPoint LT, RT, LB, RB;
  TRect Client;
  TRect Caption;  // the skin's caption rectangle, its right edge moved by DX
  TRect Buttons;  // the buttons rectangle, moved by DX when it lies in the right half
  TRect MaskArea;
  TPoint HitLT, HitRT, HitLB, HitRB;
};
TlwFrameLayout lwLayoutFrame(const TlwFrameInfo& F, int Width, int Height);

// A rectangle of the frame picture mapped to the window: kept in the top-left corner piece,
// moved with the right and bottom edges in the other corner pieces, stretched when it spans
// two pieces; any other rectangle is kept.
TRect lwMapFrameRect(const TlwFrameInfo& F, const TRect& R, int DX, int DY);

// A caption button that is placed automatically.
struct TlwFrameButton {
  TlwStdCommand Command = cmDefault;
  int Width = 0, Height = 0;  // of its picture
  bool Visible = true;
  TRect Bounds;  // result (empty when not placed)
};

// Places the buttons in the buttons rectangle (or the caption rectangle when that is empty):
// close, maximise, minimise, roll-up, tray and then the custom ones in list order, from the
// area's right edge leftwards (from its left edge rightwards with ButtonsInLeft), each followed
// by the offset; the system-menu button at the caption rectangle's left edge, centred in it.
// Caption (the caption object's rectangle) gives room to them: its right edge ends at the
// buttons when they share the caption rectangle, its left edge right of the system-menu button
// (or IconWidth, when positive, in place of that button's width).
void lwPlaceFrameButtons(const TlwFrameLayout& L, int ButtonsOffset, bool ButtonsInLeft,
                         std::vector<TlwFrameButton>& Buttons, TRect& Caption, int IconWidth = 0);

// What a point of the window is for.
enum class TlwFrameHit {
  Client, Caption, Object,
  Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight
};

struct TlwFrameState {
  bool Sizeable = true;
  bool Maximized = false, Minimized = false, RolledUp = false;
  bool ObjectHovered = false;   // a frame object is under the pointer
  bool MovingOrSizing = false;  // the window is being moved or sized
  TRect CaptionObject;          // where the caption is drawn
};

// Hit test of a skinned frame at (X, Y), window coordinates. InRegion answers whether a point
// lies in the window's shape (null: the window is a plain rectangle).
TlwFrameHit lwFrameHitTest(const TlwFrameInfo& F, const TlwFrameLayout& L, const TlwFrameState& S,
                           int X, int Y, const std::function<bool(int, int)>& InRegion);

// The frame drawn without a skin: a 3-pixel border, a 19-pixel caption (15 for tool windows)
// and buttons of 17 (13) pixels.
struct TlwBuiltinFrame {
  int Border = 3;
  int Caption = 19;
  int Button = 17;
};
TlwBuiltinFrame lwBuiltinFrame(bool ToolWindow);
// Its client rectangle at Width x Height (empty for a window too small for one).
TRect lwBuiltinClient(const TlwBuiltinFrame& B, int Width, int Height);
// Its caption band (the whole caption, buttons included).
TRect lwBuiltinCaption(const TlwBuiltinFrame& B, int Width);
// The caption buttons from the right: the I-th button's rectangle.
TRect lwBuiltinButton(const TlwBuiltinFrame& B, int Width, int Index);
// Its hit test: the sizing codes within 2 pixels of the outer edge (corners first) for a
// sizeable, normal, unrolled window; then caption, client and the rest.
TlwFrameHit lwBuiltinHitTest(const TlwBuiltinFrame& B, const TlwFrameState& S, int Width,
                             int Height, int X, int Y);

// Size limits of a frame. Skin: nullptr for the built-in frame.
struct TlwSizeLimits {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};
struct TlwSizeRequest {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // the form's, 0 = none
  bool Minimized = false, RolledUp = false;
  int WorkWidth = 0, WorkHeight = 0;  // the area a window may fill
};
TlwSizeLimits lwFrameSizeLimits(const TlwFrameInfo* Skin, const TlwBuiltinFrame& B,
                                const TlwSizeRequest& R);

// The client rectangle's insets from the window's edges.
struct TlwFrameInsets {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TlwFrameInsets lwFrameInsets(const TlwFrameInfo* Skin, const TlwBuiltinFrame& B);

// Magnetic snapping of a moving window: edges closer than Size pixels to the area's edges snap
// to them. Returns the snapped window rectangle.
TRect lwMagneticSnap(const TRect& Window, const TRect& Area, int Size);

// Where a maximised window goes: the area, shrunk by one pixel on every side when it equals
// both the monitor and the screen (so that the platform still sees a normal window).
TRect lwMaximizedBounds(const TRect& Area, const TRect& Monitor, const TRect& Screen);

// The items of the built-in system menu, by name ("-" for the separator), for the given
// border icons (the framework's bits plus the frame's roll-up and tray bits) and state.
struct TlwSysMenuState {
  unsigned Icons = 0;
  bool Minimized = false, Maximized = false, RolledUp = false;
};
constexpr unsigned lwbiSystemMenu = 1, lwbiMinimize = 2, lwbiMaximize = 4, lwbiRollUp = 16,
                   lwbiMinimizeToTray = 32;
std::vector<const char*> lwSystemMenuItems(const TlwSysMenuState& S);
