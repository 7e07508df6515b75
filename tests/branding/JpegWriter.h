// Encodes small JPEG fixtures with libjpeg's compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jpegw {

// Width x Height pixels (0x00RRGGBB rows) as a baseline JPEG; Components 1 writes
// greyscale (the green channel).
std::string Encode(const std::vector<uint32_t>& Pixels, int Width, int Height, int Quality = 90,
                   int Components = 3, bool Progressive = false);
// A picture of four coloured quadrants.
std::vector<uint32_t> Quadrants(int Width, int Height);

}  // namespace jpegw
