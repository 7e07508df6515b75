// Native twin of SafeFile_win.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ui/SafeFile.h"
#include "ui/SysUtils.h"

// The errno value reported when a write moves no bytes or the fault hook fires.
const unsigned long TSafeFileWriter::kDiskFull = ENOSPC;

std::string SystemErrorText(unsigned long Code) { return std::strerror(static_cast<int>(Code)); }

TSafeFileWriter::TSafeFileWriter(const std::string& Path) : FPath(Path) {
  // Temporary names of the form "<Path>.<pid>-<attempt>.tmp" sit beside the target; O_EXCL makes
  // open fail instead of reusing an existing file, and only that EEXIST case moves on to the next
  // number, up to 100.
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = Path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      FHandle = fd;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EFCreateError(FileErrorText("create", Path, SystemErrorText(errno)));
}

TSafeFileWriter::~TSafeFileWriter() { Discard(); }

void TSafeFileWriter::Discard() {
  if (FHandle == kNone) return;
  close(static_cast<int>(FHandle));
  FHandle = kNone;
  unlink(FTemp.c_str());
}

size_t TSafeFileWriter::WriteSome(const char* Data, size_t Count) {
  for (;;) {
    // A write interrupted by a signal before writing anything is retried; any other error throws
    // through Fail.
    const ssize_t n = write(static_cast<int>(FHandle), Data, Count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) Fail(static_cast<unsigned long>(errno));
  }
}

void TSafeFileWriter::Commit() {
  if (FileWriteFaultHits(FPath, FWritten)) Fail(kDiskFull);
  // Flushed before the move: a crash right after it must not leave an empty file.
  if (fsync(static_cast<int>(FHandle)) != 0) Fail(static_cast<unsigned long>(errno));
  const int fd = static_cast<int>(FHandle);
  // Cleared before closing so that Discard, run from Fail or the destructor, does not close the
  // descriptor again; the temporary file is therefore removed by hand below.
  FHandle = kNone;
  if (close(fd) != 0) {
    const int e = errno;
    unlink(FTemp.c_str());
    throw EFWriteError(FileErrorText("write", FPath, SystemErrorText(e)));
  }
  // rename replaces the target in one step, so the old file is replaced only by the complete new
  // one.
  if (rename(FTemp.c_str(), FPath.c_str()) != 0) {
    const int e = errno;
    unlink(FTemp.c_str());
    throw EFCreateError(FileErrorText("create", FPath, SystemErrorText(e)));
  }
}
