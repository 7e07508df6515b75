// Builders of skin archives and pictures for the skin tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "skin/lwSkinBmp.h"
#include "skin/lwSkinData.h"
#include "skin/lwSkinStream.h"
#include "skin/lwSkinZlib.h"

inline bool operator==(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

namespace skintest {

// A W x H picture whose pixels depend on position and Seed, using at most Colors colours.
inline TlwPixelBuffer Picture(int W, int H, int Seed = 0, int Colors = 0, int BitCount = 24) {
  TlwPixelBuffer P;
  P.Width = W;
  P.Height = H;
  P.BitCount = BitCount;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      uint32_t V = uint32_t(X * 7 + Y * 131 + Seed * 977);
      if (Colors) V %= uint32_t(Colors);
      P.Pixels.push_back((V * 2654435761u) & 0xFFFFFF);
    }
  return P;
}

inline std::vector<uint8_t> Bmp(const TlwPixelBuffer& P) {
  std::vector<uint8_t> Out;
  lwWriteBmp(P, Out);
  return Out;
}

// Assembles an uncompressed archive. Each slot is a picture or nullptr for an empty slot.
struct ArchiveSpec {
  int32_t Version = 3;
  std::vector<const TlwPixelBuffer*> Slots;  // main, inactive, mask (+2 for version 2)
  std::vector<TlwPixelBuffer> Active;
  std::string Text;
};

inline std::vector<uint8_t> Archive(const ArchiveSpec& S) {
  std::vector<uint8_t> A;
  lwPutInt32(A, S.Version);
  for (const TlwPixelBuffer* P : S.Slots) {
    A.push_back(P ? 0 : 1);
    if (P) lwWriteBmp(*P, A);
  }
  lwPutInt32(A, int32_t(S.Active.size()));
  for (const TlwPixelBuffer& P : S.Active) lwWriteBmp(P, A);
  A.insert(A.end(), S.Text.begin(), S.Text.end());
  return A;
}

inline TlwCompressedStoredSkin* Stored(const std::vector<uint8_t>& Archive,
                                       TlwCompressedStoredSkin& Into) {
  Into.SetCompressedData(lwDeflate(Archive.data(), Archive.size()));
  return &Into;
}

// A scratch folder below the test's working folder, emptied first.
inline std::string ScratchDir(const std::string& Name) {
  std::filesystem::remove_all(Name);
  std::filesystem::create_directories(Name);
  return Name + "/";
}

inline void WriteText(const std::string& Path, const std::string& Text) {
  lwWriteFile(Path, std::vector<uint8_t>(Text.begin(), Text.end()));
}

// Records every skin message sent by one skin data.
struct MessageLog {
  std::vector<unsigned> Messages;
  TlwSkinMessageSink Sink() {
    return [this](TlwSkinData&, unsigned Msg) { Messages.push_back(Msg); };
  }
};

}  // namespace skintest
