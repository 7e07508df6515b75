// A small skin for control tests: one picture of coloured state bands and the entries that
// draw from it, loaded into a skin data by Load.
#pragma once

#include <string>
#include <vector>

#include "skin/SkinTestUtil.h"
#include "skin/lwSkinData.h"

namespace fixture {

// Fills of the button states (rows 0, 24, 48, 72 of the picture), a check image and the
// gauge's progress picture.
constexpr uint32_t Normal = 0xC04020, Active = 0x20C040, Down = 0x2040C0, Disabled = 0x808080,
                   Edge = 0x101010, CheckOn = 0xE0E000, CheckOff = 0x00E0E0, Bar = 0xD000D0,
                   BarCap = 0x600060, Track = 0xF0F0F0, Magenta = 0xFF00FF;
// Font colours of the entries (in the skin's red-in-low-byte form and as 0xRRGGBB).
constexpr uint32_t FontNormal = 0x0000FF, FontActive = 0x00FF00, FontDown = 0xFF0000;

inline TlwPixelBuffer Picture() {
  TlwPixelBuffer P;
  P.Width = 64, P.Height = 170, P.BitCount = 24;
  const uint32_t Fill[] = {Normal, Active, Down, Disabled};
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      uint32_t C = Track;
      if (Y < 96) {
        const int Row = Y % 24;
        C = (X < 2 || X >= 62 || Row < 2 || Row >= 22) ? Edge : Fill[Y / 24];
      } else if (Y < 110) {
        // Check images: 12 x 12 "on" at (0, 96) and "off" at (16, 96), drawn transparently.
        C = Magenta;
        if (X < 12 && Y < 108) C = CheckOn;
        else if (X >= 16 && X < 28 && Y < 108) C = CheckOff;
        if ((X == 0 || X == 16) && Y == 107) C = Magenta;  // transparent: the bottom-left pixel
      } else if (Y >= 120 && Y < 130) {
        // Progress picture (0, 120)-(20, 130): 3-pixel caps, its middle the bar colour;
        // a magenta hole in the middle for the transparent mode.
        C = (X < 3 || (X >= 17 && X < 20)) ? BarCap : X < 20 ? Bar : Track;
        if (X == 10) C = Magenta;
      }
      P.Pixels.push_back(C);
    }
  return P;
}

inline std::vector<uint8_t> Archive(bool DisabledPicture = true) {
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Active = {Picture()};
  std::string List, Sections;
  int N = 0;
  auto Add = [&](const std::string& Name, const std::string& Kind, const std::string& Keys) {
    List += std::to_string(N++) + "=" + Name + ":" + Kind + "\r\n";
    Sections += "[" + Name + "]\r\npictureindex=0\r\n" + Keys;
  };
  const std::string Corners =
      "skinrect=0,0,64,24\r\nlefttoppoint=4,4\r\nrighttoppoint=60,4\r\nleftbottompoint=4,20\r\n"
      "rightbottompoint=60,20\r\nclientrect=4,4,60,20\r\n";
  Add("button", "button",
      Corners + "activeskinrect=0,24,64,48\r\ndownskinrect=0,48,64,72\r\n"
                "fontcolor=16711680\r\nactivefontcolor=65280\r\n"
                "downfontcolor=255\r\ndisabledfontcolor=16776960\r\n" +
                std::string(DisabledPicture ? "disabledskinrect=0,72,64,96\r\n" : ""));
  Add("morph", "button",
      Corners + "activeskinrect=0,24,64,48\r\nmorphing=1\r\nmorphkind=0\r\n");
  Add("checkbox", "checkradio",
      Corners + "activeskinrect=0,24,64,48\r\ncheckimagerect=0,96,12,108\r\n"
                "uncheckimagerect=16,96,28,108\r\nactivecheckimagerect=0,96,12,108\r\n"
                "activeuncheckimagerect=16,96,28,108\r\nunenabledcheckimagerect=0,96,12,108\r\n"
                "unenableduncheckimagerect=16,96,28,108\r\ncheckimagearea=44,4,60,20\r\n"
                "textarea=4,4,44,20\r\nframefontcolor=16711680\r\nfontcolor=16711680\r\n");
  Add("gauge", "gauge",
      "skinrect=0,140,64,170\r\nlefttoppoint=4,0\r\nrighttoppoint=60,0\r\n"
      "progressarea=4,10,60,20\r\nprogressrect=0,120,20,130\r\nbeginoffset=3\r\nendoffset=3\r\n");
  Add("vgauge", "gauge",
      "skinrect=0,140,30,170\r\nprogressarea=10,4,20,26\r\nprogressrect=0,120,10,130\r\n"
      "vertical=1\r\n");
  Add("tgauge", "gauge",
      "skinrect=0,140,64,170\r\nlefttoppoint=4,0\r\nrighttoppoint=60,0\r\n"
      "progressarea=4,10,60,20\r\nprogressrect=0,120,20,130\r\nbeginoffset=3\r\nendoffset=3\r\n"
      "progresstransparent=1\r\nprogresstransparentcolor=16711935\r\n");
  Add("panel", "panel", Corners + "captionrect=4,4,60,20\r\nfontcolor=255\r\n");
  Add("stdlabel", "stdlabel", "fontcolor=255\r\nactivefontcolor=65280\r\n");
  Add("bevel", "bevel", "lightcolor=65280\r\ndarkcolor=255\r\n");
  // Edits: the text area is the inner band; the button of "buttonedit" sits in the right part
  // and shows the active or the pressed band while hot or pressed.
  const std::string EditKeys = Corners + "activeskinrect=0,24,64,48\r\nfontcolor=255\r\n"
                                         "activefontcolor=65280\r\ndisabledfontcolor=16711680\r\n";
  Add("edit", "edit", EditKeys);
  Add("buttonedit", "edit",
      "skinrect=0,0,64,24\r\nlefttoppoint=4,4\r\nrighttoppoint=40,4\r\nleftbottompoint=4,20\r\n"
      "rightbottompoint=40,20\r\nclientrect=4,4,40,20\r\nactiveskinrect=0,24,64,48\r\n"
      "fontcolor=255\r\nactivefontcolor=65280\r\nbuttonrect=44,4,60,20\r\n"
      "activebuttonrect=4,28,20,44\r\ndownbuttonrect=4,52,20,68\r\n");
  Add("memo", "memo", EditKeys + "bgcolor=16777215\r\nactivebgcolor=65535\r\n");
  // An active picture of another size than the frame's: a skin fault the edit must ignore.
  Add("oddedit", "edit", Corners + "activeskinrect=0,24,64,16000\r\n");
  S.Text = "[VERSION]\r\nskinname=fixture\r\n[PICTURES]\r\nactivepicturescount=1\r\n0=a.bmp\r\n"
           "[FORMINFO]\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=" +
           std::to_string(N) + "\r\n" + List + Sections;
  return skintest::Archive(S);
}

inline void Load(TlwSkinData& SD, bool DisabledPicture = true) {
  const std::vector<uint8_t> A = Archive(DisabledPicture);
  SD.ApplyArchive(A.data(), A.size());
}

}  // namespace fixture
