// lwskinpack: packs a skin definition file and the bitmaps beside it into a compressed skin
// file (version 3, length, zlib stream of the archive), then loads the result back to check it.
//
//   lwskinpack <definition.skn> <output.dat> [--archive <raw archive output>]

#include <cstdio>
#include <exception>
#include <string>

#include "skin/lwSkinData.h"
#include "skin/lwSkinStream.h"
#include "skin/lwSkinZlib.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--archive")) {
    std::fprintf(stderr, "usage: lwskinpack <definition.skn> <output.dat> [--archive <file>]\n");
    return 2;
  }
  try {
    TlwCompressedStoredSkin Stored;
    if (!Stored.PackDefinitionFile(argv[1])) {
      std::fprintf(stderr, "lwskinpack: %s lacks one of the sections VERSION, PICTURES, "
                           "FORMINFO, SKINOBJECTS, SKINCONTROLS\n", argv[1]);
      return 1;
    }
    Stored.SavePackedSkinFile(argv[2]);
    if (argc == 5) {
      const auto& Data = Stored.CompressedData();
      lwWriteFile(argv[4], lwInflate(Data.data(), Data.size()));
    }
    // A skin that does not load back must not reach the program.
    TlwSkinData Check;
    Check.ApplyPackedSkinFile(argv[2]);
    std::printf("lwskinpack: %s: %zu compressed bytes, %zu active pictures, %zu objects, "
                "%zu controls\n", argv[2], Stored.CompressedData().size(),
                Check.ActivePictures.size(), Check.ObjectEntries.size(),
                Check.ControlEntries.size());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "lwskinpack: %s: %s\n", argv[1], E.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
