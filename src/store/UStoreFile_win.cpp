// Win32 side of UStoreFile: ANSI paths, so the data files sit beside an executable in
// any folder the ANSI code page can name.
#include <windows.h>

#include <algorithm>
#include <string>

#include "store/UStoreFile.h"

namespace {
struct THandle {
  HANDLE H = INVALID_HANDLE_VALUE;
  ~THandle() {
    if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
  }
  void Close() {
    if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    H = INVALID_HANDLE_VALUE;
  }
};

std::string SystemText(DWORD code) {
  char* buf = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
  std::string text = n && buf ? std::string(buf, n) : "System error " + std::to_string(code);
  if (buf) LocalFree(buf);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
    text.pop_back();
  return text;
}
}  // namespace

TStoreFileReader::TStoreFileReader(const std::string& Path) : FPath(Path) {
  const DWORD attrs = GetFileAttributesA(Path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return;
    throw EStoreError(StoreFileError("open", Path, SystemText(e)));
  }
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) throw EStoreError(StoreFileError("open", Path, "It is a folder"));
  THandle f;
  f.H = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (f.H == INVALID_HANDLE_VALUE) throw EStoreError(StoreFileError("open", Path, SystemText(GetLastError())));
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.H, &size)) throw EStoreError(StoreFileError("read", Path, SystemText(GetLastError())));
  FSize = static_cast<unsigned long long>(size.QuadPart);
  FHandle = reinterpret_cast<intptr_t>(f.H);
  f.H = INVALID_HANDLE_VALUE;
}

TStoreFileReader::~TStoreFileReader() {
  if (FHandle != kNone) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(FHandle)));
}

size_t TStoreFileReader::Read(char* Buffer, size_t Count) {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(Count, 1u << 24));
  if (!ReadFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(FHandle)), Buffer, want, &n, nullptr))
    throw EStoreError(StoreFileError("read", FPath, SystemText(GetLastError())));
  return n;
}

void WriteStoreFile(const std::string& Path, std::string_view Data) {
  std::string temp;
  THandle f;
  for (int attempt = 0; attempt < 100 && f.H == INVALID_HANDLE_VALUE; ++attempt) {
    temp = Path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    f.H = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.H == INVALID_HANDLE_VALUE) {
      const DWORD e = GetLastError();
      if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
        throw EStoreError(StoreFileError("create", Path, SystemText(e)));
    }
  }
  if (f.H == INVALID_HANDLE_VALUE)
    throw EStoreError(StoreFileError("create", Path, SystemText(ERROR_FILE_EXISTS)));

  auto fail = [&](const char* verb, DWORD code) {
    f.Close();
    DeleteFileA(temp.c_str());
    throw EStoreError(StoreFileError(verb, Path, SystemText(code)));
  };
  size_t done = 0;
  while (done < Data.size()) {
    if (StoreWriteFaultHits(Path, done)) fail("write", ERROR_DISK_FULL);
    const DWORD block = static_cast<DWORD>(std::min(Data.size() - done, StoreWriteBlock));
    DWORD n = 0;
    if (!WriteFile(f.H, Data.data() + done, block, &n, nullptr)) fail("write", GetLastError());
    if (n == 0) fail("write", ERROR_DISK_FULL);
    done += n;
  }
  if (StoreWriteFaultHits(Path, done)) fail("write", ERROR_DISK_FULL);
  // Flush before the move: a crash right after it must not leave an empty file behind.
  if (!FlushFileBuffers(f.H)) fail("write", GetLastError());
  if (!CloseHandle(f.H)) {
    f.H = INVALID_HANDLE_VALUE;
    fail("write", GetLastError());
  }
  f.H = INVALID_HANDLE_VALUE;
  if (!MoveFileExA(temp.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileA(temp.c_str());
    throw EStoreError(StoreFileError("create", Path, SystemText(e)));
  }
}
