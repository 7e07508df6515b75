// Pixel effects and text shortening of the drawing kit (declared in lwEffects.h).
#include <algorithm>
#include <cmath>

#include "skin/lwEffects.h"

namespace {

// NaN becomes 0, so every effect gets a factor in 0..1; std::clamp alone would pass NaN through.
double Clamp01(double K) { return std::isnan(K) ? 0.0 : std::clamp(K, 0.0, 1.0); }

uint32_t Channel(uint32_t P, int Shift) { return (P >> Shift) & 0xFF; }

// lwRoundHalfEven clamps its input to ±1e9 before converting, so the int stays in range before the
// byte clamp; -3.2 rounds to -3 and ends as 0.
uint32_t ClampByte(double V) { return uint32_t(std::clamp(lwRoundHalfEven(V), 0, 255)); }

// Every channel of a pixel through F(channel of A, channel of B).
template <class F>
uint32_t Mix(uint32_t A, uint32_t B, F Fn) {
  uint32_t Out = 0;
  // Only the three low bytes are visited, so the top byte of every result is 0 whatever A and B
  // hold.
  for (int Shift : {0, 8, 16}) Out |= ClampByte(Fn(double(Channel(A, Shift)), double(Channel(B, Shift)))) << Shift;
  return Out;
}

// l * A + (1 - l) * B.
uint32_t Weigh(uint32_t A, uint32_t B, double L) {
  // L = 1 keeps A and L = 0 gives B; with L = 0.25, a = 200 and b = 40, a channel becomes 80.
  return Mix(A, B, [L](double a, double b) { return L * a + (1 - L) * b; });
}

// Pixel counts are compared as well as sizes; an empty A makes every effect that uses this do
// nothing.
bool SameSize(const TlwPixelBuffer& A, const TlwPixelBuffer& B) {
  return !A.Empty() && A.Width == B.Width && A.Height == B.Height &&
         A.Pixels.size() == B.Pixels.size();
}

// Row-major with no range check, so X must be below Width and Y below Height.
uint32_t& At(TlwPixelBuffer& P, int X, int Y) { return P.Pixels[size_t(Y) * size_t(P.Width) + size_t(X)]; }

template <class F>
void EachPixel(TlwPixelBuffer& A, F Fn) {
  for (uint32_t& P : A.Pixels) P = Fn(P);
}

// Column X of A takes column SX of B, or l-weighted mix of both.
void Column(TlwPixelBuffer& A, const TlwPixelBuffer& B, int X, int SX, double L) {
  for (int Y = 0; Y < A.Height; ++Y) At(A, X, Y) = Weigh(At(A, X, Y), B.Pixel(SX, Y), L);
}
void Row(TlwPixelBuffer& A, const TlwPixelBuffer& B, int Y, double L) {
  for (int X = 0; X < A.Width; ++X) At(A, X, Y) = Weigh(At(A, X, Y), B.Pixel(X, Y), L);
}

}  // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while -2.5 has floor -3, whose
// remainder -1 is odd, so it gives -2.
int lwRoundHalfEven(double V) {
  if (std::isnan(V)) return 0;
  V = std::clamp(V, -1e9, 1e9);
  const double F = std::floor(V);
  const double Diff = V - F;
  if (Diff > 0.5) return int(F) + 1;
  if (Diff < 0.5) return int(F);
  return (int64_t(F) % 2 == 0) ? int(F) : int(F) + 1;
}

// K = 0 leaves A and K = 1 copies B; K = 0.25 takes a channel of 200 over 0 to 150.
void lwBlend(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  K = Clamp01(K);
  for (size_t i = 0; i < A.Pixels.size(); ++i)
    A.Pixels[i] = Mix(A.Pixels[i], B.Pixels[i], [K](double a, double b) { return (1 - K) * a + K * b; });
}

// B fills a middle band of about K times N lines, and the weight of A grows by Step per line
// outward, up to 1. Lines are rows when the height exceeds the width, else columns. For 100
// columns with K = 0.2: Band 20, Div 40, Step 0.025, columns 40..60 take B, and column 0 keeps
// 97.5 % of A.
void lwCentreGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  K = Clamp01(K);
  const bool Vertical = A.Width < A.Height;
  const int N = Vertical ? A.Height : A.Width;
  const int Band = lwRoundHalfEven(N * K);
  double Step;
  if (Vertical) {
    // Rows divide N - 1 - Band and fall back to Step 0, which makes every outer row B; columns
    // divide N - Band and fall back to Step 1.
    const int Div = (N - 1 - Band) / 2;
    Step = Div > 0 ? 1.0 / Div : 0.0;
  } else {
    const int Div = (N - Band) / 2;
    Step = Div > 0 ? 1.0 / Div : 1.0;
  }
  const int First = std::clamp(N / 2 - Band / 2, 0, N);
  const int Last = std::clamp(N / 2 + Band / 2, -1, N - 1);
  auto Line = [&](int I, double L) {
    if (Vertical) Row(A, B, I, L);
    else Column(A, B, I, I, L);
  };
  // Band / 2 rounds down on both sides, so an even Band covers Band + 1 lines and K = 0 still
  // gives the middle line to B.
  for (int I = First; I <= Last; ++I) Line(I, 0.0);
  double L = 0;
  // L rises only after each line, so the line next to the band is pure B.
  for (int I = First - 1; I >= 0; --I, L = std::min(1.0, L + Step)) Line(I, L);
  L = 0;
  for (int I = Last + 1; I < N; ++I, L = std::min(1.0, L + Step)) Line(I, L);
}

// Column 0 takes B, and the weight of A rises by 1 / Edge per column until column Edge is pure A;
// later columns are untouched. Edge is at least 1, so the step never divides by 0. W = 100 and K =
// 0.3 give Edge 30.
void lwLeftGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  const int W = A.Width;
  const int Edge = std::clamp(lwRoundHalfEven(W * Clamp01(K)), 1, std::max(1, W - 1));
  double L = 0;
  for (int X = 0; X <= Edge && X < W; ++X, L = std::min(1.0, L + 1.0 / Edge)) Column(A, B, X, X, L);
}

void lwRightGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  const int W = A.Width;
  // This mirrors lwLeftGradient from column W - 1 leftward. Edge ≤ W - 1 keeps the divisor at
  // least 1. With W = 100 and K = 0.3, Edge is 70 and column 70 ends at 29/30 of A.
  const int Edge = std::clamp(W - lwRoundHalfEven(W * Clamp01(K)), 0, W - 1);
  const double Step = 1.0 / (W - Edge);
  double L = 0;
  for (int X = W - 1; X >= Edge; --X, L = std::min(1.0, L + Step)) Column(A, B, X, X, L);
}

// A's leftmost N columns take B's rightmost N, and the rest of A stays. W = 10 and K = 0.3 copy B
// columns 7..9 into 0..2; K = 0 still copies one column.
void lwLeftSlide(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  const int W = A.Width;
  const int N = std::min(W, std::clamp(lwRoundHalfEven(W * Clamp01(K)), 1, std::max(1, W - 1)));
  for (int X = 0; X < N; ++X) Column(A, B, X, W - N + X, 0.0);
}

void lwRightSlide(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  const int W = A.Width;
  const int N = std::min(W, std::clamp(lwRoundHalfEven(W * Clamp01(K)), 1, std::max(1, W - 1)));
  // A's rightmost N columns take B's leftmost N: W = 10 and K = 0.3 write B columns 0..2 into A
  // columns 7..9.
  for (int X = 0; X < N; ++X) Column(A, B, W - N + X, X, 0.0);
}

// Each row of A moves right by Edge + 1, and its freed left part takes B's rightmost Edge + 1
// columns. W = 10 and K = 0.3 give Edge 3: columns 0..3 come from B's 6..9 and columns 4..9 from
// A's 0..5.
void lwPush(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  if (!SameSize(A, B)) return;
  const int W = A.Width;
  const int Edge = std::clamp(lwRoundHalfEven(W * Clamp01(K)), 0, W - 1);
  std::vector<uint32_t> Line(static_cast<size_t>(W));
  for (int Y = 0; Y < A.Height; ++Y) {
    uint32_t* R = &At(A, 0, Y);
    // Built in Line because shifting in place would overwrite pixels of R before they are read.
    for (int X = 0; X < W; ++X) Line[size_t(X)] = R[std::max(0, X - (Edge + 1))];
    for (int X = 0; X <= Edge; ++X) Line[size_t(X)] = B.Pixel(std::min(W - 1, W - Edge - 1 + X), Y);
    std::copy(Line.begin(), Line.end(), R);
  }
}

void lwMorph(TlwMorphKind Kind, TlwPixelBuffer& A, const TlwPixelBuffer& B, double K) {
  switch (Kind) {
    case mkGradient: lwCentreGradient(A, B, K); break;
    case mkLeftGradient: lwLeftGradient(A, B, K); break;
    case mkRightGradient: lwRightGradient(A, B, K); break;
    case mkLeftSlide: lwLeftSlide(A, B, K); break;
    case mkRightSlide: lwRightSlide(A, B, K); break;
    case mkPush: lwPush(A, B, K); break;
    default: lwBlend(A, B, K); break;
  }
}

// Moves each channel toward 255: K = 0.5 takes 100 to 177.5, rounded half-even to 178.
void lwBrighten(TlwPixelBuffer& A, double K) {
  K = Clamp01(K);
  EachPixel(A, [K](uint32_t P) { return Mix(P, 0, [K](double c, double) { return (1 - K) * c + 255 * K; }); });
}

void lwDarken(TlwPixelBuffer& A, double K) {
  K = Clamp01(K);
  EachPixel(A, [K](uint32_t P) { return Mix(P, 0, [K](double c, double) { return (1 - K) * c; }); });
}

void lwGrey(TlwPixelBuffer& A) {
  EachPixel(A, [](uint32_t P) {
    // The weights sum to 1; a pixel with only channel 16 at 255 gives 76.5, rounded to 76 and
    // written to all three channels.
    const uint32_t G = ClampByte(0.3 * Channel(P, 16) + 0.59 * Channel(P, 8) + 0.11 * Channel(P, 0));
    return G | (G << 8) | (G << 16);
  });
}

void lwNoise(TlwPixelBuffer& A, int N, const std::function<uint32_t()>& Random) {
  if (N <= 0 || !Random) return;
  EachPixel(A, [&](uint32_t P) {
    // One Random() per pixel, in buffer order, gives the same offset to all three channels; for N
    // = 50 the offset lies in -25..24.
    const double Offset = double(int(Random() % uint32_t(N)) - N / 2);
    return Mix(P, 0, [Offset](double c, double) { return c + Offset; });
  });
}

// Each pixel becomes the truncated mean of the four neighbours Amount away, never itself: channels
// 10, 11, 12 and 13 give 46 >> 2 = 11.
void lwSplitBlur(TlwPixelBuffer& A, int Amount) {
  if (A.Empty() || Amount <= 0) return;
  const int W = A.Width, H = A.Height;
  // Neighbours past an edge fold back; the fold is kept inside the picture, so small pictures
  // and large amounts never read outside it.
  auto RowOf = [H](int I, int D) {
    int R = I + D;
    // With H = 10, I = 9 and D = 1, the row below is H - I = 1, and a row above the top is the row
    // itself.
    if (R < 0) R = I;
    else if (R >= H) R = H - I;
    return std::clamp(R, 0, H - 1);
  };
  auto ColOf = [W](int J, int D) {
    int C = J + D;
    if (C < 0) C = J;
    else if (C >= W) C = W - J;
    return std::clamp(C, 0, W - 1);
  };
  std::vector<uint32_t> Own(static_cast<size_t>(W)), Out(static_cast<size_t>(W));
  for (int I = 0; I < H; ++I) {
    // Left and right neighbours come from this copy and hold values from before the pass; a row
    // above, read from A, has already been rewritten.
    std::copy_n(&At(A, 0, I), W, Own.begin());
    const uint32_t* Up = &At(A, 0, RowOf(I, -Amount));
    const uint32_t* Down = &At(A, 0, RowOf(I, Amount));
    for (int J = 0; J < W; ++J) {
      const uint32_t P[4] = {Up[J], Down[J], Own[size_t(ColOf(J, -Amount))],
                             Own[size_t(ColOf(J, Amount))]};
      uint32_t V = 0;
      for (int Shift : {0, 8, 16}) {
        uint32_t Sum = 0;
        for (uint32_t Q : P) Sum += Channel(Q, Shift);
        V |= (Sum >> 2) << Shift;
      }
      Out[size_t(J)] = V;
    }
    std::copy(Out.begin(), Out.end(), &At(A, 0, I));
  }
}

void lwInvert(TlwPixelBuffer& A) {
  // XOR turns each channel c into 255 - c, and the mask clears the top byte.
  EachPixel(A, [](uint32_t P) { return (P ^ 0xFFFFFFu) & 0xFFFFFFu; });
}

void lwInactiveEffect(TlwInactiveEffect Effect, TlwPixelBuffer& A, uint32_t Seed) {
  switch (Effect) {
    case ieBrightness: lwBrighten(A, 0.5); break;
    case ieDarkness: lwDarken(A, 0.3); break;
    case ieNoise: {
      // A linear congruential sequence seeded with Seed, so the same seed gives the same noise;
      // its high 16 bits feed lwNoise.
      uint32_t State = Seed;
      lwNoise(A, 50, [&State] {
        State = State * 1103515245u + 12345u;
        return State >> 16;
      });
      break;
    }
    case ieSplitBlur: lwSplitBlur(A, 1); break;
    case ieInvert: lwInvert(A); break;
    default: lwGrey(A); break;
  }
}

namespace {
// B must already have the target size because nothing here resizes it; on false nothing is
// written.
bool Prepare(const TlwPixelBuffer& A, TlwPixelBuffer& B, int W, int H) {
  if (A.Empty() || B.Width != W || B.Height != H || B.Pixels.size() != size_t(W) * size_t(H))
    return false;
  B.BitCount = A.BitCount;
  return true;
}
}  // namespace

// Counter-clockwise turn: A(X, Y) lands in column Y, row Width - 1 - X, so A's top-left corner
// becomes B's bottom-left.
bool lwTurnLeft(const TlwPixelBuffer& A, TlwPixelBuffer& B) {
  if (!Prepare(A, B, A.Height, A.Width)) return false;
  for (int Y = 0; Y < A.Height; ++Y)
    for (int X = 0; X < A.Width; ++X) At(B, Y, A.Width - 1 - X) = A.Pixel(X, Y);
  return true;
}

// Clockwise turn: A's top-left corner goes to B's top-right.
bool lwTurnRight(const TlwPixelBuffer& A, TlwPixelBuffer& B) {
  if (!Prepare(A, B, A.Height, A.Width)) return false;
  for (int Y = 0; Y < A.Height; ++Y)
    for (int X = 0; X < A.Width; ++X) At(B, A.Height - 1 - Y, X) = A.Pixel(X, Y);
  return true;
}

// Upside down: each row is copied whole into the mirrored row, and columns keep their order.
bool lwFlip(const TlwPixelBuffer& A, TlwPixelBuffer& B) {
  if (!Prepare(A, B, A.Width, A.Height)) return false;
  for (int Y = 0; Y < A.Height; ++Y)
    std::copy_n(&A.Pixels[size_t(Y) * size_t(A.Width)], A.Width, &At(B, 0, A.Height - 1 - Y));
  return true;
}

std::string lwEllipsisText(const std::string& Text, int Room,
                           const std::function<int(const std::string&)>& Width) {
  if (!Width || Width(Text) <= Room) return Text;
  // Text widths grow with every character, so the longest head that fits with "..." is found
  // by halving instead of dropping one character at a time (a long name stays cheap).
  size_t Lo = 0, Hi = Text.size() - 1;  // Text itself does not fit
  // Lo is the longest head known to fit with "..." (0 assumed), and Hi the longest still possible.
  // Mid rounds up, so Lo = Mid always moves. Since 0 is the floor, "..." alone comes back even
  // when it is wider than Room.
  while (Lo < Hi) {
    const size_t Mid = Lo + (Hi - Lo + 1) / 2;
    if (Width(Text.substr(0, Mid) + "...") <= Room) Lo = Mid;
    else Hi = Mid - 1;
  }
  return Text.substr(0, Lo) + "...";
}
