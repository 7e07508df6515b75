// The list view's column header, drawn by the view from the skin's button entry.
#include <windowsx.h>

#include <algorithm>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "ui/WinHandles.h"

namespace {
// Window property name under which HookHeader stores the view pointer on the header window, so
// HeaderProc can find the view again.
const char* const kViewProp = "lwSkinListView";

// Subclass procedure put on the header by HookHeader. Without the property (before SetPropA or
// after RemovePropA) the message goes to DefWindowProcA. An exception from the view's handling
// stops here: it goes to Application->HandleException, and the message returns 0.
LRESULT CALLBACK HeaderProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* view = static_cast<TlwSkinListView*>(GetPropA(Wnd, kViewProp));
  if (!view) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  try {
    return view->HeaderMessage(Msg, WParam, LParam);
  } catch (...) {
    if (Application) Application->HandleException(view);
    return 0;
  }
}
}  // namespace

void TlwSkinListView::HookHeader() {
  // The property is set before the procedure is swapped, so the first message through HeaderProc
  // already finds the view. Hooking the same header twice is skipped, because FHeaderProc would
  // then hold HeaderProc itself and CallWindowProcA would loop back into it.
  if (!FHandle || !ShowColumnHeaders) return;
  HWND h = ListView_GetHeader(FHandle);
  if (!h || h == FHeader) return;
  UnhookHeader();
  FHeader = h;
  SetPropA(h, kViewProp, this);
  FHeaderProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderProc)));
}

void TlwSkinListView::UnhookHeader() {
  if (!FHeader) return;
  // The saved procedure is put back only while the window still exists. The press state is reset
  // either way.
  if (IsWindow(FHeader)) {
    SetWindowLongPtrA(FHeader, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FHeaderProc));
    RemovePropA(FHeader, kViewProp);
  }
  FHeader = nullptr;
  FHeaderProc = nullptr;
  FHeaderActive = -1;
  FHeaderPressed = false;
}

LRESULT TlwSkinListView::HeaderMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Copied first because WM_NCDESTROY runs UnhookHeader, which clears FHeader and FHeaderProc
  // before the message is passed on.
  HWND h = FHeader;
  WNDPROC old = FHeaderProc;
  switch (Msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintHeader(dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintHeader(reinterpret_cast<HDC>(WParam));
      return 0;
    // PaintHeader covers every pixel of the header, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      HDHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
      const int i = int(SendMessageA(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      FHeaderActive = i;
      // A press on a divider or divider gap is a column resize, so it is not drawn as a pressed
      // section. Mouse messages fall through to the original procedure so clicks, drags and
      // resizing still work.
      FHeaderPressed = i >= 0 && !(hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN));
      ::InvalidateRect(h, nullptr, FALSE);
      break;
    }
    case WM_LBUTTONUP:
      FHeaderActive = -1;
      FHeaderPressed = false;
      ::InvalidateRect(h, nullptr, FALSE);
      break;
    case WM_NCDESTROY: {
      UnhookHeader();
      return CallWindowProcA(old, h, Msg, WParam, LParam);
    }
    default: break;
  }
  return CallWindowProcA(old, h, Msg, WParam, LParam);
}

void TlwSkinListView::PaintHeader(HDC DC) {
  // The skin's button entry is used only when its picture index is in range and that picture is
  // not empty. Otherwise E stays null and every section gets the built-in button look.
  if (!FHeader || !DC) return;
  RECT cr;
  GetClientRect(FHeader, &cr);
  if (cr.right <= 0 || cr.bottom <= 0) return;
  TlwSkinData* SD = ActiveSkinData();
  const TlwDataSkinButtonControl* E = nullptr;
  const TlwPixelBuffer* P = nullptr;
  if (SD && !SD->IsEmpty()) {
    const int i = SD->FindControlEntry(HeaderSkinDataName);
    if (i >= 0) E = dynamic_cast<const TlwDataSkinButtonControl*>(SD->ControlEntries[size_t(i)].get());
    if (E && E->PictureIndex >= 0 && size_t(E->PictureIndex) < SD->ActivePictures.size() &&
        !SD->ActivePictures[size_t(E->PictureIndex)].Empty())
      P = &SD->ActivePictures[size_t(E->PictureIndex)];
    if (!P) E = nullptr;
  }
  // The header text uses the list view's font, asked of its window.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(FHandle, WM_GETFONT, 0, 0));
  // One section into one bitmap: R in header coordinates, Index -1 for the space after the last.
  auto section = [&](const TRect& R, int Index) {
    if (R.IsEmpty()) return;
    TBitmap B(R.Width(), R.Height());
    TCanvas& C = B.Canvas();
    const bool pressed = FHeaderPressed && Index >= 0 && Index == FHeaderActive;
    bool drawn = false;
    TColor textColor = clBtnText;
    if (E) {
      const TRect& active = E->ActiveSkinRect.IsEmpty() ? E->SkinRect : E->ActiveSkinRect;
      // A pressed section uses DownSkinRect, then ActiveSkinRect, then SkinRect, taking the first
      // one that is not empty.
      const TRect src = pressed ? (E->DownSkinRect.IsEmpty() ? active : E->DownSkinRect) : E->SkinRect;
      textColor = pressed ? E->DownFontColor : E->FontColor;
      TlwLayout L;
      // A set LBPoint means the entry has corners in both directions, so it is tiled in nine
      // parts. Otherwise it is split in three horizontal parts, with the right margin taken as
      // src.Width() minus RTPoint.X.
      if (E->LBPoint.X != 0 || E->LBPoint.Y != 0) {
        TlwSkinGeometry G{src, E->LTPoint, E->RTPoint, E->LBPoint, E->RBPoint, E->ClRect};
        L = lwNinePartTiled(G, P->Width, P->Height, R.Width(), R.Height(), true);
      } else {
        L = lwThreePartH(src, E->LTPoint.X, src.Width() - E->RTPoint.X, R.Width());
      }
      if (!L.Empty()) {
        // When the layout's height differs from the section's, the layout is drawn at its own size
        // and stretched. For example, a 20-pixel layout fills a 24-pixel header.
        if (L.Height == R.Height()) {
          lwDrawSkinLayout(C.Handle(), *SD, *P, L);
        } else {
          TBitmap T(L.Width, L.Height);
          lwDrawSkinLayout(T.Canvas().Handle(), *SD, *P, L);
          SetStretchBltMode(C.Handle(), COLORONCOLOR);
          StretchBlt(C.Handle(), 0, 0, R.Width(), R.Height(), T.Canvas().Handle(), 0, 0, L.Width, L.Height,
                     SRCCOPY);
        }
        drawn = true;
      }
    }
    if (!drawn) {
      textColor = clBtnText;
      lwLook::ButtonBox(C, Rect(0, 0, R.Width(), R.Height()), false, pressed);
    }
    // The trailing space (Index -1), and any section with no TListColumn behind it, gets only the
    // background.
    if (Index >= 0 && Index < FColumns->Count()) {
      TListColumn* col = FColumns->Items(Index);
      const TRect box = Rect(0, 0, R.Width(), R.Height());
      if (OnDrawHeaderSection) {
        OnDrawHeaderSection(C, col, box, pressed);
      } else {
        if (font) SelectObject(C.Handle(), font);
        SetTextColor(C.Handle(), ColorToRGB(textColor));
        SetBkMode(C.Handle(), TRANSPARENT);
        // Ten pixels are kept for the 5-pixel margins on each side of tr.
        const int room = R.Width() - 10;
        const std::string text = lwEllipsisText(col->Caption(), room, [&](const std::string& S) {
          SIZE sz{};
          GetTextExtentPoint32A(C.Handle(), S.c_str(), int(S.size()), &sz);
          return int(sz.cx);
        });
        RECT tr{5, 0, R.Width() - 5, R.Height()};
        UINT align = DT_LEFT;
        // The column alignment applies only when the caption fits whole. A shortened text stays
        // left-aligned.
        if (text == col->Caption()) {
          if (col->Alignment == taRightJustify) align = DT_RIGHT;
          else if (col->Alignment == taCenter) align = DT_CENTER;
        }
        // Pressed text shifts one pixel right and down to look pushed in.
        if (pressed) OffsetRect(&tr, 1, 1);
        DrawTextA(C.Handle(), text.c_str(), int(text.size()), &tr, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
    }
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), C.Handle(), 0, 0, SRCCOPY);
  };
  // Section rectangles come from the header itself, so they follow columns the user has resized.
  // Rectangles it fails to return are skipped. Whatever lies right of the farthest edge is filled
  // as one blank section: columns ending at 180 in a 250-wide header leave 180 to 250.
  const int count = int(SendMessageA(FHeader, HDM_GETITEMCOUNT, 0, 0));
  int right = 0;
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (!SendMessageA(FHeader, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r))) continue;
    section(Rect(r.left, 0, r.right, cr.bottom), i);
    right = std::max(right, int(r.right));
  }
  section(Rect(right, 0, cr.right, cr.bottom), -1);
}
