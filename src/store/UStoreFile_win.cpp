// Win32 side of UStoreFile: ANSI paths, so the data files sit beside an executable in
// any folder the ANSI code page can name.
#include <windows.h>

#include <algorithm>
#include <string>

#include "store/UStoreFile.h"

namespace {
HANDLE AsHandle(long long h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }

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
  if (FHandle != kNone) CloseHandle(AsHandle(FHandle));
}

size_t TStoreFileReader::Read(char* Buffer, size_t Count) {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(Count, 1u << 24));
  if (!ReadFile(AsHandle(FHandle), Buffer, want, &n, nullptr))
    throw EStoreError(StoreFileError("read", FPath, SystemText(GetLastError())));
  return n;
}

TStoreFileWriter::TStoreFileWriter(const std::string& Path) : FPath(Path) {
  DWORD e = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = Path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    const HANDLE h = CreateFileA(FTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      FHandle = reinterpret_cast<intptr_t>(h);
      return;
    }
    e = GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) break;
  }
  throw EStoreError(StoreFileError("create", Path, SystemText(e)));
}

TStoreFileWriter::~TStoreFileWriter() { Discard(); }

void TStoreFileWriter::Discard() {
  if (FHandle == kNone) return;
  CloseHandle(AsHandle(FHandle));
  FHandle = kNone;
  DeleteFileA(FTemp.c_str());
}

void TStoreFileWriter::Fail(const char* Verb, unsigned long Code) {
  Discard();
  throw EStoreError(StoreFileError(Verb, FPath, SystemText(Code)));
}

void TStoreFileWriter::Write(std::string_view Data) {
  size_t done = 0;
  while (done < Data.size()) {
    if (StoreWriteFaultHits(FPath, FWritten)) Fail("write", ERROR_DISK_FULL);
    const DWORD block = static_cast<DWORD>(std::min(Data.size() - done, StoreWriteBlock));
    DWORD n = 0;
    if (!WriteFile(AsHandle(FHandle), Data.data() + done, block, &n, nullptr)) Fail("write", GetLastError());
    if (n == 0) Fail("write", ERROR_DISK_FULL);
    done += n;
    FWritten += n;
  }
}

void TStoreFileWriter::Commit() {
  if (StoreWriteFaultHits(FPath, FWritten)) Fail("write", ERROR_DISK_FULL);
  // Flushed before the move: a crash right after it must not leave an empty file.
  if (!FlushFileBuffers(AsHandle(FHandle))) Fail("write", GetLastError());
  const HANDLE h = AsHandle(FHandle);
  FHandle = kNone;
  if (!CloseHandle(h)) {
    const DWORD e = GetLastError();
    DeleteFileA(FTemp.c_str());
    throw EStoreError(StoreFileError("write", FPath, SystemText(e)));
  }
  if (!MoveFileExA(FTemp.c_str(), FPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileA(FTemp.c_str());
    throw EStoreError(StoreFileError("create", FPath, SystemText(e)));
  }
}
