/*
 * Fits a skin's frame picture to a window of any size and answers the frame's geometry questions.
 * lwFrameInfoOf copies the skin fields into TlwFrameInfo, lwFrameInfoUsable checks them, and
 * lwLayoutFrame stretches them: left and top parts keep their place, right parts move by the width
 * change DX and bottom parts by the height change DY. The resulting layout feeds button placement
 * and hit testing, and a built-in frame gives the same answers when no skin is used. Caller
 * coordinates are clamped to ±MaxCoord first, so the sums here stay within int range.
 */
#include "skin/lwFrameGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "skin/lwSkinData.h"

namespace {

TRect Moved(TRect R, int DX, int DY) {
  R.Left += DX, R.Right += DX, R.Top += DY, R.Bottom += DY;
  return R;
}

// Inclusive of W and H, so a corner point may lie on the picture's far edge.
bool Inside(const TPoint& P, int W, int H) { return P.X >= 0 && P.Y >= 0 && P.X <= W && P.Y <= H; }

// Keeps a coordinate within what a window can have, so sums of skin values never overflow.
constexpr int MaxCoord = lwMaxFramePicture * 8;
int Clamp(int V) { return std::clamp(V, -MaxCoord, MaxCoord); }
TPoint Clamp(TPoint P) { return {Clamp(P.X), Clamp(P.Y)}; }
TRect Clamp(const TRect& R) { return {Clamp(R.Left), Clamp(R.Top), Clamp(R.Right), Clamp(R.Bottom)}; }

// The frame values with every coordinate clamped.
TlwFrameInfo Clamped(TlwFrameInfo F) {
  // BorderWidth and the flags keep their values; lwFrameHitTest clamps the border width itself.
  F.PictureWidth = Clamp(F.PictureWidth), F.PictureHeight = Clamp(F.PictureHeight);
  for (TPoint* P : {&F.LT, &F.RT, &F.LB, &F.RB, &F.HitLT, &F.HitRT, &F.HitLB, &F.HitRB}) *P = Clamp(*P);
  for (TRect* R : {&F.Client, &F.MaskArea, &F.ButtonsRect, &F.CaptionRect}) *R = Clamp(*R);
  F.ButtonsOffset = Clamp(F.ButtonsOffset);
  return F;
}

}  // namespace

TlwFrameInfo lwFrameInfoOf(const TlwSkinData& SD) {
  TlwFrameInfo F;
  F.PictureWidth = SD.MainPicture.Width;
  F.PictureHeight = SD.MainPicture.Height;
  F.LT = SD.LTPoint, F.RT = SD.RTPoint, F.LB = SD.LBPoint, F.RB = SD.RBPoint;
  F.Client = SD.ClRect;
  // HasMask records only whether the mask picture is non-empty.
  F.HasMask = !SD.MaskPicture.Empty();
  F.MaskArea = SD.MaskRectArea;
  F.HitLT = SD.HitTestLTPoint, F.HitRT = SD.HitTestRTPoint;
  F.HitLB = SD.HitTestLBPoint, F.HitRB = SD.HitTestRBPoint;
  F.ButtonsRect = SD.ButtonsRect;
  F.CaptionRect = SD.CaptionRect;
  F.ButtonsOffset = SD.ButtonsOffset;
  F.ButtonsInLeft = SD.ButtonsInLeft;
  F.BorderWidth = SD.BorderWidth;
  return F;
}

bool lwFrameInfoUsable(const TlwFrameInfo& F) {
  const int W = F.PictureWidth, H = F.PictureHeight;
  // Picture sides must be 1..lwMaxFramePicture, and the client must be non-empty inside the
  // picture. The four corners must lie inside with LT left of RT, LB left of RB, and each top
  // corner above the bottom one. Hit points and the mask area go unchecked.
  if (W <= 0 || H <= 0 || W > lwMaxFramePicture || H > lwMaxFramePicture) return false;
  const TRect& C = F.Client;
  if (C.Left < 0 || C.Top < 0 || C.Right > W || C.Bottom > H || C.IsEmpty()) return false;
  for (const TPoint* P : {&F.LT, &F.RT, &F.LB, &F.RB})
    if (!Inside(*P, W, H)) return false;
  return F.LT.X < F.RT.X && F.LB.X < F.RB.X && F.LT.Y < F.LB.Y && F.RT.Y < F.RB.Y;
}

TlwFrameLayout lwLayoutFrame(const TlwFrameInfo& Info, int Width, int Height) {
  const TlwFrameInfo F = Clamped(Info);
  TlwFrameLayout L;
  L.Width = Clamp(Width), L.Height = Clamp(Height);
  // A 200 × 100 picture on a 300 × 150 window gives DX 100 and DY 50, so RT (190, 10) becomes
  // (290, 10) and a client (5, 20, 195, 95) becomes (5, 20, 295, 145).
  L.DX = L.Width - F.PictureWidth, L.DY = L.Height - F.PictureHeight;
  const int DX = L.DX, DY = L.DY;
  L.LT = F.LT;
  L.RT = {F.RT.X + DX, F.RT.Y};
  L.LB = {F.LB.X, F.LB.Y + DY};
  L.RB = {F.RB.X + DX, F.RB.Y + DY};
  L.Client = Rect(F.Client.Left, F.Client.Top, F.Client.Right + DX, F.Client.Bottom + DY);
  L.Caption = F.CaptionRect;
  // Only the caption's right edge follows the width, and an empty caption stays empty.
  if (!L.Caption.IsEmpty()) L.Caption.Right += DX;
  L.Buttons = F.ButtonsRect;
  // Buttons whose left edge lies in the picture's right half move with the right edge; those in
  // the left half stay put.
  if (!L.Buttons.IsEmpty() && L.Buttons.Left > F.PictureWidth / 2) L.Buttons = Moved(L.Buttons, DX, 0);
  L.MaskArea = Rect(F.MaskArea.Left, F.MaskArea.Top, F.MaskArea.Right + DX, F.MaskArea.Bottom + DY);
  L.HitLT = F.HitLT;
  L.HitRT = {F.HitRT.X + DX, F.HitRT.Y};
  L.HitLB = {F.HitLB.X, F.HitLB.Y + DY};
  L.HitRB = {F.HitRB.X + DX, F.HitRB.Y + DY};
  return L;
}

// The top-left and bottom-right points are each classed by corner piece. A rectangle within one
// piece moves with that corner, and one spanning two pieces along a band stretches along it. With
// LT (20, 20) and RT (180, 20), (5, 5, 190, 15) runs from piece 0 to piece 1, so only its right
// edge moves by DX. Any other pair leaves it unchanged.
TRect lwMapFrameRect(const TlwFrameInfo& Info, const TRect& Original, int DX, int DY) {
  const TlwFrameInfo F = Clamped(Info);
  const TRect R = Clamp(Original);
  DX = Clamp(DX), DY = Clamp(DY);
  // Which corner piece a point lies in: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right,
  // -1 none (the bands between them).
  auto Piece = [&F](int X, int Y) {
    if (X <= F.LT.X && Y <= F.LT.Y) return 0;
    if (X >= F.RT.X && Y <= F.RT.Y) return 1;
    if (X <= F.LB.X && Y >= F.LB.Y) return 2;
    if (X >= F.RB.X && Y >= F.RB.Y) return 3;
    return -1;
  };
  const int A = Piece(R.Left, R.Top), B = Piece(R.Right, R.Bottom);
  TRect M = R;
  if (A == B) {
    if (A == 1) M = Moved(R, DX, 0);
    else if (A == 2) M = Moved(R, 0, DY);
    else if (A == 3) M = Moved(R, DX, DY);
  } else if (A == 0 && B == 3) {
    M.Right += DX, M.Bottom += DY;
  } else if (A == 0 && B == 1) {
    M.Right += DX;
  } else if (A == 2 && B == 3) {
    // Bottom band: the rectangle moves down with the bottom edge and widens with the width.
    M = Moved(R, 0, DY);
    M.Right += DX;
  } else if (A == 0 && B == 2) {
    M.Bottom += DY;
  } else if (A == 1 && B == 3) {
    // Right band: the rectangle moves right with the right edge and grows with the height.
    M = Moved(R, DX, 0);
    M.Bottom += DY;
  }
  return M;
}

void lwPlaceFrameButtons(const TlwFrameLayout& L, int ButtonsOffset, bool ButtonsInLeft,
                         std::vector<TlwFrameButton>& Buttons, TRect& Caption, int IconWidth) {
  // All bounds are reset first, so hidden buttons and commands outside the row end with empty
  // bounds.
  for (auto& B : Buttons) B.Bounds = TRect{};
  const bool InCaption = L.Buttons.IsEmpty();
  // The skin's button area is used when it has one; otherwise the caption holds the row.
  const TRect Area = Clamp(InCaption ? L.Caption : L.Buttons);
  Caption = Clamp(Caption);
  if (Area.IsEmpty()) return;
  const int Offset = std::clamp(ButtonsOffset, -lwMaxFramePicture, lwMaxFramePicture);
  // Standard commands come in this fixed order, then cmDefault buttons in vector order; a command
  // present twice is placed twice.
  const TlwStdCommand Order[] = {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray};
  std::vector<TlwFrameButton*> Row;
  for (TlwStdCommand Cmd : Order)
    for (auto& B : Buttons)
      if (B.Visible && B.Command == Cmd) Row.push_back(&B);
  for (auto& B : Buttons)
    if (B.Visible && B.Command == cmDefault) Row.push_back(&B);

  // A right-aligned row grows leftward: with Area.Right 300, widths 20 and Offset 2, the first two
  // buttons span 280..300 and 258..278. Every button sits at Area.Top, not centred.
  int X = ButtonsInLeft ? Area.Left : Area.Right;
  int Edge = X;  // the inner end of the row
  for (TlwFrameButton* B : Row) {
    const int W = std::clamp(B->Width, 0, lwMaxFramePicture);
    const int H = std::clamp(B->Height, 0, lwMaxFramePicture);
    if (ButtonsInLeft) {
      B->Bounds = Bounds(X, Area.Top, W, H);
      Edge = X + W;
      X = Clamp(X + W + Offset);
    } else {
      X -= W;
      B->Bounds = Bounds(X, Area.Top, W, H);
      Edge = X;
      X = Clamp(X - Offset);
    }
  }
  // When the caption holds the row, the caller's caption rectangle is trimmed to stop at the row's
  // inner end.
  if (InCaption && !Row.empty()) {
    if (ButtonsInLeft) Caption.Left = std::max(Caption.Left, Edge);
    else Caption.Right = std::min(Caption.Right, Edge);
  }

  const TRect Cap = Clamp(L.Caption);
  // Only the first visible cmSysMenu button is placed, centred vertically in the caption; without
  // a caption it keeps empty bounds.
  for (auto& B : Buttons) {
    if (!B.Visible || B.Command != cmSysMenu) continue;
    const int W = std::clamp(B.Width, 0, lwMaxFramePicture);
    const int H = std::clamp(B.Height, 0, lwMaxFramePicture);
    if (Cap.IsEmpty()) break;
    // With the buttons on the left, the menu button goes to the caption's other end.
    const int Left = ButtonsInLeft ? Cap.Right - W : Cap.Left;
    B.Bounds = Bounds(Left, Cap.Top + (Cap.Height() - H) / 2, W, H);
    // The caption text gives up IconWidth when that is positive, else the button's width.
    const int Room = IconWidth > 0 ? IconWidth : W;
    if (ButtonsInLeft) Caption.Right = std::min(Caption.Right, Cap.Right - Room);
    else Caption.Left = std::max(Caption.Left, Cap.Left + Room);
    break;
  }
}

// Checks run in priority order. A rolled-up or minimized window answers only Caption or Object. A
// hovered frame object wins outside caption and client unless a move or size is under way. Sizing
// edges come next, then client, caption and object.
TlwFrameHit lwFrameHitTest(const TlwFrameInfo& F, const TlwFrameLayout& L, const TlwFrameState& S,
                           int X, int Y, const std::function<bool(int, int)>& InRegion) {
  X = Clamp(X), Y = Clamp(Y);
  const bool OnCaption = S.CaptionObject.Contains(X, Y);
  if (S.RolledUp || S.Minimized) return OnCaption ? TlwFrameHit::Caption : TlwFrameHit::Object;
  const bool InClient = L.Client.Contains(X, Y);
  if (S.ObjectHovered && !OnCaption && !InClient && !S.MovingOrSizing) return TlwFrameHit::Object;
  if (S.Sizeable && !S.Maximized) {
    const int BW = std::clamp(F.BorderWidth, 0, lwMaxFrameBorderWidth);
    // InRegion, when given, is the window's shape; otherwise the layout rectangle is.
    auto Outside = [&](int PX, int PY) {
      if (InRegion) return !InRegion(PX, PY);
      return PX < 0 || PY < 0 || PX >= L.Width || PY >= L.Height;
    };
    // A point is near the border when a step of BW along either axis leaves the shape. With BW 4
    // on a 300-wide window and no region, X = 297 is near because 301 is outside. BW 0 never marks
    // a point inside the shape.
    bool Near = Outside(X - BW, Y) || Outside(X, Y - BW) || Outside(X + BW, Y) || Outside(X, Y + BW);
    // With a shape test, points in the mask area never start sizing.
    if (InRegion && L.MaskArea.Contains(X, Y)) Near = false;
    if (Near) {
      // Corner zones from the hit points come before edge bands; a near point matching none falls
      // through to the client, caption and object tests.
      if (X <= L.HitLT.X && Y <= L.HitLT.Y) return TlwFrameHit::TopLeft;
      if (X >= L.HitRT.X && Y <= L.HitRT.Y) return TlwFrameHit::TopRight;
      if (X <= L.HitLB.X && Y >= L.HitLB.Y) return TlwFrameHit::BottomLeft;
      if (X >= L.HitRB.X && Y >= L.HitRB.Y) return TlwFrameHit::BottomRight;
      if (X > L.HitLT.X && X < L.HitRT.X && Y < L.Client.Top) return TlwFrameHit::Top;
      if (X > L.HitLB.X && X < L.HitRB.X && Y >= L.Client.Bottom) return TlwFrameHit::Bottom;
      if (X < L.Client.Left && Y > L.HitLT.Y && Y < L.HitLB.Y) return TlwFrameHit::Left;
      if (X >= L.Client.Right && Y > L.HitRT.Y && Y < L.HitRB.Y) return TlwFrameHit::Right;
    }
  }
  if (InClient) return TlwFrameHit::Client;
  if (OnCaption) return TlwFrameHit::Caption;
  return TlwFrameHit::Object;
}

TlwBuiltinFrame lwBuiltinFrame(bool ToolWindow) {
  TlwBuiltinFrame B;
  // Only a tool window changes the defaults, to a 15-pixel caption and 13-pixel buttons.
  if (ToolWindow) B.Caption = 15, B.Button = 13;
  return B;
}

TRect lwBuiltinClient(const TlwBuiltinFrame& B, int Width, int Height) {
  Width = Clamp(Width), Height = Clamp(Height);
  TRect C = Rect(B.Border, B.Border + B.Caption, Width - B.Border, Height - B.Border);
  // A window too small for border and caption gets a zero rectangle, not an inverted one.
  if (C.IsEmpty()) return TRect{};
  return C;
}

TRect lwBuiltinCaption(const TlwBuiltinFrame& B, int Width) {
  Width = Clamp(Width);
  // The right edge never goes left of the left edge.
  return Rect(B.Border, B.Border, std::max(B.Border, Width - B.Border), B.Border + B.Caption);
}

TRect lwBuiltinButton(const TlwBuiltinFrame& B, int Width, int Index) {
  const TRect Cap = lwBuiltinCaption(B, Width);
  const int Gap = 2;
  Index = std::clamp(Index, 0, 64);
  // Index 0 is the rightmost button, and each next index sits Button + 2 further left. For a tool
  // frame with caption right edge R, index 0 spans R - 15..R - 2 and index 1 spans R - 30..R - 17,
  // both 1 pixel below the caption top.
  const int Right = Cap.Right - Gap - Index * (B.Button + Gap);
  return Rect(Right - B.Button, Cap.Top + (B.Caption - B.Button) / 2, Right,
              Cap.Top + (B.Caption - B.Button) / 2 + B.Button);
}

TlwFrameHit lwBuiltinHitTest(const TlwBuiltinFrame& B, const TlwFrameState& S, int Width,
                             int Height, int X, int Y) {
  Width = Clamp(Width), Height = Clamp(Height), X = Clamp(X), Y = Clamp(Y);
  // Two-pixel edges, corners before sides, apply only to a sizeable window in its normal state.
  if (S.Sizeable && !S.Maximized && !S.Minimized && !S.RolledUp) {
    const int E = 2;
    const bool L = X < E, T = Y < E, R = X >= Width - E, Bm = Y >= Height - E;
    if (L && T) return TlwFrameHit::TopLeft;
    if (R && T) return TlwFrameHit::TopRight;
    if (L && Bm) return TlwFrameHit::BottomLeft;
    if (R && Bm) return TlwFrameHit::BottomRight;
    if (L) return TlwFrameHit::Left;
    if (T) return TlwFrameHit::Top;
    if (R) return TlwFrameHit::Right;
    if (Bm) return TlwFrameHit::Bottom;
  }
  if (S.CaptionObject.Contains(X, Y)) return TlwFrameHit::Caption;
  // A rolled-up or minimized window has no client area to hit.
  if (!S.RolledUp && !S.Minimized && lwBuiltinClient(B, Width, Height).Contains(X, Y))
    return TlwFrameHit::Client;
  return TlwFrameHit::Object;
}

TlwSizeLimits lwFrameSizeLimits(const TlwFrameInfo* SkinInfo, const TlwBuiltinFrame& B,
                                const TlwSizeRequest& Request) {
  TlwSizeRequest R = Request;
  for (int* V : {&R.MinWidth, &R.MinHeight, &R.MaxWidth, &R.MaxHeight, &R.WorkWidth, &R.WorkHeight})
    *V = Clamp(*V);
  TlwFrameInfo Info;
  if (SkinInfo) Info = Clamped(*SkinInfo);
  const TlwFrameInfo* Skin = SkinInfo ? &Info : nullptr;
  TlwSizeLimits S;
  const bool Small = R.Minimized || R.RolledUp;
  if (Skin) {
    // A skinned frame is never narrower than its picture, and its minimum height is the picture
    // without the client. Larger requested minimums apply except when minimized, and for height
    // also except when rolled up.
    S.MinWidth = Skin->PictureWidth;
    if (R.MinWidth > S.MinWidth && !R.Minimized) S.MinWidth = R.MinWidth;
    S.MinHeight = Skin->PictureHeight - Skin->Client.Height();
    if (R.MinHeight > S.MinHeight && !Small) S.MinHeight = R.MinHeight;
  } else {
    // Built-in frames default to 120 wide and caption plus 6 high.
    S.MinWidth = R.MinWidth > 0 ? R.MinWidth : 120;
    S.MinHeight = B.Caption + 6;
    if (R.MinHeight > S.MinHeight && !Small) S.MinHeight = R.MinHeight;
  }
  S.MinWidth = std::clamp(S.MinWidth, 0, lwMaxFramePicture * 8);
  S.MinHeight = std::clamp(S.MinHeight, 0, lwMaxFramePicture * 8);
  S.MaxWidth = R.WorkWidth;
  S.MaxHeight = R.WorkHeight;
  // A positive requested maximum replaces the work size when smaller or when the work size is not
  // positive. Then the maximum is raised to the minimum: work 1000, requested maximum 800 and
  // minimum 900 end at 900.
  if (R.MaxWidth > 0 && (S.MaxWidth <= 0 || R.MaxWidth < S.MaxWidth)) S.MaxWidth = R.MaxWidth;
  if (R.MaxHeight > 0 && (S.MaxHeight <= 0 || R.MaxHeight < S.MaxHeight)) S.MaxHeight = R.MaxHeight;
  // A limit below the minimum would leave the platform no size to choose.
  if (S.MaxWidth > 0) S.MaxWidth = std::max(S.MaxWidth, S.MinWidth);
  if (S.MaxHeight > 0) S.MaxHeight = std::max(S.MaxHeight, S.MinHeight);
  return S;
}

TlwFrameInsets lwFrameInsets(const TlwFrameInfo* SkinInfo, const TlwBuiltinFrame& B) {
  // Insets run left, top, right, bottom: the built-in frame has the border on three sides and
  // caption plus border on top, and a skin gives the client's distances from its picture edges.
  if (!SkinInfo) return {B.Border, B.Caption + B.Border, B.Border, B.Border};
  const TlwFrameInfo Info = Clamped(*SkinInfo);
  const TlwFrameInfo* Skin = &Info;
  return {Skin->Client.Left, Skin->Client.Top, Skin->PictureWidth - Skin->Client.Right,
          Skin->PictureHeight - Skin->Client.Bottom};
}

TRect lwMagneticSnap(const TRect& Window, const TRect& AreaIn, int Size) {
  TRect R = Clamp(Window);
  const TRect Area = Clamp(AreaIn);
  const int W = R.Width(), H = R.Height();
  // A non-positive Size returns the clamped window unsnapped.
  if (Size <= 0) return R;
  // The left edge is tried before the right and the top before the bottom, and the size is kept;
  // with Size 10 and the area's left at 0, a window at left 7 snaps to 0.
  if (std::abs(R.Left - Area.Left) < Size) R.Left = Area.Left;
  else if (std::abs(R.Right - Area.Right) < Size) R.Left = Area.Right - W;
  if (std::abs(R.Top - Area.Top) < Size) R.Top = Area.Top;
  else if (std::abs(R.Bottom - Area.Bottom) < Size) R.Top = Area.Bottom - H;
  R.Right = R.Left + W;
  R.Bottom = R.Top + H;
  return R;
}

TRect lwMaximizedBounds(const TRect& Area, const TRect& Monitor, const TRect& Screen) {
  auto Same = [](const TRect& A, const TRect& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
  };
  // Only when area, monitor and screen coincide does the result shrink by one pixel on each side.
  if (Same(Area, Monitor) && Same(Area, Screen))
    return Rect(Area.Left + 1, Area.Top + 1, Area.Right - 1, Area.Bottom - 1);
  return Area;
}

std::vector<const char*> lwSystemMenuItems(const TlwSysMenuState& S) {
  std::vector<const char*> Items;
  if ((S.Icons & lwbiMinimize) && !S.Minimized) Items.push_back("LWF_MINITEM");
  if ((S.Icons & lwbiMaximize) && !S.Maximized) Items.push_back("LWF_MAXITEM");
  // Restore appears in every state other than normal.
  if (S.Minimized || S.Maximized || S.RolledUp) Items.push_back("LWF_RESTORE");
  if ((S.Icons & lwbiRollUp) && !S.RolledUp && !S.Minimized) Items.push_back("LWF_ROLLUP");
  if (S.Icons & lwbiMinimizeToTray) Items.push_back("LWF_MINTOTRAY");
  // The separator appears only when some item precedes Close, which is always last.
  if (!Items.empty()) Items.push_back("-");
  Items.push_back("LWF_CLOSE");
  return Items;
}
