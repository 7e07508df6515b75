// LZW decoding of GIF image data straight into a pixel buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct TLZWResult {
  size_t Written = 0;     // pixels written to the output, from its start
  bool EndCode = false;   // the end-of-information code was read
  bool BadCode = false;   // a code the table does not hold yet; decoding stopped there
  bool BadIndex = false;  // a pixel index at or beyond the colour count was written
};

struct TLZWParams {
  int MinCodeSize = 8;  // 2 to 9
  int ColorCount = 256;     // indexes at or above it set BadIndex
  int PaletteSize = 256;    // indexes at or above it are written as 0
  // Called with the percentage of the input consumed, when it changes; may be empty.
  const std::function<void(int)>* Progress = nullptr;
};

// Decodes the data sub-blocks (each with its length byte, as stored in a GIF file,
// after the code-size byte) into out, in stream order, stopping at the end code,
// when out is full, when the data ends or at a bad code. Never reads beyond
// blocks + size nor writes beyond out + outSize.
TLZWResult LZWDecode(const uint8_t* blocks, size_t size, const TLZWParams& params,
                     uint8_t* out, size_t outSize);
