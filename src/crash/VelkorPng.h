// The report's screenshot as a PNG file: 8-bit palette pictures. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The standard CRC-32 of PNG and zlib (reflected 0xEDB88320); `crc` continues an earlier
// result.
uint32_t VelkorCrc32(const void* data, size_t size, uint32_t crc = 0);

// An 8-bit picture as a device-independent bitmap holds it.
struct TVelkorPngImage {
    uint32_t Width = 0, Height = 0;
    const uint8_t* Pixels = nullptr;
    size_t PixelBytes = 0;      // size of the buffer at Pixels
    size_t Stride = 0;          // bytes from one row to the next (at least Width)
    bool BottomUp = true;       // the first row in the buffer is the picture's last
    const uint8_t* ColorTable = nullptr; // 256 entries of blue, green, red, unused
};

// Compressed image data goes out in IDAT chunks of this size (the rest in a last one).
constexpr size_t VelkorPngIdatChunk = 0x3FFFF;

// Signature, IHDR (colour type 3, depth 8), PLTE (256 entries), IDAT (zlib level 9, each
// row a filter byte 0 and its Width bytes, top row first) and IEND. False when the picture
// is empty, does not fit its buffer, or compression fails.
bool VelkorWritePng(const TVelkorPngImage& image, std::vector<uint8_t>& out);
