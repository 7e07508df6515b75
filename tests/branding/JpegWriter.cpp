/*
 * Builds JPEG test pictures in memory with libjpeg. Encode sets up the compressor with a memory
 * destination, converts each 0x00RRGGBB row into 8-bit samples and writes it as one scanline. It
 * then copies the buffer that libjpeg allocated into a string and frees it. Quadrants makes a
 * four-colour picture for Encode to compress.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace jpegw {

std::string Encode(const std::vector<uint32_t>& Pixels, int Width, int Height, int Quality,
                   int Components, bool Progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(Width);
  info.image_height = static_cast<JDIMENSION>(Height);
  info.input_components = Components;
  // Only a Components value of 1 selects greyscale; every other value is compressed as RGB.
  info.in_color_space = Components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, Quality, TRUE);
  if (Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(Width) * static_cast<size_t>(Components));
  while (info.next_scanline < info.image_height) {
    const uint32_t* src = Pixels.data() + static_cast<size_t>(info.next_scanline) * Width;
    for (int x = 0; x < Width; ++x) {
      uint32_t p = src[x];
      if (Components == 1) {
        // Greyscale keeps only the green byte, so 0x008000 becomes sample 0x80.
        row[x] = static_cast<unsigned char>(p >> 8);
      } else {
        row[x * 3] = static_cast<unsigned char>(p >> 16);
        row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
        row[x * 3 + 2] = static_cast<unsigned char>(p);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The output is copied before the compressor is destroyed, because the malloc'd buffer is freed
  // right after.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

std::vector<uint32_t> Quadrants(int Width, int Height) {
  std::vector<uint32_t> px(static_cast<size_t>(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // The halves round down. With Width 5, columns 0 and 1 are left and columns 2 to 4 are
      // right.
      bool right = x >= Width / 2, bottom = y >= Height / 2;
      // Top left is red, top right green, bottom left blue and bottom right white.
      px[static_cast<size_t>(y) * Width + x] =
          !right && !bottom ? 0xFF0000u : right && !bottom ? 0x00FF00u : !right ? 0x0000FFu : 0xFFFFFFu;
    }
  return px;
}

}  // namespace jpegw
