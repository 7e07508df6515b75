// Picture fixtures for the window tests: files written byte by byte, so each test
// shows exactly what it feeds the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brandfx {

// A 24-bit bottom-up BMP of one colour (0x00RRGGBB).
std::string Bmp(int Width, int Height, uint32_t Colour);
// A 32 x 32, 32-bit icon of one colour.
std::string Icon(uint32_t Colour);
// A JPEG of four coloured quadrants.
std::string Jpeg(int Width, int Height);
// An animated GIF of two frames.
std::string Gif(int Width, int Height);
// An enhanced metafile holding a filled rectangle of the given size in pixels.
std::string Emf(int Width, int Height);

// A Windows metafile of a filled rectangle; with Placeable, the header that gives it
// a size of Width x Height pixels at the screen's resolution.
std::string Wmf(int Width, int Height, bool Placeable);

}  // namespace brandfx
