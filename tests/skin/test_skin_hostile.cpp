// Hostile skins: a distributor's "dbskin.dat" is read at every start, so no input may make the
// load slow or large. Work and memory are bounded by what the input holds, and by fixed caps.
#include <gtest/gtest.h>

#include "HostileSkins.h"
#include "SkinTestUtil.h"

using namespace skintest;

namespace {

// Loads the bytes of a compressed skin file; true when a skin was loaded. A failure must leave
// the skin empty.
bool LoadFile(TlwSkinData& SD, const std::vector<uint8_t>& File) {
  TlwCompressedStoredSkin Stored;
  Stored.ReadPackedSkinData(File.data(), File.size());
  try {
    SD.ApplyStoredSkin(Stored);
  } catch (const ElwSkinError&) {
    EXPECT_TRUE(SD.IsEmpty());
    EXPECT_TRUE(SD.MainPicture.Empty() && SD.ControlEntries.empty());
    return false;
  }
  return !SD.IsEmpty();
}

// The three inputs that used to take 94 s, 3.4 s and 1 GiB. Each loads or fails with work in
// proportion to its text: the values read are charged to the text, and a quadratic or
// count-driven loop would show there (and in the benchmark) long before any timeout.
TEST(SkinHostile, HugeCountLongListAndHugePictureStayBounded) {
  {
    TlwSkinData SD;
    ASSERT_TRUE(LoadFile(SD, hostileskin::SkinFile(hostileskin::HugeListCount())));
    ASSERT_EQ(SD.ControlEntries.size(), 1u);  // the one key present, at index 999,999,998
    EXPECT_EQ(SD.FindControlEntry("b"), 0);
  }
  {
    const std::string Text = hostileskin::LongListText(40000);
    const std::vector<uint8_t> Archive = hostileskin::TextArchive(Text);
    TlwSkinIni Ini(Text);
    const std::vector<std::string_view> Listed = Ini.ListValues("SKINCONTROLS", 40000);
    ASSERT_EQ(Listed.size(), 40000u);
    EXPECT_EQ(Listed[39999], "c39999:button");
    TlwSkinData SD;
    ASSERT_TRUE(LoadFile(SD, hostileskin::SkinFile(Archive)));
    ASSERT_EQ(SD.ControlEntries.size(), 40000u);
    EXPECT_EQ(SD.FindControlEntry("c39999"), 39999);
    EXPECT_EQ(SD.ControlEntries[39999]->SkinRect, (TRect{0, 0, 64, 24}));
  }
  {
    const std::vector<uint8_t> File = hostileskin::SkinFile(hostileskin::HugePicture());
    EXPECT_LT(File.size(), 64u * 1024);
    TlwSkinData SD;
    EXPECT_FALSE(LoadFile(SD, File));  // refused before any pixel is allocated
  }
}

TEST(SkinHostile, ListsVisitOnlyTheKeysPresent) {
  const TlwSkinIni Ini(std::string("[L]\ncount=5\n3=c\n007=x\n1=a\n1=dup\n+2=x\n9=beyond\n[l]\n0=z\n"));
  std::vector<std::string> Got;
  for (std::string_view V : Ini.ListValues("l", 5)) Got.emplace_back(V);
  // In index order, the first of equal keys, only keys a lookup of "i" finds, below the count;
  // a repeated section adds its keys.
  EXPECT_EQ(Got, (std::vector<std::string>{"z", "a", "c"}));
  EXPECT_TRUE(Ini.ListValues("L", -1).empty());
  EXPECT_TRUE(Ini.ListValues("missing", 5).empty());

  // The active picture names are positional; a hostile count cannot make a billion of them.
  TlwSkinData SD;
  const std::vector<uint8_t> A = hostileskin::TextArchive(
      "[PICTURES]\nactivepicturescount=999999999\n1=b.bmp\n99999999=far.bmp\n");
  SD.ApplyArchive(A.data(), A.size());
  ASSERT_EQ(SD.ActivePictureNames.size(), 1024u);
  EXPECT_EQ(SD.ActivePictureNames[0], "");
  EXPECT_EQ(SD.ActivePictureNames[1], "b.bmp");
}

TEST(SkinHostile, SectionAndKeyIndexKeepTheFirstAndFollowWrites) {
  std::string Text;
  for (int i = 0; i < 300; ++i) Text += "[s" + std::to_string(i % 150) + "]\nk" + std::to_string(i) + "=" + std::to_string(i) + "\nK=" + std::to_string(i) + "\n";
  Text += "[big]\ndup=first\n";
  for (int i = 0; i < 40; ++i) Text += "b" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  Text += "DUP=second\n";
  TlwSkinIni Ini(Text);
  EXPECT_EQ(Ini.ReadString("S7", "k", ""), "7");     // first of the repeated keys
  EXPECT_EQ(Ini.ReadString("BIG", "Dup", ""), "first");
  EXPECT_EQ(Ini.ReadString("big", "b39", ""), "39");
  EXPECT_EQ(Ini.ReadString("s7", "k157", ""), "157");  // the repeat added its keys
  // Writes past the index are found before and after reindexing.
  for (int i = 0; i < 200; ++i) Ini.WriteString("w", "x" + std::to_string(i), std::to_string(i));
  for (int i = 0; i < 200; ++i) Ini.WriteString("W", "X" + std::to_string(i), "again");
  EXPECT_EQ(Ini.ReadString("w", "x5", ""), "again");
  EXPECT_EQ(Ini.ReadString("w", "x199", ""), "again");
  const std::string Written = Ini.Text();
  size_t Replaced = 0;
  for (size_t At = Written.find("=again\r\n"); At != std::string::npos; At = Written.find("=again\r\n", At + 1))
    ++Replaced;
  EXPECT_EQ(Replaced, 200u);  // replaced in place, none appended twice
  for (int i = 0; i < 100; ++i) Ini.WriteString("n" + std::to_string(i), "a", "1");
  EXPECT_EQ(Ini.ReadString("N99", "A", ""), "1");
  EXPECT_EQ(Ini.ReadString("s149", "k299", ""), "299");
}

TEST(SkinHostile, SizeCapsFailCleanly) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Archive;
  };
  std::vector<Case> Cases;
  // Many entries reading one huge section: each copy of the hint is charged before it is made.
  std::string Many = "[SKINOBJECTS]\ncount=100\n";
  for (int i = 0; i < 100; ++i) Many += std::to_string(i) + "=x:button\n";
  Cases.push_back({"entries copying a huge value", hostileskin::TextArchive(
                                                       Many + "[x]\nhint=" + std::string(1 << 20, 'h') + "\n")});
  Cases.push_back({"definition text too long",
                   hostileskin::TextArchive("[a]\n" + std::string(lwMaxDefinitionSize, ';'))});
  std::string Keys = "[a]\n";
  for (size_t i = 0; i <= lwMaxDefinitionKeys; ++i) Keys += "=\n";
  Cases.push_back({"too many keys", hostileskin::TextArchive(Keys)});
  std::vector<uint8_t> Pictures;
  lwPutInt32(Pictures, 3);
  Pictures.insert(Pictures.end(), {1, 1, 1});
  lwPutInt32(Pictures, 1025);
  Cases.push_back({"too many pictures", Pictures});
  // Three pictures, each within the cap, whose pixels together exceed it.
  std::vector<uint8_t> Two = hostileskin::HugePicture(2048);  // 4 M pixels in the main slot
  Two.resize(Two.size() - 6);                                 // drop the empty slots and count
  std::vector<uint8_t> Second = hostileskin::HugePicture(2048);
  Two.push_back(0);
  Two.insert(Two.end(), Second.begin() + 5, Second.end() - 6);  // the same picture as inactive
  Two.push_back(0);
  Two.insert(Two.end(), Second.begin() + 5, Second.end() - 6);  // and as the mask
  lwPutInt32(Two, 0);
  Cases.push_back({"pixels of all pictures together", Two});
  for (const Case& C : Cases) {
    TlwSkinData SD;
    EXPECT_THROW(SD.ApplyArchive(C.Archive.data(), C.Archive.size()), ElwSkinError) << C.What;
    EXPECT_TRUE(SD.IsEmpty() && SD.MainPicture.Empty() && SD.ObjectEntries.empty()) << C.What;
  }
  // Just within the caps it loads: one picture of 2048 x 2048 and a hint copied 60 times.
  TlwSkinData SD;
  const std::vector<uint8_t> One = hostileskin::HugePicture(2048);
  SD.ApplyArchive(One.data(), One.size());
  EXPECT_EQ(SD.MainPicture.Width, 2048);
  std::string Fits = "[SKINOBJECTS]\ncount=60\n";
  for (int i = 0; i < 60; ++i) Fits += std::to_string(i) + "=x:button\n";
  const std::vector<uint8_t> F =
      hostileskin::TextArchive(Fits + "[x]\nhint=" + std::string(1 << 20, 'h') + "\n");
  SD.ApplyArchive(F.data(), F.size());
  EXPECT_EQ(SD.ObjectEntries.size(), 60u);

  const std::vector<uint8_t> Small = Bmp(Picture(10, 10));
  TlwByteReader R(Small);
  EXPECT_THROW(lwReadBmp(R, 99), ElwInvalidGraphic);
}

// Values no consumer can draw with never reach the entries.
TEST(SkinHostile, UnusableValuesReadAsNone) {
  ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Active = {Picture(4, 4), Picture(4, 4)};
  S.Text =
      "[FORMINFO]\nbgpictureindex=2\nmdibgpictureindex=1\n"
      "[POPUPWINDOW]\nwindowpictureindex=-2\n"
      "[SKINOBJECTS]\ncount=1\n0=spin:animate\n"
      "[spin]\ncountframes=0\ntimerinterval=-5\nactivepictureindex=7\n"
      "[SKINCONTROLS]\ncount=3\n0=ok:panel\n1=inverted:panel\n2=huge:panel\n"
      "[ok]\npictureindex=1\nskinrect=1,2,3,4\nlefttoppoint=16384,2\nbgpictureindex=0\n"
      "[inverted]\npictureindex=2\nskinrect=10,0,5,5\nclientrect=0,9,5,5\n"
      "[huge]\nskinrect=0,0,16385,4\nlefttoppoint=2000000,1\n";
  TlwSkinData SD;
  const std::vector<uint8_t> A = Archive(S);
  SD.ApplyArchive(A.data(), A.size());
  EXPECT_EQ(SD.BGPictureIndex, -1);
  EXPECT_EQ(SD.MDIBGPictureIndex, 1);
  EXPECT_EQ(SD.PopupWindowEntry.WindowPictureIndex, -1);
  auto* Spin = dynamic_cast<TlwDataSkinAnimate*>(SD.ObjectEntries.at(0).get());
  ASSERT_TRUE(Spin);
  EXPECT_EQ(Spin->CountFrames, 1);
  EXPECT_EQ(Spin->TimerInterval, 50);
  EXPECT_EQ(Spin->ActivePictureIndex, -1);
  auto* Ok = dynamic_cast<TlwDataSkinPanelControl*>(SD.ControlEntries.at(0).get());
  auto* Inverted = dynamic_cast<TlwDataSkinPanelControl*>(SD.ControlEntries.at(1).get());
  auto* Huge = dynamic_cast<TlwDataSkinPanelControl*>(SD.ControlEntries.at(2).get());
  ASSERT_TRUE(Ok && Inverted && Huge);
  EXPECT_EQ(Ok->PictureIndex, 1);
  EXPECT_EQ(Ok->BGPictureIndex, 0);
  EXPECT_EQ(Ok->SkinRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(Ok->LTPoint, (TPoint{16384, 2}));
  EXPECT_EQ(Inverted->PictureIndex, -1);
  EXPECT_EQ(Inverted->SkinRect, TRect{});
  EXPECT_EQ(Inverted->ClRect, TRect{});
  EXPECT_EQ(Huge->SkinRect, TRect{});
  EXPECT_EQ(Huge->LTPoint, TPoint{});
}

}  // namespace
