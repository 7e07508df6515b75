// Hostile skins: small inputs that used to make loading slow or huge. Shared by the tests, the
// benchmark and the writer of the fuzz corpus files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/lwSkinStream.h"
#include "skin/lwSkinZlib.h"

namespace hostileskin {

// An archive without pictures whose definition text is Text.
inline std::vector<uint8_t> TextArchive(const std::string& Text) {
  std::vector<uint8_t> A;
  lwPutInt32(A, 3);
  A.insert(A.end(), {1, 1, 1});
  lwPutInt32(A, 0);
  A.insert(A.end(), Text.begin(), Text.end());
  return A;
}

// The bytes of a compressed skin file ("dbskin.dat") holding Archive.
inline std::vector<uint8_t> SkinFile(const std::vector<uint8_t>& Archive) {
  const std::vector<uint8_t> Z = lwDeflate(Archive.data(), Archive.size());
  std::vector<uint8_t> F;
  lwPutInt32(F, 3);
  lwPutInt32(F, int32_t(Z.size()));
  F.insert(F.end(), Z.begin(), Z.end());
  return F;
}

// A list whose count is 999,999,999 and whose one entry sits at the last index but one.
inline std::vector<uint8_t> HugeListCount() {
  return TextArchive("[SKINCONTROLS]\r\ncount=999999999\r\n999999998=b:button\r\n[b]\r\n");
}

// Entries list entries, each with a small section of its own: the lookups of the list keys
// dominate unless a section is indexed.
inline std::string LongListText(int Entries) {
  std::string Text = "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=" +
                     std::to_string(Entries) + "\r\n";
  for (int i = 0; i < Entries; ++i)
    Text += std::to_string(i) + "=c" + std::to_string(i) + ":button\r\n";
  for (int i = 0; i < Entries; ++i)
    Text += "[c" + std::to_string(i) + "]\r\npictureindex=0\r\nskinrect=0,0,64,24\r\n";
  return Text;
}

// One 1-bit main picture of Side x Side pixels (Side at most 16384), all zero bits: a few
// kilobytes compressed, Side * Side pixels decoded.
inline std::vector<uint8_t> HugePicture(int Side = 16384) {
  std::vector<uint8_t> A;
  lwPutInt32(A, 3);
  A.push_back(0);
  const uint32_t RowSize = ((uint32_t(Side) + 31) / 32) * 4;
  const uint32_t Bits = RowSize * uint32_t(Side);
  A.insert(A.end(), {'B', 'M'});
  lwPutUInt32(A, 14 + 40 + 8 + Bits);
  lwPutUInt32(A, 0);
  lwPutUInt32(A, 14 + 40 + 8);
  lwPutUInt32(A, 40);
  lwPutInt32(A, Side);
  lwPutInt32(A, Side);
  lwPutUInt16(A, 1);
  lwPutUInt16(A, 1);
  for (int i = 0; i < 6; ++i) lwPutUInt32(A, 0);
  lwPutUInt32(A, 0);
  lwPutUInt32(A, 0xFFFFFF);
  A.resize(A.size() + Bits, 0);
  A.insert(A.end(), {1, 1});
  lwPutInt32(A, 0);
  return A;
}

}  // namespace hostileskin
