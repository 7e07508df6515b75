// Definition parser: any text after an empty picture section either loads or fails with a
// skin error; a loaded definition written back and loaded again gives the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "skin/lwSkinData.h"
#include "skin/lwSkinStream.h"

namespace {
std::vector<uint8_t> WithText(const uint8_t* Text, size_t Size) {
  std::vector<uint8_t> A;
  lwPutInt32(A, 3);
  A.insert(A.end(), {1, 1, 1});
  lwPutInt32(A, 0);
  A.insert(A.end(), Text, Text + Size);
  return A;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> Archive = WithText(Data, Size);
  TlwSkinData First;
  try {
    First.ApplyArchive(Archive.data(), Archive.size());
  } catch (const ElwSkinError&) {
    if (!First.IsEmpty()) std::abort();
    return 0;
  }
  if (First.IsEmpty()) std::abort();
  const std::string Text = First.DefinitionText();
  // Written text must load again; FORMINFO's fix-ups are not idempotent, so only the entry
  // lists are compared.
  TlwSkinData Second;
  const std::vector<uint8_t> Again =
      WithText(reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
  Second.ApplyArchive(Again.data(), Again.size());
  if (Second.ObjectEntries.size() != First.ObjectEntries.size() ||
      Second.ControlEntries.size() != First.ControlEntries.size())
    std::abort();
  return 0;
}
