// Skin archive, compressed skin files, stored skins, packing and the load sequence.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"

using namespace skintest;

namespace {

// Every archive here packs this skin definition. It has CR LF lines in sections naming the main
// and mask bitmaps, an empty inactive picture, two active pictures, one object entry and one
// control entry.
const std::string Definition =
    "[VERSION]\r\nver=1\r\nskinname=Test\r\n"
    "[PICTURES]\r\npicture=main.bmp\r\ninactivepicture=\r\nmask=mask.bmp\r\n"
    "activepicturescount=2\r\n0=a.bmp\r\n1=b.bmp\r\n"
    "[FORMINFO]\r\nclientrect=8,25,92,72\r\n"
    "[SKINOBJECTS]\r\ncount=1\r\n0=closebutton:stdbutton\r\n"
    "[closebutton]\r\ncommand=cmclose\r\nskinrect=0,0,20,18\r\n"
    "[SKINCONTROLS]\r\ncount=1\r\n0=button:button\r\n"
    "[button]\r\npictureindex=0\r\nskinrect=0,0,30,20\r\n";

// The loaded skin must reproduce these bitmaps. A and B are the active pictures, in the order the
// definition lists them.
const TlwPixelBuffer Main = Picture(100, 80, 1, 200, 8);
const TlwPixelBuffer Mask = Picture(100, 80, 2, 2, 1);
const TlwPixelBuffer A = Picture(30, 20, 3);
const TlwPixelBuffer B = Picture(9, 7, 4, 16, 4);

// Slots follow the definition's picture, inactive picture and mask lines, with nullptr for the
// empty inactive slot.
ArchiveSpec Spec(int32_t Version = 3) {
  ArchiveSpec S;
  S.Version = Version;
  S.Slots = {&Main, nullptr, &Mask};
  S.Active = {A, B};
  S.Text = Definition;
  return S;
}

struct LoadResult {
  bool Loaded;
  std::vector<unsigned> Messages;
};

// Versions up to 3 load, including a negative one, and version 2 carries two more slots that the
// loader reads past. Version 4 is refused: the skin stays empty and only the before-change message
// goes out.
TEST(SkinArchive, VersionsAndSlots) {
  const TlwPixelBuffer Extra = Picture(3, 3, 5);
  struct Case {
    const char* What;
    ArchiveSpec S;
    bool Loaded;
  };
  std::vector<Case> Cases;
  Cases.push_back({"version 3", Spec(3), true});
  Cases.push_back({"version 1", Spec(1), true});
  Cases.push_back({"negative version", Spec(-5), true});
  ArchiveSpec V2 = Spec(2);
  V2.Slots = {&Main, nullptr, &Mask, &Extra, nullptr};  // two extra slots, skipped
  Cases.push_back({"version 2 with extra slots", V2, true});
  Cases.push_back({"version 4", Spec(4), false});
  for (const Case& C : Cases) {
    TlwSkinData SD;
    MessageLog Log;
    SD.SetMessageSink(Log.Sink());
    const std::vector<uint8_t> Archive = skintest::Archive(C.S);
    SD.ApplyArchive(Archive.data(), Archive.size());
    EXPECT_EQ(SD.IsEmpty(), !C.Loaded) << C.What;
    if (!C.Loaded) {
      EXPECT_EQ(Log.Messages, std::vector<unsigned>{MSG_SKIN_BEFORE_CHANGE}) << C.What;
      EXPECT_TRUE(SD.MainPicture.Empty());
      continue;
    }
    EXPECT_TRUE(SD.MainPicture == Main) << C.What;
    EXPECT_TRUE(SD.InactivePicture.Empty());
    EXPECT_TRUE(SD.MaskPicture == Mask);
    ASSERT_EQ(SD.ActivePictures.size(), 2u) << C.What;
    EXPECT_TRUE(SD.ActivePictures[1] == B);
    EXPECT_EQ(SD.SkinName, "Test");
    EXPECT_EQ(SD.ActivePictureNames, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(SD.FindControlEntry("button"), 0);
  }
}

TEST(SkinArchive, ZeroActivePicturesAndNonZeroSlotFlags) {
  // Hand-built archive: a 32-bit version, then one flag byte per slot with a bitmap only after a
  // zero flag, then a 32-bit active-picture count, then the definition text.
  std::vector<uint8_t> Archive;
  lwPutInt32(Archive, 3);
  Archive.push_back(1);
  Archive.push_back(0xFF);  // any non-zero flag means an empty slot
  Archive.push_back(0);
  lwWriteBmp(Mask, Archive);
  lwPutInt32(Archive, 0);
  Archive.insert(Archive.end(), Definition.begin(), Definition.end());
  TlwSkinData SD;
  SD.ApplyArchive(Archive.data(), Archive.size());
  EXPECT_FALSE(SD.IsEmpty());
  EXPECT_TRUE(SD.MainPicture.Empty());
  EXPECT_TRUE(SD.MaskPicture == Mask);
  EXPECT_TRUE(SD.ActivePictures.empty());
  EXPECT_EQ(SD.SkinName, "Test");
}

// Setting a stored skin loads it at once. The stored bytes begin with a zlib stream header.
TEST(SkinArchive, StoredSkinSendsTheThreeMessagesInOrder) {
  TlwCompressedStoredSkin Stored;
  skintest::Stored(Archive(Spec()), Stored);
  EXPECT_EQ(Stored.CompressedData()[0], 0x78);
  EXPECT_EQ(Stored.CompressedData()[1], 0xDA);
  TlwSkinData SD;
  MessageLog Log;
  SD.SetMessageSink(Log.Sink());
  SD.SetCompressedStoredSkin(&Stored);
  EXPECT_FALSE(SD.IsEmpty());
  EXPECT_EQ(Log.Messages, (std::vector<unsigned>{MSG_SKIN_BEFORE_CHANGE, MSG_SKIN_CHANGE,
                                                  MSG_SKIN_AFTER_CHANGE}));
  // An empty stored skin changes nothing and says nothing.
  Log.Messages.clear();
  TlwCompressedStoredSkin Empty;
  SD.ApplyStoredSkin(Empty);
  EXPECT_TRUE(Log.Messages.empty());
  EXPECT_FALSE(SD.IsEmpty());
}

// The default sink is set through a static call, so it is cleared before Seen goes out of scope.
// Linking a string component sends the strings-change message to that sink, because SD has no sink
// of its own.
TEST(SkinArchive, DefaultSinkServesSkinDatasWithoutTheirOwn) {
  std::vector<std::pair<TlwSkinData*, unsigned>> Seen;
  TlwSkinData::SetDefaultMessageSink(
      [&Seen](TlwSkinData& SD, unsigned Msg) { Seen.push_back({&SD, Msg}); });
  TlwSkinData SD;
  TlwResourceStrData Strings;
  SD.SetResourceStrData(&Strings);
  TlwSkinData::SetDefaultMessageSink(nullptr);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].first, &SD);
  EXPECT_EQ(Seen[0].second, MSG_SKIN_STRINGS_CHANGE);
}

// The owner, when given, comes first and is not repeated; the other forms follow the list order.
TEST(SkinArchive, BroadcastReachesOwnerFirstThenOtherForms) {
  int F1 = 0, F2 = 0, F3 = 0;
  std::vector<void*> Order;
  lwBroadcastInOrder(&F2, {&F1, &F2, &F3}, [&Order](void* F) { Order.push_back(F); });
  EXPECT_EQ(Order, (std::vector<void*>{&F2, &F1, &F3}));
  Order.clear();
  lwBroadcastInOrder(nullptr, {&F1, &F3}, [&Order](void* F) { Order.push_back(F); });
  EXPECT_EQ(Order, (std::vector<void*>{&F1, &F3}));
}

// Every failure leaves the skin data empty, even over a skin loaded before.
TEST(SkinArchive, DamagedInputLeavesTheSkinEmpty) {
  // Good is a raw archive for ApplyArchive. Packed is its compressed form, which the stored-skin
  // cases damage.
  const std::vector<uint8_t> Good = Archive(Spec());
  const std::vector<uint8_t> Packed = lwDeflate(Good.data(), Good.size());
  struct Case {
    const char* What;
    std::vector<uint8_t> Compressed;
    const char* Message;
  };
  std::vector<Case> Cases;
  std::vector<uint8_t> Flipped = Packed;
  // Flips one byte in the middle of the stream. A null Message accepts any ElwSkinError text.
  Flipped[Flipped.size() / 2] ^= 0x55;
  Cases.push_back({"damaged zlib stream", Flipped, nullptr});
  Cases.push_back({"truncated zlib stream",
                   std::vector<uint8_t>(Packed.begin(), Packed.end() - 10), "compression error"});
  Cases.push_back({"not zlib at all", {1, 2, 3, 4, 5}, "compression error"});
  // Keeps the 4-byte version, the slot flag, the 14-byte bitmap file header, the 40-byte info
  // header and 100 pixel bytes, so the bitmap ends early.
  std::vector<uint8_t> CutBmp(Good.begin(), Good.begin() + 5 + 14 + 40 + 100);
  Cases.push_back({"truncated bitmap", lwDeflate(CutBmp.data(), CutBmp.size()), nullptr});
  std::vector<uint8_t> Absurd = Good;
  // Bytes 18 to 21 of a BMP file hold its width field, and these assignments set it to 0x7FFFFFFF.
  Absurd[5 + 18] = 0xFF, Absurd[5 + 19] = 0xFF, Absurd[5 + 20] = 0xFF, Absurd[5 + 21] = 0x7F;
  Cases.push_back({"absurd bitmap width", lwDeflate(Absurd.data(), Absurd.size()), nullptr});
  ArchiveSpec S = Spec();
  // A skinrect with no digits in it must fail conversion.
  S.Text = "[SKINCONTROLS]\r\ncount=1\r\n0=button:button\r\n[button]\r\nskinrect=\r\n";
  const std::vector<uint8_t> Conv = Archive(S);
  Cases.push_back({"rectangle without digits", lwDeflate(Conv.data(), Conv.size()), nullptr});

  // A good skin is loaded first, so each failure must also clear earlier data. The log is attached
  // after that load, so it holds only the failing load's before-change message.
  for (const Case& C : Cases) {
    TlwSkinData SD;
    SD.ApplyArchive(Good.data(), Good.size());
    ASSERT_FALSE(SD.IsEmpty());
    MessageLog Log;
    SD.SetMessageSink(Log.Sink());
    TlwCompressedStoredSkin Stored;
    Stored.SetCompressedData(C.Compressed);
    try {
      SD.ApplyStoredSkin(Stored);
      ADD_FAILURE() << C.What << ": no error";
    } catch (const ElwSkinError& E) {
      if (C.Message) {
        EXPECT_STREQ(E.what(), C.Message) << C.What;
      }
    }
    EXPECT_TRUE(SD.IsEmpty()) << C.What;
    EXPECT_TRUE(SD.MainPicture.Empty() && SD.MaskPicture.Empty()) << C.What;
    EXPECT_TRUE(SD.ActivePictures.empty() && SD.ControlEntries.empty()) << C.What;
    EXPECT_EQ(SD.FindControlEntry("button"), -1) << C.What;
    EXPECT_EQ(Log.Messages, std::vector<unsigned>{MSG_SKIN_BEFORE_CHANGE}) << C.What;
  }
}

// A packed skin file is a 32-bit version, a 32-bit length of compressed bytes, then those bytes;
// anything after them is ignored.
TEST(SkinArchive, CompressedSkinFiles) {
  const std::string Dir = ScratchDir("skin_files");
  const std::vector<uint8_t> Packed = [] {
    const std::vector<uint8_t> Raw = Archive(Spec());
    return lwDeflate(Raw.data(), Raw.size());
  }();
  auto FileWith = [&](int32_t Version, int32_t Length, size_t Trailing, size_t Cut = 0) {
    std::vector<uint8_t> F;
    lwPutInt32(F, Version);
    lwPutInt32(F, Length);
    F.insert(F.end(), Packed.begin(), Packed.end() - Cut);
    F.insert(F.end(), Trailing, 0xCC);
    return F;
  };
  const int32_t N = int32_t(Packed.size());
  struct Case {
    const char* What;
    std::vector<uint8_t> File;
    bool Loaded;
    bool Throws;
  };
  // Version 4 and a zero length load nothing and throw nothing. A length past the file's end, a
  // negative length, or a header cut short throws ElwStreamError. Only a successful load sends
  // messages, and then all three.
  const Case Cases[] = {
      {"plain", FileWith(3, N, 0), true, false},
      {"trailing bytes", FileWith(3, N, 100), true, false},
      {"old version", FileWith(1, N, 0), true, false},
      {"version 4", FileWith(4, N, 0), false, false},
      {"zero length", FileWith(3, 0, 0, Packed.size()), false, false},
      {"length beyond the file", FileWith(3, N + 1, 0), false, true},
      {"negative length", FileWith(3, -1, 0), false, true},
      {"header only", std::vector<uint8_t>{3, 0, 0}, false, true},
  };
  for (const Case& C : Cases) {
    lwWriteFile(Dir + "skin.dat", C.File);
    TlwSkinData SD;
    MessageLog Log;
    SD.SetMessageSink(Log.Sink());
    if (C.Throws) EXPECT_THROW(SD.ApplyPackedSkinFile(Dir + "skin.dat"), ElwStreamError) << C.What;
    else SD.ApplyPackedSkinFile(Dir + "skin.dat");
    EXPECT_EQ(SD.IsEmpty(), !C.Loaded) << C.What;
    EXPECT_EQ(Log.Messages.size(), C.Loaded ? 3u : 0u) << C.What;
  }
  // A missing file throws ElwFileOpenError and leaves the buffer empty.
  TlwCompressedStoredSkin Stored;
  EXPECT_THROW(Stored.ReadPackedSkinFile(Dir + "missing.dat"), ElwFileOpenError);
  EXPECT_TRUE(Stored.Empty());
  // Writing and reading back keeps the bytes.
  Stored.SetCompressedData(Packed);
  Stored.SavePackedSkinFile(Dir + "saved.dat");
  TlwCompressedStoredSkin Back;
  Back.ReadPackedSkinFile(Dir + "saved.dat");
  EXPECT_EQ(Back.CompressedData(), Packed);
}

// Writes the test definition and its bitmaps into a folder.
std::string WriteSkinFolder(const std::string& Name, const std::string& Text) {
  const std::string Dir = ScratchDir(Name);
  WriteText(Dir + "test.skn", Text);
  lwWriteFile(Dir + "main.bmp", Bmp(Main));
  lwWriteFile(Dir + "mask.bmp", Bmp(Mask));
  lwWriteFile(Dir + "a.bmp", Bmp(A));
  lwWriteFile(Dir + "b.bmp", Bmp(B));
  return Dir;
}

// Packing reads the definition and the bitmaps it names from the same folder, and writes them in
// the loader's layout.
TEST(SkinArchive, PackingMirrorsTheLoader) {
  const std::string Dir = WriteSkinFolder("skin_pack", Definition);
  TlwCompressedStoredSkin Stored;
  ASSERT_TRUE(Stored.PackDefinitionFile(Dir + "test.skn"));
  const std::vector<uint8_t> Archive =
      lwInflate(Stored.CompressedData().data(), Stored.CompressedData().size());
  // version 3, then a main picture after a zero flag
  EXPECT_EQ(Archive[0], 3);
  EXPECT_EQ(Archive[4], 0);
  // After the 4-byte version 3 and the zero flag, the bitmap starts at offset 5 with its 'B'
  // signature byte.
  EXPECT_EQ(Archive[5], 'B');
  const std::string Tail(Archive.end() - int(Definition.size()), Archive.end());
  EXPECT_EQ(Tail, Definition);  // every line followed by CR LF

  // A definition without SKINCONTROLS leaves the stored skin as it was.
  std::string NoControls = Definition.substr(0, Definition.find("[SKINCONTROLS]"));
  WriteText(Dir + "partial.skn", NoControls);
  const std::vector<uint8_t> Before = Stored.CompressedData();
  EXPECT_FALSE(Stored.PackDefinitionFile(Dir + "partial.skn"));
  EXPECT_EQ(Stored.CompressedData(), Before);

  // A missing bitmap is an error and empties the buffer.
  std::filesystem::remove(Dir + "b.bmp");
  EXPECT_THROW(Stored.PackDefinitionFile(Dir + "test.skn"), ElwStreamError);
  EXPECT_TRUE(Stored.Empty());
}

// The text written back by DefinitionText must pack and load to the same text and pictures. The
// extra FORMINFO, POPUPWINDOW and HINTWINDOW keys check that those sections survive the trip.
TEST(SkinArchive, RoundTripThroughTheDefinitionWriter) {
  std::string Rich = Definition;
  // Replaces only the ten-character [FORMINFO] header, so the original clientrect line follows the
  // new keys.
  Rich.replace(Rich.find("[FORMINFO]"), 10,
               "[FORMINFO]\r\nlefttoppoint=20,30\r\nrighttoppoint=80,30\r\n"
               "leftbottompoint=20,60\r\nrightbottompoint=80,60\r\n"
               "inactiveeffect=ienoise\r\nbuttonsinleft=1\r\n");
  Rich += "[POPUPWINDOW]\r\nwindowpictureindex=1\r\nitemsrect=1,2,3,4\r\nleftstretch=1\r\n"
          "[HINTWINDOW]\r\nfontstyle=fsitalic\r\nfontcolor=$FF\r\n";
  const std::string Dir = WriteSkinFolder("skin_roundtrip", Rich);
  TlwCompressedStoredSkin Stored;
  ASSERT_TRUE(Stored.PackDefinitionFile(Dir + "test.skn"));
  TlwSkinData First;
  First.ApplyStoredSkin(Stored);
  ASSERT_FALSE(First.IsEmpty());

  WriteText(Dir + "test.skn", First.DefinitionText());
  TlwCompressedStoredSkin Again;
  ASSERT_TRUE(Again.PackDefinitionFile(Dir + "test.skn"));
  TlwSkinData Second;
  Second.ApplyStoredSkin(Again);
  EXPECT_EQ(Second.DefinitionText(), First.DefinitionText());
  EXPECT_TRUE(Second.MainPicture == Main);
  EXPECT_TRUE(Second.MaskPicture == Mask);
  ASSERT_EQ(Second.ActivePictures.size(), 2u);
  EXPECT_TRUE(Second.ActivePictures[0] == A);
  EXPECT_TRUE(Second.ActivePictures[1] == B);
  EXPECT_EQ(Second.InActiveEffect, ieNoise);
  EXPECT_TRUE(Second.ButtonsInLeft);
  EXPECT_EQ(Second.PopupWindowEntry.ItemsRect, (TRect{1, 2, 3, 4}));
  // $FF reads as 255. FontHeight is 14 even though the text sets no height.
  EXPECT_EQ(Second.HintWindowEntry.FontColor, 255u);
  EXPECT_EQ(Second.HintWindowEntry.FontHeight, 14);
}

// DropEntries empties the entry lists and picture names and resets the popup picture index to -1,
// yet keeps ItemsRect and the bitmaps. ResetSkin then empties the pictures and their names too.
TEST(SkinArchive, ResetAndDropEntries) {
  const std::vector<uint8_t> Good = Archive(Spec());
  TlwSkinData SD;
  SD.ApplyArchive(Good.data(), Good.size());
  SD.PopupWindowEntry.ItemsRect = TRect{1, 1, 5, 5};
  SD.DropEntries();
  EXPECT_TRUE(SD.ControlEntries.empty() && SD.ObjectEntries.empty() && SD.ActivePictures.empty());
  EXPECT_TRUE(SD.ActivePictureNames.empty());
  EXPECT_EQ(SD.PopupWindowEntry.WindowPictureIndex, -1);
  EXPECT_EQ(SD.PopupWindowEntry.ItemsRect, (TRect{1, 1, 5, 5}));  // kept until the next load
  EXPECT_FALSE(SD.MainPicture.Empty());
  SD.ResetSkin();
  EXPECT_TRUE(SD.IsEmpty());
  EXPECT_TRUE(SD.MainPicture.Empty() && SD.MaskPicture.Empty());
  EXPECT_TRUE(SD.PictureName.empty() && SD.MaskPictureName.empty());
}

// Linked components clear SD's pointers to them when they are destroyed, while the skin already
// loaded from the stored skin stays.
TEST(SkinArchive, ReferencesAreDroppedWhenTheComponentGoes) {
  TlwSkinData SD;
  {
    TlwCompressedStoredSkin Stored;
    skintest::Stored(Archive(Spec()), Stored);
    TlwResourceStrData Strings;
    SD.SetCompressedStoredSkin(&Stored);
    SD.SetResourceStrData(&Strings);
    EXPECT_EQ(SD.CompressedStoredSkin(), &Stored);
  }
  EXPECT_EQ(SD.CompressedStoredSkin(), nullptr);
  EXPECT_EQ(SD.ResourceStrData(), nullptr);
  EXPECT_FALSE(SD.IsEmpty());  // the loaded skin stays
  // The other way round: a skin data that goes first unlinks itself, and an owner destroys
  // the skin data it owns.
  TlwResourceStrData Strings;
  { TlwSkinData Short; Short.SetResourceStrData(&Strings); }
  // Declared after Strings, so Owner and the skin data it owns are destroyed first.
  TComponent Owner(nullptr);
  auto* Owned = new TlwSkinData(&Owner);
  Owned->SetResourceStrData(&Strings);
  EXPECT_EQ(Owner.ComponentCount(), 1);
}

// The built-in table has 115 strings and CharSet 1, and an unknown key gives an empty string.
TEST(SkinStrings, DefaultsAndLookup) {
  TlwResourceStrData Strings;
  EXPECT_EQ(Strings.ResStrings().size(), 115u);
  EXPECT_EQ(Strings.CharSet, 1);
  EXPECT_EQ(Strings.GetResStr("mi_closecaption"), "&Close");
  EXPECT_EQ(Strings.GetResStr("MSG_BTN_YES"), "&Yes");
  EXPECT_EQ(Strings.GetResStr("PRNDLG_WARNING"), "There are no printers in your system!");
  EXPECT_EQ(Strings.GetResStr("NO_SUCH_KEY"), "");
  Strings.SetResStrings({"A=x=y", "a=second", "CLOSEBUTTON_HINT=Shut"});
  // Each line splits at its first '='. The lookup of "a" finds the "A" entry listed before
  // "a=second", so case is ignored and the first match wins.
  EXPECT_EQ(Strings.GetResStr("a"), "x=y");

  // lwGetResStr falls back to the built-in text only when no string component is linked. Once one
  // is linked, a key it lacks gives an empty string.
  TlwSkinData SD;
  EXPECT_EQ(lwGetResStr(&SD, "CLOSEBUTTON_HINT"), "Close");  // built-in without a component
  EXPECT_EQ(lwGetResStr(nullptr, "MAXBUTTON_HINT"), "Maximize");
  SD.SetResourceStrData(&Strings);
  EXPECT_EQ(lwGetResStr(&SD, "CLOSEBUTTON_HINT"), "Shut");
  EXPECT_EQ(lwGetResStr(&SD, "MAXBUTTON_HINT"), "");
}

}  // namespace
