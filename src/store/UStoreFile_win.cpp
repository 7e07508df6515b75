// Win32 side of UStoreFile: ANSI paths, so the data files sit beside an executable in
// any folder the ANSI code page can name.
#include <windows.h>

#include <algorithm>
#include <string>

#include "store/UStoreFile.h"
#include "ui/SafeFile.h"
#include "ui/WinHandles.h"

namespace {
HANDLE AsHandle(long long h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }
}  // namespace

TStoreFileReader::TStoreFileReader(const std::string& Path) : FPath(Path) {
  // Attributes are read before opening, so a missing file or folder gives Open() false without an
  // error, and a folder is named as such rather than through CreateFileA's error text.
  const DWORD attrs = GetFileAttributesA(Path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return;
    throw EStoreError(FileErrorText("open", Path, SystemErrorText(e)));
  }
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) throw EStoreError(FileErrorText("open", Path, "It is a folder"));
  // Sharing read and write lets another process keep the file open for writing while it is read,
  // so the size taken below may change; ReadStoreFile therefore reads past it.
  UniqueKernelHandle f(CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!f) throw EStoreError(FileErrorText("open", Path, SystemErrorText(GetLastError())));
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.Get(), &size)) throw EStoreError(FileErrorText("read", Path, SystemErrorText(GetLastError())));
  FSize = static_cast<unsigned long long>(size.QuadPart);
  // Release moves the handle into FHandle; until then UniqueKernelHandle closes it if a step above
  // throws.
  FHandle = reinterpret_cast<intptr_t>(f.Release());
}

TStoreFileReader::~TStoreFileReader() {
  if (FHandle != kNone) CloseHandle(AsHandle(FHandle));
}

size_t TStoreFileReader::Read(char* Buffer, size_t Count) {
  DWORD n = 0;
  // ReadFile takes a DWORD count, so one request is capped at 16 MiB (1 << 24) and callers loop;
  // at the end of the file ReadFile succeeds with n at 0.
  const DWORD want = static_cast<DWORD>(std::min<size_t>(Count, 1u << 24));
  if (!ReadFile(AsHandle(FHandle), Buffer, want, &n, nullptr))
    throw EStoreError(FileErrorText("read", FPath, SystemErrorText(GetLastError())));
  return n;
}
