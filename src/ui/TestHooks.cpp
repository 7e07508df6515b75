/*
 * Holds process-wide test overrides: an optional function that answers message boxes, another that
 * answers modal forms, and a log of recorded messages. Callers test HasMessageAnswerer or
 * HasModalAnswerer, then call AnswerMessage or AnswerModal, which return 0 when nothing is set.
 * Reset clears both answerers and the log.
 */
#include "ui/TestHooks.h"

namespace TestHooks {
namespace {
MessageAnswerer gMessage;
ModalAnswerer gModal;
std::vector<MessageRecord> gRecords;
}  // namespace

void SetMessageAnswerer(MessageAnswerer A) { gMessage = std::move(A); }
void SetModalAnswerer(ModalAnswerer A) { gModal = std::move(A); }

void Reset() {
  gMessage = nullptr;
  gModal = nullptr;
  gRecords.clear();
}

const std::vector<MessageRecord>& Messages() { return gRecords; }
void ClearMessages() { gRecords.clear(); }

void RecordMessage(const std::string& Text, const std::string& Caption, int Kind, int Buttons) {
  gRecords.push_back({Text, Caption, Kind, Buttons});
}

bool HasMessageAnswerer() { return static_cast<bool>(gMessage); }

int AnswerMessage(const std::string& Text, const std::string& Caption, int Kind, int Buttons) {
  // Copy: the answerer may replace itself.
  MessageAnswerer a = gMessage;
  return a ? a(Text, Caption, Kind, Buttons) : 0;
}

bool HasModalAnswerer() { return static_cast<bool>(gModal); }

int AnswerModal(TForm& Form) {
  // The answerer is copied for the same reason as in AnswerMessage: it may replace itself while it
  // runs.
  ModalAnswerer a = gModal;
  return a ? a(Form) : 0;
}

}  // namespace TestHooks
