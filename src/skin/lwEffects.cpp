/*
 * Turns skin geometry into layouts, lists of copy, stretch and tile steps, runs them on pixel
 * buffers, and turns mask pictures into window-region rectangles. Each layout function first
 * checks the geometry against its bitmap and the target size, then sizes the geometry with
 * lwSizeGeometry and appends steps through TBuilder, which drops empty rectangles. lwRunLayout
 * sizes the target and hands each step to RunCopy, RunStretch or RunTile, each clipping to both
 * buffers. lwFrameRegionRects runs the mask strips through lwRunLayout and lwMaskRuns, and
 * lwRegionData packs the rectangles into region bytes.
 */
#include "skin/lwEffects.h"

#include <algorithm>
#include <cstring>

namespace {

// Both sides must be 1..lwMaxLayoutSide.
bool TargetFits(int Width, int Height) {
  return Width > 0 && Height > 0 && Width <= lwMaxLayoutSide && Height <= lwMaxLayoutSide;
}

// A rectangle of a source bitmap: inside the largest bitmap a skin may hold, so that no sum of
// its sides with a target size can overflow.
bool SourceRectSane(const TRect& R) {
  return !R.IsEmpty() && R.Left >= 0 && R.Top >= 0 && R.Right <= lwMaxLayoutSide &&
         R.Bottom <= lwMaxLayoutSide;
}

// Bounds are inclusive, so a point may lie on R's right or bottom edge.
bool PointIn(const TPoint& P, int W, int H) { return P.X >= 0 && P.X <= W && P.Y >= 0 && P.Y <= H; }

// Builds the steps of one layout; parts without room are left out, so a band of width 0 or
// less, a zero tile or an empty piece never reaches an executor.
class TBuilder {
 public:
  TBuilder(TlwLayout& L, const TRect& R) : FL(L), FR(R) {}
  // Converts offsets from R's top-left into bitmap coordinates; with R.Left 10, Src(2, 0, 5, 4)
  // spans columns 12..15.
  TRect Src(int X0, int Y0, int X1, int Y1) const {
    return TRect{FR.Left + X0, FR.Top + Y0, FR.Left + X1, FR.Top + Y1};
  }
  void Band(TlwStep Kind, const TRect& S, const TRect& D) {
    if (S.IsEmpty() || D.IsEmpty()) return;
    FL.Steps.push_back({Kind, S, D});
  }
  void Piece(const TRect& S, int X, int Y) {
    if (S.IsEmpty()) return;
    // A copy's destination has the source's size at (X, Y).
    FL.Steps.push_back({TlwStep::Copy, S, Bounds(X, Y, S.Width(), S.Height())});
  }

 private:
  TlwLayout& FL;
  TRect FR;
};

TlwStrips Strips(const TlwSkinGeometry& G, int BW, int BH, int w, int h, TlwStretchFlags S,
                 bool Mask) {
  TlwStrips T;
  // On rejection every strip is empty and Sized.Width stays 0, which lwFrameRegionRects checks.
  if (!lwGeometryFits(G, BW, BH) || !TargetFits(w, h)) return T;
  const TlwSizedGeometry Z = lwSizeGeometry(G, w, h);
  T.Sized = Z;
  const int W = G.R.Width(), H = G.R.Height();
  const TRect& C = G.C;
  // Bands tile between their corner points, as in the nine-part image, so that a frame at the
  // skin's own size is its picture and the mask's strips line up with the picture's.
  auto Kind = [Mask](bool StretchIt) {
    // Mask strips are always tiled, never stretched.
    return StretchIt && !Mask ? TlwStep::Stretch : TlwStep::Tile;
  };

  if (C.Top > 0 && G.RT.X > G.LT.X) {
    TlwLayout& L = T.Top;
    L.Width = w, L.Height = C.Top;
    TBuilder B(L, G.R);
    // The band follows RT as it moves with the width: R width 100, RT.X 80, target 150 gives
    // Z.RT.X 130, so source columns LT.X..80 fill LT.X..130.
    B.Band(Kind(S.Top), B.Src(G.LT.X, 0, G.RT.X, C.Top), Rect(Z.LT.X, 0, Z.RT.X, C.Top));
    B.Piece(B.Src(0, 0, G.LT.X, C.Top), 0, 0);
    B.Piece(B.Src(G.RT.X, 0, W, C.Top), Z.RT.X, 0);
  }
  // H - C.Bottom equals h - Z.C.Bottom because both bottoms move by dy.
  const int BottomH = H - C.Bottom;  // = h - C'.bottom
  if (BottomH > 0 && G.RB.X > G.LB.X) {
    TlwLayout& L = T.Bottom;
    L.Width = w, L.Height = BottomH;
    TBuilder B(L, G.R);
    B.Band(Kind(S.Bottom), B.Src(G.LB.X, C.Bottom, G.RB.X, H),
           Rect(Z.LB.X, 0, Z.RB.X, BottomH));
    B.Piece(B.Src(0, C.Bottom, G.LB.X, H), 0, 0);
    B.Piece(B.Src(G.RB.X, C.Bottom, W, H), Z.RB.X, 0);
  }
  const int SideH = Z.C.Bottom - C.Top;  // what the top and bottom strips leave
  auto Side = [&](TlwLayout& L, int X0, int X1, int Y0, int Y1, bool StretchIt) {
    const int SideW = X1 - X0;
    // Zero or negative widths and heights, or inverted corner rows, give an empty side strip.
    if (SideW <= 0 || SideH <= 0 || Y1 <= Y0) return;
    L.Width = SideW, L.Height = SideH;
    TBuilder B(L, G.R);
    B.Band(Kind(StretchIt), B.Src(X0, Y0, X1, Y1),
           Rect(0, Y0 - C.Top, SideW, SideH + Y1 - C.Bottom));
    B.Piece(B.Src(X0, C.Top, X1, Y0), 0, 0);
    // The lower piece sits C.Bottom - Y1 above the strip's bottom; in that example 10 rows at row
    // 100.
    B.Piece(B.Src(X0, Y1, X1, C.Bottom), 0, SideH - (C.Bottom - Y1));
  };
  Side(T.Left, 0, C.Left, G.LT.Y, G.LB.Y, S.Left);
  Side(T.Right, C.Right, W, G.RT.Y, G.RB.Y, S.Right);
  return T;
}

}  // namespace

TlwSizedGeometry lwSizeGeometry(const TlwSkinGeometry& G, int Width, int Height) {
  // dx and dy are negative when the target is smaller than the skin picture.
  const int dx = Width - G.R.Width(), dy = Height - G.R.Height();
  TlwSizedGeometry Z;
  Z.Width = Width, Z.Height = Height;
  Z.LT = G.LT;
  Z.RT = {G.RT.X + dx, G.RT.Y};
  Z.LB = {G.LB.X, G.LB.Y + dy};
  Z.RB = {G.RB.X + dx, G.RB.Y + dy};
  // C's left and top stay fixed; its right and bottom move with the target.
  Z.C = {G.C.Left, G.C.Top, G.C.Right + dx, G.C.Bottom + dy};
  return Z;
}

bool lwGeometryFits(const TlwSkinGeometry& G, int BW, int BH) {
  if (BW <= 0 || BH <= 0 || BW > lwMaxLayoutSide || BH > lwMaxLayoutSide) return false;
  const TRect& R = G.R;
  if (R.IsEmpty() || R.Left < 0 || R.Top < 0 || R.Right > BW || R.Bottom > BH) return false;
  const int W = R.Width(), H = R.Height();
  for (const TPoint* P : {&G.LT, &G.RT, &G.LB, &G.RB})
    if (!PointIn(*P, W, H)) return false;
  const TRect& C = G.C;
  // C must be ordered and inside R's box but may be empty.
  return C.Left >= 0 && C.Left <= C.Right && C.Right <= W && C.Top >= 0 && C.Top <= C.Bottom &&
         C.Bottom <= H;
}

std::vector<TlwSpan> lwTileSpans(int Length, int TileSize) {
  std::vector<TlwSpan> Spans;
  if (Length <= 0 || TileSize <= 0) return Spans;
  // Each step is at least 1 because Length - At > 0; Length 10 and TileSize 4 give (0,4), (4,4),
  // (8,2).
  for (int At = 0; At < Length; At += std::min(TileSize, Length - At))
    Spans.push_back({At, std::min(TileSize, Length - At)});
  return Spans;
}

TlwLayout lwNinePart(const TlwSkinGeometry& G, int BW, int BH, int w, int h, TlwStretchFlags S,
                     bool FillClient) {
  TlwLayout L;
  if (!lwGeometryFits(G, BW, BH) || !TargetFits(w, h)) return L;
  L.Width = w, L.Height = h;
  // Without corner pieces of any size there is nothing to lay out.
  if (G.RB.X == G.LT.X || G.RB.Y == G.LT.Y) return L;
  const TlwSizedGeometry Z = lwSizeGeometry(G, w, h);
  const int W = G.R.Width(), H = G.R.Height();
  const TRect& C = G.C;
  const TPoint &LT = G.LT, &RT = G.RT, &LB = G.LB, &RB = G.RB;
  TBuilder B(L, G.R);
  auto Kind = [](bool StretchIt) { return StretchIt ? TlwStep::Stretch : TlwStep::Tile; };

  // Edge bands run between the corner points; Band drops any with no room.
  B.Band(Kind(S.Top), B.Src(LT.X, 0, RT.X, C.Top), Rect(Z.LT.X, 0, Z.RT.X, Z.C.Top));
  B.Band(Kind(S.Bottom), B.Src(LB.X, C.Bottom, RB.X, H), Rect(Z.LB.X, Z.C.Bottom, Z.RB.X, h));
  B.Band(Kind(S.Left), B.Src(0, LT.Y, C.Left, LB.Y), Rect(0, Z.LT.Y, C.Left, Z.LB.Y));
  B.Band(Kind(S.Right), B.Src(C.Right, RT.Y, W, RB.Y), Rect(Z.C.Right, Z.RT.Y, w, Z.RB.Y));

  // Each corner is two pieces: the part in the edge strip and the part between C and the corner
  // point.
  B.Piece(B.Src(0, 0, LT.X, C.Top), 0, 0);
  B.Piece(B.Src(0, C.Top, C.Left, LT.Y), 0, Z.C.Top);
  B.Piece(B.Src(RT.X, 0, W, C.Top), Z.RT.X, 0);
  B.Piece(B.Src(C.Right, C.Top, W, RT.Y), Z.C.Right, Z.C.Top);
  B.Piece(B.Src(0, LB.Y, C.Left, H), 0, Z.LB.Y);
  B.Piece(B.Src(C.Left, C.Bottom, LB.X, H), Z.C.Left, Z.C.Bottom);
  B.Piece(B.Src(RB.X, C.Bottom, W, H), Z.RB.X, Z.C.Bottom);
  B.Piece(B.Src(C.Right, RB.Y, W, C.Bottom), Z.C.Right, Z.RB.Y);

  // The client rectangle is tiled onto the sized client rectangle Z.C.
  if (FillClient) B.Band(TlwStep::Tile, B.Src(C.Left, C.Top, C.Right, C.Bottom), Z.C);
  return L;
}

TlwStrips lwFrameStrips(const TlwSkinGeometry& G, int BW, int BH, int w, int h,
                        TlwStretchFlags S) {
  return Strips(G, BW, BH, w, h, S, false);
}

TlwStrips lwMaskStrips(const TlwSkinGeometry& G, int BW, int BH, int w, int h) {
  return Strips(G, BW, BH, w, h, {}, true);
}

TlwLayout lwThreePartH(const TRect& Src, int LeftW, int RightW, int Width) {
  TlwLayout L;
  if (!SourceRectSane(Src) || !TargetFits(Width, Src.Height())) return L;
  // End widths are clamped to Src; when they overlap, the middle band is empty and Band drops it.
  LeftW = std::clamp(LeftW, 0, Src.Width());
  RightW = std::clamp(RightW, 0, Src.Width());
  L.Width = Width, L.Height = Src.Height();
  TBuilder B(L, Src);
  B.Piece(B.Src(0, 0, LeftW, Src.Height()), 0, 0);
  // The right piece is anchored to the target's right edge: Src width 30, RightW 8, Width 100
  // copies columns 22..30 to x 92.
  B.Piece(B.Src(Src.Width() - RightW, 0, Src.Width(), Src.Height()), Width - RightW, 0);
  B.Band(TlwStep::Tile, B.Src(LeftW, 0, Src.Width() - RightW, Src.Height()),
         Rect(LeftW, 0, Width - RightW, Src.Height()));
  return L;
}

TlwLayout lwLeftAnchoredH(const TRect& Src, int LeftW, int Width) {
  // With RightW 0 the tiled band runs to the target's right edge.
  return lwThreePartH(Src, LeftW, 0, Width);
}

TlwLayout lwThreePartV(const TRect& Src, int TopH, int BottomH, int Height) {
  TlwLayout L;
  if (!SourceRectSane(Src) || !TargetFits(Src.Width(), Height)) return L;
  TopH = std::clamp(TopH, 0, Src.Height());
  BottomH = std::clamp(BottomH, 0, Src.Height());
  L.Width = Src.Width(), L.Height = Height;
  TBuilder B(L, Src);
  B.Piece(B.Src(0, 0, Src.Width(), TopH), 0, 0);
  // The bottom piece is anchored to the target's bottom edge, as in lwThreePartH.
  B.Piece(B.Src(0, Src.Height() - BottomH, Src.Width(), Src.Height()), 0, Height - BottomH);
  B.Band(TlwStep::Tile, B.Src(0, TopH, Src.Width(), Src.Height() - BottomH),
         Rect(0, TopH, Src.Width(), Height - BottomH));
  return L;
}

TlwLayout lwTiledFill(const TRect& Src, const TRect& Target, int TW, int TH) {
  TlwLayout L;
  if (!TargetFits(TW, TH) || !SourceRectSane(Src)) return L;
  // Target may reach lwMaxLayoutSide past the largest target's edges; anything further gives an
  // empty layout.
  const TRect Box{-lwMaxLayoutSide, -lwMaxLayoutSide, 2 * lwMaxLayoutSide, 2 * lwMaxLayoutSide};
  if (Target.Left < Box.Left || Target.Top < Box.Top || Target.Right > Box.Right ||
      Target.Bottom > Box.Bottom)
    return L;
  L.Width = TW, L.Height = TH;
  // A zero-origin builder, because Src is already in bitmap coordinates.
  TBuilder(L, Rect(0, 0, 0, 0)).Band(TlwStep::Tile, Src, Target);
  return L;
}

// ---------------------------------------------------------------------------------------------
// Pixel executor

namespace {

// With no overlap the result is inverted, which IsEmpty reports as empty.
TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

void RunCopy(const TlwPixelBuffer& S, TlwPixelBuffer& T, TRect Src, int X, int Y) {
  // lwClipCopy shrinks Src and moves X and Y, so every row copied below lies inside both buffers.
  if (!lwClipCopy(Src, X, Y, S.Width, S.Height, T.Width, T.Height)) return;
  for (int Row = 0; Row < Src.Height(); ++Row)
    std::memcpy(&T.Pixels[size_t(Y + Row) * size_t(T.Width) + size_t(X)],
                &S.Pixels[size_t(Src.Top + Row) * size_t(S.Width) + size_t(Src.Left)],
                size_t(Src.Width()) * sizeof(uint32_t));
}

void RunStretch(const TlwPixelBuffer& S, TlwPixelBuffer& T, const TRect& Src, const TRect& Dst) {
  if (Src.IsEmpty() || Dst.IsEmpty()) return;
  const TRect Vis = Intersect(Dst, Rect(0, 0, T.Width, T.Height));
  for (int Y = Vis.Top; Y < Vis.Bottom; ++Y) {
    // Nearest-neighbour scaling by integer division with a 64-bit product; Src height 10 and Dst
    // height 20 map row 7 to source row 3.
    const int SY = Src.Top + int(int64_t(Y - Dst.Top) * Src.Height() / Dst.Height());
    // Source rows or columns outside the bitmap are skipped, leaving those target pixels
    // unchanged.
    if (SY < 0 || SY >= S.Height) continue;
    for (int X = Vis.Left; X < Vis.Right; ++X) {
      const int SX = Src.Left + int(int64_t(X - Dst.Left) * Src.Width() / Dst.Width());
      if (SX < 0 || SX >= S.Width) continue;
      T.Pixels[size_t(Y) * size_t(T.Width) + size_t(X)] = S.Pixel(SX, SY);
    }
  }
}

void RunTile(const TlwPixelBuffer& S, TlwPixelBuffer& T, TRect Src, const TRect& Dst) {
  // The source is clipped first, so the tile size is that of the part inside the bitmap.
  Src = Intersect(Src, Rect(0, 0, S.Width, S.Height));
  if (Src.IsEmpty() || Dst.IsEmpty()) return;
  const int TW = Src.Width(), TH = Src.Height();
  const TRect Vis = Intersect(Dst, Rect(0, 0, T.Width, T.Height));
  if (Vis.IsEmpty()) return;
  for (int Y = Vis.Top; Y < Vis.Bottom; ++Y) {
    // Y >= Dst.Top, so the modulo picks the tile row from 0..TH-1.
    const uint32_t* SRow = &S.Pixels[size_t(Src.Top + (Y - Dst.Top) % TH) * size_t(S.Width)];
    uint32_t* TRow = &T.Pixels[size_t(Y) * size_t(T.Width)];
    int X = Vis.Left;
    // The first column may start mid-tile: Dst.Left -5 with TW 4 gives phase 1 at X 0.
    int Phase = (X - Dst.Left) % TW;
    while (X < Vis.Right) {
      // Copies the rest of the current tile or up to the visible end, whichever is shorter.
      const int N = std::min(TW - Phase, Vis.Right - X);
      std::memcpy(TRow + X, SRow + Src.Left + Phase, size_t(N) * sizeof(uint32_t));
      X += N;
      Phase = 0;
    }
  }
}

}  // namespace

bool lwClipCopy(TRect& Src, int& X, int& Y, int SW, int SH, int TW, int TH) {
  // Clip to the source, moving the target corner along, then to the target.
  if (Src.Left < 0) X -= Src.Left, Src.Left = 0;
  if (Src.Top < 0) Y -= Src.Top, Src.Top = 0;
  Src.Right = std::min(Src.Right, SW);
  Src.Bottom = std::min(Src.Bottom, SH);
  // A negative target position trims the source's leading columns or rows instead.
  if (X < 0) Src.Left -= X, X = 0;
  if (Y < 0) Src.Top -= Y, Y = 0;
  if (Src.IsEmpty() || X >= TW || Y >= TH) return false;
  // Then the source is cut to what fits between (X, Y) and the target's edges.
  Src.Right = std::min(Src.Right, Src.Left + (TW - X));
  Src.Bottom = std::min(Src.Bottom, Src.Top + (TH - Y));
  return !Src.IsEmpty();
}

void lwRunLayout(const TlwLayout& Layout, const TlwPixelBuffer& Source, TlwPixelBuffer& Target) {
  // Cleared first, so every early return leaves Target empty.
  Target.Clear();
  if (Layout.Empty() || Source.Empty() || !TargetFits(Layout.Width, Layout.Height)) return;
  Target.Width = Layout.Width;
  Target.Height = Layout.Height;
  Target.BitCount = 24;
  // Pixels start at 0, black, wherever no step draws.
  Target.Pixels.assign(size_t(Layout.Width) * size_t(Layout.Height), 0);
  for (const TlwBlit& B : Layout.Steps) {
    switch (B.Kind) {
      case TlwStep::Copy: RunCopy(Source, Target, B.Src, B.Dst.Left, B.Dst.Top); break;
      case TlwStep::Stretch: RunStretch(Source, Target, B.Src, B.Dst); break;
      case TlwStep::Tile: RunTile(Source, Target, B.Src, B.Dst); break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Regions

void lwMaskRuns(const TlwPixelBuffer& Mask, int OX, int OY, std::vector<TRect>& Rects,
                size_t Limit) {
  if (Mask.Empty()) return;
  for (int Y = 0; Y < Mask.Height; ++Y) {
    const uint32_t* Row = &Mask.Pixels[size_t(Y) * size_t(Mask.Width)];
    int X = 0;
    while (X < Mask.Width) {
      if (!lwIsMaskBlack(Row[X])) {
        ++X;
        continue;
      }
      const int Start = X;
      while (X < Mask.Width && lwIsMaskBlack(Row[X])) ++X;
      // The limit is checked before each push and ends the whole scan.
      if (Rects.size() >= Limit) return;
      Rects.push_back({Start + OX, Y + OY, X + OX, Y + OY + 1});
    }
  }
}

std::vector<TRect> lwFrameRegionRects(const TlwPixelBuffer& Mask, const TlwSkinGeometry& G,
                                      int Width, int Height) {
  std::vector<TRect> Rects;
  if (Mask.Empty()) return Rects;
  const TlwStrips S = lwMaskStrips(G, Mask.Width, Mask.Height, Width, Height);
  // A zero Sized.Width means Strips rejected the geometry or size, since a fitting target has
  // width 1 or more.
  if (S.Sized.Width <= 0) return Rects;  // geometry or size rejected
  const TRect& M = S.Sized.C;
  // The sized mask area, clipped to the window, goes in first as one rectangle.
  const TRect Inner = Intersect(M, Rect(0, 0, Width, Height));
  if (!Inner.IsEmpty()) Rects.push_back(Inner);
  const struct {
    const TlwLayout* L;
    int X, Y;
  } Parts[] = {{&S.Top, 0, 0}, {&S.Bottom, 0, M.Bottom}, {&S.Left, 0, M.Top},
               {&S.Right, M.Right, M.Top}};
  TlwPixelBuffer Strip;
  for (const auto& P : Parts) {
    // Strip is reused; lwRunLayout clears it, so an empty strip layout adds no rectangles.
    lwRunLayout(*P.L, Mask, Strip);
    // The limit counts every rectangle already in Rects, including Inner and earlier strips' runs.
    lwMaskRuns(Strip, P.X, P.Y, Rects, lwMaxRegionRects);
  }
  return Rects;
}

std::vector<uint8_t> lwRegionData(const std::vector<TRect>& Rects, const TRect& Bound) {
  std::vector<uint8_t> Out;
  Out.reserve(32 + Rects.size() * 16);
  auto Put = [&Out](int32_t V) {
    // Bytes go out lowest first, so the data is little-endian whatever the host order.
    const uint32_t U = uint32_t(V);
    for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(U >> (8 * i)));
  };
  auto PutRect = [&Put](const TRect& R) {
    Put(R.Left), Put(R.Top), Put(R.Right), Put(R.Bottom);
  };
  // Header: size 32, type 1, rectangle count, 0, then the bounding rectangle.
  Put(32);
  Put(1);  // rectangles
  Put(int32_t(Rects.size()));
  Put(0);
  PutRect(Bound);
  for (const TRect& R : Rects) PutRect(R);
  return Out;
}
