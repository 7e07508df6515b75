/*
 * Turns an entry's geometry (SkinRect, four corner points, client rect) into a stretch mode, a
 * fitted size, mapped sub-rects, drawing layouts and mask regions for a control of W×H.
 * lwStretchModeOf picks the mode from which corner points are set. The other functions take that
 * mode and shift points or rects by the control's size minus the skin size. Every function first
 * rejects values beyond lwMaxLayoutSide, returning its input unchanged or an empty result.
 */
#include "skin/lwSkinGeometry.h"

namespace {

// The corner points and client rect are copied from G, but the rect comes from R, so the same
// offsets apply to a state picture placed elsewhere.
TlwSkinGeometry Geometry(const TlwEntryGeometry& G, const TRect& R) {
  TlwSkinGeometry S;
  S.R = R;
  S.LT = G.LT, S.RT = G.RT, S.LB = G.LB, S.RB = G.RB;
  S.C = G.Client;
  return S;
}

// Within is half-open, so a right or bottom edge is excluded; WithinClosed includes the edges, for
// testing the corners of R that may touch a zone boundary.
bool Within(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
bool WithinClosed(const TRect& R, int X, int Y) {
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}
TRect Moved(TRect R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

// Every value of a skin within the sides a picture can have, so that no sum or difference with
// a control's size overflows. A geometry beyond them is not drawn or fitted at all.
bool Small(int V) { return V >= -lwMaxLayoutSide && V <= lwMaxLayoutSide; }
bool Small(const TRect& R) { return Small(R.Left) && Small(R.Top) && Small(R.Right) && Small(R.Bottom); }
bool Small(const TPoint& P) { return Small(P.X) && Small(P.Y); }
bool Sane(const TlwEntryGeometry& G) {
  return Small(G.SkinRect) && Small(G.LT) && Small(G.RT) && Small(G.LB) && Small(G.RB) &&
         Small(G.Client);
}

}  // namespace

// The checks run in order, first match wins: Corners needs both RB coordinates nonzero, so
// RB=(0,5) with RT=(10,0) gives Horizontal. A SkinRect under 1 pixel wide or high gives None.
TlwStretchMode lwStretchModeOf(const TlwEntryGeometry& G) {
  if (!Sane(G) || G.SkinRect.Width() < 1 || G.SkinRect.Height() < 1) return TlwStretchMode::None;
  if (G.RB.X != 0 && G.RB.Y != 0) return TlwStretchMode::Corners;
  if (G.RT.X != 0 || G.RT.Y != 0) return TlwStretchMode::Horizontal;
  if (G.LB.X != 0 || G.LB.Y != 0) return TlwStretchMode::Vertical;
  return TlwStretchMode::Fixed;
}

// W and H are in-out. Example: SkinRect 20×10, RT=(15,0), LB=(0,7), RB=(15,7), W=50, H=30 in
// Corners mode gives RT.X=45, LB.Y=27, RB=(45,27), and widens the client rect by 30 and 20. Fixed
// forces W×H to 20×10. Horizontal leaves LB and RB unshifted.
TlwSizedEntry lwFitSkinSize(const TlwEntryGeometry& G, TlwStretchMode Mode, int& W, int& H) {
  TlwSizedEntry S{G.RT, G.LB, G.RB, G.Client};
  if (!Sane(G) || !Small(W) || !Small(H)) return S;
  const int SW = G.SkinRect.Width(), SH = G.SkinRect.Height();
  switch (Mode) {
    case TlwStretchMode::None: break;
    case TlwStretchMode::Fixed: W = SW, H = SH; break;
    case TlwStretchMode::Corners:
      S.RT.X += W - SW;
      S.LB.Y += H - SH;
      S.RB = {G.RB.X + W - SW, G.RB.Y + H - SH};
      S.Client.Right += W - SW;
      S.Client.Bottom += H - SH;
      break;
    case TlwStretchMode::Horizontal:
      H = SH;
      S.RT.X += W - SW;
      S.Client.Right += W - SW;
      break;
    case TlwStretchMode::Vertical:
      W = SW;
      S.LB.Y += H - SH;
      S.Client.Bottom += H - SH;
      break;
  }
  return S;
}

TRect lwMapSkinRect(const TlwEntryGeometry& G, TlwStretchMode Mode, const TRect& R, int W, int H) {
  TRect Out = R;
  if (!Sane(G) || !Small(R) || !Small(W) || !Small(H)) return Out;
  const int SW = G.SkinRect.Width(), SH = G.SkinRect.Height();
  const int DW = W - SW, DH = H - SH;
  switch (Mode) {
    // A rect wholly inside one corner zone moves with that corner; one spanning zones stretches.
    // Example: LT=(5,4), RT=(15,4), SW=20, W=50, DW=30; R={16,1,18,3} lies in RTZone {15,0,20,4}
    // and becomes {46,1,48,3}.
    case TlwStretchMode::Corners: {
      const TRect LTZone{0, 0, G.LT.X, G.LT.Y}, RTZone{G.RT.X, 0, SW, G.RT.Y},
          LBZone{0, G.LB.Y, G.LB.X, SH}, RBZone{G.RB.X, G.RB.Y, SW, SH};
      auto In = [&R](const TRect& Z) {
        return Within(Z, R.Left, R.Top) && Within(Z, R.Right, R.Bottom);
      };
      auto TL = [&R](const TRect& Z) { return WithinClosed(Z, R.Left, R.Top); };
      auto BR = [&R](const TRect& Z) { return WithinClosed(Z, R.Right, R.Bottom); };
      if (In(LTZone)) break;
      if (In(RTZone)) return Moved(R, DW, 0);
      if (In(LBZone)) return Moved(R, 0, DH);
      if (In(RBZone)) return Moved(R, DW, DH);
      if (TL(LTZone) && BR(RBZone)) Out.Right += DW, Out.Bottom += DH;
      else if (TL(LTZone) && BR(RTZone)) Out.Right += DW;
      else if (TL(LBZone) && BR(RBZone)) Out = Moved({R.Left, R.Top, R.Right + DW, R.Bottom}, 0, DH);
      else if (TL(LTZone) && BR(LBZone)) Out.Bottom += DH;
      else if (TL(RTZone) && BR(RBZone)) Out = {R.Left + DW, R.Top, R.Right + DW, R.Bottom + DH};
      break;
    }
    case TlwStretchMode::Horizontal:
      // A rect reaching from the left cap to the right cap stretches; one starting at or after
      // RT.X moves right by DW; any other is left as it was.
      if (R.Left <= G.LT.X && R.Right >= G.RT.X) Out.Right += DW;
      else if (R.Left >= G.RT.X && R.Right > G.RT.X) Out = Moved(R, DW, 0);
      break;
    case TlwStretchMode::Vertical:
      if (R.Top <= G.LT.Y && R.Bottom >= G.LB.Y) Out.Bottom += DH;
      else if (R.Top >= G.LB.Y && R.Bottom > G.LB.Y) Out = Moved(R, 0, DH);
      break;
    default: break;
  }
  return Out;
}

TlwLayout lwEntryLayout(const TlwEntryGeometry& G, TlwStretchMode Mode, const TRect& Source,
                        int BW, int BH, int W, int H) {
  TlwLayout None;
  if (!Sane(G) || !Small(Source)) return None;
  const int SW = G.SkinRect.Width(), SH = G.SkinRect.Height();
  // The state pictures share SkinRect's geometry, so they must have its size and lie inside
  // the picture.
  if (Source.Width() != SW || Source.Height() != SH ||
      !lwGeometryFits(Geometry(TlwEntryGeometry{}, Source), BW, BH))
    return None;
  switch (Mode) {
    case TlwStretchMode::Fixed: {
      TlwLayout L;
      L.Width = SW, L.Height = SH;
      // Fixed copies the picture one to one and ignores W and H.
      L.Steps.push_back({TlwStep::Copy, Source, Bounds(0, 0, SW, SH)});
      return L;
    }
    case TlwStretchMode::Corners: return lwNinePartTiled(Geometry(G, Source), BW, BH, W, H, true);
    // With SW=20, LT.X=5 and RT.X=15, the end parts are 5 pixels each.
    case TlwStretchMode::Horizontal: return lwThreePartH(Source, G.LT.X, SW - G.RT.X, W);
    case TlwStretchMode::Vertical: return lwThreePartV(Source, G.LT.Y, SH - G.LB.Y, H);
    default: return None;
  }
}

std::vector<TRect> lwEntryRegionRects(const TlwEntryGeometry& G, TlwStretchMode Mode,
                                      const TlwPixelBuffer& Mask, int W, int H) {
  std::vector<TRect> Rects;
  if (Mask.Empty() || Mode == TlwStretchMode::None || !Sane(G)) return Rects;
  TlwSkinGeometry S = Geometry(G, G.SkinRect);
  switch (Mode) {
    // Fixed cuts the SkinRect part out of the mask and turns its runs into rects at the origin; a
    // mask too small to hold SkinRect gives no rects.
    case TlwStretchMode::Fixed: {
      if (!lwGeometryFits(Geometry(TlwEntryGeometry{}, G.SkinRect), Mask.Width, Mask.Height))
        return Rects;
      TlwLayout L;
      L.Width = G.SkinRect.Width(), L.Height = G.SkinRect.Height();
      L.Steps.push_back({TlwStep::Copy, G.SkinRect, Bounds(0, 0, L.Width, L.Height)});
      TlwPixelBuffer Part;
      lwRunLayout(L, Mask, Part);
      lwMaskRuns(Part, 0, 0, Rects);
      return Rects;
    }
    // The corner points are collapsed so that the frame region splits only along the stretching
    // axis: bottom corners take the top ones, or right corners take the left ones.
    case TlwStretchMode::Horizontal: S.LB = S.LT, S.RB = S.RT; break;
    case TlwStretchMode::Vertical: S.RT = S.LT, S.RB = S.LB; break;
    default: break;
  }
  return lwFrameRegionRects(Mask, S, W, H);
}
