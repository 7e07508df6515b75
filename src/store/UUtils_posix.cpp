// Native twins of the platform calls in UUtils_win.cpp.
#include <unistd.h>

#include <string>

#include "store/UUtils.h"

std::string ExeFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return "./";
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.rfind('/') + 1);
}

namespace {
// Lower case for ASCII and the Latin-1 letters (the multiplication and division signs
// at 0xD7 and 0xF7 are not letters).
unsigned char FoldLatin1(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}
}  // namespace

bool SameTextAnsi(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (FoldLatin1(static_cast<unsigned char>(A[i])) != FoldLatin1(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}
