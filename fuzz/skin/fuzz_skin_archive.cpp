// Archive loader: the first byte picks the input form (uncompressed archive, zlib stream, or
// compressed skin file bytes); a failure must be a skin error that leaves the skin empty.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skin/lwSkinData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint8_t Mode = Data[0] % 3;
  ++Data, --Size;
  TlwSkinData SD;
  try {
    if (Mode == 0) {
      SD.ApplyArchive(Data, Size);
    } else if (Mode == 1) {
      TlwCompressedStoredSkin Stored;
      Stored.SetCompressedData(std::vector<uint8_t>(Data, Data + Size));
      SD.ApplyStoredSkin(Stored);
    } else {
      TlwCompressedStoredSkin Stored;
      Stored.ReadPackedSkinData(Data, Size);
      SD.ApplyStoredSkin(Stored);
    }
  } catch (const ElwSkinError&) {
    if (!SD.IsEmpty() || !SD.ControlEntries.empty() || !SD.ActivePictures.empty()) std::abort();
    return 0;
  }
  // A loaded skin can be written back and looked up.
  (void)SD.DefinitionText();
  (void)SD.FindControlEntry("button");
  return 0;
}
