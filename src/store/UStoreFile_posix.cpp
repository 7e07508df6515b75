// Native twin of UStoreFile_win.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "store/UStoreFile.h"

namespace {
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
};

std::string ErrnoText(int e) { return std::strerror(e); }
}  // namespace

TStoreFileReader::TStoreFileReader(const std::string& Path) : FPath(Path) {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    throw EStoreError(StoreFileError("open", Path, ErrnoText(errno)));
  }
  TFd guard{fd};
  struct stat st;
  if (fstat(fd, &st) != 0) throw EStoreError(StoreFileError("read", Path, ErrnoText(errno)));
  if (S_ISDIR(st.st_mode)) throw EStoreError(StoreFileError("open", Path, "It is a folder"));
  FSize = static_cast<unsigned long long>(st.st_size);
  FHandle = guard.Fd;
  guard.Fd = -1;
}

TStoreFileReader::~TStoreFileReader() {
  if (FHandle != kNone) close(static_cast<int>(FHandle));
}

size_t TStoreFileReader::Read(char* Buffer, size_t Count) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(FHandle), Buffer, Count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw EStoreError(StoreFileError("read", FPath, ErrnoText(errno)));
  }
}

TStoreFileWriter::TStoreFileWriter(const std::string& Path) : FPath(Path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = Path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      FHandle = fd;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EStoreError(StoreFileError("create", Path, ErrnoText(errno)));
}

TStoreFileWriter::~TStoreFileWriter() { Discard(); }

void TStoreFileWriter::Discard() {
  if (FHandle == kNone) return;
  close(static_cast<int>(FHandle));
  FHandle = kNone;
  unlink(FTemp.c_str());
}

void TStoreFileWriter::Fail(const char* Verb, unsigned long Code) {
  Discard();
  throw EStoreError(StoreFileError(Verb, FPath, ErrnoText(static_cast<int>(Code))));
}

void TStoreFileWriter::Write(std::string_view Data) {
  size_t done = 0;
  while (done < Data.size()) {
    if (StoreWriteFaultHits(FPath, FWritten)) Fail("write", ENOSPC);
    const size_t block = std::min(Data.size() - done, StoreWriteBlock);
    const ssize_t n = write(static_cast<int>(FHandle), Data.data() + done, block);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write", static_cast<unsigned long>(errno));
    }
    done += static_cast<size_t>(n);
    FWritten += static_cast<size_t>(n);
  }
}

void TStoreFileWriter::Commit() {
  if (StoreWriteFaultHits(FPath, FWritten)) Fail("write", ENOSPC);
  // Flushed before the move: a crash right after it must not leave an empty file.
  if (fsync(static_cast<int>(FHandle)) != 0) Fail("write", static_cast<unsigned long>(errno));
  const int fd = static_cast<int>(FHandle);
  FHandle = kNone;
  if (close(fd) != 0) {
    const int e = errno;
    unlink(FTemp.c_str());
    throw EStoreError(StoreFileError("write", FPath, ErrnoText(e)));
  }
  if (rename(FTemp.c_str(), FPath.c_str()) != 0) {
    const int e = errno;
    unlink(FTemp.c_str());
    throw EStoreError(StoreFileError("create", FPath, ErrnoText(e)));
  }
}
