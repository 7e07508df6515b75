// Pictures of the two boxes about a data file that could not be read at start, over
// the main window: the notice when the window is shown and the question on "Save
// Changes" (answered with its default button, No).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "app/FMain.h"
#include "skin/controls/Screenshot.h"
#include "skin/controls/lwMessages.h"
#include "skin/controls/lwSkinCtrls.h"
#include "store/UStoreFile.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"
#include "support/TestHooks.h"

namespace {

TEST(DataSafetyScreenshots, UnreadDataFileBoxes) {
  Application->Initialize();
  const std::string projects = ExeFolder() + "projects.dat";
  WriteFile(ExeFolder() + "categories.dat", "Web Sites\r\nInfo Products\r\n");
  WriteFile(ExeFolder() + "Hours.dat", "12/13/2007^9:00 AM^Call the designer^\r\n");
  WriteFile(projects, "Header^Recipe site^Web Sites^^^\r\nEndProject\r\n");
  std::filesystem::resize_file(projects, MaxStoreFileSize + 1);
  auto* f = new TfrmMain(Application);
  const char* const names[] = {"unread-file-notice", "unread-file-question"};
  int shots = 0;
  TestHooks::SetModalAnswerer([&](TForm& Form) {
    auto* box = dynamic_cast<TlwMessageForm*>(&Form);
    if (!box || shots >= 2) return static_cast<int>(mrCancel);
    EXPECT_FALSE(SaveWindowShot(f->Handle(), names[shots++]).empty());
    for (TlwSkinButton* b : box->Buttons)
      if (b->Default) return b->ModalResult;
    return static_cast<int>(mrCancel);
  });
  f->Show();
  f->btnSaveClick(f);
  TestHooks::Reset();
  EXPECT_EQ(shots, 2);
  EXPECT_EQ(std::filesystem::file_size(projects), MaxStoreFileSize + 1);
  f->Free();
  for (const char* n : {"categories.dat", "projects.dat", "Hours.dat"})
    std::filesystem::remove(ExeFolder() + n);
}

}  // namespace
