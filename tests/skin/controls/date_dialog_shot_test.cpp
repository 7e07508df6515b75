// The task dialog with a date edit's calendar open, pictured and checked in its picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"

namespace {

struct TFindDropDown {
  HWND Except, Found = nullptr;
};

BOOL CALLBACK FindDropDown(HWND W, LPARAM P) {
  auto* f = reinterpret_cast<TFindDropDown*>(P);
  if (W != f->Except && IsWindowVisible(W) && (GetWindowLongA(W, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    f->Found = W;
    return FALSE;
  }
  return TRUE;
}

// This thread's visible tool window other than Except: the open calendar.
HWND DropDown(HWND Except) {
  TFindDropDown find{Except};
  EnumThreadWindows(GetCurrentThreadId(), &FindDropDown, reinterpret_cast<LPARAM>(&find));
  return find.Found;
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
  Application->ProcessMessages();
  // The calendar closes when the dialog loses the focus, which another program on the
  // same display may take at any time: open it again until a picture shows it open.
  HWND popup = nullptr;
  TShot shot;
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!t->edtStartDate->DroppedDown()) t->edtStartDate->ButtonClick();
    ASSERT_TRUE(t->edtStartDate->DroppedDown());
    popup = DropDown(t->Handle());
    ASSERT_NE(popup, nullptr);
    shot = CaptureWindow(t->Handle());
    if (!shot.Empty() && t->edtStartDate->DroppedDown() && IsWindowVisible(popup)) break;
  }
  ASSERT_FALSE(shot.Empty());
  ASSERT_TRUE(IsWindowVisible(popup));
  EXPECT_FALSE(SaveShot(shot, "dialog-task-calendar").empty());
  RECT cal;
  GetWindowRect(popup, &cal);
  OffsetRect(&cal, -shot.Screen.left, -shot.Screen.top);
  const RECT entry = shot.Of(t->edtStartDate);
  EXPECT_GE(cal.top, 0);
  EXPECT_LE(cal.bottom, entry.top);
  EXPECT_GE(cal.left, 0);
  EXPECT_LE(cal.right, shot.Width);
  // The picture shows the calendar over the dialog: its days and heading drawn.
  EXPECT_GT(shot.Ink(TShot::Inside(cal, 2)), 300);
  t->edtStartDate->CloseUp(false);
}

}  // namespace
