// Reading the data files. The platform parts live in UStoreFile_win.cpp and
// UStoreFile_posix.cpp; the files are written through TSafeFileWriter (ui/SafeFile.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ui/SysUtils.h"

// A data file that exists but cannot be read, or that cannot be written (the writer's
// EFCreateError and EFWriteError derive from it). what() names the file, for example:
// Cannot create file "C:\Zint\projects.dat". Access is denied.
using EStoreError = EFileError;

// Larger files are refused (EStoreError) rather than half-read by a 32-bit process.
inline constexpr unsigned long long MaxStoreFileSize = 1ull << 30;

// An existing data file opened for reading from start to end. The platform part.
class TStoreFileReader {
 public:
  // Opens Path. Open() is false when no file of that exact name exists; a file that
  // exists but cannot be opened (a folder of that name, a sharing violation) throws.
  explicit TStoreFileReader(const std::string& Path);
  ~TStoreFileReader();
  TStoreFileReader(const TStoreFileReader&) = delete;
  TStoreFileReader& operator=(const TStoreFileReader&) = delete;

  bool Open() const { return FHandle != kNone; }
  // The size when opened (the file may still change while read).
  unsigned long long Size() const { return FSize; }
  // Reads up to Count bytes; 0 at the end. Throws EStoreError on a read error.
  size_t Read(char* Buffer, size_t Count);
  const std::string& Path() const { return FPath; }

 private:
  static constexpr long long kNone = -1;
  std::string FPath;
  long long FHandle = kNone;
  unsigned long long FSize = 0;
};

// Reads the whole file at Path into Data. Returns false, leaving Data alone, when no
// file of that exact name exists; throws EStoreError when it exists but cannot be read
// (a folder of that name, a sharing violation, a read error, too large).
bool ReadStoreFile(const std::string& Path, std::string& Data);

// Calls OnLine for every line of the file at Path, by the rules of ForEachLine
// (UUtils.h), reading it in blocks so that the whole text is never held at once.
// Returns false when no such file exists; throws EStoreError as ReadStoreFile does.
// A view passed to OnLine is valid during that call only. PartlyRead (when given)
// tells whether the text ended at a NUL byte before the rest of the file's content.
bool ReadStoreFileLines(const std::string& Path, const std::function<void(std::string_view)>& OnLine,
                        bool* PartlyRead = nullptr);

inline constexpr size_t StoreReadBlock = 256 * 1024;
