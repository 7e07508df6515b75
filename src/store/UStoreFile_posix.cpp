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

void WriteStoreFile(const std::string& Path, std::string_view Data) {
  std::string temp;
  TFd f;
  for (int attempt = 0; attempt < 100 && f.Fd < 0; ++attempt) {
    temp = Path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    f.Fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (f.Fd < 0 && errno != EEXIST)
      throw EStoreError(StoreFileError("create", Path, ErrnoText(errno)));
  }
  if (f.Fd < 0) throw EStoreError(StoreFileError("create", Path, ErrnoText(EEXIST)));

  auto fail = [&](const char* verb, const std::string& reason) {
    close(f.Fd);
    f.Fd = -1;
    unlink(temp.c_str());
    throw EStoreError(StoreFileError(verb, Path, reason));
  };
  size_t done = 0;
  while (done < Data.size()) {
    if (StoreWriteFaultHits(Path, done)) fail("write", ErrnoText(ENOSPC));
    const size_t block = std::min(Data.size() - done, StoreWriteBlock);
    const ssize_t n = write(f.Fd, Data.data() + done, block);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write", ErrnoText(errno));
    }
    done += static_cast<size_t>(n);
  }
  if (StoreWriteFaultHits(Path, done)) fail("write", ErrnoText(ENOSPC));
  if (fsync(f.Fd) != 0) fail("write", ErrnoText(errno));
  if (close(f.Fd) != 0) {
    f.Fd = -1;
    const int e = errno;
    unlink(temp.c_str());
    throw EStoreError(StoreFileError("write", Path, ErrnoText(e)));
  }
  f.Fd = -1;
  if (rename(temp.c_str(), Path.c_str()) != 0) {
    const int e = errno;
    unlink(temp.c_str());
    throw EStoreError(StoreFileError("create", Path, ErrnoText(e)));
  }
}
