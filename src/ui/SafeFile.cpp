/*
 * Holds the shared part of TSafeFileWriter: the test fault hook, writing in blocks, and error
 * texts.
 */
#include "ui/SafeFile.h"

#include <algorithm>
#include <utility>

#include "ui/SysUtils.h"

namespace {
// A function-local static is built on first use, so the hook can be set from any initializer.
TFileWriteFault& Fault() {
  static TFileWriteFault fault;
  return fault;
}
}  // namespace

void SetFileWriteFault(TFileWriteFault NewFault) { Fault() = std::move(NewFault); }

bool FileWriteFaultHits(const std::string& Path, size_t Written) {
  const TFileWriteFault& f = Fault();
  return f && f(Path, Written);
}

void TSafeFileWriter::Fail(unsigned long Code) {
  // The temporary file is removed before throwing, leaving the old file untouched.
  Discard();
  throw EFWriteError(FileErrorText("write", FPath, SystemErrorText(Code)));
}

void TSafeFileWriter::Write(std::string_view Data) {
  size_t done = 0;
  while (done < Data.size()) {
    if (FileWriteFaultHits(FPath, FWritten)) Fail(kDiskFull);
    // Blocks are at most 64 KiB; for 150,000 bytes written whole, the hook sees 0, 65536 and
    // 131072.
    const size_t n = WriteSome(Data.data() + done, std::min(Data.size() - done, FileWriteBlock));
    if (n == 0) Fail(kDiskFull);
    done += n;
    FWritten += n;
  }
}

void SaveFileReplacing(const std::string& FileName, std::string_view Data) {
  TSafeFileWriter w(FileName);
  w.Write(Data);
  // If Write throws, Commit is skipped and the destructor discards the temporary file.
  w.Commit();
}

std::string FileErrorText(const char* Verb, const std::string& Path, const std::string& Reason) {
  std::string msg = std::string("Cannot ") + Verb + " file \"" + Path + "\"";
  if (!Reason.empty()) msg += ". " + Reason;
  return msg;
}
