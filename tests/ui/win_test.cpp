// The Win32 framework in process under Wine: ownership with controls, layout,
// exception routing, modal forms with scripted answers, timers.
#include <gtest/gtest.h>

#include <stdexcept>

#include <cstdio>

#include "support/ModalDriver.h"
#include "support/TempFolder.h"
#include "ui/ExtCtrls.h"
#include "ui/ImgList.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "support/TestHooks.h"

namespace {

// Initializes the application once, before the first test, since every test uses Application.
class Env : public ::testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
};
// Registered during static initialization; the pointer itself is not used.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new Env);

// Runs the loop until Done() or the time is up.
template <class F>
bool PumpUntil(F Done, DWORD Ms = 3000) {
  // GetTickCount is unsigned, so the difference on the next line stays correct when the count
  // wraps. The Sleep(5) keeps the loop from spinning.
  DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > Ms) return false;
    Application->ProcessMessages();
    Sleep(5);
  }
  return true;
}

// A bare custom control, used as a panel in the layout and ownership tests.
class TPlainPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};

class TTestForm : public TForm {
 public:
  // Client area is 400 x 300. The aligned panels are made before the anchored ones, so the client
  // panel already exists to parent them.
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("test");
    SetClientWidth(400);
    SetClientHeight(300);
    top = Make(alTop, 0, 0, 400, 30);
    bottom = Make(alBottom, 0, 270, 400, 20);
    left = Make(alLeft, 0, 30, 100, 240);
    right = Make(alRight, 350, 30, 50, 240);
    client = Make(alClient, 0, 0, 10, 10);
    // Non-aligned controls on the client panel, placed at design size 250 x 240.
    anchoredRight = new TPlainPanel(this);
    anchoredRight->SetParent(client);
    anchoredRight->SetBounds(200, 10, 40, 20);
    anchoredRight->SetAnchors(akTop | akRight);
    stretched = new TPlainPanel(this);
    stretched->SetParent(client);
    stretched->SetBounds(10, 40, 230, 30);
    stretched->SetAnchors(akLeft | akTop | akRight);
    fixed = new TPlainPanel(this);
    fixed->SetParent(client);
    fixed->SetBounds(10, 200, 30, 30);
    // Set before FinishCreate. The test expects the client panel to be 250 wide (400 - 100 left -
    // 50 right) when OnCreate runs, so layout must come first.
    OnCreate = [this](TObject*) { createdAfterLayout = client->Width() == 250; };
    FinishCreate();
  }
  // Bounds are set before the alignment. The aligned control keeps its size across the edge it
  // sticks to (top 30 high, left 100 wide); alClient ignores its 10 x 10.
  TWinControl* Make(TAlign A, int L, int T, int W, int H) {
    auto* p = new TPlainPanel(this);
    p->SetParent(this);
    p->SetBounds(L, T, W, H);
    p->SetAlign(A);
    return p;
  }
  TControl *top, *bottom, *left, *right;
  TWinControl* client;
  TControl *anchoredRight, *stretched, *fixed;
  bool createdAfterLayout = false;
};

// Bottom is 20 high, so it sits at 280..300, and the client fills 100..350 by 30..280. After the
// resize to 500 x 350 the client is 350 wide (+100). The right-anchored panel then moves from 200
// to 300, the stretched one widens to 340, and the fixed one stays put.
TEST(Layout, AlignedAndAnchoredChildrenFollowTheForm) {
  auto* f = new TTestForm(Application);
  EXPECT_TRUE(f->createdAfterLayout);
  f->Show();
  EXPECT_EQ(f->ClientWidth(), 400);
  EXPECT_EQ(f->ClientHeight(), 300);
  struct Expect {
    TControl* C;
    TRect R;
  };
  auto check = [](const std::vector<Expect>& list) {
    for (const Expect& e : list) {
      TRect r = e.C->BoundsRect();
      EXPECT_EQ(r.Left, e.R.Left);
      EXPECT_EQ(r.Top, e.R.Top);
      EXPECT_EQ(r.Right, e.R.Right);
      EXPECT_EQ(r.Bottom, e.R.Bottom);
    }
  };
  check({{f->top, Rect(0, 0, 400, 30)},
         {f->bottom, Rect(0, 280, 400, 300)},
         {f->left, Rect(0, 30, 100, 280)},
         {f->right, Rect(350, 30, 400, 280)},
         {f->client, Rect(100, 30, 350, 280)},
         {f->anchoredRight, Rect(200, 10, 240, 30)},
         {f->stretched, Rect(10, 40, 240, 70)}});
  f->SetClientWidth(500);
  f->SetClientHeight(350);
  // Lets any layout messages from the size change be handled before the bounds are checked.
  Application->ProcessMessages();
  check({{f->top, Rect(0, 0, 500, 30)},
         {f->bottom, Rect(0, 330, 500, 350)},
         {f->right, Rect(450, 30, 500, 330)},
         {f->client, Rect(100, 30, 450, 330)},
         {f->anchoredRight, Rect(300, 10, 340, 30)},
         {f->stretched, Rect(10, 40, 340, 70)},
         {f->fixed, Rect(10, 200, 40, 230)}});
  // Hiding an aligned control gives its room to the others.
  f->left->Hide();
  // With the left panel hidden, the client panel starts at 0.
  EXPECT_EQ(f->client->Left(), 0);
  f->Free();
}

// The item is owned by the form but listed in the menu, so freeing it must take it out of the
// menu. Freeing the menu must clear the panel's PopupMenu pointer.
TEST(Ownership, DestroyingTheMenuClearsControlReferences) {
  auto* f = new TForm(Application);
  auto* menu = new TPopupMenu(f);
  auto* item = new TMenuItem(f);
  menu->Add(item);
  auto* p = new TPlainPanel(f);
  p->SetParent(f);
  p->SetPopupMenu(menu);
  EXPECT_EQ(menu->Count(), 1);
  item->Free();
  EXPECT_EQ(menu->Count(), 0);
  menu->Free();
  EXPECT_EQ(p->PopupMenu(), nullptr);
  // A control destroyed before its parent leaves the parent's list.
  p->Free();
  EXPECT_EQ(f->ControlCount(), 0);
  f->Free();
}

class TDestroyProbe : public TForm {
 public:
  TDestroyProbe(TComponent* AOwner, bool* SawChild) : TForm(AOwner) {
    child = new TPlainPanel(this);
    child->SetParent(this);
    // The flag lives in the test; the handler checks that the child and its parent link still
    // exist while OnDestroy runs.
    OnDestroy = [this, SawChild](TObject*) { *SawChild = ControlCount() == 1 && child->Parent() == this; };
    FinishCreate();
  }
  TControl* child;
};

TEST(Ownership, OnDestroyRunsWhileControlsExist) {
  bool saw = false;
  auto* f = new TDestroyProbe(Application, &saw);
  // The handle is asked for, so the form being freed has a window.
  f->Handle();
  int before = Application->FormCount();
  f->Free();
  EXPECT_TRUE(saw);
  // Freeing the form takes it out of the Application's form list.
  EXPECT_EQ(Application->FormCount(), before - 1);
}

class TThrower : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};

// A handler that throws must reach OnException, and the sending call must return normally.
// OnException receives the exception as an exception_ptr, and ExceptionMessage turns it into text.
TEST(Exceptions, HandlerFailureReachesHandleExceptionAndTheLoopGoesOn) {
  std::vector<std::string> seen;
  Application->OnException = [&](TObject* Sender, const std::exception_ptr& E) {
    seen.push_back(ExceptionMessage(E));
  };
  auto* f = new TForm(Application);
  auto* c = new TThrower(f);
  c->SetParent(f);
  c->SetBounds(0, 0, 50, 50);
  c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw std::runtime_error("boom"); };
  f->Show();
  // SendMessageA is handled synchronously, so seen is filled by the time it returns.
  SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "boom");
  // A failing timer is reported too, and the next tick still comes.
  auto* t = new TTimer(f);
  int ticks = 0;
  t->SetInterval(20);
  t->OnTimer = [&](TObject*) {
    ++ticks;
    throw Exception("tick failed");
  };
  t->SetEnabled(false);
  t->SetEnabled(true);
  // Every tick throws, but PumpUntil only returns true if a second tick still comes.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  // At least three entries: "boom", then one per tick.
  EXPECT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1], "tick failed");
  // Cleared so later exceptions take the default path, checked next.
  Application->OnException = nullptr;
  // Without OnException the message is shown (answered by the script here).
  TestHooks::Reset();
  // The answerer returns 1, which TestHooks documents as OK.
  TestHooks::SetMessageAnswerer([](const std::string&, const std::string&, int, int) { return 1; });
  // The timer is freed first so no tick adds another box to the record.
  t->Free();
  SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(TestHooks::Messages().size(), 1u);
  EXPECT_EQ(TestHooks::Messages()[0].Text, "boom");
  TestHooks::Reset();
  f->Free();
}

// A fixed-size dialog; Field lets a modal answerer leave a visible trace.
class TDialog : public TForm {
 public:
  explicit TDialog(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    SetClientWidth(200);
    SetClientHeight(100);
    Position = poScreenCenter;
    FinishCreate();
  }
  std::string Field;
};

TEST(Modal, AnswererDecidesAndFormsStayUsable) {
  auto* main = new TForm(Application);
  main->Show();
  TestHooks::SetModalAnswerer([](TForm& F) {
    EXPECT_TRUE(F.Visible());
    // This cast holds because the only form shown modally here is a TDialog.
    static_cast<TDialog&>(F).Field = "typed";
    return mrOk;
  });
  auto* d = new TDialog(main);
  // The answerer runs while the form is shown, and its mrOk becomes the result.
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->Field, "typed");
  EXPECT_FALSE(d->Visible());
  // Returning mrNone takes what the form's buttons set; nothing set is Cancel.
  TestHooks::SetModalAnswerer([](TForm&) { return 0; });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  TestHooks::SetModalAnswerer([](TForm& F) {
    F.SetModalResult(mrOk);
    return 0;
  });
  EXPECT_EQ(d->ShowModal(), mrOk);
  // Removes the modal answerer so other tests run the real modal loop.
  TestHooks::Reset();
  d->Free();
  main->Free();
}

TEST(Modal, RealLoopEndsOnModalResultAndOnClose) {
  TModalTimeLimit limit;
  auto* main = new TForm(Application);
  main->Show();
  auto* d = new TDialog(main);
  // The timer belongs to the dialog and fires inside ShowModal's own loop.
  auto* t = new TTimer(d);
  t->SetInterval(30);
  bool mainDisabled = false;
  // First tick: checks that the main form is disabled while the dialog is modal, stops the timer,
  // and sets a modal result, which ends the loop.
  t->OnTimer = [&](TObject*) {
    mainDisabled = !IsWindowEnabled(main->Handle());
    t->SetEnabled(false);
    d->SetModalResult(mrOk);
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled);
  // The main form is enabled again once ShowModal returns.
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  // Closing the window counts as Cancel.
  t->OnTimer = [&](TObject*) {
    t->SetEnabled(false);
    PostMessageA(d->Handle(), WM_CLOSE, 0, 0);
  };
  // Re-enabled, because the first handler disabled it.
  t->SetEnabled(true);
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_FALSE(limit.Expired());
  d->Free();
  main->Free();
}

// A hook that returns true consumes the message, and its Result becomes the answer of both
// SendMessageA and Perform.
TEST(Messages, HooksSeeMessagesFirstAndReflectedNotificationsReachTheChild) {
  auto* f = new TForm(Application);
  std::vector<UINT> seen;
  int id = f->AddMessageHook([&](TMessage& M) {
    seen.push_back(M.Msg);
    if (M.Msg == WM_APP + 7) {
      M.Result = 42;
      return true;
    }
    return false;
  });
  EXPECT_EQ(SendMessageA(f->Handle(), WM_APP + 7, 0, 0), 42);
  EXPECT_EQ(f->Perform(WM_APP + 7), 42);
  f->RemoveMessageHook(id);
  seen.clear();
  // After removal the hook is not called at all, and the message gets the default answer 0.
  EXPECT_EQ(SendMessageA(f->Handle(), WM_APP + 7, 0, 0), 0);
  EXPECT_TRUE(seen.empty());
  // A child's WM_COMMAND comes back to the child as CN_COMMAND.
  auto* child = new TPlainPanel(f);
  child->SetParent(f);
  UINT got = 0;
  child->AddMessageHook([&](TMessage& M) {
    if (M.Msg == CN_COMMAND) got = M.Msg;
    return false;
  });
  // The low word is control id 1 and the high word the BN_CLICKED notification; lParam is the
  // child's handle, and the message is passed back to that child.
  SendMessageA(f->Handle(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(child->Handle()));
  EXPECT_EQ(got, CN_COMMAND);
  f->Free();
}

TEST(Graphics, BitmapCanvasPicturesAndImageList) {
  TBitmap b(16, 16);
  // The whole 16 x 16 bitmap is filled red, then its top-left 4 x 4 square white.
  b.Canvas().Brush().SetColor(RGBColor(255, 0, 0));
  b.Canvas().FillRect(Rect(0, 0, 16, 16));
  b.Canvas().Brush().SetColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, 4, 4));
  // The mask keeps the colour bytes of each 32-bit pixel and drops the top byte.
  EXPECT_EQ(b.ScanLine(0)[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(b.ScanLine(8)[8] & 0xFFFFFF, 0xFF0000u);  // BGRA: red in the high byte of the three
  // The bitmap has rows 0..15, so row 16 has no scan line.
  EXPECT_EQ(b.ScanLine(16), nullptr);
  EXPECT_GT(b.Canvas().TextWidth("Wide text"), b.Canvas().TextWidth("W"));

  TImageList list(nullptr);
  // AddMasked returns the index of the new image: 0, then 1.
  EXPECT_EQ(list.AddMasked(b, clWhite), 0);
  EXPECT_EQ(list.AddMasked(b, clWhite), 1);
  EXPECT_EQ(list.Count(), 2);

  // A picture file: written here as a BMP, read back by extension.
  TTempFolder folder;
  // Appending an empty name gives a trailing separator, so file names can simply be added to dir.
  const std::string dir = (folder.Path() / "").string();
  std::string path = dir + "zint_pic.bmp";
  {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = 3;
    ih.biHeight = 2;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    // The BMP file signature.
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    // The file size is the two headers plus the 24 pixel bytes (3 x 2 pixels at 4 bytes each).
    fh.bfSize = fh.bfOffBits + 24;
    uint32_t px[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0, 0, 0};
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(px, sizeof px, 1, f);
    std::fclose(f);
  }
  TPicture pic;
  pic.LoadFromFile(path);
  EXPECT_EQ(pic.Width(), 3);
  EXPECT_EQ(pic.Height(), 2);
  // Bad content, a missing file and an unknown kind fail clearly and keep the picture.
  std::string bad = dir + "zint_bad.bmp";
  FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("not a bitmap", f);
  std::fclose(f);
  EXPECT_THROW(pic.LoadFromFile(bad), EInvalidGraphic);
  EXPECT_THROW(pic.LoadFromFile(dir + "zint_missing.bmp"), EFOpenError);
  // This file was never written, yet the error is EInvalidGraphic and not EFOpenError, so an
  // unknown extension is rejected before any open.
  EXPECT_THROW(pic.LoadFromFile(dir + "zint_pic.xyz"), EInvalidGraphic);
  // None of the failed loads changed the picture loaded earlier.
  EXPECT_EQ(pic.Width(), 3);
}

TEST(Timers, FireThroughTheLoopAndStopWhenDisabled) {
  auto* owner = new TComponent(nullptr);
  auto* t = new TTimer(owner);
  int n = 0;
  t->SetInterval(15);
  // The handler disables its own timer on the third tick; Sender is the timer itself.
  t->OnTimer = [&](TObject* Sender) {
    EXPECT_EQ(Sender, t);
    if (++n == 3) t->SetEnabled(false);
  };
  EXPECT_TRUE(PumpUntil([&] { return n >= 3; }));
  // A second timer of the same interval ticks three times more: long enough for the
  // first to have ticked again had it not stopped.
  auto* witness = new TTimer(owner);
  int w = 0;
  witness->SetInterval(15);
  witness->OnTimer = [&](TObject*) { ++w; };
  EXPECT_TRUE(PumpUntil([&] { return w >= 3; }));
  EXPECT_EQ(n, 3);
  delete owner;  // a pending WM_TIMER of a destroyed timer is ignored
  Application->ProcessMessages();
}

// Forms are listed in creation order after those already there. OnCloseQuery setting CanClose to
// false keeps the form visible.
TEST(Forms, CloseQueryCanRefuseAndScreenListKeepsOrder) {
  int before = Application->FormCount();
  auto* a = new TForm(Application);
  auto* b = new TForm(Application);
  ASSERT_EQ(Application->FormCount(), before + 2);
  EXPECT_EQ(Application->Forms(before), a);
  EXPECT_EQ(Application->Forms(before + 1), b);
  b->Show();
  bool allow = false;
  b->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
  b->Close();
  EXPECT_TRUE(b->Visible());
  allow = true;
  b->Close();
  EXPECT_FALSE(b->Visible());
  b->Free();
  a->Free();
  EXPECT_EQ(Application->FormCount(), before);
}

}  // namespace
