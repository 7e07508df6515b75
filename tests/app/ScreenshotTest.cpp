// Pictures of the main window (both pages, with data) and of the four edit dialogs,
// written under $ZINT_BINARY_DIR/screenshots for a person to look at.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/FMain.h"
#include "dialogs/FCategory.h"
#include "dialogs/FHour.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"
#include "store/UUtils.h"

namespace {

void WriteFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream out(ExeFolder() + Name, std::ios::binary | std::ios::trunc);
  out << Bytes;
}

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

void Shoot(TForm* F, const char* Name) {
  F->Show();
  Settle();
  EXPECT_FALSE(SaveWindowShot(F->Handle(), Name).empty()) << Name;
}

TEST(Screenshots, MainWindowAndDialogs) {
  Application->Initialize();
  WriteFile("categories.dat", "Web Sites\r\nInfo Products\r\nAffiliate\r\n");
  WriteFile("projects.dat",
            "Header^Recipe site^Web Sites^ 4/ 1/2008^ 6/30/2008^\r\n"
            "^True^,^Purchase Domain Name^,^cheap registrar^,^ 4/ 1/2008^,^ 4/ 2/2008^\r\n"
            "^True^,^Purchase Web Hosting^,^^,^ 4/ 2/2008^,^  /  /    ^\r\n"
            "^False^,^Write Web Sales Copy^,^two drafts^,^^,^^\r\n"
            "^False^,^Gather Testimonial^,^^,^^,^^\r\n"
            "EndProject\r\n"
            "Header^E-book^Info Products^^^\r\nEndProject\r\n");
  WriteFile("Hours.dat", "12/13/2007^9:00 AM^Call the designer^\r\n"
                         "12/13/2007^2:00 PM^Write the sales letter^\r\n");
  auto* f = new TfrmMain(Application);
  f->Show();
  for (int i = 0; i < f->tvwMain->Items().Count(); ++i)
    if (f->tvwMain->Items().Item(i)->Text() == "Recipe site")
      f->tvwMain->SetSelected(f->tvwMain->Items().Item(i));
  f->lvwItems->SetItemIndex(2);
  Shoot(f, "main-tasks");
  f->pgcMain->SetActivePageIndex(1);
  f->lvwToDo->SetItemIndex(8);
  Shoot(f, "main-calendar");

  std::unique_ptr<TfrmCreateProject> p(new TfrmCreateProject(f, f->Projects->Categories));
  p->edtName->SetText("Recipe site");
  p->edtStartDate->SetText(" 4/ 1/2008");
  p->edtEndDate->SetText(" 6/30/2008");
  Shoot(p.get(), "dialog-project");
  p.reset();
  std::unique_ptr<TfrmTask> t(new TfrmTask(f));
  t->SetCaption("Edit task");
  t->edtName->SetText("Write Web Sales Copy");
  t->memNotes->SetText("two drafts\r\nask for feedback");
  Shoot(t.get(), "dialog-task");
  t.reset();
  std::unique_ptr<TfrmCategory> c(new TfrmCategory(f));
  c->SetCaption("Add new category");
  Shoot(c.get(), "dialog-category");
  c.reset();
  std::unique_ptr<TfrmHour> h(new TfrmHour(f));
  h->lwSkinStdLabel2->SetCaption("Day: 12/13/2007");
  h->lwSkinStdLabel3->SetCaption("Hour: 9:00 AM");
  h->edtName->SetText("Call the designer");
  Shoot(h.get(), "dialog-hour");
  h.reset();
  f->Free();
  for (const char* n : {"categories.dat", "projects.dat", "Hours.dat"})
    std::filesystem::remove(ExeFolder() + n);
}

}  // namespace
