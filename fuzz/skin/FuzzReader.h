// Reads a fuzz input as a stream of skin values: mostly small ones below Small,
// sometimes anything, so both sane and hostile skins are tried. Past the end it reads 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct TFuzzReader {
  const uint8_t* Data;
  size_t Size;
  int Small = 80;
  int32_t Int() {
    int32_t V = 0;
    const size_t N = Size < 4 ? Size : 4;
    std::memcpy(&V, Data, N);
    Data += N, Size -= N;
    return V;
  }
  int Value() {
    const int32_t V = Int();
    return (V & 0x70000000) ? V % Small : V;
  }
};
