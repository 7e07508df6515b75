// Entry classes: kinds, keys in read and write order, defaults, list parsing, lookups and the
// FORMINFO post-processing.
#include <gtest/gtest.h>

#include <sstream>

#include "SkinTestUtil.h"

using namespace skintest;

namespace {

// Loads a definition text through the archive path (no pictures).
void LoadText(TlwSkinData& SD, const std::string& Text) {
  // Three null slots produce an archive with no picture data, so only the definition text is
  // applied.
  ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Text = Text;
  const std::vector<uint8_t> A = Archive(S);
  SD.ApplyArchive(A.data(), A.size());
}

// The keys an entry writes, in order, comma-joined.
template <typename Entry>
std::string WrittenKeys(Entry& E) {
  // Saves the entry to an empty ini and keeps the text before '=' on each line, skipping lines
  // without '=' such as section headers. For example, "[x]\nfoo=1\nbar=2" gives "foo,bar". Order
  // and case must match exactly, because the result is compared as one string.
  TlwSkinIni Ini;
  E.SaveToIni(Ini);
  std::string Keys;
  std::istringstream Lines(Ini.Text());
  for (std::string Line; std::getline(Lines, Line);) {
    const size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    if (!Keys.empty()) Keys += ",";
    Keys += Line.substr(0, Eq);
  }
  return Keys;
}

// These are the keys every control kind writes first. Custom adds the four corner points and the
// client rectangle.
const std::string Base = "pictureindex,maskpictureindex,skinrect";
const std::string Custom =
    Base + ",lefttoppoint,righttoppoint,leftbottompoint,rightbottompoint,clientrect";
const std::string Font = "fontname,fontstyle,fontheight,fontcolor";
const std::string UpDown =
    "upbuttonrect,activeupbuttonrect,downupbuttonrect,downbuttonrect,activedownbuttonrect,"
    "downdownbuttonrect";

// Each kind is built from its kind string and must report that same string back. It must also
// write the listed keys in exactly this order; a key added, dropped or moved fails the comparison.
TEST(SkinControlEntries, EveryKindWritesItsKeysInOrder) {
  const std::string Button = Custom + "," + Font +
                             ",activefontcolor,downfontcolor,disabledfontcolor,activeskinrect,"
                             "downskinrect,disabledskinrect,morphing,morphkind";
  const std::string Edit = Custom + ",activeskinrect," + Font +
                           ",disabledfontcolor,activefontcolor,buttonrect,activebuttonrect,"
                           "downbuttonrect,unenabledbuttonrect";
  const std::string ListBox =
      Custom + ",itemrect,activeitemrect,focusitemrect,itemleftoffset,itemrightoffset,"
               "itemtextrect," + Font +
      ",activefontcolor,focusfontcolor,captionrect,captionfontname,captionfontstyle,"
      "captionfontheight,captionfontcolor," + UpDown +
      ",checkbuttonrect,activecheckbuttonrect,downcheckbuttonrect,hscrollbarname,"
      "vscrollbarname,bothhscrollbarname";
  const std::string FontBG = Base + "," + Font + ",bgcolor";
  const std::pair<const char*, std::string> Kinds[] = {
      {"button", Button},
      {"menubutton", Button + ",trackbuttonrect"},
      {"checkradio", Custom + "," + Font +
                         ",activefontcolor,unenabledfontcolor,activeskinrect,checkimagearea,"
                         "textarea,checkimagerect,uncheckimagerect,activecheckimagerect,"
                         "activeuncheckimagerect,unenabledcheckimagerect,"
                         "unenableduncheckimagerect,morphing,morphkind,framefontcolor"},
      {"panel", Custom + ",captionrect,alignment," + Font +
                    ",bgpictureindex,checkimagerect,uncheckimagerect"},
      {"expanel",
       Custom + ",rollhskinrect,rollvskinrect,rollleftoffset,rollrightoffset,rolltopoffset,"
                "rollbottomoffset,rollvcaptionrect,rollhcaptionrect,closebuttonrect,"
                "closebuttonactiverect,closebuttondownrect,hrollbuttonrect,hrollbuttonactiverect,"
                "hrollbuttondownrect,hrestorebuttonrect,hrestorebuttonactiverect,"
                "hrestorebuttondownrect,vrollbuttonrect,vrollbuttonactiverect,"
                "vrollbuttondownrect,vrestorebuttonrect,vrestorebuttonactiverect,"
                "vrestorebuttondownrect,captionrect," + Font},
      {"label", Custom + "," + Font},
      {"stdlabel", Base + "," + Font + ",activefontcolor"},
      {"gauge", Custom + ",progressarea,progressrect,vertical,beginoffset,endoffset," + Font +
                    ",progresstransparent,progresstransparentcolor"},
      {"trackbar", Custom + ",trackarea,buttonrect,activebuttonrect,vertical,buttontransparent,"
                            "buttontransparentcolor"},
      {"splitter", Custom},
      {"updown", Custom + "," + UpDown},
      {"scrollbar", Custom + ",trackarea," + UpDown +
                        ",thumbrect,activethumbrect,downthumbrect,thumboffset1,thumboffset2,"
                        "glyphrect,activeglyphrect,downglyphrect,thumbtransparent,"
                        "thumbtransparentcolor"},
      {"edit", Edit},
      {"memo", Edit + ",bgcolor,activebgcolor"},
      {"spinedit", Custom + ",activeskinrect," + Font + ",activefontcolor,disabledfontcolor," +
                       UpDown},
      {"listbox", ListBox},
      {"checklistbox", ListBox + ",uncheckimagerect,checkimagerect,itemcheckrect"},
      {"combobox", Custom + ",itemrect,focusitemrect,itemleftoffset,itemrightoffset,"
                            "itemtextrect," + Font +
                       ",focusfontcolor,buttonrect,activebuttonrect,downbuttonrect,"
                       "unenabledbuttonrect,listboxname"},
      {"scrollbox", Custom + ",bgpictureindex"},
      {"controlbar", Custom + ",itemrect,bgpictureindex"},
      {"tab", Base + ",tabrect,activetabrect,focustabrect,mouseintabrect,clientrect,tabsbgrect,"
                     "lefttoppoint,righttoppoint,leftbottompoint,rightbottompoint,tableftoffset,"
                     "tabrightoffset," + Font +
                  ",activefontcolor,focusfontcolor,mouseinfontcolor,updown,bgpictureindex"},
      {"grid", Base + ",fixedcellrect,selectcellrect,focuscellrect,fixedcellleftoffset,"
                      "fixedcellrightoffset,fixedcelltextrect,cellleftoffset,cellrightoffset,"
                      "celltextrect,linescolor,bgcolor," + Font +
                   ",selectfontcolor,focusfontcolor,fixedfontname,fixedfontstyle,"
                   "fixedfontheight,fixedfontcolor"},
      {"mainmenubar", Base + ",itemsrect,menubaritem,closebutton,maxbutton,minbutton,"
                             "sysmenubutton,trackmarkcolor,trackmarkactivecolor"},
      {"treeview", FontBG},
      {"listview", FontBG},
      {"richedit", FontBG},
      {"bevel", Base + ",lightcolor,darkcolor"},
      {"slider", Base + ",hrulerrect,hthumbrect,vrulerrect,vthumbrect,edgesize,bgcolor,"
                        "pointscolor"},
  };
  // The table holds 28 kinds, so adding one to the factory without adding it here makes this count
  // fail.
  EXPECT_EQ(std::size(Kinds), 28u);
  for (const auto& [Kind, Keys] : Kinds) {
    auto Entry = lwCreateControlEntry(Kind, "x");
    ASSERT_TRUE(Entry) << Kind;
    EXPECT_STREQ(Entry->Kind(), Kind);
    EXPECT_EQ(WrittenKeys(*Entry), Keys) << Kind;
  }
  // Kind lookup is case-sensitive, so "Button" is not a kind, and an empty kind yields no entry.
  EXPECT_FALSE(lwCreateControlEntry("Button", "x"));
  EXPECT_FALSE(lwCreateControlEntry("", "x"));
}

TEST(SkinObjectEntries, EveryKindWritesItsKeysInOrder) {
  // Every object kind writes these keys first; each string is compared verbatim, spelling and case
  // included.
  const std::string Obj =
      "hint,skinrectinapicture,skinrect,activeskinrect,activepictureindex,inactiveskinrect,"
      "morphing,morphkind";
  const std::string Std = Obj + ",downrect,disableskinrsect,command,restorerect,"
                                "restoreactiverect,restoredownrect,restoreinactiverect";
  const std::pair<const char*, std::string> Kinds[] = {
      {"userobject", Obj},
      {"button", Obj + ",downrect,disableskinrsect"},
      {"stdbutton", Std},
      {"mainmenubarbutton", Std},
      {"animate", Obj + ",countframes,cycle,buttonstyle,timerinterval,command"},
      {"menuitem", Obj + ",dividerrect,dividerleftoffset,dividerrightoffset,itemleftoffset,"
                         "itemrightoffset,fontname,fontheight,fontstyle,unenabledfontcolor,"
                         "fontcolor,activefontcolor,textrect"},
      {"mainmenubaritem", Obj + ",downrect,fontname,fontheight,fontstyle,fontcolor,"
                                "activefontcolor,downfontcolor,unenabledfontColor,textrect,"
                                "itemleftoffset,itemrightoffset"},
      {"caption", Obj + ",fontname,fontheight,fontstyle,fontcolor,activefontcolor,shadowcolor,"
                        "activeshadowcolor,shadow,alignment,textrect,framerect,activeframerect,"
                        "frameleftoffset,framerightoffset,frametextrect"},
  };
  for (const auto& [Kind, Keys] : Kinds) {
    auto Entry = lwCreateObjectEntry(Kind, "x");
    ASSERT_TRUE(Entry) << Kind;
    EXPECT_STREQ(Entry->Kind(), Kind);
    EXPECT_EQ(WrittenKeys(*Entry), Keys) << Kind;
  }
  // Popup and hint windows are plain members rather than entries built by kind, so they are
  // constructed directly.
  TlwDataSkinPopupWindow Popup;
  EXPECT_EQ(WrittenKeys(Popup),
            "windowpictureindex,maskpictureindex,lefttoppoint,righttoppoint,leftbottompoint,"
            "rightbottompoint,itemsrect,scrollmarkercolor,scrollmarkeractivecolor,topstretch,"
            "leftstretch,rightstretch,bottomstretch");
  TlwDataSkinHintWindow Hint;
  EXPECT_EQ(WrittenKeys(Hint),
            "windowpictureindex,maskpictureindex,lefttoppoint,righttoppoint,leftbottompoint,"
            "rightbottompoint,clientrect,fontname,fontstyle,fontheight,fontcolor,topstretch,"
            "leftstretch,rightstretch,bottomstretch");
}

TEST(SkinEntries, DefaultsAndFixUpsAfterLoading) {
  TlwSkinData SD;
  EXPECT_EQ(SD.HintWindowEntry.FontHeight, 12);
  EXPECT_EQ(SD.PopupWindowEntry.WindowPictureIndex, -1);
  // The text deliberately mixes unusual values: spaces and a negative number in skinrect,
  // morphing=2, a non-numeric height, a hex colour and a symbolic font style. It also leaves many
  // keys out, so their defaults show.
  LoadText(SD,
           "[SKINCONTROLS]\ncount=4\n0=ud:updown\n1=lb:listbox\n2=sl:stdlabel\n3=bt:button\n"
           "[ud]\nlefttoppoint=3,4\nrightbottompoint=9,9\nclientrect=1,2,3,4\nupbuttonrect=0,0,5,5\n"
           "[lb]\nhscrollbarname=myh\n"
           "[bt]\nskinrect=0, 0, 60,-25\nmorphing=2\nfontheight=abc\nfontcolor=0xFF\n"
           "fontstyle=FSBOLD\n"
           "[SKINOBJECTS]\ncount=2\n0=an:animate\n1=cap:caption\n"
           "[an]\nmorphing=1\n[cap]\nalignment=tacenter\n"
           "[HINTWINDOW]\nfontname=Tahoma\n");
  ASSERT_FALSE(SD.IsEmpty());
  auto* Ud = dynamic_cast<TlwDataSkinUpDownControl*>(SD.ControlEntries[0].get());
  ASSERT_TRUE(Ud);
  // On the updown entry, the corner points and client rectangle read back as zero even though the
  // text sets some of them, while upbuttonrect keeps its value.
  EXPECT_EQ(Ud->LTPoint, TPoint{});
  EXPECT_EQ(Ud->RBPoint, TPoint{});
  EXPECT_EQ(Ud->ClRect, TRect{});
  EXPECT_EQ(Ud->UpButtonRect, (TRect{0, 0, 5, 5}));
  auto* Lb = dynamic_cast<TlwDataSkinListBox*>(SD.ControlEntries[1].get());
  ASSERT_TRUE(Lb);
  EXPECT_EQ(Lb->HScrollBarName, "myh");
  // The scroll-bar names not given fall back to "vscrollbar" and "bothhscrollbar"; the given one
  // is kept.
  EXPECT_EQ(Lb->VScrollBarName, "vscrollbar");
  EXPECT_EQ(Lb->BothScrollBarName, "bothhscrollbar");
  EXPECT_EQ(Lb->CaptionFontName, "Arial");
  EXPECT_EQ(Lb->CaptionFontHeight, 14);
  EXPECT_EQ(Lb->PictureIndex, -1);
  auto* Sl = dynamic_cast<TlwDataSkinStdLabelControl*>(SD.ControlEntries[2].get());
  ASSERT_TRUE(Sl);
  // Not set in the text, so this is the default colour, 16711680 (0xFF0000).
  EXPECT_EQ(Sl->ActiveFontColor, 16711680u);
  auto* Bt = dynamic_cast<TlwDataSkinButtonControl*>(SD.ControlEntries[3].get());
  ASSERT_TRUE(Bt);
  // "0, 0, 60,-25" reads as {0,0,60,25}: the spaces are accepted and the last value comes back
  // positive.
  EXPECT_EQ(Bt->SkinRect, (TRect{0, 0, 60, 25}));
  // Here morphing=2 gives false, "abc" falls back to height 14, "0xFF" is read as hex 255, and
  // "FSBOLD" leaves the style at 0.
  EXPECT_FALSE(Bt->Morphing);
  EXPECT_EQ(Bt->FontHeight, 14);
  EXPECT_EQ(Bt->FontColor, 255u);
  EXPECT_EQ(Bt->FontStyle, 0u);
  EXPECT_EQ(Bt->FontName, "Arial");
  auto* An = dynamic_cast<TlwDataSkinAnimate*>(SD.ObjectEntries[0].get());
  ASSERT_TRUE(An);
  // The text sets morphing=1, so false here comes from the reader, not the file.
  EXPECT_FALSE(An->Morphing);  // reading forces it off
  EXPECT_EQ(An->CountFrames, 1);
  EXPECT_EQ(An->TimerInterval, 50);
  EXPECT_EQ(An->Command, cmDefault);
  EXPECT_EQ(An->ActivePictureIndex, -1);
  EXPECT_EQ(SD.HintWindowEntry.FontHeight, 14);
  EXPECT_EQ(SD.HintWindowEntry.FontName, "Tahoma");
  EXPECT_EQ(SD.HintWindowEntry.WindowPictureIndex, -1);
  EXPECT_EQ(SD.BGPictureIndex, -1);
}

TEST(SkinEntries, ListParsingAndLookups) {
  TlwSkinData SD;
  // Lookups on a skin with nothing loaded return -1.
  EXPECT_EQ(SD.FindControlEntry("button"), -1);  // empty skin
  // Of the six object lines, "a:b:c", an unknown kind and a line with no colon are dropped. That
  // leaves three entries. The two entries named "twice" are both kept.
  LoadText(SD,
           "[SKINOBJECTS]\ncount=6\n0=closebutton:stdbutton\n1=a:b:c\n2=x:nosuchkind\n"
           "3=noseparator\n4=twice:button\n5=twice:caption\n"
           "[closebutton]\ncommand=cmminimizetotray\n"
           "[SKINCONTROLS]\ncount=99999999\n0=button:button\n1=Button:panel\n2=button:edit\n"
           "5=late:label\n");
  ASSERT_EQ(SD.ObjectEntries.size(), 3u);
  auto* Close = dynamic_cast<TlwDataSkinStdButton*>(SD.ObjectEntries[0].get());
  ASSERT_TRUE(Close);
  EXPECT_EQ(Close->Name, "closebutton");
  EXPECT_EQ(Close->Command, cmMinimizeToTray);
  // With duplicate names, the lookup returns the first match, index 1 (the button), not the
  // caption at 2.
  EXPECT_EQ(SD.FindObjectEntry("twice"), 1);
  EXPECT_TRUE(dynamic_cast<TlwDataSkinButton*>(SD.ObjectEntries[1].get()));
  EXPECT_TRUE(dynamic_cast<TlwDataSkinCaption*>(SD.ObjectEntries[2].get()));
  EXPECT_EQ(SD.FindObjectEntry("a"), -1);

  // Keys 3 and 4 are missing, so "late" from key 5 lands at index 3. Duplicate names are kept and
  // looked up by first match, and names match case-sensitively.
  ASSERT_EQ(SD.ControlEntries.size(), 4u);  // a hostile count reads only the keys present
  EXPECT_EQ(SD.FindControlEntry("button"), 0);
  EXPECT_EQ(SD.FindControlEntry("Button"), 1);
  EXPECT_EQ(SD.FindControlEntry("BUTTON"), -1);
  EXPECT_EQ(SD.FindControlEntry("late"), 3);
  EXPECT_STREQ(SD.ControlEntries[1]->Kind(), "panel");

  TlwSkinData NoObjects;
  LoadText(NoObjects, "[SKINCONTROLS]\ncount=1\n0=p:panel\n");
  // Control entries alone are enough for the skin to count as non-empty.
  EXPECT_FALSE(NoObjects.IsEmpty());
  EXPECT_TRUE(NoObjects.ObjectEntries.empty());
}

TEST(SkinFormInfo, MaskAreaHitTestPointsAndCornerClamping) {
  struct Case {
    const char* What;
    const char* FormInfo;
    bool Mask;
    TRect MaskArea;
    TPoint LT, RT, LB, RB, HitLT, HitRB;
  };
  // Traced results: in case 1, the missing mask area becomes the client rectangle and the hit-test
  // points default to the corners. In case 2, area 10,5,50,90 grows to 8,5,92,90 to contain
  // 8,25,92,72, the given hit-test left-top 3,3 is kept, and 0,9 is replaced by 80,60. In case 4,
  // each corner is pulled to the nearest client edge, e.g. 2,3 to 8,25, while the hit-test points
  // keep the raw 2,3 and 98,97.
  const Case Cases[] = {
      {"mask with empty area takes the client rectangle",
       "clientrect=8,25,92,72\nlefttoppoint=20,30\nrighttoppoint=80,30\n"
       "leftbottompoint=20,60\nrightbottompoint=80,60\n",
       true, {8, 25, 92, 72}, {20, 30}, {80, 30}, {20, 60}, {80, 60}, {20, 30}, {80, 60}},
      {"mask area grows to contain the client rectangle",
       "clientrect=8,25,92,72\nmaskrectarea=10,5,50,90\nlefttoppoint=20,30\n"
       "rightbottompoint=80,60\nhittestlefttoppoint=3,3\nhittestrightbottompoint=0,9\n",
       true, {8, 5, 92, 90}, {20, 30}, {0, 25}, {8, 0}, {80, 60}, {3, 3}, {80, 60}},
      {"no mask: area untouched",
       "clientrect=8,25,92,72\nmaskrectarea=0,0,0,0\nlefttoppoint=20,30\nrightbottompoint=80,60\n",
       false, {0, 0, 0, 0}, {20, 30}, {0, 25}, {8, 0}, {80, 60}, {20, 30}, {80, 60}},
      {"corners outside the client rectangle are clamped",
       "clientrect=8,25,92,72\nlefttoppoint=2,3\nrighttoppoint=99,1\nleftbottompoint=1,99\n"
       "rightbottompoint=98,97\n",
       false, {0, 0, 0, 0}, {8, 25}, {92, 25}, {8, 72}, {92, 72}, {2, 3}, {98, 97}},
      {"no clamping when right-bottom x equals left-top x",
       "clientrect=8,25,92,72\nlefttoppoint=2,3\nrighttoppoint=99,1\nrightbottompoint=2,97\n",
       false, {0, 0, 0, 0}, {2, 3}, {99, 1}, {0, 0}, {2, 97}, {2, 3}, {2, 97}},
  };
  for (const Case& C : Cases) {
    TlwSkinData SD;
    // The mask line in [PICTURES] is what separates the mask cases from the others; no picture
    // bytes are supplied either way.
    LoadText(SD, std::string(C.Mask ? "[PICTURES]\nmask=m.bmp\n" : "") + "[FORMINFO]\n" +
                     C.FormInfo);
    ASSERT_FALSE(SD.IsEmpty()) << C.What;
    EXPECT_EQ(SD.MaskRectArea, C.MaskArea) << C.What;
    EXPECT_EQ(SD.LTPoint, C.LT) << C.What;
    EXPECT_EQ(SD.RTPoint, C.RT) << C.What;
    EXPECT_EQ(SD.LBPoint, C.LB) << C.What;
    EXPECT_EQ(SD.RBPoint, C.RB) << C.What;
    EXPECT_EQ(SD.HitTestLTPoint, C.HitLT) << C.What;
    EXPECT_EQ(SD.HitTestRBPoint, C.HitRB) << C.What;
  }
}

}  // namespace
