/*
 * Checks the crash dialog's layout helpers with fixed screen sizes and lambdas in place of real
 * windows. They cover reading saved geometry through a profile lookup and clamping it to the
 * screen, and sizing the compact dialog from a text-measuring callback. They also cover list-cell
 * text and icons, which stack rows are shown, and the HTML error page.
 */
#include "crash/VelkorDialogLayout.h"
#include "crash/VelkorTypes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TVelkorProfileRead Profile(std::map<std::string, std::string> values) {
    // The map is captured by value so it outlives this call; a missing key yields an empty string,
    // as an absent profile entry would.
    return [values](const std::string& key) {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
}

TEST(VelkorDialogLayout, GeometryDefaultsCentreTheDialog) {
    // The 34-pixel band comes off the height before centring: Left = (1280 - 640) / 2 = 320 and
    // Top = (1024 - 385 - 34) / 2 = 302.
    TVelkorDialogGeometry g = VelkorReadGeometry(Profile({}), 1280, 1024, 34);
    EXPECT_EQ(g.Width, 640);
    EXPECT_EQ(g.Height, 385);
    EXPECT_EQ(g.Left, (1280 - 640) / 2);
    EXPECT_EQ(g.Top, (1024 - 385 - 34) / 2);
    EXPECT_EQ(g.State, 1);
    EXPECT_EQ(g.Col[0], 80);
    EXPECT_EQ(g.Col[5], 48);
    EXPECT_EQ(g.ColMod[2], 130);
    // The band is 34 only when both flags are true, and 20 otherwise.
    EXPECT_EQ(VelkorDialogBand(true, true), 34);
    EXPECT_EQ(VelkorDialogBand(true, false), 20);
    EXPECT_EQ(VelkorDialogBand(false, false), 20);
}

TEST(VelkorDialogLayout, GeometryIsClampedToTheScreenAndIgnoresWhatIsNoNumber) {
    struct Case {
        std::map<std::string, std::string> values;
        int left, top, width, height, state;
    } cases[] = {
        {{{"Left", "-300"}, {"Top", "5000"}, {"Width", "800"}}, 0, 1024 - 385 - 20, 800, 385, 1},
        {{{"Width", "99999"}, {"Height", "99999"}}, 0, 0, 1280, 1024 - 20, 1},
        {{{"Width", "wide"}, {"Height", "12x"}, {"Left", ""}, {"WindowsState", "3"}}, 320, 309, 640, 385, 3},
        {{{"Width", "10"}, {"Height", "-5"}, {"WindowsState", "4"}}, 515, 427, 250, 150, 1},
        {{{"Left", " 40 "}, {"Top", "30"}, {"Width", "700"}, {"Height", "400"}}, 40, 30, 700, 400, 1},
    };
    for (const Case& c : cases) {
        TVelkorDialogGeometry g = VelkorReadGeometry(Profile(c.values), 1280, 1024, 20);
        // std::map orders its keys, so the trace shows the alphabetically first key, such as
        // "Left" in the first case.
        SCOPED_TRACE(c.values.begin()->first + "=" + c.values.begin()->second);
        EXPECT_EQ(g.Left, c.left);
        EXPECT_EQ(g.Top, c.top);
        EXPECT_EQ(g.Width, c.width);
        EXPECT_EQ(g.Height, c.height);
        EXPECT_EQ(g.State, c.state);
    }
    TVelkorDialogGeometry g = VelkorReadGeometry(Profile({{"Col0", "33"}, {"ColMod5", "-4"}}), 1280, 1024, 20);
    EXPECT_EQ(g.Col[0], 33);
    // A negative column width is raised to 0.
    EXPECT_EQ(g.ColMod[5], 0);
}

TEST(VelkorDialogLayout, CompactDialogStaysWithin640Pixels) {
    // A line of 2000 pixels wraps: 20 pixels per line of text per 500 pixels of width.
    auto wrapped = [](int width) { return 20 * ((2000 + width - 1) / width); };
    TVelkorCompactSize s = VelkorCompactLayout(2000, wrapped, 3, 3, 19, 20);
    EXPECT_EQ(s.WindowWidth, 640);
    EXPECT_EQ(s.TextWidth, 640 - 64);
    EXPECT_EQ(s.WindowHeight, (wrapped(576) - 39) + 6 + 19 + 86 + 20);
    // A short message: as wide as its widest line, but never under 250 pixels.
    auto oneLine = [](int) { return 13; };
    // 400 + 16 + 64 = 480; a 50-pixel line would give 130, which is raised to 250.
    EXPECT_EQ(VelkorCompactLayout(400, oneLine, 3, 3, 19, 20).WindowWidth, 400 + 16 + 64);
    EXPECT_EQ(VelkorCompactLayout(50, oneLine, 3, 3, 19, 20).WindowWidth, 250);
    EXPECT_EQ(VelkorCompactLayout(50, oneLine, 3, 3, 19, 34).WindowHeight, 6 + 19 + 86 + 34);
}

TEST(VelkorDialogLayout, ListCellsAndPictures) {
    EXPECT_EQ(VelkorDialogVersion("10.0.17763.1"), "10.0.x");
    EXPECT_EQ(VelkorDialogVersion("1.2"), "1.2");
    EXPECT_EQ(VelkorDialogVersion(""), "");
    EXPECT_EQ(VelkorDialogSize(0), "0 Kb");
    // Sizes round to the nearest Kb: 1535 / 1024 is just under 1.5 and gives 1, while 1536 is
    // exactly 1.5 and gives 2.
    EXPECT_EQ(VelkorDialogSize(1535), "1 Kb");
    EXPECT_EQ(VelkorDialogSize(1536), "2 Kb");
    // The icon follows the file's own extension regardless of case. ".exe" in a folder name does
    // not count, so a path with no extension gets the DLL icon.
    EXPECT_EQ(VelkorModuleIcon("C:\\App\\ProjectZint.EXE"), vkiExecutable);
    EXPECT_EQ(VelkorModuleIcon("C:\\App\\vcl.zpk"), vkiPackage);
    EXPECT_EQ(VelkorModuleIcon("C:\\App\\base.rpk"), vkiPackage);
    EXPECT_EQ(VelkorModuleIcon("C:\\win\\user32.dll"), vkiDll);
    EXPECT_EQ(VelkorModuleIcon("C:\\a.exe\\noext"), vkiDll);
    TVelkorReportStackRow row;
    row.Module = "ProjectZint.exe";
    // For the executable, kinds 0, 1, 3 and 5 are hidden and kind 4 is shown with the source-line
    // icon; kind 3 is shown for another module.
    for (uint8_t kind : {0, 1, 5}) {
        row.Kind = kind;
        EXPECT_FALSE(VelkorDialogShowsStackRow(row)) << int(kind);
    }
    row.Kind = 3; // an exported name of the executable: not shown
    EXPECT_FALSE(VelkorDialogShowsStackRow(row));
    row.Kind = 4;
    EXPECT_TRUE(VelkorDialogShowsStackRow(row));
    EXPECT_EQ(VelkorStackIcon(row), vkiSourceLine);
    row.Kind = 2;
    EXPECT_EQ(VelkorStackIcon(row), vkiExecutable);
    row.Module = "user32.dll";
    row.Kind = 3;
    EXPECT_TRUE(VelkorDialogShowsStackRow(row));
    EXPECT_EQ(VelkorStackIcon(row), vkiDll);
}

TEST(VelkorDialogLayout, WebPage) {
    TVelkorModuleOptions o("", 0);
    // Spaces become &nbsp; and CRLF becomes <br>, after a fixed two-line introduction inside a
    // small monospaced font.
    EXPECT_EQ(VelkorWebPage(o, "a b\r\nc"),
              "<html><head><title>Error.</title></head><body><p><small><font face=\"Lucida Console,Courier\">"
              "An&nbsp;error&nbsp;has&nbsp;occurred&nbsp;during&nbsp;program&nbsp;execution.<br>"
              "Please&nbsp;read&nbsp;the&nbsp;following&nbsp;information&nbsp;for&nbsp;further&nbsp;details.<br><br>"
              "a&nbsp;b<br>c</font></small></p></body></html>");
}

} // namespace
