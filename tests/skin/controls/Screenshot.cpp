#include "Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "ui/Forms.h"

namespace {

// A colour no window of the program draws.
constexpr uint32_t kProbe = 0x01FE03;

bool Intersects(const RECT& A, const RECT& B) {
  RECT x;
  return IntersectRect(&x, &A, &B) != FALSE;
}

bool Ours(HWND W) { return GetWindowThreadProcessId(W, nullptr) == GetCurrentThreadId(); }

// Visible windows of this thread that overlap R, walking from Wnd in the given
// direction: GW_HWNDPREV gives those above it (lowest first), GW_HWNDNEXT those below.
std::vector<HWND> OursOverlapping(HWND Wnd, const RECT& R, UINT Direction) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(Wnd, Direction); w; w = GetWindow(w, Direction)) {
    RECT wr;
    if (Ours(w) && IsWindowVisible(w) && GetWindowRect(w, &wr) && Intersects(wr, R)) out.push_back(w);
  }
  return out;
}
std::vector<HWND> OursAbove(HWND Wnd, const RECT& R) { return OursOverlapping(Wnd, R, GW_HWNDPREV); }
std::vector<HWND> OursBelow(HWND Wnd, const RECT& R) { return OursOverlapping(Wnd, R, GW_HWNDNEXT); }

// A visible window that is not one of Mine lies over part of Wnd (another program's,
// or one of this program's own that got above it).
bool Covered(HWND Wnd, const RECT& R, const std::vector<HWND>& Mine) {
  for (HWND w = GetWindow(Wnd, GW_HWNDFIRST); w && w != Wnd; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT wr;
    if (std::find(Mine.begin(), Mine.end(), w) == Mine.end() && IsWindowVisible(w) && GetWindowRect(w, &wr) &&
        Intersects(wr, R))
      return true;
  }
  return false;
}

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
  if (r.right <= r.left || r.bottom <= r.top) return shot;

  // The window and this thread's windows over it (a drop-down), lowest first; taken
  // again each round, as a drop-down closes when another program takes the focus.
  std::vector<HWND> order;

  // Under Wine a window's picture is read back from the display, which follows the
  // program with a delay: a window just shown or moved may not be there yet, and
  // then the picture holds what lay beneath. So the picture is taken in one go with
  // no message handled in between: the windows are filled with a probe colour and
  // read (the probe must come back everywhere: the display shows these windows where
  // the program has them), then painted for real and read again (no probe pixel may
  // be left: everything read was painted just now), and the window must not have
  // moved meanwhile. A round that fails is repeated after the waiting messages are
  // handled, within a generous limit; no other program's window may lie over this
  // one before or after.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  int w = 0, h = 0;
  // A shaped window (a window region) shows only what lies inside its shape: the rest of its
  // rectangle reads as white and is left out of the probe count.
  std::vector<uint8_t> outside;
  size_t inside = 0;
  auto shape = [&] {
    outside.assign(static_cast<size_t>(w) * h, 0);
    inside = outside.size();
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(Wnd, rgn) != ERROR) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (!PtInRegion(rgn, x, y)) outside[static_cast<size_t>(y) * w + x] = 1, --inside;
    }
    DeleteObject(rgn);
  };
  auto read = [&] {
    for (HWND x : order) {
      RECT xr;
      GetWindowRect(x, &xr);
      HDC dc = GetDCEx(x, nullptr, DCX_WINDOW | DCX_CACHE);
      BitBlt(mem, xr.left - r.left, xr.top - r.top, xr.right - xr.left, xr.bottom - xr.top, dc, 0, 0, SRCCOPY);
      ReleaseDC(x, dc);
    }
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> px(p, p + static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = outside[i] ? 0xFFFFFF : px[i] & 0xFFFFFF;
    return px;
  };
  auto probes = [](const std::vector<uint32_t>& Px) {
    return static_cast<size_t>(std::count(Px.begin(), Px.end(), kProbe));
  };
  HBRUSH probe = CreateSolidBrush(RGB(kProbe >> 16 & 255, kProbe >> 8 & 255, kProbe & 255));
  std::vector<uint32_t> last;
  bool ok = false;
  const DWORD start = GetTickCount();
  while (!ok && GetTickCount() - start < 20000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
    if (!IsWindow(Wnd) || !IsWindowVisible(Wnd)) break;
    GetWindowRect(Wnd, &r);
    if (r.right - r.left != w || r.bottom - r.top != h) {
      if (bmp) {
        SelectObject(mem, old);
        DeleteObject(bmp);
      }
      w = r.right - r.left;
      h = r.bottom - r.top;
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = w;
      bi.bmiHeader.biHeight = -h;  // top row first
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      old = SelectObject(mem, bmp);
    }
    if (!bmp) continue;
    order = OursAbove(Wnd, r);
    order.insert(order.begin(), Wnd);
    if (Covered(Wnd, r, order)) continue;
    for (HWND x : order) {
      RECT xr;
      GetWindowRect(x, &xr);
      OffsetRect(&xr, -xr.left, -xr.top);
      HDC dc = GetDCEx(x, nullptr, DCX_WINDOW | DCX_CACHE);
      FillRect(dc, &xr, probe);
      ReleaseDC(x, dc);
    }
    shape();
    if (probes(read()) != inside) continue;
    for (HWND x : order)
      RedrawWindow(x, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::vector<uint32_t> got = read();
    // A window the display does not show yet reads as what lies beneath it: when
    // that is one of this program's windows, a picture that matches it is not taken.
    bool beneath = false;
    for (HWND b : OursBelow(Wnd, r)) {
      RECT br, x;
      GetWindowRect(b, &br);
      IntersectRect(&x, &br, &r);
      HDC dc = GetDCEx(b, nullptr, DCX_WINDOW | DCX_CACHE);
      BitBlt(mem, x.left - r.left, x.top - r.top, x.right - x.left, x.bottom - x.top, dc, x.left - br.left,
             x.top - br.top, SRCCOPY);
      ReleaseDC(b, dc);
      GdiFlush();
      const auto* p = static_cast<const uint32_t*>(bits);
      size_t same = 0, all = 0;
      for (int y = x.top - r.top; y < x.bottom - r.top; ++y)
        for (int xx = x.left - r.left; xx < x.right - r.left; ++xx, ++all)
          if ((p[static_cast<size_t>(y) * w + xx] & 0xFFFFFF) == got[static_cast<size_t>(y) * w + xx]) ++same;
      if (all > 0 && same * 10 >= all * 9) beneath = true;
    }
    RECT now;
    GetWindowRect(Wnd, &now);
    // Two good rounds in a row that agree: a window just shown can still change
    // between them as the system finishes showing it.
    const bool good = probes(got) == 0 && !beneath && EqualRect(&now, &r) && !Covered(Wnd, r, order);
    ok = good && got == last;
    last = good ? std::move(got) : std::vector<uint32_t>();
  }
  DeleteObject(probe);
  if (ok) {
    shot.Width = w;
    shot.Height = h;
    shot.Screen = r;
    shot.Pixels = std::move(last);
  }
  if (bmp) {
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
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
