// Win32 side of UUtils: the executable's folder and the locale's case rules.
#include <windows.h>

#include <climits>
#include <string>

#include "store/UUtils.h"

std::string ExeFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".\\";
    // A full buffer may mean a truncated path (XP does not report the error).
    if (n < path.size() - 1) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? std::string(".\\") : path.substr(0, sep + 1);
}

bool SameTextAnsi(const std::string& A, const std::string& B) {
  if (A.size() > INT_MAX || B.size() > INT_MAX) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                        B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}
