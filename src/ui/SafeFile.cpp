#include "ui/SafeFile.h"

#include <utility>

namespace {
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

void SaveFileReplacing(const std::string& FileName, std::string_view Data) {
  TSafeFileWriter w(FileName);
  w.Write(Data);
  w.Commit();
}

std::string FileErrorText(const char* Verb, const std::string& Path, const std::string& Reason) {
  std::string msg = std::string("Cannot ") + Verb + " file \"" + Path + "\"";
  if (!Reason.empty()) msg += ". " + Reason;
  return msg;
}
