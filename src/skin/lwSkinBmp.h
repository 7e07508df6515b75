// Reading and writing BMP files on portable pixel buffers (portable).
#pragma once

#include <cstdint>
#include <vector>

#include "skin/lwSkinStream.h"
#include "skin/lwSkinTypes.h"

// Largest picture side accepted; a skin picture is a few hundred pixels wide.
constexpr int lwMaxBmpSide = 16384;
// Most pixels all pictures of one skin may decode to (32 MiB of pixels). The built-in skin has
// about 200,000; this leaves room for several full-screen backgrounds, while a small hostile
// file can no longer claim a gigabyte (one 16384 x 16384 picture is 268 million pixels).
constexpr uint64_t lwMaxSkinPixels = uint64_t(1) << 23;

// Reads one BMP file (uncompressed 1, 4, 8, 16, 24 or 32 bits, bottom-up or top-down) starting
// at the reader's position and leaves the reader right after the last pixel row, so that BMPs
// stored back to back can be read one after the other. Throws ElwInvalidGraphic for a header
// that is not a supported BMP, has absurd dimensions or more than MaxPixels pixels (checked
// before anything is allocated), ElwReadError when the input ends early.
TlwPixelBuffer lwReadBmp(TlwByteReader& Reader, uint64_t MaxPixels = lwMaxSkinPixels);

// Writes a complete BMP file the way the platform's bitmap writer does: file header, 40-byte
// information header, colour table, bottom-up rows padded to 4 bytes, with a file size field
// equal to its length. The picture keeps its BitCount when its colours fit a palette of that
// depth; otherwise (or for 16 and 32 bits) it is written at 24 bits. An empty buffer writes
// nothing.
void lwWriteBmp(const TlwPixelBuffer& Picture, std::vector<uint8_t>& Out);
