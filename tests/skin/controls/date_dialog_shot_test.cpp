// The task dialog with a date edit's calendar open, for looking at.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

TEST(DateEditShots, TaskDialogWithTheCalendarOpen) {
  Application->Initialize();
  std::unique_ptr<TfrmTask> t(new TfrmTask(Application));
  t->SetCaption("Edit task");
  t->edtName->SetText("Write Web Sales Copy");
  t->memNotes->SetText("two drafts\r\nask for feedback");
  t->edtStartDate->SetText(" 4/ 1/2008");
  t->edtEndDate->SetText("  /  /    ");
  // Near the bottom of the screen the calendar opens above the entry, inside the dialog.
  t->Show();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  t->SetTop(work.bottom - t->Height() - 4);
  Settle();
  t->edtStartDate->ButtonClick();
  ASSERT_TRUE(t->edtStartDate->DroppedDown());
  Settle();
  EXPECT_FALSE(SaveWindowShot(t->Handle(), "dialog-task-calendar").empty());
  t->edtStartDate->CloseUp(false);
}

}  // namespace
