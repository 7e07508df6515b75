// Writing files so that a failed save never loses the previous content. Every file the
// program writes goes through here. The platform parts live in SafeFile_win.cpp and
// SafeFile_posix.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Writes a new version of the file at Path: the bytes go to a temporary file in the
// same folder, which Commit flushes to the disk and moves over the old file, so a
// failure at any step leaves the old file whole. Without Commit (a failure, an
// exception while the content is produced) the temporary file is removed.
// Throws EFCreateError (SysUtils.h) when the temporary file cannot be made or cannot
// replace the old file, EFWriteError when writing or flushing fails; the message names
// Path and gives the system's reason.
class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const std::string& Path);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  void Write(std::string_view Data);
  void Commit();

 private:
  // Platform parts: WriteSome writes up to Count bytes and returns how many (0 when the
  // disk is full) or fails; Discard closes and removes the temporary file.
  size_t WriteSome(const char* Data, size_t Count);
  void Discard();
  static const unsigned long kDiskFull;
  [[noreturn]] void Fail(unsigned long Code);
  static constexpr long long kNone = -1;
  std::string FPath, FTemp;
  long long FHandle = kNone;
  size_t FWritten = 0;
};

// Replaces the file at FileName with Data through a TSafeFileWriter.
void SaveFileReplacing(const std::string& FileName, std::string_view Data);

// The system's text for an error code (GetLastError on Windows, errno elsewhere),
// without the final full stop.
std::string SystemErrorText(unsigned long Code);

// Cannot <Verb> file "<Path>". <Reason>
std::string FileErrorText(const char* Verb, const std::string& Path, const std::string& Reason);

// Test support: when set, called before each block of a temporary file is written and
// before the commit, with the target path and the bytes written so far; returning true
// makes that step fail as a full disk would. Pass an empty function to remove it.
using TFileWriteFault = std::function<bool(const std::string& Path, size_t Written)>;
void SetFileWriteFault(TFileWriteFault Fault);

// Used by the platform parts.
bool FileWriteFaultHits(const std::string& Path, size_t Written);
inline constexpr size_t FileWriteBlock = 64 * 1024;
