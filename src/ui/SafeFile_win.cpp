// Win32 side of SafeFile: ANSI paths, so files sit beside an executable in any folder
// the ANSI code page can name.
#include <windows.h>

#include <string>

#include "ui/SafeFile.h"
#include "ui/SysUtils.h"

namespace {
// FHandle holds the HANDLE as an integer; this turns it back.
HANDLE AsHandle(long long h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }
}  // namespace

const unsigned long TSafeFileWriter::kDiskFull = ERROR_DISK_FULL;

std::string SystemErrorText(unsigned long Code) {
  char* buf = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate buf, hence the LocalFree; a code
  // without system text gives "System error <Code>".
  std::string text = n && buf ? std::string(buf, n) : "System error " + std::to_string(Code);
  if (buf) LocalFree(buf);
  // Strips the trailing line break and full stop, so "Access is denied.\r\n" becomes "Access is
  // denied" and FileErrorText adds its own punctuation.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
    text.pop_back();
  return text;
}

TSafeFileWriter::TSafeFileWriter(const std::string& Path) : FPath(Path) {
  // The initial value is what the message reports when every attempt collides; each failed
  // CreateFileA overwrites it.
  DWORD e = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = Path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    // CREATE_NEW fails on an existing name instead of reusing it, and share mode 0 keeps other
    // handles from opening the temporary file while it is written.
    const HANDLE h = CreateFileA(FTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      FHandle = reinterpret_cast<intptr_t>(h);
      return;
    }
    e = GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) break;
  }
  throw EFCreateError(FileErrorText("create", Path, SystemErrorText(e)));
}

TSafeFileWriter::~TSafeFileWriter() { Discard(); }

void TSafeFileWriter::Discard() {
  if (FHandle == kNone) return;
  CloseHandle(AsHandle(FHandle));
  FHandle = kNone;
  DeleteFileA(FTemp.c_str());
}

size_t TSafeFileWriter::WriteSome(const char* Data, size_t Count) {
  DWORD n = 0;
  // The DWORD cast holds because Write passes at most FileWriteBlock bytes per call.
  if (!WriteFile(AsHandle(FHandle), Data, static_cast<DWORD>(Count), &n, nullptr)) Fail(GetLastError());
  return n;
}

void TSafeFileWriter::Commit() {
  if (FileWriteFaultHits(FPath, FWritten)) Fail(kDiskFull);
  // Flushed before the move: a crash right after it must not leave an empty file.
  if (!FlushFileBuffers(AsHandle(FHandle))) Fail(GetLastError());
  const HANDLE h = AsHandle(FHandle);
  // Cleared before CloseHandle so that Discard cannot close the handle a second time; the
  // temporary file is therefore deleted by hand below.
  FHandle = kNone;
  if (!CloseHandle(h)) {
    const DWORD e = GetLastError();
    DeleteFileA(FTemp.c_str());
    throw EFWriteError(FileErrorText("write", FPath, SystemErrorText(e)));
  }
  // MOVEFILE_REPLACE_EXISTING lets the move overwrite the old file, and MOVEFILE_WRITE_THROUGH
  // makes the call return only after the move has reached the disk.
  if (!MoveFileExA(FTemp.c_str(), FPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileA(FTemp.c_str());
    throw EFCreateError(FileErrorText("create", FPath, SystemErrorText(e)));
  }
}
