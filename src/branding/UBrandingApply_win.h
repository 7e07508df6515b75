// What the branding steps need that knows nothing of the main window: the hook that
// applies a replacement skin, the application icon, and the note that records a
// distributor's file the program could not use.
#pragma once

#include <functional>
#include <string>

class TForm;
class TIcon;

// Loads a replacement skin from a compressed skin file ("dbskin.dat"); set once the
// main window carries its skin data component. Until then a replacement skin is
// looked for but not applied. Throws when the file cannot be used.
using TReplacementSkinLoader = std::function<void(const std::string& Path)>;
extern TReplacementSkinLoader ReplacementSkinLoader;
void ApplyReplacementSkin(const std::string& Path);

// Loads the icon file at Path and shows it on Form's frame and on the application's
// hidden window (the task bar button). Throws like TIcon::LoadFromFile; the previous
// icon stays then.
void ApplyApplicationIcon(TForm& Form, const std::string& Path);

// The application icon last applied, or nullptr (borrowed; lives until the program
// ends or the next icon replaces it).
TIcon* ApplicationIcon();

// True when Path names an existing file (a folder does not count).
bool IsExistingFile(const std::string& Path);

// A branding file that could not be used is the distributor's problem, not the user's:
// it goes to the debugger output, and the program starts without it.
void BrandingNote(const std::string& Text);
