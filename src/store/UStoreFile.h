// Reading and safely replacing the data files. The platform parts live in
// UStoreFile_win.cpp and UStoreFile_posix.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A data file that exists but cannot be read, or that cannot be written. what() names
// the file, for example: Cannot create file "C:\Zint\projects.dat". Access is denied.
class EStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
// A view passed to OnLine is valid during that call only.
bool ReadStoreFileLines(const std::string& Path, const std::function<void(std::string_view)>& OnLine);

// Writes a new version of the file at Path: the bytes go to a temporary file in the
// same folder, which Commit flushes and moves over the old file, so a failure at any
// step leaves the old file whole. Without Commit (a failure, an exception while the
// content is produced) the temporary file is removed. Every failure throws EStoreError
// naming Path. The platform part.
class TStoreFileWriter {
 public:
  explicit TStoreFileWriter(const std::string& Path);
  ~TStoreFileWriter();
  TStoreFileWriter(const TStoreFileWriter&) = delete;
  TStoreFileWriter& operator=(const TStoreFileWriter&) = delete;

  void Write(std::string_view Data);
  void Commit();

 private:
  [[noreturn]] void Fail(const char* Verb, unsigned long Code);
  void Discard();
  static constexpr long long kNone = -1;
  std::string FPath, FTemp;
  long long FHandle = kNone;
  size_t FWritten = 0;
};

// Replaces the file at Path with Data through a TStoreFileWriter.
void WriteStoreFile(const std::string& Path, std::string_view Data);

// Test support: when set, called before each block of a temporary file is written with
// the target path and the bytes written so far; returning true makes that write fail
// as a full disk would. Pass an empty function to remove it.
using TStoreWriteFault = std::function<bool(const std::string& Path, size_t Written)>;
void SetStoreWriteFault(TStoreWriteFault Fault);

// Used by the platform parts.
bool StoreWriteFaultHits(const std::string& Path, size_t Written);
std::string StoreFileError(const char* Verb, const std::string& Path, const std::string& Reason);
inline constexpr size_t StoreReadBlock = 256 * 1024;
inline constexpr size_t StoreWriteBlock = 64 * 1024;
