// The memo beside its external skinned scroll bar, laid out as in the task dialog.
#include <string>

#include "ControlForm.h"

namespace {

struct MemoBar : TControlForm {
  void SetUp() override {
    TControlForm::SetUp();
    panel = new TlwSkinPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 423, 121);
    panel->SetBevelOuter(bvNone);
    bar = new TlwSkinScrollBar(form);
    bar->SetKind(sbVertical);
    bar->SetParent(panel);
    bar->SetBounds(404, 0, 19, 121);
    bar->SetAlign(alRight);
    // The bar is attached before the memo's window exists, and the window is made at its
    // final size, as a form's creation does: no later resize recomputes its frame.
    memo = new TlwSkinMemo(form);
    memo->SetVScrollBar(bar);
    memo->SetBounds(0, 0, 404, 121);
    memo->SetParent(panel);
    memo->SetAlign(alClient);
  }
  static std::string NumberedLines(int N) {
    std::string t;
    for (int i = 0; i < N; ++i) t += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return t;
  }
  int First() const { return int(SendMessageA(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  static void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  TlwSkinPanel* panel = nullptr;
  TlwSkinScrollBar* bar = nullptr;
  TlwSkinMemo* memo = nullptr;
};

TEST_F(MemoBar, LaidOutBesideTheBarWithItsOwnBarHidden) {
  Pump();
  EXPECT_EQ(memo->Width(), 404);
  EXPECT_EQ(memo->Height(), 121);
  EXPECT_EQ(bar->Left(), 404);
  EXPECT_EQ(bar->Width(), 19);
  EXPECT_TRUE(bar->Visible());
  // The text area reaches the memo's border: no native bar takes room beside it.
  RECT cr;
  GetClientRect(memo->Handle(), &cr);
  EXPECT_GE(cr.right, 404 - 4);
  // Short text fits: the bar is empty and disabled.
  memo->SetText("one\r\ntwo");
  Pump();
  EXPECT_FALSE(bar->Enabled());
  EXPECT_EQ(bar->Max(), 0);
}

TEST_F(MemoBar, BarKeysWheelAndTypingKeepInStep) {
  memo->SetText(NumberedLines(40));
  Pump();
  ASSERT_TRUE(bar->Enabled());
  EXPECT_EQ(bar->Max(), 40);
  const int page = bar->PageSize();
  EXPECT_GT(page, 1);
  EXPECT_LT(page, 40);
  EXPECT_EQ(bar->Position(), 0);

  // Moving the bar scrolls the text to its position.
  bar->SetPosition(12);
  EXPECT_EQ(First(), 12);
  EXPECT_EQ(bar->Position(), 12);

  // Keys and the wheel on the memo move the bar with the text.
  memo->SetFocus();
  SendMessageA(memo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  Pump();
  EXPECT_GT(First(), 12);
  EXPECT_EQ(bar->Position(), First());
  SendMessageA(memo->Handle(), EM_SETSEL, 0, 0);
  SendMessageA(memo->Handle(), EM_SCROLLCARET, 0, 0);
  SendMessageA(memo->Handle(), WM_KEYDOWN, VK_UP, 0);
  Pump();
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(bar->Position(), 0);

  // Typing new lines past the end grows the range and follows the caret down.
  int len = GetWindowTextLengthA(memo->Handle());
  SendMessageA(memo->Handle(), EM_SETSEL, len, len);
  for (int i = 0; i < 5; ++i) {
    SendMessageA(memo->Handle(), WM_CHAR, VK_RETURN, 0);
    SendMessageA(memo->Handle(), WM_CHAR, 'x', 0);
  }
  Pump();
  EXPECT_EQ(bar->Max(), 45);
  EXPECT_EQ(bar->Position(), First());
  EXPECT_EQ(First() + bar->PageSize() - 1, 45);

  // A disabled memo disables its bar.
  memo->SetEnabled(false);
  EXPECT_FALSE(bar->Enabled());
  memo->SetEnabled(true);
  EXPECT_TRUE(bar->Enabled());
}

TEST_F(MemoBar, ABarFreedFirstIsForgotten) {
  memo->SetText(NumberedLines(40));
  bar->Free();
  EXPECT_EQ(memo->VScrollBar(), nullptr);
  memo->SetText(NumberedLines(3));  // no bar to update: nothing breaks
  EXPECT_EQ(memo->Lines().Count(), 3);
}

}  // namespace
