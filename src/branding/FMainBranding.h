// Hooks of the main window's branding that other parts plug into.
#pragma once

#include <functional>
#include <string>

class TIcon;

// Loads a replacement skin from a compressed skin file ("dbskin.dat"); set once the
// main window carries its skin data component. Until then a replacement skin is
// looked for but not applied.
using TReplacementSkinLoader = std::function<void(const std::string& Path)>;
extern TReplacementSkinLoader ReplacementSkinLoader;
void ApplyReplacementSkin(const std::string& Path);

// The application icon loaded from the settings' "IconPath", or nullptr (borrowed;
// lives until the program ends or the next icon replaces it).
TIcon* ApplicationIcon();
