// The manifest comes from a web server: any bytes parse or are refused, and what parses
// is written back and read again to the same manifest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/UUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TUpdateManifest m;
  std::string error;
  if (!ParseUpdateManifest(text, m, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!IsVersionText(m.Version) || !IsPlainSetupName(m.Setup) || m.Size == 0 || m.Size > MaxSetupBytes) std::abort();
  TUpdateManifest again;
  if (!ParseUpdateManifest(FormatUpdateManifest(m), again, error)) std::abort();
  if (FormatUpdateManifest(again) != FormatUpdateManifest(m) || CompareVersions(m.Version, again.Version) != 0)
    std::abort();
  return 0;
}
