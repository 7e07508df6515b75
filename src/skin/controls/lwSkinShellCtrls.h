// Skinned open and save dialogs: components that keep their settings and, on Execute, show a
// skinned window listing one folder's files (folders first) for the user to pick or name a
// file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Classes.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"

class TlwSkinData;
class TlwSkinListView;
class TlwSkinEdit;
class TlwSkinComboBox;
class TlwSkinButton;
class TlwSkinStdLabel;

// One "description|patterns" pair of a dialog filter; Patterns holds the masks split at ";".
struct TlwFileFilter {
  std::string Description;
  std::vector<std::string> Patterns;
};
// "All files|*.*|Projects|*.pmp;*.bak" → pairs. A trailing description without patterns gets
// "*". At most 64 pairs are kept.
std::vector<TlwFileFilter> lwParseFileFilter(const std::string& Filter);
// Name matches Mask ("*" any run, "?" one character; letter case ignored; "*.*" matches every
// name, also one without a dot). Linear in the lengths.
bool lwMatchesMask(const std::string& Name, const std::string& Mask);

// The dialog window of one Execute.
class TlwFileDialogForm : public TForm {
 public:
  explicit TlwFileDialogForm(TComponent* AOwner);
  TlwSkinStdLabel* FolderLabel = nullptr;
  TlwSkinButton* UpButton = nullptr;
  TlwSkinListView* Files = nullptr;
  TlwSkinEdit* FileNameEdit = nullptr;
  TlwSkinComboBox* FilterBox = nullptr;
  TlwSkinButton* OkButton = nullptr;
  TlwSkinButton* CancelButton = nullptr;
  void Finish() { FinishCreate(); }
};

class TlwSkinOpenDialog : public TComponent {
 public:
  explicit TlwSkinOpenDialog(TComponent* AOwner);

  int DialogWidth = 0, DialogHeight = 0, DialogMinWidth = 0, DialogMinHeight = 0;
  bool CheckFileExists = true;
  bool MultiSelection = false;
  bool AlphaBlend = false;
  int AlphaBlendValue = 225;
  bool AlphaBlendAnimation = false;
  bool CtrlAlphaBlend = false;
  int CtrlAlphaBlendValue = 225;
  bool CtrlAlphaBlendAnimation = false;
  std::string LVHeaderSkinDataName = "resizebutton";
  TFont& DefaultFont() { return FDefaultFont; }
  void SetDefaultFont(const TFont& F) { FDefaultFont.Assign(F); }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { FTitle = V; }
  std::string InitialDir;
  std::string Filter = "All files|*.*";
  int FilterIndex = 1;  // from 1
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& V) { FFileName = V; }
  // The files picked by the last Execute (one unless MultiSelection).
  const std::vector<std::string>& Files() const { return FFiles; }
  // Runs after the window moved to another folder, with the window's form as sender.
  TNotifyEvent OnFolderChange;
  // Asked before the box tells the user that a file to open does not exist; empty: told by a
  // skinned message box.
  std::function<void(const std::string& Text)> OnMessage;

  TlwSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TlwSkinData* V);
  TlwSkinData* CtrlSkinData() const { return FCtrlSkinData; }
  void SetCtrlSkinData(TlwSkinData* V);

  // Shows the window modally. True when the user accepted a file: FileName is then its full
  // path (and FilterIndex the filter in use); false leaves FileName as it was.
  bool Execute();
  bool SaveFlavour() const { return FSave; }
  // The folder the window opens: the folder of FileName, else InitialDir, else the current one.
  std::string StartFolder() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool FSave = false;
  std::string FTitle = "Open file";

 private:
  TFont FDefaultFont;
  std::string FFileName;
  std::vector<std::string> FFiles;
  TlwSkinData* FSkinData = nullptr;
  TlwSkinData* FCtrlSkinData = nullptr;
};

// The same with the save flavour: the name may be new; without an extension it takes the
// filter's first one ("*.pmp" → ".pmp").
class TlwSkinSaveDialog : public TlwSkinOpenDialog {
 public:
  explicit TlwSkinSaveDialog(TComponent* AOwner);
};
