#include "skin/lwWinDynCalls.h"

namespace {
template <class F>
void Find(HMODULE Module, const char* Name, F& Slot) {
  Slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

TlwDynCalls Load() {
  TlwDynCalls D;
  HMODULE User = GetModuleHandleA("user32.dll");
  if (!User) return D;
  Find(User, "SetLayeredWindowAttributes", D.SetLayeredWindowAttributes);
  Find(User, "MonitorFromWindow", D.MonitorFromWindow);
  Find(User, "GetMonitorInfoA", D.GetMonitorInfoA);
  return D;
}
}  // namespace

TlwDynCalls& lwDynCalls() {
  static TlwDynCalls Calls = Load();
  return Calls;
}

void lwInitDynCalls() { lwDynCalls(); }
