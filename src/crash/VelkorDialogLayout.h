// The report dialog's numbers that need no window: geometry read from its profile file
// (with defaults and clamping), the compact layout's size, and the cells of its lists.
// Portable, so it is tested natively.
#pragma once

#include "crash/VelkorReport.h"

#include <functional>
#include <string>

// Where the expanded dialog was last, as kept in "VelkorLog.ini".
struct TVelkorDialogGeometry {
    int Left = 0, Top = 0, Width = 640, Height = 385; // Height without the check-box band
    int State = 1;                                     // 1 normal, 3 maximized, 6 minimized
    int Col[6] = {80, 102, 105, 118, 137, 48};         // call-stack columns
    int ColMod[6] = {80, 100, 130, 65, 65, 150};       // modules columns
};

// Reads a profile value; empty when absent.
using TVelkorProfileRead = std::function<std::string(const std::string& key)>;

// Height of the band below the buttons that holds the check boxes.
int VelkorDialogBand(bool sendShown, bool screenshotShown);

// Defaults, replaced by the values read (a value that is no number keeps its default),
// then clamped so that the window lies on the screen.
TVelkorDialogGeometry VelkorReadGeometry(const TVelkorProfileRead& read, int screenWidth, int screenHeight, int band);

// Widest a compact dialog may be, in pixels, frame included.
constexpr int VelkorCompactMaxWidth = 640;

struct TVelkorCompactSize {
    int TextWidth = 0;                  // of the message control
    int WindowWidth = 0, WindowHeight = 0;
};

// The compact dialog for a message whose widest line measures `widestLine` pixels;
// `textHeight(width)` gives the message's height when wrapped at that width.
TVelkorCompactSize VelkorCompactLayout(int widestLine, const std::function<int(int width)>& textHeight,
                                       int frameWidth, int frameHeight, int captionHeight, int band);

// Cells of the modules list: "1.2.x" from "1.2.3.4", and "12 Kb" from a size in bytes.
std::string VelkorDialogVersion(const std::string& version);
std::string VelkorDialogSize(int64_t bytes);

// The page a web program answers with: text 3, an empty line and `body`, line breaks
// as "<br>" and spaces as "&nbsp;".
std::string VelkorWebPage(const TVelkorModuleOptions& options, const std::string& body);

// Picture of a list row, in image-list order.
enum : int { vkiDll = 0, vkiPackage = 1, vkiExecutable = 2, vkiSourceLine = 3 };
int VelkorModuleIcon(const std::string& fileName);
// Whether a call-stack entry has a row in the dialog, and its picture.
bool VelkorDialogShowsStackRow(const TVelkorReportStackRow& row);
int VelkorStackIcon(const TVelkorReportStackRow& row);
