#include "Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "ui/Forms.h"

namespace {

bool Intersects(const RECT& A, const RECT& B) {
  RECT x;
  return IntersectRect(&x, &A, &B) != FALSE;
}

bool Ours(HWND W) { return GetWindowThreadProcessId(W, nullptr) == GetCurrentThreadId(); }

// Visible windows of this thread above Wnd that overlap it, lowest first.
std::vector<HWND> OursAbove(HWND Wnd, const RECT& R) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(Wnd, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    RECT wr;
    if (Ours(w) && IsWindowVisible(w) && GetWindowRect(w, &wr) && Intersects(wr, R)) out.push_back(w);
  }
  return out;
}

// A visible window of another thread lies over part of Wnd.
bool Covered(HWND Wnd, const RECT& R) {
  for (HWND w = GetWindow(Wnd, GW_HWNDFIRST); w && w != Wnd; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT wr;
    if (!Ours(w) && IsWindowVisible(w) && GetWindowRect(w, &wr) && Intersects(wr, R)) return true;
  }
  return false;
}

void SetTopmost(HWND W, bool On) {
  SetWindowPos(W, On ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

bool IsTopmost(HWND W) { return (GetWindowLongA(W, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

int ColourDistance(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int(A >> shift & 255) - int(B >> shift & 255)));
  return d;
}

RECT TShot::Of(const TControl* Control) const {
  TPoint p = Control->Parent() ? Control->Parent()->ClientToScreen({Control->Left(), Control->Top()})
                               : TPoint{Screen.left, Screen.top};
  const int x = p.X - Screen.left, y = p.Y - Screen.top;
  return RECT{x, y, x + Control->Width(), y + Control->Height()};
}

uint32_t TShot::Dominant(const RECT& R) const {
  std::unordered_map<uint32_t, int> counts;
  uint32_t best = 0;
  int bestCount = 0;
  for (int y = std::max<int>(R.top, 0); y < std::min<int>(R.bottom, Height); ++y)
    for (int x = std::max<int>(R.left, 0); x < std::min<int>(R.right, Width); ++x) {
      int n = ++counts[At(x, y)];
      if (n > bestCount) {
        bestCount = n;
        best = At(x, y);
      }
    }
  return best;
}

int TShot::Count(const RECT& R, uint32_t Colour, int Tolerance) const {
  int n = 0;
  for (int y = std::max<int>(R.top, 0); y < std::min<int>(R.bottom, Height); ++y)
    for (int x = std::max<int>(R.left, 0); x < std::min<int>(R.right, Width); ++x)
      if (ColourDistance(At(x, y), Colour) <= Tolerance) ++n;
  return n;
}

int TShot::Ink(const RECT& R) const {
  const RECT r{std::max<int>(R.left, 0), std::max<int>(R.top, 0), std::min<int>(R.right, Width),
               std::min<int>(R.bottom, Height)};
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  return (r.right - r.left) * (r.bottom - r.top) - Count(r, Dominant(r), 60);
}

RECT TShot::InkBounds(const RECT& R) const {
  const uint32_t base = Dominant(R);
  RECT b{R.right, R.bottom, R.left, R.top};
  for (int y = std::max<int>(R.top, 0); y < std::min<int>(R.bottom, Height); ++y)
    for (int x = std::max<int>(R.left, 0); x < std::min<int>(R.right, Width); ++x)
      if (ColourDistance(At(x, y), base) > 60) {
        b.left = std::min<int>(b.left, x);
        b.top = std::min<int>(b.top, y);
        b.right = std::max<int>(b.right, x + 1);
        b.bottom = std::max<int>(b.bottom, y + 1);
      }
  if (b.right <= b.left) return RECT{};
  return b;
}

TShot CaptureWindow(HWND Wnd) {
  TShot shot;
  if (!IsWindow(Wnd) || !IsWindowVisible(Wnd)) return shot;
  Application->ProcessMessages();
  RECT r;
  GetWindowRect(Wnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return shot;

  // Over other programs' windows for the moment of the picture, and this thread's
  // windows that were over it (a drop-down) over it again.
  const std::vector<HWND> above = OursAbove(Wnd, r);
  std::vector<HWND> raised;
  std::vector<HWND> order{Wnd};
  order.insert(order.end(), above.begin(), above.end());
  for (HWND x : order)
    if (!IsTopmost(x)) {
      SetTopmost(x, true);
      raised.push_back(x);
    } else {
      SetWindowPos(x, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }

  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);

  // Each window is read from its own drawing, painted just before: what it shows,
  // whatever the display is doing. Another window over it would have kept that part
  // from being painted, so the picture counts only when nothing was over it before
  // the paint and after the read.
  bool ok = false;
  const DWORD start = GetTickCount();
  while (!ok && GetTickCount() - start < 20000) {
    if (Covered(Wnd, r)) {
      Application->ProcessMessages();
      Sleep(10);
      continue;
    }
    for (HWND x : order)
      RedrawWindow(x, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND x : order) {
      RECT xr;
      GetWindowRect(x, &xr);
      HDC dc = GetWindowDC(x);
      BitBlt(mem, xr.left - r.left, xr.top - r.top, xr.right - xr.left, xr.bottom - xr.top, dc, 0, 0, SRCCOPY);
      ReleaseDC(x, dc);
    }
    GdiFlush();
    ok = !Covered(Wnd, r);
  }
  if (ok) {
    shot.Width = w;
    shot.Height = h;
    shot.Screen = r;
    const auto* p = static_cast<const uint32_t*>(bits);
    shot.Pixels.assign(p, p + static_cast<size_t>(w) * h);
    for (uint32_t& px : shot.Pixels) px &= 0xFFFFFF;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  for (HWND x : raised)
    if (IsWindow(x)) SetTopmost(x, false);
  return shot;
}

std::string SaveShot(const TShot& Shot, const std::string& Name) {
  if (Shot.Empty()) return "";
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  std::string folder = std::string(dir ? dir : ".") + "\\screenshots";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string path = folder + "\\" + Name + ".bmp";
  const int w = Shot.Width, h = Shot.Height;
  const int stride = ((w * 3 + 3) / 4) * 4;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = h;  // bottom-up, as BMP files store it
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
  std::vector<unsigned char> rows(static_cast<size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px = Shot.At(x, y);
      unsigned char* d = &rows[static_cast<size_t>(h - 1 - y) * stride + x * 3];
      d[0] = px & 255;
      d[1] = px >> 8 & 255;
      d[2] = px >> 16 & 255;
    }
  bool ok = false;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&ih, sizeof ih, 1, f) == 1 &&
         std::fwrite(rows.data(), rows.size(), 1, f) == 1;
    ok = std::fclose(f) == 0 && ok;
  }
  return ok ? path : "";
}

std::string SaveWindowShot(HWND Wnd, const std::string& Name) { return SaveShot(CaptureWindow(Wnd), Name); }
