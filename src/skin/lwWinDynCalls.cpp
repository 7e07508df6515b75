/*
 * Fills a table of optional user32 functions once on first use, and answers popup style questions
 * from a version function that can be replaced.
 */
#include "skin/lwWinDynCalls.h"

namespace {
template <class F>
void Find(HMODULE Module, const char* Name, F& Slot) {
  // A name that is not exported leaves the slot null, since GetProcAddress returns null.
  Slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

TlwDynCalls Load() {
  TlwDynCalls D;
  HMODULE User = GetModuleHandleA("user32.dll");
  // GetModuleHandleA does not load the module; if it is absent every entry stays null.
  if (!User) return D;
  Find(User, "SetLayeredWindowAttributes", D.SetLayeredWindowAttributes);
  Find(User, "MonitorFromWindow", D.MonitorFromWindow);
  Find(User, "GetMonitorInfoA", D.GetMonitorInfoA);
  return D;
}
}  // namespace

TlwDynCalls& lwDynCalls() {
  // The static local is initialised exactly once, even with concurrent first calls.
  static TlwDynCalls Calls = Load();
  return Calls;
}

void lwInitDynCalls() { lwDynCalls(); }

namespace {
TlwOsVersion RealOsVersion() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  // A failed query yields version 0.0, for which both checks below answer no.
  if (!GetVersionExA(&v)) return {};
  return {v.dwMajorVersion, v.dwMinorVersion};
}
}  // namespace

TlwOsVersion (*lwOsVersion)() = &RealOsVersion;

UINT lwPopupClassStyle() {
  const TlwOsVersion v = lwOsVersion();
  return CS_DBLCLKS | CS_SAVEBITS | (v.Major == 5 && v.Minor == 1 ? CS_DROPSHADOW : 0);
}

bool lwPopupTranslucencyAllowed() {
  const TlwOsVersion v = lwOsVersion();
  return v.Major == 5 && v.Minor <= 2;
}
