#include "store/UStoreFile.h"

#include <cstring>

#include "store/UUtils.h"
#include "ui/SafeFile.h"

namespace {
void CountRead(const TStoreFileReader& File, unsigned long long& Total, size_t Got) {
  Total += Got;
  if (Total > MaxStoreFileSize) throw EStoreError(FileErrorText("read", File.Path(), "The file is too large"));
}
}  // namespace

bool ReadStoreFile(const std::string& Path, std::string& Data) {
  TStoreFileReader f(Path);
  if (!f.Open()) return false;
  if (f.Size() > MaxStoreFileSize) throw EStoreError(FileErrorText("read", Path, "The file is too large"));
  std::string data;
  unsigned long long total = 0;
  char block[16384];
  // Straight into the string while the reported size lasts, then on to the real end.
  data.resize(static_cast<size_t>(f.Size()));
  size_t got = 0;
  while (got < data.size()) {
    const size_t n = f.Read(data.data() + got, data.size() - got);
    if (n == 0) break;
    got += n;
    CountRead(f, total, n);
  }
  data.resize(got);
  while (const size_t n = f.Read(block, sizeof block)) {
    data.append(block, n);
    CountRead(f, total, n);
  }
  Data.swap(data);
  return true;
}

bool ReadStoreFileLines(const std::string& Path, const std::function<void(std::string_view)>& OnLine,
                        bool* PartlyRead) {
  TStoreFileReader f(Path);
  if (!f.Open()) return false;
  // Refused before reading: a file over the limit that begins with a NUL would
  // otherwise pass as an empty one.
  if (f.Size() > MaxStoreFileSize) throw EStoreError(FileErrorText("read", Path, "The file is too large"));
  unsigned long long total = 0;
  const bool partly = ForEachLineInBlocks(
      [&](char* buffer, size_t count) {
        const size_t n = f.Read(buffer, count);
        CountRead(f, total, n);
        return n;
      },
      StoreReadBlock, OnLine);
  if (PartlyRead) *PartlyRead = partly;
  return true;
}
