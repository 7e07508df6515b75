// The report dialogs. Their templates and pictures are resources of the module the
// reporter is linked into (VelkorDialogs.rc); all run modally on the report thread.
#include "crash/VelkorDialog_win.h"

#include "crash/VelkorDialogLayout.h"
#include "crash/VelkorModules_win.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

// A bare file name, which the private-profile functions look for in the Windows directory.
const char* const VelkorDialogProfile = "VelkorLog.ini";

namespace {

// Identifiers of controls in the dialog templates. Values repeat across dialogs (101 is the
// message text, the request edit and the progress bar) because each control belongs to a different
// template.
enum : int {
    idTerminate = 3, idOk = 2, idDetails = 4, idText = 101, idTabs = 1000, idLine = 2000,
    idSend = 3000, idScreenshot = 4000, idCopy = 5000,
    idPageTitle = 102, idPageBody = 103,
    idRequestLabel = 100, idRequestEdit = 101,
    idSmtpStatus = 100, idSmtpProgress = 101,
};

const char* const Section = "Coordinates";

// Templates and bitmaps load from the module that holds the reporter, not from the program's
// executable.
HINSTANCE Resources() { return reinterpret_cast<HINSTANCE>(TVelkorModulesList::LibraryModule()); }

// ---- fonts, brushes and pictures of one dialog ----

struct TLook {
    HFONT Caption = nullptr, Message = nullptr, Fixed = nullptr;
    HBRUSH Background = nullptr, White = nullptr;
    HBITMAP Monitor = nullptr;
    HIMAGELIST Icons = nullptr;

    // The code page is passed in place of a pointer, as TCI_SRCCODEPAGE expects. When the lookup
    // fails or yields the ANSI character set, Verdana and Lucida Console at 8 points are used;
    // otherwise MS Sans Serif and Courier New at 10.
    TLook() {
        CHARSETINFO cs{};
        bool western = !TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(GetACP())), &cs, TCI_SRCCODEPAGE) ||
                       cs.ciCharset == ANSI_CHARSET;
        const char* face = western ? "Verdana" : "MS Sans Serif";
        const char* fixed = western ? "Lucida Console" : "Courier New";
        int points = western ? 8 : 10;
        NONCLIENTMETRICSA nm{};
        nm.cbSize = sizeof nm;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof nm, &nm, 0);
        LOGFONTA caption = nm.lfCaptionFont;
        caption.lfWeight = FW_BOLD;
        lstrcpynA(caption.lfFaceName, face, LF_FACESIZE);
        Caption = CreateFontIndirectA(&caption);
        Message = CreateFontIndirectA(&nm.lfMessageFont);
        HDC dc = GetDC(nullptr);
        // Points become a negative pixel height, which requests that character height: 8 points at
        // 96 dots per inch give -MulDiv(8, 96, 72) = -11.
        int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
        Fixed = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, fixed);
        Background = CreateSolidBrush(RGB(212, 208, 200));
        White = CreateSolidBrush(RGB(255, 255, 255));
        Monitor = LoadBitmapA(Resources(), "MONITOR");
        Icons = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
        // Loaded in the order of the vki values, so picture indexes 0 to 3 match them. Magenta
        // pixels become transparent, and each bitmap is deleted once the image list has copied it.
        for (const char* name : {"DLL", "RPK", "QXE", "SRCLINE"}) {
            HBITMAP b = LoadBitmapA(Resources(), name);
            if (Icons) ImageList_AddMasked(Icons, b, RGB(255, 0, 255));
            if (b) DeleteObject(b);
        }
    }
    // Each object is deleted once here; copying is disabled, so no second TLook deletes the same
    // handles.
    ~TLook() {
        for (HGDIOBJ o : {HGDIOBJ(Caption), HGDIOBJ(Message), HGDIOBJ(Fixed), HGDIOBJ(Background), HGDIOBJ(White),
                          HGDIOBJ(Monitor)})
            if (o) DeleteObject(o);
        if (Icons) ImageList_Destroy(Icons);
    }
    TLook(const TLook&) = delete;
    TLook& operator=(const TLook&) = delete;
};

void SetFontOf(HWND w, HFONT f) { SendMessageA(w, WM_SETFONT, WPARAM(f), TRUE); }

// ---- the caption and frame we draw ourselves ----

int Channel(double v) { return std::min(255, int(std::lround(v))); }

// The border width is the client's left offset, at least 1 pixel, and the caption is the strip
// between that border and the client's top; with no such strip nothing is drawn.
void DrawCustomFrame(HWND w, HFONT captionFont, bool active) {
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    int left = origin.x - wr.left, top = origin.y - wr.top;
    int border = std::max(1, left);
    RECT caption{border, border, width - border, top};
    if (caption.bottom <= caption.top) return;
    HDC dc = GetWindowDC(w);
    if (!dc) return;
    // The frame: outline, then the band between outline and client.
    int outline = active ? 64 : 48, fill = active ? 128 : 96;
    HBRUSH fb = CreateSolidBrush(RGB(fill, fill, fill));
    // The strips are top, left, right and everything below the client; the caption is painted by
    // the bands that follow.
    RECT parts[] = {{0, 0, width, border}, {0, 0, border, height}, {width - border, 0, width, height},
                    {0, top + cr.bottom, width, height}};
    for (const RECT& p : parts) FillRect(dc, &p, fb);
    DeleteObject(fb);
    HBRUSH ob = CreateSolidBrush(RGB(outline, outline, outline));
    RECT all{0, 0, width, height};
    FrameRect(dc, &all, ob);
    DeleteObject(ob);
    // The caption: bands from the outside inwards, each darker and 2 pixels narrower.
    double r = active ? 130 : 151, g = active ? 154 : 151, b = active ? 194 : 151;
    // An 18-pixel caption gets 3 bands. An active caption's first band is 125, 148, 186 after
    // rounding 130, 154, 194 times 0.96; Channel caps each value at 255.
    int bands = std::max(1, int(caption.bottom - caption.top) / 5);
    for (int i = 0; i < bands; ++i) {
        r = Channel(r * 0.96);
        g = Channel(g * 0.96);
        b = Channel(b * 0.96);
        RECT band{caption.left, caption.top + 2 * i, caption.right, caption.bottom - 2 * i};
        if (band.bottom <= band.top) break;
        HBRUSH br = CreateSolidBrush(RGB(int(r), int(g), int(b)));
        FillRect(dc, &band, br);
        DeleteObject(br);
    }
    char title[256] = {};
    GetWindowTextA(w, title, sizeof title);
    HGDIOBJ old = SelectObject(dc, captionFont);
    SetBkMode(dc, TRANSPARENT);
    RECT text{caption.left + 4, caption.top, caption.right, caption.bottom};
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The active title gets a dark copy one pixel to the right under the white text; the inactive
    // title is light grey with no shadow.
    if (active) {
        RECT shadow = text;
        OffsetRect(&shadow, 1, 0);
        SetTextColor(dc, RGB(34, 34, 34));
        DrawTextA(dc, title, -1, &shadow, flags);
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetTextColor(dc, RGB(224, 224, 224));
    }
    DrawTextA(dc, title, -1, &text, flags);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
}

// Non-client painting shared by both top-level dialogs. True when the message was handled.
bool CustomFrameMessage(HWND w, UINT msg, WPARAM wp, HFONT captionFont, bool& active) {
    // Default painting runs first so the system frame exists, then it is drawn over. For
    // WM_NCACTIVATE the active flag changes before drawing, and DWLP_MSGRESULT TRUE is the
    // dialog-procedure result that lets the activation change go ahead.
    switch (msg) {
    case WM_NCPAINT:
        DefWindowProcA(w, msg, wp, 0);
        DrawCustomFrame(w, captionFont, active);
        return true;
    case WM_NCACTIVATE:
        active = wp != 0;
        DefWindowProcA(w, msg, wp, 0);
        DrawCustomFrame(w, captionFont, active);
        SetWindowLongPtrA(w, DWLP_MSGRESULT, TRUE);
        return true;
    default:
        return false;
    }
}

// ---- the exception dialog ----

struct TExceptionDialog {
    // Data is borrowed from the caller and written back on close. Active follows caption
    // activation for custom drawing. Page is the child dialog of the selected tab, and PageIndex
    // is its tab, or -1 when there is none.
    TVelkorDialogData& Data;
    const TVelkorModuleOptions& O;
    TLook Look;
    bool Expanded = false, Active = true;
    HWND Wnd = nullptr, Page = nullptr;
    int PageIndex = -1;
    TVelkorDialogGeometry Geometry;
    int Band = 20;

    TExceptionDialog(TVelkorDialogData& d) : Data(d), O(*d.Options) {}

    HWND Item(int id) const { return GetDlgItem(Wnd, id); }
    std::string Text(int i) const { return O.GetText(i); }

    // Band must already be set, since clamping keeps room for it.
    void ReadGeometry() {
        Geometry = VelkorReadGeometry(
            [](const std::string& key) {
                char buf[64] = {};
                GetPrivateProfileStringA(Section, key.c_str(), "", buf, sizeof buf, VelkorDialogProfile);
                return std::string(buf);
            },
            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Band);
    }

    void WriteValue(const char* key, int v) const {
        WritePrivateProfileStringA(Section, key, std::to_string(v).c_str(), VelkorDialogProfile);
    }

    // Writes every value to the "Coordinates" section; ReadGeometry reads them back on the next
    // expansion.
    void SaveGeometry() const {
        WriteValue("Left", Geometry.Left);
        WriteValue("Top", Geometry.Top);
        WriteValue("Width", Geometry.Width);
        WriteValue("Height", Geometry.Height);
        WriteValue("WindowsState", Geometry.State);
        for (int i = 0; i < 6; ++i) {
            WriteValue(("Col" + std::to_string(i)).c_str(), Geometry.Col[i]);
            WriteValue(("ColMod" + std::to_string(i)).c_str(), Geometry.ColMod[i]);
        }
    }

    void Init(HWND w) {
        Wnd = w;
        // Without the custom style, the template's tool-window frame and flat buttons are removed,
        // giving a standard frame and buttons.
        if (!O.CustomDialogStyle()) {
            SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
            for (int id : {idTerminate, idOk, idDetails, idSend, idScreenshot, idCopy})
                SetWindowLongA(Item(id), GWL_STYLE, GetWindowLongA(Item(id), GWL_STYLE) & ~BS_FLAT);
        }
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) SetFontOf(c, Look.Message);
        SetWindowTextA(w, Text(2).c_str());
        SetWindowTextA(Item(idOk), Text(12).c_str());
        SetWindowTextA(Item(idTerminate), Text(O.TerminateRestarts() ? 14 : 13).c_str());
        SetWindowTextA(Item(idSend), Text(16).c_str());
        SetWindowTextA(Item(idCopy), Text(18).c_str());
        SetWindowTextA(Item(idScreenshot), Text(17).c_str());
        ShowWindow(Item(idSend), Data.SendShown ? SW_SHOW : SW_HIDE);
        ShowWindow(Item(idScreenshot), Data.ScreenshotShown ? SW_SHOW : SW_HIDE);
        ShowWindow(Item(idLine), SW_HIDE);
        CheckDlgButton(w, idSend, Data.Send ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(w, idScreenshot, Data.Screenshot ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(w, idCopy, BST_UNCHECKED);
        // The screenshot box is usable only while sending is checked; clicks on idSend keep this
        // in step.
        EnableWindow(Item(idScreenshot), Data.Send);
        ShowWindow(Item(idTerminate), Data.TerminateShown ? SW_SHOW : SW_HIDE);
        // Band depends on which check boxes show and must come before ReadGeometry, which clamps
        // the height with it.
        Band = VelkorDialogBand(Data.SendShown, Data.ScreenshotShown);
        ReadGeometry();
        HWND tabs = Item(idTabs);
        // Tab captions are texts 4, 6, 8 and 10; the matching page titles are 5, 7, 9 and 11.
        for (int i = 0; i < 4; ++i) {
            std::string t = Text(4 + 2 * i);
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = &t[0];
            SendMessageA(tabs, TCM_INSERTITEMA, i, LPARAM(&item));
        }
        int first = std::clamp(int(O.FirstTab()), 0, 3);
        SendMessageA(tabs, TCM_SETCURSEL, first, 0);
        Collapse();
        // Timer 1 fires once the message loop runs; Handle then ends the dialog if it was never
        // painted.
        SetTimer(w, 1, 1, nullptr);
    }

    // ---- layouts ----

    void Collapse() {
        Expanded = false;
        SetWindowTextA(Item(idDetails), (Text(15) + " >>").c_str());
        SetWindowTextA(Item(idText), Data.Message.c_str());
        ShowWindow(Item(idTabs), SW_HIDE);
        // Collapsing removes the page and the sizing frame. A maximized or minimized window is
        // restored first, so the new size applies to a normal window.
        DestroyPage();
        LONG style = GetWindowLongA(Wnd, GWL_STYLE);
        style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
        if (O.CustomDialogStyle()) style &= ~WS_SYSMENU;
        SetWindowLongA(Wnd, GWL_STYLE, style);
        if (IsZoomed(Wnd) || IsIconic(Wnd)) ShowWindow(Wnd, SW_RESTORE);
        // Measure the message, plus the check-box line, in the message font.
        HDC dc = GetDC(Wnd);
        HGDIOBJ old = SelectObject(dc, Look.Message);
        // The check-box captions are measured too, so the compact window is wide enough for that
        // row. Lines split at '\n' with a trailing '\r' dropped, and the loop ends after the last
        // line, which has no '\n'.
        std::string lines = Data.Message + "\r\n" + Text(16) + "    " + Text(18);
        int widest = 0;
        size_t from = 0;
        while (from <= lines.size()) {
            size_t end = lines.find('\n', from);
            std::string line = lines.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            SIZE sz{};
            GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &sz);
            widest = std::max(widest, int(sz.cx));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        // Height of the wrapped message at a given width, measured with DT_CALCRECT in the message
        // font still selected in dc. It is used by VelkorCompactLayout and again for the text
        // control.
        auto height = [&](int width) {
            RECT r{0, 0, width, 0};
            DrawTextA(dc, Data.Message.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            return int(r.bottom);
        };
        int frameW = GetSystemMetrics(SM_CXFIXEDFRAME), frameH = GetSystemMetrics(SM_CYFIXEDFRAME);
        // The custom style draws a small caption, so the small caption height is used for sizing.
        int caption = GetSystemMetrics(O.CustomDialogStyle() ? SM_CYSMCAPTION : SM_CYCAPTION);
        TVelkorCompactSize s = VelkorCompactLayout(widest, height, frameW, frameH, caption, Band);
        int textHeight = height(s.TextWidth);
        SelectObject(dc, old);
        ReleaseDC(Wnd, dc);
        MoveWindow(Item(idText), 48, 8, s.TextWidth, textHeight, TRUE);
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        // Centred on the screen, never starting left of or above its edge; SWP_FRAMECHANGED makes
        // the style change take effect.
        SetWindowPos(Wnd, nullptr, std::max(0, (sw - s.WindowWidth) / 2), std::max(0, (sh - s.WindowHeight) / 2),
                     s.WindowWidth, s.WindowHeight, SWP_NOZORDER | SWP_FRAMECHANGED);
        Layout();
    }

    void Expand() {
        Expanded = true;
        SetWindowTextA(Item(idDetails), ("<< " + Text(15)).c_str());
        // When expanded, the text area shows text 3 instead of the message.
        SetWindowTextA(Item(idText), Text(3).c_str());
        MoveWindow(Item(idText), 48, 8, 500, 36, TRUE);
        LONG style = GetWindowLongA(Wnd, GWL_STYLE) | WS_THICKFRAME | WS_MAXIMIZEBOX;
        if (!O.CustomDialogStyle()) style |= WS_SYSMENU;
        SetWindowLongA(Wnd, GWL_STYLE, style);
        // Read again so coordinates and column widths saved by an earlier expansion apply; the
        // window height adds the band to the stored height.
        ReadGeometry();
        SetWindowPos(Wnd, nullptr, Geometry.Left, Geometry.Top, Geometry.Width, Geometry.Height + Band,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        ShowWindow(Item(idTabs), SW_SHOW);
        if (Geometry.State == 3) ShowWindow(Wnd, SW_MAXIMIZE);
        CreatePage(int(SendMessageA(Item(idTabs), TCM_GETCURSEL, 0, 0)));
        Layout();
    }

    void Layout() {
        RECT c;
        GetClientRect(Wnd, &c);
        int w = c.right, h = c.bottom;
        if (Expanded) {
            // The tabs fill the space between the text area and the buttons; sizes never drop
            // below zero on a tiny client area.
            MoveWindow(Item(idTabs), 4, 52, std::max(0, w - 8), std::max(0, h - 90 - Band), TRUE);
            MoveWindow(Item(idText), 48, 8, std::max(0, w - 56), 40, TRUE);
            PlacePage();
        }
        // Buttons: as wide as the widest caption with one more "O".
        HDC dc = GetDC(Wnd);
        HGDIOBJ old = SelectObject(dc, Look.Message);
        int bw = 75;
        // Button width is the widest of texts 12 to 15 (Details with its " >>") plus one "O" and 8
        // pixels, and at least 75.
        for (int i = 12; i <= 15; ++i) {
            std::string t = Text(i) + (i == 15 ? " >>" : "") + "O";
            SIZE sz{};
            GetTextExtentPoint32A(dc, t.c_str(), int(t.size()), &sz);
            bw = std::max(bw, int(sz.cx) + 8);
        }
        SelectObject(dc, old);
        ReleaseDC(Wnd, dc);
        // Buttons sit 32 pixels above the band. The check boxes fill the band below: Send and Copy
        // side by side, Screenshot under Send.
        int y = h - Band - 32;
        MoveWindow(Item(idOk), (w - bw) / 2, y, bw, 25, TRUE);
        MoveWindow(Item(idTerminate), 5, y, bw, 25, TRUE);
        MoveWindow(Item(idDetails), w - 5 - bw, y, bw, 25, TRUE);
        int half = std::max(0, (w - 8) / 2);
        MoveWindow(Item(idSend), 4, y + 34, half, 13, TRUE);
        MoveWindow(Item(idCopy), 4 + half, y + 34, half, 13, TRUE);
        // The screenshot box's row ends at the bottom edge.
        MoveWindow(Item(idScreenshot), 4, y + 53, half, 13, TRUE);
        InvalidateRect(Wnd, nullptr, TRUE);
    }

    void Remember() {
        if (!Expanded) return;
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        GetWindowPlacement(Wnd, &p);
        // The placement's show command becomes the stored state: 3 maximized, 6 minimized, else 1.
        // Only a normal window's rectangle is stored, so the last normal size survives maximizing.
        Geometry.State = p.showCmd == SW_SHOWMAXIMIZED ? 3 : p.showCmd == SW_SHOWMINIMIZED ? 6 : 1;
        if (Geometry.State == 1) {
            RECT r;
            GetWindowRect(Wnd, &r);
            Geometry.Left = r.left;
            Geometry.Top = r.top;
            Geometry.Width = r.right - r.left;
            // The band is taken off so the stored Height matches Expand's Height + Band.
            Geometry.Height = std::max(0, int(r.bottom - r.top) - Band);
        }
    }

    // ---- pages ----

    void PlacePage() {
        if (!Page) return;
        HWND tabs = Item(idTabs);
        RECT r;
        GetClientRect(tabs, &r);
        // TCM_ADJUSTRECT with FALSE turns the tab control's client area into its display area,
        // which is then mapped into the dialog's coordinates.
        SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
        MapWindowPoints(tabs, Wnd, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(Page, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        MoveWindow(GetDlgItem(Page, idPageTitle), 4, 2, r.right - r.left - 8, 14, TRUE);
        MoveWindow(GetDlgItem(Page, idPageBody), 3, 18, r.right - r.left - 6, std::max(0, int(r.bottom - r.top) - 21),
                   TRUE);
    }

    // The dialog object arrives as WM_INITDIALOG's parameter; messages before it find no pointer
    // and get default handling. The list or memo body gets white, everything else the grey brush.
    static INT_PTR CALLBACK PageProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TExceptionDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrA(w, GWLP_USERDATA, lp);
            return TRUE;
        }
        if (!self) return FALSE;
        if (msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC) {
            bool memo = msg == WM_CTLCOLORSTATIC && GetDlgCtrlID(HWND(lp)) == idPageBody;
            SetBkColor(HDC(wp), memo ? RGB(255, 255, 255) : RGB(212, 208, 200));
            return INT_PTR(memo ? self->Look.White : self->Look.Background);
        }
        return FALSE;
    }

    // Column captions are six texts starting at first, widths come from the saved geometry, and
    // the listed column indexes are right-aligned.
    void AddColumns(HWND list, int first, const int* widths, std::initializer_list<int> rightAligned) {
        for (int i = 0; i < 6; ++i) {
            std::string t = Text(first + i);
            LVCOLUMNA col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = &t[0];
            col.cx = widths[i];
            col.fmt = std::find(rightAligned.begin(), rightAligned.end(), i) != rightAligned.end() ? LVCFMT_RIGHT
                                                                                                   : LVCFMT_LEFT;
            SendMessageA(list, LVM_INSERTCOLUMNA, i, LPARAM(&col));
        }
    }

    // Rows are appended at the current count. Cells are copied because the list view's text field
    // takes a non-const pointer, and cells must hold at least one entry.
    static void AddRow(HWND list, int icon, const std::vector<std::string>& cells) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        item.iImage = icon;
        std::string first = cells[0];
        item.pszText = &first[0];
        int row = int(SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item)));
        for (size_t c = 1; c < cells.size(); ++c) {
            std::string t = cells[c];
            LVITEMA sub{};
            sub.iSubItem = int(c);
            sub.pszText = &t[0];
            SendMessageA(list, LVM_SETITEMTEXTA, row, LPARAM(&sub));
        }
    }

    // 0x401000 gives "00401000".
    static std::string Hex8(uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%08X", unsigned(v));
        return b;
    }

    // "C:\App\x.dll" gives "C:\App", while "C:\x.dll" gives "C:\", so a root keeps its backslash;
    // a path without a backslash gives empty.
    static std::string Folder(const std::string& path) {
        size_t sep = path.find_last_of('\\');
        if (sep == std::string::npos) return std::string();
        std::string f = path.substr(0, sep);
        if (f.size() == 2 && f[1] == ':') f += '\\';
        return f;
    }

    static std::string NameOnly(const std::string& path) {
        size_t sep = path.find_last_of("\\/");
        return sep == std::string::npos ? path : path.substr(sep + 1);
    }

    // Templates in tab order: general text, call stack, modules, processor text. An index out of
    // range shows the first tab.
    void CreatePage(int index) {
        DestroyPage();
        static const char* const templates[] = {"TAB_MEMO", "TAB_LIST", "TAB_LIST1", "TAB_MEMO1"};
        if (index < 0 || index > 3) index = 0;
        Page = CreateDialogParamA(Resources(), templates[index], Wnd, &PageProc, LPARAM(this));
        if (!Page) return;
        PageIndex = index;
        HWND title = GetDlgItem(Page, idPageTitle), body = GetDlgItem(Page, idPageBody);
        SetFontOf(title, Look.Message);
        SetFontOf(body, Look.Fixed);
        SetWindowTextA(title, Text(5 + 2 * index).c_str());
        if (index == 0 || index == 3) {
            SetWindowTextA(body, (index == 0 ? Data.General : Data.Processor).c_str());
        } else {
            SendMessageA(body, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
            SendMessageA(body, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
            SendMessageA(body, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
            SendMessageA(body, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
            SendMessageA(body, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(Look.Icons));
            if (index == 1) {
                // Stack columns use texts 47 to 52 with the line column right-aligned; module
                // columns use texts 62 to 67 with version and size right-aligned.
                AddColumns(body, 47, Geometry.Col, {5});
                for (const TVelkorReportStackRow& r : Data.Stack) {
                    if (!VelkorDialogShowsStackRow(r)) continue;
                    AddRow(body, VelkorStackIcon(r),
                           {Hex8(r.Address), r.Module, r.Unit, r.Class, r.Procedure,
                            r.Line ? std::to_string(r.Line) : std::string()});
                }
            } else {
                AddColumns(body, 62, Geometry.ColMod, {3, 4});
                for (const TVelkorReportModuleRow& m : Data.Modules)
                    AddRow(body, VelkorModuleIcon(m.FileName),
                           {Hex8(m.Handle), NameOnly(m.FileName), m.Description, VelkorDialogVersion(m.Version),
                            VelkorDialogSize(m.Size), Folder(m.FileName)});
            }
        }
        PlacePage();
        ShowWindow(Page, SW_SHOW);
    }

    void DestroyPage() {
        if (!Page) return;
        // Column widths are read from the live list before it is destroyed, kept in Geometry and
        // written to the profile at once, so a tab change keeps them.
        if (PageIndex == 1 || PageIndex == 2) {
            int* widths = PageIndex == 1 ? Geometry.Col : Geometry.ColMod;
            HWND list = GetDlgItem(Page, idPageBody);
            for (int i = 0; i < 6; ++i) widths[i] = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
            for (int i = 0; i < 6; ++i) {
                WriteValue(((PageIndex == 1 ? "Col" : "ColMod") + std::to_string(i)).c_str(), widths[i]);
            }
        }
        DestroyWindow(Page);
        Page = nullptr;
        PageIndex = -1;
    }

    void Close() {
        KillTimer(Wnd, 1);
        // Closed by the user (perhaps before its first paint): it did appear.
        Data.Painted = true;
        Data.Send = IsDlgButtonChecked(Wnd, idSend) == BST_CHECKED;
        Data.Screenshot = IsDlgButtonChecked(Wnd, idScreenshot) == BST_CHECKED;
        Data.Copy = IsDlgButtonChecked(Wnd, idCopy) == BST_CHECKED;
        // Remember needs the live window, and DestroyPage stores the column widths in Geometry
        // before SaveGeometry writes everything; the second DestroyPage then does nothing.
        if (Expanded) {
            Remember();
            DestroyPage();
            SaveGeometry();
        }
        DestroyPage();
        EndDialog(Wnd, 0);
    }

    static INT_PTR CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TExceptionDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        // The pointer is stored before Init, because messages Init sends come back through Proc
        // and read it.
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrA(w, GWLP_USERDATA, lp);
            reinterpret_cast<TExceptionDialog*>(lp)->Init(w);
            return TRUE;
        }
        if (!self) return FALSE;
        try {
            return self->Handle(msg, wp, lp);
        } catch (...) {
            // Out of memory while showing: the report goes on without the dialog.
            EndDialog(w, 0);
            return TRUE;
        }
    }

    INT_PTR Handle(UINT msg, WPARAM wp, LPARAM lp) {
        // Custom-frame messages are handled before the switch.
        if (O.CustomDialogStyle() && CustomFrameMessage(Wnd, msg, wp, Look.Caption, Active)) return TRUE;
        switch (msg) {
        case WM_TIMER:
            KillTimer(Wnd, 1);
            // A dialog that cannot appear (no interactive desktop) does not hold up the report.
            if (!Data.Painted) EndDialog(Wnd, 0);
            return TRUE;
        case WM_PAINT: {
            // Any paint proves the dialog appeared, which VelkorShowExceptionDialog returns.
            Data.Painted = true;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Wnd, &ps);
            if (Look.Monitor) {
                BITMAP bm{};
                GetObjectA(Look.Monitor, sizeof bm, &bm);
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, Look.Monitor);
                // The bitmap's bottom-left pixel sets the colour left transparent when it is drawn
                // at 8, 8.
                COLORREF clear = GetPixel(mem, 0, bm.bmHeight - 1);
                TransparentBlt(dc, 8, 8, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight, clear);
                SelectObject(mem, old);
                DeleteDC(mem);
            }
            EndPaint(Wnd, &ps);
            return TRUE;
        }
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkColor(HDC(wp), RGB(212, 208, 200));
            return INT_PTR(Look.Background);
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case idOk: // also Escape: the OK button has the cancel identifier
                Close();
                return TRUE;
            case idTerminate:
                Data.Terminate = true;
                Close();
                return TRUE;
            case idDetails:
                // Collapsing saves position, state and columns before the compact layout replaces
                // them.
                if (Expanded) {
                    Remember();
                    DestroyPage();
                    SaveGeometry();
                    Collapse();
                } else {
                    Expand();
                }
                return TRUE;
            case idSend:
                if (HIWORD(wp) == BN_CLICKED)
                    EnableWindow(Item(idScreenshot), IsDlgButtonChecked(Wnd, idSend) == BST_CHECKED);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            auto* n = reinterpret_cast<NMHDR*>(lp);
            // Selecting another tab rebuilds the page; DestroyPage saves the old list's columns
            // first.
            if (n->idFrom == UINT_PTR(idTabs) && n->code == TCN_SELCHANGE)
                CreatePage(int(SendMessageA(Item(idTabs), TCM_GETCURSEL, 0, 0)));
            return FALSE;
        }
        case WM_SIZE:
            // Layout reflows the controls for the new client size.
            Remember();
            Layout();
            return TRUE;
        case WM_MOVE:
            // Moves are stored only while expanded and not maximized.
            if (Expanded && !IsZoomed(Wnd)) Remember();
            return FALSE;
        case WM_GETMINMAXINFO: {
            auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
            // The same 250 by 150 minimum that VelkorReadGeometry enforces.
            mm->ptMinTrackSize.x = 250;
            mm->ptMinTrackSize.y = 150;
            return TRUE;
        }
        case WM_CLOSE:
            Close();
            return TRUE;
        }
        return FALSE;
    }
};

// ---- the request dialog ----

struct TRequestDialog {
    const TVelkorModuleOptions& O;
    TLook Look;
    bool Active = true;
    std::string Text;

    // Trims spaces, tabs and line breaks from both ends; all-blank input gives empty.
    static std::string Trim(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    static INT_PTR CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TRequestDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrA(w, GWLP_USERDATA, lp);
            self = reinterpret_cast<TRequestDialog*>(lp);
            const TVelkorModuleOptions& o = self->O;
            if (!o.CustomDialogStyle()) SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
            SetWindowTextA(w, o.GetText(59).c_str());
            SetDlgItemTextA(w, idRequestLabel, o.GetText(60).c_str());
            SetDlgItemTextA(w, idOk, o.GetText(61).c_str());
            SetFontOf(GetDlgItem(w, idRequestLabel), self->Look.Message);
            SetFontOf(GetDlgItem(w, idOk), self->Look.Message);
            SetFontOf(GetDlgItem(w, idRequestEdit), self->Look.Fixed);
            return TRUE;
        }
        if (!self) return FALSE;
        if (self->O.CustomDialogStyle() && CustomFrameMessage(w, msg, wp, self->Look.Caption, self->Active))
            return TRUE;
        switch (msg) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkColor(HDC(wp), RGB(212, 208, 200));
            return INT_PTR(self->Look.Background);
        case WM_COMMAND:
            // The button and Escape both keep the typed text; closing by the frame ends with Text
            // still empty.
            if (LOWORD(wp) == idOk || LOWORD(wp) == IDCANCEL) {
                HWND edit = GetDlgItem(w, idRequestEdit);
                // The buffer has room for the terminator, and resize trims it to the characters
                // actually copied.
                std::string t(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
                t.resize(size_t(GetWindowTextA(edit, &t[0], int(t.size()))));
                self->Text = Trim(t);
                EndDialog(w, 0);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(w, 0);
            return TRUE;
        }
        return FALSE;
    }
};

// ---- the SMTP progress dialog ----

struct TSmtpDialog {
    const TVelkorModuleOptions& O;
    TVelkorSmtpDialogState& State;
    TLook Look;
    bool Active = true;

    // Publishes the window and signals State.Up so the waiting mailing can go on. This may run
    // several times, from WM_APP, focus and activation.
    void Up(HWND w) {
        State.Dialog = w;
        if (State.Up) SetEvent(HANDLE(State.Up));
    }

    static INT_PTR CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TSmtpDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrA(w, GWLP_USERDATA, lp);
            self = reinterpret_cast<TSmtpDialog*>(lp);
            const TVelkorModuleOptions& o = self->O;
            if (!o.CustomDialogStyle()) SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
            SetWindowTextA(w, o.GetText(53).c_str());
            SetDlgItemTextA(w, idSmtpStatus, "");
            SetFontOf(GetDlgItem(w, idSmtpStatus), self->Look.Message);
            SendDlgItemMessageA(w, idSmtpProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            // In the middle of the screen, in front.
            RECT r;
            GetWindowRect(w, &r);
            // Centred and topmost; SWP_NOSIZE keeps the template's size.
            SetWindowPos(w, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE);
            SetForegroundWindow(w);
            // The mailing waits until the dialog is up; without a window manager focus
            // may never arrive, so the first message after the start counts too.
            PostMessageA(w, WM_APP, 0, 0);
            return TRUE;
        }
        if (!self) return FALSE;
        if (self->O.CustomDialogStyle() && CustomFrameMessage(w, msg, wp, self->Look.Caption, self->Active))
            return TRUE;
        switch (msg) {
        case WM_APP:
        case WM_SETFOCUS:
            self->Up(w);
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) self->Up(w);
            return FALSE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            SetBkColor(HDC(wp), RGB(212, 208, 200));
            return INT_PTR(self->Look.Background);
        // The message that ends the dialog; State.Dialog is cleared before the dialog ends.
        case WM_USER + 1234:
            self->State.Dialog = nullptr;
            EndDialog(w, 0);
            return TRUE;
        case WM_CLOSE:
            return TRUE; // the mailing closes it
        }
        return FALSE;
    }
};

// Registers the tab, list-view and progress classes the templates use; it runs before each dialog.
void InitCommonControlsOnce() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
}

} // namespace

bool VelkorShowExceptionDialog(TVelkorDialogData& data) {
    InitCommonControlsOnce();
    // Painted is cleared so the result tells whether this dialog appeared or was closed by the
    // user.
    data.Painted = false;
    // The dialog object, with its fonts and pictures, lives on the heap and is freed when the
    // modal loop returns.
    auto dialog = std::make_unique<TExceptionDialog>(data);
    DialogBoxParamA(Resources(), "DIALOG", nullptr, &TExceptionDialog::Proc, LPARAM(dialog.get()));
    return data.Painted;
}

void VelkorRunSmtpDialog(const TVelkorModuleOptions& options, TVelkorSmtpDialogState& state) {
    InitCommonControlsOnce();
    TSmtpDialog d{options, state, {}, true};
    DialogBoxParamA(Resources(), "SMTP", nullptr, &TSmtpDialog::Proc, LPARAM(&d));
    // Cleared after the loop as well, whichever way the dialog ended.
    state.Dialog = nullptr;
}

std::string VelkorAskDescription(const TVelkorModuleOptions& options) {
    InitCommonControlsOnce();
    // Text stays empty when the dialog cannot be created or is closed by its frame.
    TRequestDialog d{options, {}, true, {}};
    DialogBoxParamA(Resources(), "REQUEST", nullptr, &TRequestDialog::Proc, LPARAM(&d));
    return d.Text;
}

// ---- how the program presents ----

namespace {

bool IsConsoleProgram() {
    // Reads the program's own image headers; the subsystem field says whether it was built for the
    // console.
    auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// The program's parameters, as the runtime splits them.
std::vector<std::string> Parameters() {
    std::vector<std::string> out;
    // __argc and __argv are the C runtime's split of the command line; index 0, the program
    // itself, is skipped.
    for (int i = 1; i < __argc; ++i) out.push_back(__argv[i]);
    return out;
}

} // namespace

TVelkorAppInfo VelkorApplicationKind() {
    TVelkorAppInfo app;
    bool console = IsConsoleProgram();
    if (console) {
        // A console program with REQUEST_METHOD set runs as CGI; the size query returns nonzero
        // whenever the variable exists.
        app.Kind = GetEnvironmentVariableA("REQUEST_METHOD", nullptr, 0) > 0 ? TVelkorAppKind::Cgi
                                                                             : TVelkorAppKind::Console;
        return app;
    }
    std::vector<std::string> params = Parameters();
    if (params.empty()) return app;
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    // A GUI program counts as WinCGI only when its first parameter names a file, not a directory,
    // of at most 102400 bytes whose [CGI] section has a non-empty Request Method; any failure
    // returns the default kind.
    if (!GetFileAttributesExA(params[0].c_str(), GetFileExInfoStandard, &fa) ||
        (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fa.nFileSizeHigh != 0 || fa.nFileSizeLow > 102400)
        return app;
    char value[MAX_PATH] = {};
    if (!GetPrivateProfileStringA("CGI", "Request Method", "", value, sizeof value, params[0].c_str()) || !value[0])
        return app;
    app.Kind = TVelkorAppKind::WinCgi;
    // The output file is the third parameter when there is one, else the profile's [System] Output
    // File, which may be empty.
    if (params.size() >= 3) {
        app.WinCgiOutput = params[2];
    } else {
        GetPrivateProfileStringA("System", "Output File", "", value, sizeof value, params[0].c_str());
        app.WinCgiOutput = value;
    }
    return app;
}

bool VelkorConsolePresent(const TVelkorModuleOptions& options, const std::string& report) {
    std::string text = options.GetText(3) + "\r\n\r\n" + report + "\r\n";
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // Fails when the process has no usable standard output.
    return out && out != INVALID_HANDLE_VALUE && WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
}

bool VelkorWebPresent(const TVelkorAppInfo& app, const TVelkorModuleOptions& options, const std::string& body,
                      std::string& error) {
    std::string page = VelkorWebPage(options, body);
    // Content-Length counts only the page's bytes, not the headers.
    std::string headers = "Status: 200 Error\r\nContent-Type: text/html\r\nContent-Length: " +
                          std::to_string(page.size()) + "\r\nContent:\r\n\r\n";
    std::string all = headers + page;
    if (app.Kind == TVelkorAppKind::Cgi) {
        DWORD written = 0;
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out && out != INVALID_HANDLE_VALUE && WriteFile(out, all.data(), DWORD(all.size()), &written, nullptr))
            return true;
        error = "CGI: Cannot write in the ouput file.";
        return false;
    }
    // WinCGI output goes to the file named earlier; success needs every byte written.
    HANDLE f = CreateFileA(app.WinCgiOutput.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    DWORD written = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, all.data(), DWORD(all.size()), &written, nullptr) &&
              written == all.size();
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (!ok) error = "WinCGI";
    return ok;
}

static BOOL CALLBACK FindMainWindow(HWND w, LPARAM p) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Skips windows of other processes, hidden windows and owned windows. The first window that
    // passes is stored, and FALSE stops the enumeration.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
}

bool VelkorCopyToClipboard(const std::string& text) {
    HWND owner = nullptr;
    // The process's main window owns the text, when it has one.
    EnumWindows(&FindMainWindow, LPARAM(&owner));
    // owner is null when no window was found.
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    // The text goes with its terminator, as CF_TEXT takes it. Once SetClipboardData succeeds the
    // system owns the memory, so it is freed only on failure.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool ok = false;
    if (g) {
        if (void* p = GlobalLock(g)) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(g);
            ok = SetClipboardData(CF_TEXT, g) != nullptr;
        }
        if (!ok) GlobalFree(g);
    }
    CloseClipboard();
    return ok;
}
