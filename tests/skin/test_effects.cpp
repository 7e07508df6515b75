// The drawing kit: layouts on pixel buffers, mask regions, effects and text shortening.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "skin/lwEffects.h"

namespace {

using skintest::Picture;

// A 30 x 24 frame picture at (5, 3) of a 40 x 30 bitmap: corners 4 px, client 4..26 x 4..20.
TlwSkinGeometry Frame() {
  TlwSkinGeometry G;
  G.R = Rect(5, 3, 35, 27);
  G.LT = {4, 4};
  G.RT = {26, 4};
  G.LB = {4, 20};
  G.RB = {26, 20};
  G.C = Rect(4, 4, 26, 20);
  return G;
}

TlwPixelBuffer Crop(const TlwPixelBuffer& P, const TRect& R) {
  TlwPixelBuffer Out;
  Out.Width = R.Width(), Out.Height = R.Height(), Out.BitCount = 24;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) Out.Pixels.push_back(P.Pixel(X, Y));
  return Out;
}

TEST(Layout, NinePartAtTheSourcesOwnSizeIsTheSource) {
  const TlwPixelBuffer Src = Picture(40, 30, 3);
  const TlwSkinGeometry G = Frame();
  const TlwPixelBuffer Expected = Crop(Src, G.R);
  for (bool Stretch : {false, true}) {
    TlwStretchFlags S;
    S.Top = S.Bottom = S.Left = S.Right = Stretch;
    TlwPixelBuffer Out;
    lwRunLayout(lwNinePart(G, 40, 30, 30, 24, S, true), Src, Out);
    EXPECT_EQ(Out, Expected) << "stretch " << Stretch;
  }
}

TEST(Layout, TilesRepeatFromTheBandStartAndTheLastOneIsCut) {
  EXPECT_EQ(lwTileSpans(25, 10).size(), 3u);
  EXPECT_EQ(lwTileSpans(25, 10).back().Start, 20);
  EXPECT_EQ(lwTileSpans(25, 10).back().Size, 5);
  EXPECT_EQ(lwTileSpans(20, 10).size(), 2u);  // no tile of width 0
  EXPECT_TRUE(lwTileSpans(0, 10).empty());
  EXPECT_TRUE(lwTileSpans(10, 0).empty());
  EXPECT_TRUE(lwTileSpans(10, -3).empty());

  // Top band 10 wide (LT.x 4 .. RT.x 14) laid out 25 wide: columns repeat every 10 pixels
  // from LT'.x, and the right corner piece starts right after the cut tile.
  const TlwPixelBuffer Src = Picture(18, 10, 5);
  TlwSkinGeometry G;
  G.R = Rect(0, 0, 18, 10);
  G.LT = {4, 3};
  G.RT = {14, 3};
  G.LB = {4, 7};
  G.RB = {14, 7};
  G.C = Rect(4, 3, 14, 7);
  TlwPixelBuffer Out;
  lwRunLayout(lwNinePartTiled(G, 18, 10, 33, 10, true), Src, Out);
  ASSERT_EQ(Out.Width, 33);
  for (int Y = 0; Y < 3; ++Y) {
    for (int X = 4; X < 29; ++X) EXPECT_EQ(Out.Pixel(X, Y), Src.Pixel(4 + (X - 4) % 10, Y)) << X;
    for (int X = 29; X < 33; ++X) EXPECT_EQ(Out.Pixel(X, Y), Src.Pixel(X - 15, Y)) << X;
  }
  // The client tiles from C'.left the same way.
  for (int X = 4; X < 29; ++X) EXPECT_EQ(Out.Pixel(X, 5), Src.Pixel(4 + (X - 4) % 10, 5)) << X;
}

TEST(Layout, StretchedEdgeFillsItsBand) {
  const TlwPixelBuffer Src = Picture(40, 30, 9);
  TlwStretchFlags S;
  S.Top = true;
  const TlwLayout L = lwNinePart(Frame(), 40, 30, 74, 24, S, false);
  TlwPixelBuffer Out;
  lwRunLayout(L, Src, Out);
  // Band 22 px wide drawn 66 px wide: every source column three times.
  for (int X = 4; X < 70; ++X) EXPECT_EQ(Out.Pixel(X, 1), Src.Pixel(5 + 4 + (X - 4) / 3, 4)) << X;
}

TEST(Layout, FrameStripsAtOwnSizeRebuildTheBorder) {
  const TlwPixelBuffer Src = Picture(40, 30, 11);
  const TlwSkinGeometry G = Frame();
  const TlwStrips S = lwFrameStrips(G, 40, 30, 50, 40, {});
  const TlwSizedGeometry& Z = S.Sized;
  EXPECT_EQ(Z.C.Right, 46);
  EXPECT_EQ(Z.C.Bottom, 36);
  // The strips are the nine-part image's border, cut in four.
  TlwPixelBuffer Whole;
  lwRunLayout(lwNinePartTiled(G, 40, 30, 50, 40, false), Src, Whole);
  const struct {
    const TlwLayout* L;
    int X, Y;
  } Parts[] = {{&S.Top, 0, 0}, {&S.Bottom, 0, Z.C.Bottom}, {&S.Left, 0, Z.C.Top},
               {&S.Right, Z.C.Right, Z.C.Top}};
  for (const auto& P : Parts) {
    ASSERT_FALSE(P.L->Empty());
    TlwPixelBuffer Strip;
    lwRunLayout(*P.L, Src, Strip);
    for (int Y = 0; Y < Strip.Height; ++Y)
      for (int X = 0; X < Strip.Width; ++X)
        ASSERT_EQ(Strip.Pixel(X, Y), Whole.Pixel(P.X + X, P.Y + Y)) << P.X << "," << P.Y;
  }
}

TEST(Layout, ThreePartsKeepTheirEndsAndTileTheMiddle) {
  const TlwPixelBuffer Src = Picture(20, 6, 2);
  TlwPixelBuffer Out;
  lwRunLayout(lwThreePartH(Rect(2, 1, 14, 5), 3, 2, 30), Src, Out);
  ASSERT_EQ(Out.Width, 30);
  ASSERT_EQ(Out.Height, 4);
  for (int Y = 0; Y < 4; ++Y) {
    for (int X = 0; X < 3; ++X) EXPECT_EQ(Out.Pixel(X, Y), Src.Pixel(2 + X, 1 + Y));
    for (int X = 3; X < 28; ++X) EXPECT_EQ(Out.Pixel(X, Y), Src.Pixel(5 + (X - 3) % 7, 1 + Y));
    for (int X = 28; X < 30; ++X) EXPECT_EQ(Out.Pixel(X, Y), Src.Pixel(12 + X - 28, 1 + Y));
  }
  lwRunLayout(lwThreePartV(Rect(2, 0, 5, 6), 1, 2, 13), Src, Out);
  ASSERT_EQ(Out.Height, 13);
  EXPECT_EQ(Out.Pixel(1, 0), Src.Pixel(3, 0));
  EXPECT_EQ(Out.Pixel(1, 4), Src.Pixel(3, 1));  // middle rows 1..3 repeat from row 1
  EXPECT_EQ(Out.Pixel(1, 12), Src.Pixel(3, 5));
  lwRunLayout(lwTiledFill(Rect(0, 0, 3, 2), Rect(1, 1, 8, 6), 10, 8), Src, Out);
  EXPECT_EQ(Out.Pixel(7, 5), Src.Pixel(0, 0));
  EXPECT_EQ(Out.Pixel(0, 0), 0u);  // outside the target rectangle
}

// Skin values that cannot be drawn give nothing (the caller's built-in look) and never a
// division, a loop or a write that goes wrong. Runs under the sanitizers in the native build.
TEST(Layout, UndrawableSkinValuesLayOutNothing) {
  const TlwPixelBuffer Src = Picture(40, 30, 1);
  auto With = [](auto Change) {
    TlwSkinGeometry G = Frame();
    Change(G);
    return G;
  };
  const struct {
    const char* Name;
    TlwSkinGeometry G;
    int W, H;
  } Cases[] = {
      {"target 0 wide", Frame(), 0, 24},
      {"negative target", Frame(), -5, -5},
      {"huge target", Frame(), lwMaxLayoutSide + 1, 24},
      {"rectangle outside the bitmap", With([](TlwSkinGeometry& G) { G.R = Rect(30, 3, 60, 27); }), 50, 40},
      {"negative rectangle", With([](TlwSkinGeometry& G) { G.R = Rect(-5, -5, 25, 19); }), 50, 40},
      {"inverted rectangle", With([](TlwSkinGeometry& G) { G.R = Rect(35, 27, 5, 3); }), 50, 40},
      {"huge rectangle", With([](TlwSkinGeometry& G) { G.R = Rect(0, 0, 2000000000, 2000000000); }), 50, 40},
      {"point outside", With([](TlwSkinGeometry& G) { G.RB = {300, 20}; }), 50, 40},
      {"client outside", With([](TlwSkinGeometry& G) { G.C = Rect(4, 4, 99, 20); }), 50, 40},
      {"inverted client", With([](TlwSkinGeometry& G) { G.C = Rect(26, 20, 4, 4); }), 50, 40},
      {"no corners", With([](TlwSkinGeometry& G) { G.LT = G.RT = G.LB = G.RB = {}; }), 50, 40},
  };
  for (const auto& C : Cases) {
    const TlwLayout L = lwNinePart(C.G, 40, 30, C.W, C.H, {true, false, true, false}, true);
    EXPECT_TRUE(L.Empty()) << C.Name;
    TlwPixelBuffer Out = Picture(2, 2);
    lwRunLayout(L, Src, Out);
    EXPECT_TRUE(Out.Empty()) << C.Name;
    const TlwStrips S = lwFrameStrips(C.G, 40, 30, C.W, C.H, {});
    EXPECT_TRUE(S.Top.Empty() && S.Bottom.Empty() && S.Left.Empty() && S.Right.Empty()) << C.Name;
    // Without corners the window is still its mask area.
    if (std::string(C.Name) != "no corners") {
      EXPECT_TRUE(lwFrameRegionRects(Src, C.G, C.W, C.H).empty()) << C.Name;
    }
  }

  // Zero tiles, empty clients and bands of width 0 or less inside a fitting geometry: the parts
  // without room are left out, the rest is drawn.
  const TlwSkinGeometry Degenerate[] = {
      With([](TlwSkinGeometry& G) { G.RT.X = G.LT.X; }),          // top tile 0 wide
      With([](TlwSkinGeometry& G) { G.C = Rect(4, 4, 4, 4); }),   // empty client
      With([](TlwSkinGeometry& G) { G.RT.X = 2; G.LB.Y = 1; }),   // inverted bands
      With([](TlwSkinGeometry& G) { G.C = Rect(0, 0, 30, 24); }), // no border at all
  };
  for (const TlwSkinGeometry& G : Degenerate)
    for (int Size : {1, 3, 24, 300}) {
      TlwPixelBuffer Out;
      lwRunLayout(lwNinePart(G, 40, 30, Size, Size, {}, true), Src, Out);
      const TlwStrips S = lwFrameStrips(G, 40, 30, Size, Size, {true, true, true, true});
      for (const TlwLayout* L : {&S.Top, &S.Bottom, &S.Left, &S.Right}) lwRunLayout(*L, Src, Out);
      lwFrameRegionRects(Src, G, Size, Size);
    }

  EXPECT_TRUE(lwThreePartH(Rect(0, 0, 0, 6), 3, 3, 30).Empty());
  EXPECT_TRUE(lwThreePartH(Rect(0, 0, 10, 6), 3, 3, 0).Empty());
  EXPECT_TRUE(lwThreePartH(Rect(-4, 0, 10, 6), 3, 3, 30).Empty());
  EXPECT_TRUE(lwThreePartV(Rect(0, 0, 10, 2000000000), 3, 3, 30).Empty());
  EXPECT_TRUE(lwTiledFill(Rect(3, 3, 3, 9), Rect(0, 0, 10, 10), 10, 10).Empty());
  EXPECT_TRUE(lwTiledFill(Rect(0, 0, 2, 2), Rect(0, 0, 10, 10), 0, 10).Empty());
  // Ends wider than the source: nothing is tiled, nothing reads outside.
  TlwPixelBuffer Out;
  lwRunLayout(lwThreePartH(Rect(0, 0, 10, 6), 8, 8, 12), Src, Out);
  EXPECT_EQ(Out.Width, 12);
  // Steps that reach outside the source are clipped by the executor.
  TlwLayout Wild;
  Wild.Width = Wild.Height = 8;
  Wild.Steps = {{TlwStep::Copy, Rect(-3, -3, 50, 50), Rect(-2, -2, 51, 51)},
                {TlwStep::Stretch, Rect(-3, -3, 50, 50), Rect(-2, -2, 5, 5)},
                {TlwStep::Tile, Rect(38, 28, 60, 60), Rect(-7, -7, 9, 9)}};
  lwRunLayout(Wild, Src, Out);
  EXPECT_EQ(Out.Pixel(7, 7), Src.Pixel(38 + (7 + 7) % 2, 28 + (7 + 7) % 2));
}

TEST(Region, BlackRunsOfASmallMask) {
  // . = white, # = black
  const char* Rows[] = {"#..##", "#####", ".....", ".#.#."};
  TlwPixelBuffer Mask;
  Mask.Width = 5, Mask.Height = 4;
  for (const char* R : Rows)
    for (int X = 0; X < 5; ++X) Mask.Pixels.push_back(R[X] == '#' ? 0u : 0xFFFFFFu);
  Mask.Pixels[2] = 0x000001;  // not black: red + green + blue > 0
  std::vector<TRect> Rects;
  lwMaskRuns(Mask, 10, 20, Rects);
  const std::vector<TRect> Expected = {Rect(10, 20, 11, 21), Rect(13, 20, 15, 21),
                                       Rect(10, 21, 15, 22), Rect(11, 23, 12, 24),
                                       Rect(13, 23, 14, 24)};
  EXPECT_EQ(Rects, Expected);

  TlwPixelBuffer White = Picture(6, 6);
  for (uint32_t& P : White.Pixels) P = 0xFFFFFF;
  Rects.clear();
  lwMaskRuns(White, 0, 0, Rects);
  EXPECT_TRUE(Rects.empty());

  // A checkerboard of 200 x 200 has 20,000 runs: the region keeps the first 10,000.
  TlwPixelBuffer Board;
  Board.Width = Board.Height = 200;
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 200; ++X) Board.Pixels.push_back((X + Y) % 2 ? 0xFFFFFFu : 0u);
  Rects.clear();
  lwMaskRuns(Board, 0, 0, Rects);
  ASSERT_EQ(Rects.size(), lwMaxRegionRects);
  EXPECT_EQ(Rects.back(), Rect(199, 99, 200, 100));

  const std::vector<uint8_t> Data = lwRegionData(Expected, Rect(10, 20, 15, 24));
  ASSERT_EQ(Data.size(), 32u + 5 * 16);
  auto Int = [&Data](size_t At) {
    return int32_t(uint32_t(Data[At]) | uint32_t(Data[At + 1]) << 8 | uint32_t(Data[At + 2]) << 16 |
                   uint32_t(Data[At + 3]) << 24);
  };
  EXPECT_EQ(Int(0), 32);
  EXPECT_EQ(Int(4), 1);
  EXPECT_EQ(Int(8), 5);
  EXPECT_EQ(Int(12), 0);
  EXPECT_EQ(Int(16), 10);
  EXPECT_EQ(Int(28), 24);
  EXPECT_EQ(Int(32 + 16 + 8), 15);  // second rectangle's right
}

TEST(Region, FrameRegionIsTheMaskAreaPlusTheStripsBlackPixels) {
  // 8 x 8 mask, white everywhere except a black 6 x 6 block; its cut corners are white.
  TlwPixelBuffer Mask;
  Mask.Width = Mask.Height = 8;
  Mask.Pixels.assign(64, 0);
  for (int i : {0, 7, 56, 63}) Mask.Pixels[size_t(i)] = 0xFFFFFF;
  TlwSkinGeometry G;
  G.R = Rect(0, 0, 8, 8);
  G.LT = {2, 2}, G.RT = {6, 2}, G.LB = {2, 6}, G.RB = {6, 6};
  G.C = Rect(2, 2, 6, 6);
  const std::vector<TRect> Rects = lwFrameRegionRects(Mask, G, 20, 10);
  ASSERT_FALSE(Rects.empty());
  EXPECT_EQ(Rects[0], Rect(2, 2, 18, 8));  // M'
  auto InRegion = [&Rects](int X, int Y) {
    for (const TRect& R : Rects)
      if (R.Contains(X, Y)) return true;
    return false;
  };
  EXPECT_FALSE(InRegion(0, 0));
  EXPECT_FALSE(InRegion(19, 0));
  EXPECT_FALSE(InRegion(0, 9));
  EXPECT_FALSE(InRegion(19, 9));
  EXPECT_TRUE(InRegion(1, 0));
  EXPECT_TRUE(InRegion(10, 0));
  EXPECT_TRUE(InRegion(18, 9));
  EXPECT_TRUE(InRegion(0, 5));
  EXPECT_TRUE(lwFrameRegionRects(TlwPixelBuffer{}, G, 20, 10).empty());
}

TlwPixelBuffer Solid(int W, int H, uint32_t Pixel) {
  TlwPixelBuffer P;
  P.Width = W, P.Height = H, P.BitCount = 24;
  P.Pixels.assign(size_t(W) * size_t(H), Pixel);
  return P;
}

TEST(Effects, ValuesRoundHalvesToEvenAndClamp) {
  EXPECT_EQ(lwRoundHalfEven(2.5), 2);
  EXPECT_EQ(lwRoundHalfEven(3.5), 4);
  EXPECT_EQ(lwRoundHalfEven(-0.5), 0);
  EXPECT_EQ(lwRoundHalfEven(2.4999), 2);

  const struct {
    const char* Name;
    void (*Apply)(TlwPixelBuffer&);
    uint32_t In, Out;
  } Cases[] = {
      {"grey of pure green", [](TlwPixelBuffer& A) { lwGrey(A); }, 0x00FF00, 0x969696},
      {"brighten 0.5 of black: 127.5", [](TlwPixelBuffer& A) { lwBrighten(A, 0.5); }, 0x000000, 0x808080},
      {"darken 0.5 of 5: 2.5", [](TlwPixelBuffer& A) { lwDarken(A, 0.5); }, 0x050505, 0x020202},
      {"darken 0.5 of 7: 3.5", [](TlwPixelBuffer& A) { lwDarken(A, 0.5); }, 0x070707, 0x040404},
      {"darken 0.3 of 255: 178.5", [](TlwPixelBuffer& A) { lwInactiveEffect(ieDarkness, A); }, 0xFF6400, 0xB24600},
      {"brighten above 1 clamps k", [](TlwPixelBuffer& A) { lwBrighten(A, 7); }, 0x123456, 0xFFFFFF},
      {"invert", [](TlwPixelBuffer& A) { lwInvert(A); }, 0x0F00F0, 0xF0FF0F},
      {"noise 0 changes nothing", [](TlwPixelBuffer& A) { lwNoise(A, 0, [] { return 7u; }); }, 0x102030, 0x102030},
      {"noise offset r - n/2", [](TlwPixelBuffer& A) { lwNoise(A, 50, [] { return 3u; }); }, 0x102030, 0x000A1A},
      {"split blur of one colour", [](TlwPixelBuffer& A) { lwSplitBlur(A, 1); }, 0x406080, 0x406080},
  };
  for (const auto& C : Cases) {
    TlwPixelBuffer A = Solid(3, 2, C.In);
    C.Apply(A);
    EXPECT_EQ(A.Pixel(1, 1), C.Out) << C.Name;
  }
}

TEST(Effects, MorphsGoFromAToB) {
  const TlwPixelBuffer A0 = Picture(9, 4, 1), B = Picture(9, 4, 2);
  for (TlwMorphKind K : {mkDefault, mkGradient, mkLeftGradient, mkRightGradient, mkLeftSlide,
                         mkRightSlide, mkPush}) {
    TlwPixelBuffer A = A0;
    lwMorph(K, A, B, 0.5);
    EXPECT_NE(A, A0) << K;
    TlwPixelBuffer Small = Picture(3, 3, 1);
    lwMorph(K, Small, B, 0.5);  // sizes differ: nothing happens
    EXPECT_EQ(Small, Picture(3, 3, 1)) << K;
    TlwPixelBuffer One = Picture(1, 1, 1);
    lwMorph(K, One, Picture(1, 1, 2), 0.5);  // one column: clamps stay inside
  }
  TlwPixelBuffer A = A0;
  lwBlend(A, B, 0);
  EXPECT_EQ(A, A0);
  lwBlend(A, B, 1);
  EXPECT_EQ(A, B);
  // Left slide at 1/3: the first 3 columns of A are B's last 3.
  A = A0;
  lwLeftSlide(A, B, 1.0 / 3);
  EXPECT_EQ(A.Pixel(0, 2), B.Pixel(6, 2));
  EXPECT_EQ(A.Pixel(3, 2), A0.Pixel(3, 2));
  // Push at 1/3: A moves right by 4, columns 0..3 take B's from column 5.
  A = A0;
  lwPush(A, B, 1.0 / 3);
  EXPECT_EQ(A.Pixel(4, 1), A0.Pixel(0, 1));
  EXPECT_EQ(A.Pixel(0, 1), B.Pixel(5, 1));
  EXPECT_EQ(A.Pixel(3, 1), B.Pixel(8, 1));
}

TEST(Effects, SplitBlurOfTinyPicturesStaysInside) {
  // Folding i + a past the last row gives row (height - i), which for one row is row 1: the
  // kit keeps such rows inside the picture.
  for (int W : {1, 2, 3})
    for (int H : {1, 2})
      for (int Amount : {1, 5}) {
        TlwPixelBuffer A = Picture(W, H, 4);
        lwSplitBlur(A, Amount);
        EXPECT_EQ(A.Width, W);
      }
}

TEST(Effects, TurnsAndFlip) {
  const TlwPixelBuffer A = Picture(3, 2, 6);
  TlwPixelBuffer L = Solid(2, 3, 0), R = Solid(2, 3, 0), F = Solid(3, 2, 0);
  ASSERT_TRUE(lwTurnLeft(A, L));
  ASSERT_TRUE(lwTurnRight(A, R));
  ASSERT_TRUE(lwFlip(A, F));
  EXPECT_EQ(L.Pixel(0, 2), A.Pixel(0, 0));  // top-left goes to bottom-left
  EXPECT_EQ(R.Pixel(1, 0), A.Pixel(0, 0));  // top-left goes to top-right
  EXPECT_EQ(F.Pixel(0, 1), A.Pixel(0, 0));
  TlwPixelBuffer Wrong = Solid(3, 2, 0);
  EXPECT_FALSE(lwTurnLeft(A, Wrong));
}

TEST(Text, EllipsisShortensFromTheEnd) {
  auto Chars = [](const std::string& S) { return int(S.size()); };
  EXPECT_EQ(lwEllipsisText("abcdef", 6, Chars), "abcdef");
  EXPECT_EQ(lwEllipsisText("abcdef", 5, Chars), "ab...");
  EXPECT_EQ(lwEllipsisText("abcdef", 3, Chars), "...");
  EXPECT_EQ(lwEllipsisText("abcdef", -4, Chars), "...");
  EXPECT_EQ(lwEllipsisText("", 0, Chars), "");
  // Wide letters: "W" is 10, others 1.
  auto Wide = [](const std::string& S) {
    int N = 0;
    for (char C : S) N += C == 'W' ? 10 : 1;
    return N;
  };
  EXPECT_EQ(lwEllipsisText("abWcd", 12, Wide), "ab...");
}

}  // namespace
