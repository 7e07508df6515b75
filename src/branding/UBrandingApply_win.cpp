#include "branding/UBrandingApply_win.h"

#include <windows.h>

#include <memory>

#include "ui/Forms.h"
#include "ui/Graphics.h"

TReplacementSkinLoader ReplacementSkinLoader;

void ApplyReplacementSkin(const std::string& Path) {
  if (ReplacementSkinLoader) ReplacementSkinLoader(Path);
}

namespace {
std::unique_ptr<TIcon>& IconHolder() {
  static std::unique_ptr<TIcon> icon;
  return icon;
}
}  // namespace

TIcon* ApplicationIcon() { return IconHolder().get(); }

// The window and the application's hidden window both carry the icon, so the task
// bar and the window's frame show it.
void ApplyApplicationIcon(TForm& Form, const std::string& Path) {
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromFile(Path);
  for (HWND w : {Form.Handle(), Application ? Application->UtilityWindow() : nullptr}) {
    if (!w) continue;
    SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon->Handle()));
    SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon->Handle()));
  }
  IconHolder() = std::move(icon);  // the old icon goes only once nothing shows it
}

bool IsExistingFile(const std::string& Path) {
  const DWORD attr = GetFileAttributesA(Path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

void BrandingNote(const std::string& Text) {
  OutputDebugStringA(("Project Zint: " + Text + "\n").c_str());
}
