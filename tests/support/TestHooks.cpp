#include "support/TestHooks.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "ui/Forms.h"

namespace TestHooks {
namespace {
MessageAnswerer gMessage;
std::vector<MessageRecord> gRecords;

// Puts the recorder on the application object: every box is recorded, then answered
// by the test's answerer or, without one, shown for real.
void Install() {
  if (!Application) return;
  Application->MessageAnswerer = [](const std::string& Text, const std::string& Caption, int Kind,
                                    int Buttons) -> std::optional<int> {
    gRecords.push_back({Text, Caption, Kind, Buttons});
    const MessageAnswerer answerer = gMessage;  // a copy: it may replace itself
    if (!answerer) return std::nullopt;
    return answerer(Text, Caption, Kind, Buttons);
  };
}

// Records from the first test on, also in tests that never call in here first.
class RecorderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Install(); }
};
[[maybe_unused]] ::testing::Environment* const kRecorder =
    ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);
}  // namespace

void SetMessageAnswerer(MessageAnswerer A) {
  gMessage = std::move(A);
  Install();
}

void SetModalAnswerer(ModalAnswerer A) {
  Install();
  if (Application) Application->ModalAnswerer = std::move(A);
}

void Reset() {
  gMessage = nullptr;
  gRecords.clear();
  Install();
  if (Application) Application->ModalAnswerer = nullptr;
}

const std::vector<MessageRecord>& Messages() { return gRecords; }

void ClearMessages() { gRecords.clear(); }

}  // namespace TestHooks
