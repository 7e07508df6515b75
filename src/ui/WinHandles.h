// RAII holders for Win32 handles and non-copyable select guards.
#pragma once

#include <windows.h>

#include <utility>

// One move-only holder; each Traits says what "invalid" is and how to free.
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(Handle H) : FHandle(H) {}
  ~UniqueHandle() { Reset(); }
  // Moving leaves the source holding Traits::Invalid(), so only one holder frees a given handle.
  UniqueHandle(UniqueHandle&& O) noexcept : FHandle(O.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& O) noexcept {
    // The self-check keeps a self-move from freeing the handle it keeps; otherwise the old handle
    // is freed before the new one is stored.
    if (this != &O) Reset(O.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return FHandle; }
  explicit operator bool() const { return Traits::IsValid(FHandle); }
  // Hands the handle out unfreed; the holder then owns nothing and its destructor does nothing.
  Handle Release() { return std::exchange(FHandle, Traits::Invalid()); }
  // Frees the current handle only when Traits calls it valid, then takes H; with no argument it
  // just frees.
  void Reset(Handle H = Traits::Invalid()) {
    if (Traits::IsValid(FHandle)) Traits::Free(FHandle);
    FHandle = H;
  }

 private:
  Handle FHandle = Traits::Invalid();
};

namespace handle_traits {
// Null is the only invalid value, and F picks the free call, since a CreateCompatibleDC result
// needs DeleteDC and an icon DestroyIcon.
template <class H, class F>
struct GdiTraits {
  using Handle = H;
  static H Invalid() { return nullptr; }
  static bool IsValid(H h) { return h != nullptr; }
  static void Free(H h) { F::Free(h); }
};
struct DeleteObjectFn { static void Free(HGDIOBJ h) { DeleteObject(h); } };
struct DeleteDCFn { static void Free(HDC h) { DeleteDC(h); } };
struct DestroyIconFn { static void Free(HICON h) { DestroyIcon(h); } };
struct KernelHandle {
  using Handle = HANDLE;
  static HANDLE Invalid() { return nullptr; }
  // Kernel calls fail with either null or INVALID_HANDLE_VALUE, so neither reaches CloseHandle; a
  // released holder stores null.
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Free(HANDLE h) { CloseHandle(h); }
};
}  // namespace handle_traits

using UniqueKernelHandle = UniqueHandle<handle_traits::KernelHandle>;
using UniqueDC = UniqueHandle<handle_traits::GdiTraits<HDC, handle_traits::DeleteDCFn>>;  // CreateCompatibleDC
using UniqueBrush = UniqueHandle<handle_traits::GdiTraits<HBRUSH, handle_traits::DeleteObjectFn>>;
using UniquePen = UniqueHandle<handle_traits::GdiTraits<HPEN, handle_traits::DeleteObjectFn>>;
using UniqueFont = UniqueHandle<handle_traits::GdiTraits<HFONT, handle_traits::DeleteObjectFn>>;
using UniqueBitmap = UniqueHandle<handle_traits::GdiTraits<HBITMAP, handle_traits::DeleteObjectFn>>;
using UniqueRgn = UniqueHandle<handle_traits::GdiTraits<HRGN, handle_traits::DeleteObjectFn>>;
using UniqueIcon = UniqueHandle<handle_traits::GdiTraits<HICON, handle_traits::DestroyIconFn>>;

// Selects an object into a DC and puts the previous one back.
class SelectGuard {
 public:
  // A null Obj selects nothing and leaves FOld null, so the destructor restores nothing.
  SelectGuard(HDC DC, HGDIOBJ Obj) : FDC(DC), FOld(Obj ? SelectObject(DC, Obj) : nullptr) {}
  ~SelectGuard() {
    if (FOld) SelectObject(FDC, FOld);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

// SaveDC on a DC we take over, RestoreDC when done.
class SaveDCGuard {
 public:
  explicit SaveDCGuard(HDC DC) : FDC(DC), FState(SaveDC(DC)) {}
  ~SaveDCGuard() {
    // SaveDC returns 0 on failure, and then nothing is restored.
    if (FState) RestoreDC(FDC, FState);
  }
  SaveDCGuard(const SaveDCGuard&) = delete;
  SaveDCGuard& operator=(const SaveDCGuard&) = delete;

 private:
  HDC FDC;
  int FState;
};

// GetDC / ReleaseDC pair for a window.
class WindowDC {
 public:
  explicit WindowDC(HWND Wnd) : FWnd(Wnd), FDC(GetDC(Wnd)) {}
  ~WindowDC() {
    // Releases only a DC that GetDC returned, to the window it came from.
    if (FDC) ReleaseDC(FWnd, FDC);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return FDC; }

 private:
  HWND FWnd;
  HDC FDC;
};
