/*
 * Builds a skinned open or save file dialog in code and runs it modally. lwParseFileFilter splits
 * a "description|masks|description|masks" filter into entries, and lwMatchesMask tests a name
 * against one wildcard mask. Execute creates the form and its controls, then hands them to a
 * TDialogRun that lists the current folder and keeps a Names vector in step with the list rows, so
 * a row index leads back to a name and its kind. The control events call into TDialogRun. Accept
 * fills Result and Chosen and closes with mrOk, and only then does Execute copy them into
 * FFileName and FFiles.
 */
#include "skin/controls/lwSkinShellCtrls.h"

#include <windows.h>

#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"

namespace {
// Caps parsing, so an overlong filter string yields at most 64 entries.
constexpr size_t kMaxFilters = 64;
constexpr size_t kMaxListed = 20000;  // a folder beyond this lists its first entries only

// ASCII only: bytes outside A–Z pass unchanged, so other letters compare case-sensitively in mask
// matching.
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// Adds a backslash only when Folder lacks a trailing separator: "C:\" + "a" gives "C:\a", "C:\x" +
// "a" gives "C:\x\a". An empty Folder returns Name alone.
std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  const char last = Folder.back();
  return (last == '\\' || last == '/') ? Folder + Name : Folder + "\\" + Name;
}

// False when the attributes cannot be read, for example for a missing path; IsFile below does the
// same.
bool IsFolder(const std::string& Path) {
  const DWORD a = GetFileAttributesA(Path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& Path) {
  const DWORD a = GetFileAttributesA(Path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A result of n at least the buffer size is the size the call needs, so the input is returned
// unchanged then, as on failure.
std::string FullPath(const std::string& Path) {
  char buf[MAX_PATH * 2];
  const DWORD n = GetFullPathNameA(Path.c_str(), sizeof buf, buf, nullptr);
  return (n > 0 && n < sizeof buf) ? std::string(buf, n) : Path;
}

// Trailing separators are stripped down to three characters so a root survives. "C:\a\b\" gives
// "C:\a", "C:\a" gives "C:\", and "C:\" stays "C:\", so Up stops at the root.
std::string ParentFolder(const std::string& Folder) {
  std::string f = Folder;
  while (f.size() > 3 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  const size_t p = f.find_last_of("\\/");
  if (p == std::string::npos) return f;
  if (p <= 2) return f.substr(0, p + 1);  // "C:\"
  return f.substr(0, p);
}
}  // namespace

// Masks are split on ';' and trimmed. "Text|*.txt;*.log|All|*" gives {Text, [*.txt, *.log]} and
// {All, [*]}. A final description without a bar gets no masks and so takes "*".
std::vector<TlwFileFilter> lwParseFileFilter(const std::string& Filter) {
  std::vector<TlwFileFilter> Out;
  size_t pos = 0;
  while (pos < Filter.size() && Out.size() < kMaxFilters) {
    const size_t bar = Filter.find('|', pos);
    TlwFileFilter F;
    F.Description = Filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    std::string masks;
    if (bar == std::string::npos) {
      pos = Filter.size();
    } else {
      const size_t next = Filter.find('|', bar + 1);
      masks = Filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      pos = next == std::string::npos ? Filter.size() : next + 1;
    }
    size_t m = 0;
    while (m <= masks.size()) {
      const size_t semi = masks.find(';', m);
      const std::string one = Trim(masks.substr(m, semi == std::string::npos ? std::string::npos : semi - m));
      if (!one.empty()) F.Patterns.push_back(one);
      if (semi == std::string::npos) break;
      m = semi + 1;
    }
    // An entry without masks matches every file, so every entry has at least one pattern for
    // Accept's front().
    if (F.Patterns.empty()) F.Patterns.push_back("*");
    Out.push_back(std::move(F));
  }
  return Out;
}

// '?' matches any one character and '*' any run, case-insensitively. "*" and "*.*" match every
// name, including names without a dot.
bool lwMatchesMask(const std::string& Name, const std::string& Mask) {
  if (Mask == "*.*" || Mask == "*") return true;
  // Greedy matching with one remembered star: linear in practice, never recursive.
  size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
  while (n < Name.size()) {
    if (m < Mask.size() && (Mask[m] == '?' || Lower(Mask[m]) == Lower(Name[n]))) {
      ++n, ++m;
    } else if (m < Mask.size() && Mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == '*') ++m;
  return m == Mask.size();
}

// ---- window ----

namespace {
// The form is both owner and parent of the new control, so freeing the form frees it.
template <class T>
T* Put(TForm* F, int L, int Tp, int W, int H) {
  auto* c = new T(F);
  c->SetParent(F);
  c->SetBounds(L, Tp, W, H);
  return c;
}

// The dialog's state while it is shown.
class TDialogRun {
 public:
  // Execute's combo box falls back to the same single "All files" entry, so filter indexes agree
  // and Filters is never empty.
  TDialogRun(TlwSkinOpenDialog& D, TlwFileDialogForm& F) : Dlg(D), Form(F) {
    Filters = lwParseFileFilter(D.Filter);
    if (Filters.empty()) Filters.push_back({"All files", {"*"}});
  }

  // Resolves Folder to a full path, then rebuilds the rows and Names together. Mask filtering
  // applies to files only; folders are always listed.
  void Fill(const std::string& Folder) {
    CurrentFolder = FullPath(Folder);
    Form.FolderLabel->SetCaption(CurrentFolder);
    Names.clear();  // first: clearing the rows may report a selection change
    Form.Files->Items().BeginUpdate();
    Form.Files->Items().Clear();
    std::vector<std::string> folders, files;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(JoinPath(CurrentFolder, "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string n = fd.cFileName;
        // Dot entries and hidden entries, both folders and files, are left out.
        if (n == "." || n == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(n);
        else if (Matches(n)) files.push_back(n);
      } while (folders.size() + files.size() < kMaxListed && FindNextFileA(h, &fd));
      FindClose(h);
    }
    // Sorts case-insensitively with lstrcmpiA. Folders are added before files so each row index
    // equals its Names index.
    auto byName = [](const std::string& a, const std::string& b) {
      return lstrcmpiA(a.c_str(), b.c_str()) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    for (const std::string& n : folders) Add(n, true);
    for (const std::string& n : files) Add(n, false);
    Form.Files->Items().EndUpdate();
  }

  bool Matches(const std::string& Name) const {
    // Clamping turns an ItemIndex of -1 into the first filter.
    const int i = std::clamp(Form.FilterBox->ItemIndex(), 0, int(Filters.size()) - 1);
    for (const std::string& m : Filters[size_t(i)].Patterns)
      if (lwMatchesMask(Name, m)) return true;
    return false;
  }

  void Add(const std::string& Name, bool Folder) {
    TListItem* it = Form.Files->Items().Add();
    // Folder captions are bracketed, but Names keeps the bare name for path joining.
    it->SetCaption(Folder ? "[" + Name + "]" : Name);
    it->SubItems().Add(Folder ? "Folder" : "File");
    Names.push_back({Name, Folder});
  }

  // Only navigation goes through Enter and fires OnFolderChange. Refiltering and the first listing
  // call Fill directly.
  void Enter(const std::string& Folder) {
    Fill(Folder);
    if (Dlg.OnFolderChange) Dlg.OnFolderChange(&Form);
  }

  // The selected row: a folder is entered, a file's name goes into the edit.
  void Picked(bool Open) {
    // A -1 index, when nothing is selected, or a row with no Names entry is ignored.
    const int i = Form.Files->ItemIndex();
    if (i < 0 || size_t(i) >= Names.size()) return;
    // Selecting a folder row without opening it leaves the edit as it is.
    if (Names[size_t(i)].second) {
      if (Open) Enter(JoinPath(CurrentFolder, Names[size_t(i)].first));
      return;
    }
    Form.FileNameEdit->SetText(Names[size_t(i)].first);
    if (Open) Accept();
  }

  void Accept() {
    std::string name = Trim(Form.FileNameEdit->Text());
    if (name.empty()) return;
    // Absolute means a drive colon or a leading separator. A one-character name is always taken as
    // relative.
    const bool absolute = name.size() > 1 && (name[1] == ':' || name[0] == '\\' || name[0] == '/');
    std::string path = absolute ? name : JoinPath(CurrentFolder, name);
    // A typed folder name navigates there and clears the edit instead of closing.
    if (IsFolder(path)) {
      Form.FileNameEdit->SetText("");
      Enter(path);
      return;
    }
    if (Dlg.SaveFlavour() && name.find('.') == std::string::npos) {
      // A new name takes the filter's extension.
      const int f = std::clamp(Form.FilterBox->ItemIndex(), 0, int(Filters.size()) - 1);
      const std::string& m = Filters[size_t(f)].Patterns.front();
      // Only a plain "*.ext" pattern is appended: "report" with "*.txt" becomes "report.txt".
      // Patterns like "*" or "*.t?t" leave the name as typed.
      if (m.size() > 2 && m.compare(0, 2, "*.") == 0 && m.find_first_of("*?", 2) == std::string::npos)
        path += m.substr(1);
    }
    // Only the open flavour checks existence. It reports through OnMessage or a skinned message
    // box and keeps the dialog open.
    if (!Dlg.SaveFlavour() && Dlg.CheckFileExists && !IsFile(path)) {
      const std::string text = "File \"" + name + "\" not found.";
      if (Dlg.OnMessage) {
        Dlg.OnMessage(text);
      } else {
        TlwSkinMessage box(nullptr);
        if (Dlg.CtrlSkinData()) box.SetCtrlSkinData(Dlg.CtrlSkinData());
        box.MessageDlg(text, mtWarning, mbOK);
      }
      return;
    }
    Result = FullPath(path);
    Chosen.clear();
    if (Dlg.MultiSelection) {
      // Every selected file row, in list order; the typed name when none is selected.
      for (int i = 0; i < Form.Files->Items().Count() && size_t(i) < Names.size(); ++i)
        if (!Names[size_t(i)].second && Form.Files->Items().Item(i)->Selected())
          Chosen.push_back(FullPath(JoinPath(CurrentFolder, Names[size_t(i)].first)));
    }
    // Chosen always holds at least the accepted path.
    if (Chosen.empty()) Chosen.push_back(Result);
    Form.SetModalResult(mrOk);
  }

  TlwSkinOpenDialog& Dlg;
  TlwFileDialogForm& Form;
  std::vector<TlwFileFilter> Filters;
  // Pairs of bare name and is-folder, indexed like the list rows.
  std::vector<std::pair<std::string, bool>> Names;
  std::string CurrentFolder, Result;
  std::vector<std::string> Chosen;
};
}  // namespace

TlwFileDialogForm::TlwFileDialogForm(TComponent* AOwner) : TForm(AOwner) {
  Position = poScreenCenter;
  SetBorderIcons(biSystemMenu | biMaximize);
  KeyPreview = true;
}

TlwSkinOpenDialog::TlwSkinOpenDialog(TComponent* AOwner) : TComponent(AOwner) {
  FDefaultFont.SetName("Arial");
  FDefaultFont.SetHeight(14);
}

// FSave selects the save flavour: the Save caption, no existence check, and the filter's extension
// on new names.
TlwSkinSaveDialog::TlwSkinSaveDialog(TComponent* AOwner) : TlwSkinOpenDialog(AOwner) {
  FSave = true;
  FTitle = "Save file";
}

// The old free notification is removed only when the other slot does not hold the same component,
// since removing it would drop it for both.
void TlwSkinOpenDialog::SetSkinData(TlwSkinData* V) {
  if (FSkinData && FSkinData != FCtrlSkinData) RemoveFreeNotification(FSkinData);
  FSkinData = V;
  if (V) FreeNotification(V);
}

void TlwSkinOpenDialog::SetCtrlSkinData(TlwSkinData* V) {
  if (FCtrlSkinData && FCtrlSkinData != FSkinData) RemoveFreeNotification(FCtrlSkinData);
  FCtrlSkinData = V;
  if (V) FreeNotification(V);
}

// Clears whichever slot holds the component being removed, possibly both.
void TlwSkinOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinData) FSkinData = nullptr;
  if (AComponent == FCtrlSkinData) FCtrlSkinData = nullptr;
}

// Order: the existing folder of FileName, then an existing InitialDir, then the current directory,
// and "." if that cannot be read.
std::string TlwSkinOpenDialog::StartFolder() const {
  if (!FFileName.empty()) {
    const std::string f = ParentFolder(FullPath(FFileName));
    if (IsFolder(f)) return f;
  }
  if (!InitialDir.empty() && IsFolder(InitialDir)) return InitialDir;
  char buf[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  return (n > 0 && n < sizeof buf) ? std::string(buf, n) : std::string(".");
}

// Holder frees the form on every return path.
bool TlwSkinOpenDialog::Execute() {
  struct Holder {
    TlwFileDialogForm* F;
    ~Holder() {
      if (F) F->Free();
    }
  } holder{new TlwFileDialogForm(nullptr)};
  TlwFileDialogForm& form = *holder.F;
  form.SetCaption(FTitle);
  // Requested width or 480, raised to the minimum and to 320. With DialogWidth 0 and
  // DialogMinWidth 400 the width is 480; with DialogWidth 300 it is 320.
  const int W = std::max({DialogWidth > 0 ? DialogWidth : 480, DialogMinWidth, 320});
  const int H = std::max({DialogHeight > 0 ? DialogHeight : 360, DialogMinHeight, 240});
  form.SetClientWidth(W);
  form.SetClientHeight(H);
  form.Finish();

  // Positions are computed from W and H, and the anchors keep them in place when the form is
  // resized.
  auto* folder = Put<TlwSkinStdLabel>(&form, 10, 12, W - 110, 17);
  folder->SetAutoSize(false);
  folder->SetAnchors(akLeft | akTop | akRight);
  form.FolderLabel = folder;
  auto* up = Put<TlwSkinButton>(&form, W - 90, 8, 80, 25);
  up->SetCaption("&Up");
  up->SetAnchors(akTop | akRight);
  form.UpButton = up;
  auto* list = Put<TlwSkinListView>(&form, 10, 40, W - 20, H - 120);
  list->SetAnchors(akLeft | akTop | akRight | akBottom);
  list->SetRowSelect(true);
  list->MultiSelect = MultiSelection;
  list->ShowColumnHeaders = true;
  TListColumn* c1 = list->Columns().Add();
  c1->SetCaption("Name");
  c1->SetAutoSize(true);
  TListColumn* c2 = list->Columns().Add();
  c2->SetCaption("Kind");
  c2->SetWidth(80);
  form.Files = list;
  auto* nameLabel = Put<TlwSkinStdLabel>(&form, 10, H - 70, 80, 17);
  nameLabel->SetCaption("File &name:");
  auto* edit = Put<TlwSkinEdit>(&form, 95, H - 73, W - 195, 21);
  edit->SetAnchors(akLeft | akBottom | akRight);
  form.FileNameEdit = edit;
  auto* typeLabel = Put<TlwSkinStdLabel>(&form, 10, H - 40, 80, 17);
  typeLabel->SetCaption("Files of &type:");
  auto* filter = Put<TlwSkinComboBox>(&form, 95, H - 43, W - 195, 21);
  filter->SetAnchors(akLeft | akBottom | akRight);
  form.FilterBox = filter;
  // Filled from the same parser as TDialogRun, so combo indexes equal Filters indexes.
  for (const TlwFileFilter& f : lwParseFileFilter(Filter)) filter->Items().Add(f.Description);
  if (filter->Items().Count() == 0) filter->Items().Add("All files");
  // FilterIndex is 1-based. 0 or a value beyond the entries is clamped into range.
  filter->SetItemIndex(std::clamp(FilterIndex - 1, 0, filter->Items().Count() - 1));
  for (TControl* l : {static_cast<TControl*>(nameLabel), static_cast<TControl*>(typeLabel)})
    l->SetAnchors(akLeft | akBottom);
  auto* ok = Put<TlwSkinButton>(&form, W - 90, H - 75, 80, 25);
  ok->SetCaption(FSave ? "&Save" : "&Open");
  ok->Default = true;
  ok->SetAnchors(akRight | akBottom);
  form.OkButton = ok;
  auto* cancel = Put<TlwSkinButton>(&form, W - 90, H - 45, 80, 25);
  cancel->SetCaption("Cancel");
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  cancel->SetAnchors(akRight | akBottom);
  form.CancelButton = cancel;
  for (TControl* ctl : {static_cast<TControl*>(folder), static_cast<TControl*>(nameLabel),
                        static_cast<TControl*>(typeLabel)})
    static_cast<TlwSkinStdLabel*>(ctl)->SetDefaultFont(FDefaultFont);
  // Only the buttons take FCtrlSkinData.
  for (TlwSkinButton* b : {up, ok, cancel}) {
    b->SetDefaultFont(FDefaultFont);
    if (FCtrlSkinData) b->SetSkinData(FCtrlSkinData);
  }

  // The handlers below capture run and the controls by reference, so they are valid only while
  // ShowModal runs inside this call.
  TDialogRun run(*this, form);
  if (!FFileName.empty()) {
    const size_t p = FFileName.find_last_of("\\/");
    // Only the file name part seeds the edit; the folder part picks the start folder.
    edit->SetText(p == std::string::npos ? FFileName : FFileName.substr(p + 1));
  }
  // The first listing uses Fill, so OnFolderChange does not fire for it.
  run.Fill(StartFolder());
  up->OnClick = [&](TObject*) { run.Enter(ParentFolder(run.CurrentFolder)); };
  ok->OnClick = [&](TObject*) {
    // Enter on a folder row opens it; otherwise the typed name is taken.
    if (list->Focused() && list->ItemIndex() >= 0) run.Picked(true);
    else run.Accept();
  };
  // Selecting a file row copies its name into the edit without closing.
  list->OnChange = [&](TObject*, TListItem*, TItemChange) { run.Picked(false); };
  list->OnDblClick = [&](TObject*) { run.Picked(true); };
  // A filter change relists the same folder.
  filter->OnChange = [&](TObject*) { run.Fill(run.CurrentFolder); };
  form.SetActiveControl(edit);
  if (AlphaBlend) {
    // The alpha value needs a window handle, so one is created first.
    form.HandleNeeded();
    lwSetWindowAlpha(form.Handle(), BYTE(std::clamp(AlphaBlendValue, 0, 255)));
  }
  lwSkinWalk(form, nullptr, true);
  // Cancel or closing leaves FFileName, FFiles and FilterIndex unchanged.
  if (form.ShowModal() != mrOk || run.Result.empty()) return false;
  FFileName = run.Result;
  FFiles = run.Chosen;
  // Stored back 1-based.
  FilterIndex = filter->ItemIndex() + 1;
  return true;
}
