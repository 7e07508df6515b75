// Whole-file reads and writes for tests that compare files byte for byte.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The file's bytes, or "" when it cannot be opened.
inline std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Bytes;
}
