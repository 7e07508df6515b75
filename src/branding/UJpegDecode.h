// JPEG decoding through libjpeg into a plain pixel buffer (portable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TJpegPixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows top to bottom
};

// Largest picture accepted, in pixels: a banner is small, and this keeps a hostile
// header from asking for gigabytes.
inline constexpr uint64_t MaxJpegPixels = 16u * 1024u * 1024u;

// Decodes a whole JPEG file held in memory (any size, any bytes). Greyscale, RGB,
// YCbCr and CMYK/YCCK pictures are accepted. Returns false with Error set for
// content that is not a picture it can show; Out is then empty. MaxPixels lowers the
// size limit (the fuzz target keeps each input's decoding short with it).
bool DecodeJpeg(const uint8_t* Data, size_t Size, TJpegPixels& Out, std::string& Error,
                uint64_t MaxPixels = MaxJpegPixels);
