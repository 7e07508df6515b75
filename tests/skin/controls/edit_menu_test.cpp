// The edits' own context menu: items, captions and the enabled states of the moment.
#include <string>
#include <vector>

#include "ControlForm.h"
#include "skin/lwSkinStrings.h"

namespace {

using EditMenu = TSkinnedControlForm;

void SetClipboardText(HWND Owner, const char* Text) {
  ASSERT_TRUE(OpenClipboard(Owner));
  EmptyClipboard();
  if (Text) {
    size_t n = strlen(Text) + 1;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(g), Text, n);
    GlobalUnlock(g);
    SetClipboardData(CF_TEXT, g);
  }
  CloseClipboard();
}

// Enabled states in menu order, separators left out: undo, cut, copy, paste, delete, select all.
std::string States(TlwSkinPopupMenu* M) {
  std::string s;
  for (int i = 0; i < M->Count(); ++i)
    if (!M->Items(i)->IsLine()) s += M->Items(i)->Enabled ? '1' : '0';
  return s;
}

TEST_F(EditMenu, EnabledStatesFollowTextSelectionReadOnlyAndClipboard) {
  struct Case {
    const char* Name;
    bool Memo, ReadOnly;
    const char* Text;
    int SelFrom, SelTo;
    const char* Clip;  // nullptr: nothing on the clipboard
    const char* Expected;
  };
  const Case cases[] = {
      {"empty edit, empty clipboard", false, false, "", 0, 0, nullptr, "000000"},
      {"empty edit, text to paste", false, false, "", 0, 0, "x", "000100"},
      {"caret only", false, false, "abc", 1, 1, "x", "000101"},
      {"part selected", false, false, "abc", 0, 2, "x", "011111"},
      {"all selected", false, false, "abc", 0, -1, "x", "011110"},
      {"read-only, part selected", false, true, "abc", 0, 2, "x", "001001"},
      {"read-only memo, all selected", true, true, "a\r\nb", 0, -1, "x", "001000"},
      {"memo, part selected", true, false, "a\r\nb", 0, 1, nullptr, "011011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TlwSkinEdit* e = c.Memo ? Make<TlwSkinMemo>(10, 10, 200, 80) : Make<TlwSkinEdit>(10, 10, 200, 21);
    e->SetText(c.Text);
    e->SetReadOnly(c.ReadOnly);
    SetClipboardText(e->Handle(), c.Clip);
    SendMessageA(e->Handle(), EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(e->Handle(), EM_SETSEL, c.SelFrom, c.SelTo);
    EXPECT_EQ(States(e->BuildContextMenu()), c.Expected);
    e->Free();
  }
}

TEST_F(EditMenu, CaptionsCommandsAndOneMenuAtATime) {
  auto* e = Make<TlwSkinEdit>(10, 10, 200, 21);
  e->SetSkinData(skin);
  auto* strs = new TlwResourceStrData(form);
  std::vector<std::string> lines = TlwResourceStrData::DefaultStrings();
  lines.insert(lines.begin(), "EDIT_CUT=Ausschneiden");  // the first line of a key wins
  strs->SetResStrings(lines);
  skin->SetResourceStrData(strs);
  e->SetText("hello world");
  SendMessageA(e->Handle(), EM_SETSEL, 0, 5);
  TlwSkinPopupMenu* m = e->BuildContextMenu();
  std::vector<std::string> captions;
  for (int i = 0; i < m->Count(); ++i) captions.push_back(m->Items(i)->Caption);
  const std::vector<std::string> expected{"Undo", "-", "Ausschneiden", "Copy", "Paste", "Delete", "-", "Select All"};
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(m->NotifyControl, e);

  // Delete clears the selection; then Undo is offered and brings it back.
  m->Items(5)->Click();
  EXPECT_EQ(e->Text(), " world");
  m = e->BuildContextMenu();
  EXPECT_EQ(e->ContextMenu(), m);
  ASSERT_TRUE(m->Items(0)->Enabled);
  m->Items(0)->Click();
  EXPECT_EQ(e->Text(), "hello world");
  // Select All selects everything.
  e->BuildContextMenu()->Items(7)->Click();
  DWORD from = 1, to = 0;
  SendMessageA(e->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 11u);

  // The command's notice frees the menu once the menu's own code has returned.
  SendMessageA(e->Handle(), MSG_SKIN_MENU_COMMAND, 0, 0);
  EXPECT_NE(e->ContextMenu(), nullptr);
  MSG msg;
  while (PeekMessageA(&msg, e->Handle(), MSG_SKIN_MENU_COMMAND, MSG_SKIN_MENU_COMMAND, PM_REMOVE))
    DispatchMessageA(&msg);
  EXPECT_EQ(e->ContextMenu(), nullptr);
}

}  // namespace
