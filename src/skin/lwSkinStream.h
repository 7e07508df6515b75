// Bounded little-endian reading and writing of byte buffers (portable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/lwSkinTypes.h"

// Reads from a buffer it does not own. Every read checks the bytes left first and throws
// ElwReadError ("Stream read error") instead of reading past the end.
class TlwByteReader {
 public:
  TlwByteReader(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  explicit TlwByteReader(const std::vector<uint8_t>& Data) : FData(Data.data()), FSize(Data.size()) {}

  size_t Position() const { return FPos; }
  size_t Size() const { return FSize; }
  size_t Remaining() const { return FSize - FPos; }
  const uint8_t* Current() const { return FData + FPos; }

  void Need(size_t Count) const {
    if (Count > Remaining()) throw ElwReadError("Stream read error");
  }
  uint8_t ReadByte() {
    Need(1);
    return FData[FPos++];
  }
  uint16_t ReadUInt16() {
    Need(2);
    uint16_t V = uint16_t(FData[FPos] | (FData[FPos + 1] << 8));
    FPos += 2;
    return V;
  }
  uint32_t ReadUInt32() {
    Need(4);
    uint32_t V = uint32_t(FData[FPos]) | (uint32_t(FData[FPos + 1]) << 8) |
                 (uint32_t(FData[FPos + 2]) << 16) | (uint32_t(FData[FPos + 3]) << 24);
    FPos += 4;
    return V;
  }
  int32_t ReadInt32() { return int32_t(ReadUInt32()); }
  void Skip(size_t Count) {
    Need(Count);
    FPos += Count;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

inline void lwPutUInt16(std::vector<uint8_t>& Out, uint16_t V) {
  Out.push_back(uint8_t(V));
  Out.push_back(uint8_t(V >> 8));
}
inline void lwPutUInt32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(V >> (8 * i)));
}
inline void lwPutInt32(std::vector<uint8_t>& Out, int32_t V) { lwPutUInt32(Out, uint32_t(V)); }

// Whole-file helpers. lwReadFile throws ElwFileOpenError when the file cannot be opened;
// lwWriteFile replaces the file through SaveFileReplacing (ui/SafeFile.h) and throws as
// it does, leaving the old file whole.
std::vector<uint8_t> lwReadFile(const std::string& Path);
void lwWriteFile(const std::string& Path, const std::vector<uint8_t>& Data);
