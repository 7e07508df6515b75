// The project and task dialogs, skinned as the program shows them, with a date edit's
// calendar open: pictured and checked in their pictures.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "app/FMain.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"
#include "skin/lwSkinData_win.h"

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

// One picture of the screen area both shots cover: Under first, Over on top of it, and
// white where neither reaches.
TShot Compose(const TShot& Under, const TShot& Over) {
  TShot c;
  UnionRect(&c.Screen, &Under.Screen, &Over.Screen);
  c.Width = c.Screen.right - c.Screen.left;
  c.Height = c.Screen.bottom - c.Screen.top;
  c.Pixels.assign(static_cast<size_t>(c.Width) * c.Height, 0xFFFFFF);
  for (const TShot* s : {&Under, &Over})
    for (int y = 0; y < s->Height; ++y)
      for (int x = 0; x < s->Width; ++x)
        c.Pixels[static_cast<size_t>(y + s->Screen.top - c.Screen.top) * c.Width + x + s->Screen.left -
                 c.Screen.left] = s->At(x, y);
  return c;
}

// Opens Edit's calendar on Dialog and saves the dialog with the calendar as Name; checks
// that the calendar opens at the entry (below it, or above it near the screen's bottom) and
// is drawn with the skin.
void ShotWithCalendarOpen(TForm* Dialog, TlwSkinDateEdit* Edit, const char* Name, bool NearBottom) {
  SCOPED_TRACE(Name);
  Dialog->Show();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  Dialog->SetTop(NearBottom ? work.bottom - Dialog->Height() - 4 : work.top + 40);
  Application->ProcessMessages();
  // The calendar closes when the dialog loses the focus, which another program on the
  // same display may take at any time: open it again until the pictures show it open.
  HWND popup = nullptr;
  TShot dialog, calendar;
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!Edit->DroppedDown()) Edit->ButtonClick();
    ASSERT_TRUE(Edit->DroppedDown());
    popup = DropDown(Dialog->Handle());
    ASSERT_NE(popup, nullptr);
    dialog = CaptureWindow(Dialog->Handle());
    calendar = CaptureWindow(popup);
    if (!dialog.Empty() && !calendar.Empty() && Edit->DroppedDown() && IsWindowVisible(popup)) break;
  }
  ASSERT_FALSE(dialog.Empty());
  ASSERT_FALSE(calendar.Empty());
  const TShot shot = Compose(dialog, calendar);
  EXPECT_FALSE(SaveShot(shot, Name).empty());
  RECT cal = calendar.Screen, entry = dialog.Of(Edit);
  OffsetRect(&cal, -shot.Screen.left, -shot.Screen.top);
  OffsetRect(&entry, dialog.Screen.left - shot.Screen.left, dialog.Screen.top - shot.Screen.top);
  EXPECT_EQ(cal.left, entry.left);
  EXPECT_EQ(NearBottom ? cal.bottom : cal.top, NearBottom ? entry.top : entry.bottom);
  // Its days and heading, its arrow buttons, and the title in the skin's label accent colour.
  EXPECT_GT(shot.Ink(TShot::Inside(cal, 2)), 300);
  const RECT arrows{cal.left + 2, cal.top + 2, cal.left + 48, cal.top + 25};
  EXPECT_GT(shot.Ink(arrows), 20);
  const RECT title{cal.left + 50, cal.top + 4, cal.right - 50, cal.top + 20};
  EXPECT_GT(shot.Count(title, 0x2F6FDE), 5);
  Edit->CloseUp(false);
}

TEST(DateEditShots, ProjectAndTaskDialogsWithTheCalendarOpen) {
  Application->Initialize();
  lwInstallSkinMessageSink();  // as the program starts: every form is skinned as it is made
  std::unique_ptr<TfrmMain> main(new TfrmMain(Application));
  main->Show();

  std::unique_ptr<TfrmCreateProject> p(new TfrmCreateProject(main.get(), main->Projects->Categories));
  p->edtName->SetText("Recipe site");
  p->edtStartDate->SetText(" 4/ 1/2008");
  p->edtEndDate->SetText(" 6/30/2008");
  ShotWithCalendarOpen(p.get(), p->edtStartDate, "dialog-project-calendar", false);
  p.reset();

  std::unique_ptr<TfrmTask> t(new TfrmTask(main.get()));
  t->SetCaption("Edit task");
  t->edtName->SetText("Write Web Sales Copy");
  t->memNotes->SetText("two drafts\r\nask for feedback");
  t->edtStartDate->SetText(" 4/ 1/2008");
  t->edtEndDate->SetText("  /  /    ");
  ShotWithCalendarOpen(t.get(), t->edtStartDate, "dialog-task-calendar", true);
}

}  // namespace
