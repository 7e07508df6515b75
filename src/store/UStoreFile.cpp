#include "store/UStoreFile.h"

#include <utility>

namespace {
TStoreWriteFault& Fault() {
  static TStoreWriteFault fault;
  return fault;
}
}  // namespace

void SetStoreWriteFault(TStoreWriteFault NewFault) { Fault() = std::move(NewFault); }

bool StoreWriteFaultHits(const std::string& Path, size_t Written) {
  const TStoreWriteFault& f = Fault();
  return f && f(Path, Written);
}

std::string StoreFileError(const char* Verb, const std::string& Path, const std::string& Reason) {
  std::string msg = std::string("Cannot ") + Verb + " file \"" + Path + "\"";
  if (!Reason.empty()) msg += ". " + Reason;
  return msg;
}
