/*
 * Pure calculations behind the report dialog: reading and clamping its saved geometry, sizing its
 * compact form, formatting module-list cells, choosing row pictures and building the page web
 * programs answer with. Values that need windows, such as text measurements and profile reads,
 * come in through function arguments, so none of this touches the system.
 */
#include "crash/VelkorDialogLayout.h"

#include "crash/VelkorTypes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A whole decimal number, or false.
bool Number(const std::string& s, int& out) {
    // Spaces and tabs around the number are ignored. More than 10 characters, anything after the
    // digits, or a value beyond ±1,000,000 is rejected, so " 42 " gives 42 and "42px" keeps the
    // default.
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    std::string t = s.substr(b, e - b + 1);
    if (t.size() > 10) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Extension(const std::string& fileName) {
    // A dot before the last path separator is not an extension; the result is upper-cased and
    // keeps its dot, as in ".EXE".
    size_t dot = fileName.rfind('.');
    size_t sep = fileName.find_last_of("\\/");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return std::string();
    return Upper(fileName.substr(dot));
}

} // namespace

int VelkorDialogBand(bool sendShown, bool screenshotShown) { return sendShown && screenshotShown ? 34 : 20; }

TVelkorDialogGeometry VelkorReadGeometry(const TVelkorProfileRead& read, int screenWidth, int screenHeight, int band) {
    TVelkorDialogGeometry g;
    auto get = [&](const std::string& key, int& value) {
        int v;
        if (Number(read(key), v)) value = v;
    };
    get("Width", g.Width);
    get("Height", g.Height);
    // Never larger than the screen; centred unless the file says where.
    g.Width = std::clamp(g.Width, 250, std::max(250, screenWidth));
    g.Height = std::clamp(g.Height, 150, std::max(150, screenHeight - band));
    // A 1024 by 768 screen with band 20 and the default size gives Left (1024-640)/2 = 192 and Top
    // (768-385-20)/2 = 181.
    g.Left = (screenWidth - g.Width) / 2;
    g.Top = (screenHeight - g.Height - band) / 2;
    get("Left", g.Left);
    get("Top", g.Top);
    get("WindowsState", g.State);
    for (int i = 0; i < 6; ++i) {
        get("Col" + std::to_string(i), g.Col[i]);
        get("ColMod" + std::to_string(i), g.ColMod[i]);
        g.Col[i] = std::clamp(g.Col[i], 0, 2000);
        g.ColMod[i] = std::clamp(g.ColMod[i], 0, 2000);
    }
    // Any other state falls back to 1.
    if (g.State != 1 && g.State != 3 && g.State != 6) g.State = 1;
    // Never beyond the screen's edges.
    g.Left = std::clamp(g.Left, 0, std::max(0, screenWidth - g.Width));
    g.Top = std::clamp(g.Top, 0, std::max(0, screenHeight - g.Height - band));
    return g;
}

TVelkorCompactSize VelkorCompactLayout(int widestLine, const std::function<int(int width)>& textHeight,
                                       int frameWidth, int frameHeight, int captionHeight, int band) {
    TVelkorCompactSize s;
    int chrome = 2 * frameWidth + 58;
    // With frame width 3 the chrome is 64, so the text is at most 576 wide; a widest line of 300
    // gives TextWidth 316 and WindowWidth 380.
    s.TextWidth = std::max(1, std::min(widestLine + 16, VelkorCompactMaxWidth - chrome));
    s.WindowWidth = std::max(250, s.TextWidth + chrome);
    int h = textHeight(s.TextWidth);
    // Only text taller than 39 pixels makes the window taller.
    s.WindowHeight = std::max(0, h - 39) + 2 * frameHeight + captionHeight + 86 + band;
    return s;
}

std::string VelkorDialogVersion(const std::string& version) {
    size_t first = version.find('.');
    if (first == std::string::npos) return version;
    size_t second = version.find('.', first + 1);
    if (second == std::string::npos) return version;
    return version.substr(0, second + 1) + "x";
}

std::string VelkorDialogSize(int64_t bytes) {
    // Rounds to the nearest kilobyte: 1536 bytes give "2 Kb" and 511 give "0 Kb".
    return std::to_string((bytes + 512) / 1024) + " Kb";
}

int VelkorModuleIcon(const std::string& fileName) {
    std::string ext = Extension(fileName);
    if (ext == ".RPK" || ext == ".ZPK") return vkiPackage;
    if (ext == ".EXE") return vkiExecutable;
    return vkiDll;
}

bool VelkorDialogShowsStackRow(const TVelkorReportStackRow& row) {
    if (row.Kind < 2 || row.Kind > 4) return false;
    // Only kinds 2 to 4 get a row, and names exported by an .EXE are left out.
    return !(row.Kind == 3 && Extension(row.Module) == ".EXE");
}

int VelkorStackIcon(const TVelkorReportStackRow& row) {
    return row.Kind == 4 ? vkiSourceLine : VelkorModuleIcon(row.Module);
}

std::string VelkorWebPage(const TVelkorModuleOptions& options, const std::string& body) {
    std::string text = options.GetText(3) + "\r\n\r\n" + body;
    std::string html;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes one "<br>" and both characters are consumed; a lone line feed
        // passes through unchanged.
        if (text.compare(i, 2, "\r\n") == 0) {
            html += "<br>";
            ++i;
        } else if (text[i] == ' ') {
            html += "&nbsp;";
        } else {
            html += text[i];
        }
    }
    return "<html><head><title>" + options.GetText(2) + "</title></head><body>" +
           "<p><small><font face=\"Lucida Console,Courier\">" + html + "</font></small></p></body></html>";
}
