/*
 * Whole-file byte helpers for skin data. lwReadFile reads a file into a vector, throwing on open
 * or read failure, and lwWriteFile passes the bytes to SaveFileReplacing.
 */
#include "skin/lwSkinStream.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "ui/SafeFile.h"

namespace {
// The deleter closes the file on every exit path, including the throw after a read error.
struct FileCloser {
  void operator()(FILE* F) const { std::fclose(F); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;
}  // namespace

std::vector<uint8_t> lwReadFile(const std::string& Path) {
  UniqueFile F(std::fopen(Path.c_str(), "rb"));
  if (!F) throw ElwFileOpenError("Cannot open file \"" + Path + "\"");
  std::vector<uint8_t> Data;
  uint8_t Buffer[4096];
  size_t Got;
  // fread returns 0 at both end-of-file and error, so ferror below tells them apart. An empty file
  // gives an empty vector.
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, F.get())) > 0)
    Data.insert(Data.end(), Buffer, Buffer + Got);
  if (std::ferror(F.get())) throw ElwReadError("Stream read error");
  return Data;
}

void lwWriteFile(const std::string& Path, const std::vector<uint8_t>& Data) {
  // The bytes are viewed as chars without copying, to match SaveFileReplacing's string_view
  // parameter.
  SaveFileReplacing(Path, std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()));
}
