// Scripted answers for message boxes and modal forms, so handlers run under ctest
// without a person, and a record of every message box the test program asks for.
// Both work through the application object's answerers; with no answerer set here,
// boxes and modal forms behave for real (and boxes are still recorded).
#pragma once

#include <functional>
#include <string>
#include <vector>

class TForm;

namespace TestHooks {

// Kind: the message kind (0 warning, 1 error, 2 information, 3 confirmation,
// 4 custom). Buttons: the button bit set (4 = OK, 12 = OK and Cancel).
// Returns the result code of the button "pressed" (1 OK, 2 Cancel, ...).
using MessageAnswerer =
    std::function<int(const std::string& Text, const std::string& Caption, int Kind, int Buttons)>;
// Called by ShowModal once the form is visible; may set fields or click
// buttons. Return a modal result, or 0 to take the form's ModalResult.
using ModalAnswerer = std::function<int(TForm& Form)>;

struct MessageRecord {
  std::string Text, Caption;
  int Kind = 0, Buttons = 0;
};

void SetMessageAnswerer(MessageAnswerer A);
void SetModalAnswerer(ModalAnswerer A);
// Removes both answerers and clears the record.
void Reset();

const std::vector<MessageRecord>& Messages();
void ClearMessages();

}  // namespace TestHooks
