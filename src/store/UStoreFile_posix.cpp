// Native twin of UStoreFile_win.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "store/UStoreFile.h"
#include "ui/SafeFile.h"

namespace {
// Closes the descriptor when the constructor throws after open succeeded; setting Fd to -1 hands
// it to FHandle instead.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
};
}  // namespace

TStoreFileReader::TStoreFileReader(const std::string& Path) : FPath(Path) {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file or a path part that is not a folder leaves FHandle at kNone, so Open() is
    // false; any other failure throws.
    if (errno == ENOENT || errno == ENOTDIR) return;
    throw EStoreError(FileErrorText("open", Path, SystemErrorText(errno)));
  }
  TFd guard{fd};
  struct stat st;
  if (fstat(fd, &st) != 0) throw EStoreError(FileErrorText("read", Path, SystemErrorText(errno)));
  if (S_ISDIR(st.st_mode)) throw EStoreError(FileErrorText("open", Path, "It is a folder"));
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
    // Zero is the end of the file; a read cut short by a signal (EINTR) is retried rather than
    // reported.
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw EStoreError(FileErrorText("read", FPath, SystemErrorText(errno)));
  }
}
