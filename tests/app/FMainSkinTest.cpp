// "dbskin.dat" re-skins every open window; a file of a newer format leaves the built-in skin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainWindowFixture.h"
#include "branding/UBrandingApply_win.h"
#include "skin/SkinTestUtil.h"
#include "skin/lwSkinData_win.h"
#include "support/TestHooks.h"

namespace {

using MainWindowSkin = TMainWindowFixture;

// A dialog like the program's: window description, then FinishCreate.
class TOkDialog : public TForm {
 public:
  explicit TOkDialog(TComponent* AOwner) : TForm(AOwner) {
    Ok = new TlwSkinButton(this);
    Ok->SetParent(this);
    Ok->SetBounds(10, 10, 75, 25);
    FinishCreate();
  }
  TlwSkinButton* Ok;
};

// A replacement skin whose only control entry is a fixed 40 x 16 "button".
std::string WriteReplacement(const std::string& Path, int Version) {
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  TlwPixelBuffer P;
  P.Width = 40, P.Height = 16, P.BitCount = 24;
  P.Pixels.assign(40 * 16, 0x3366AA);
  S.Active = {P};
  S.Text = "[VERSION]\r\nskinname=small\r\n[PICTURES]\r\nactivepicturescount=1\r\n0=b.bmp\r\n"
           "[FORMINFO]\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=2\r\n"
           "0=spacer:panel\r\n1=button:button\r\n[spacer]\r\n[button]\r\npictureindex=0\r\n"
           "skinrect=0,0,40,16\r\n";
  TlwCompressedStoredSkin Stored;
  skintest::Stored(skintest::Archive(S), Stored);
  Stored.SavePackedSkinFile(Path);
  if (Version != 3) {  // the version is the file's first 32-bit word
    std::vector<uint8_t> Bytes = lwReadFile(Path);
    Bytes[0] = uint8_t(Version);
    lwWriteFile(Path, Bytes);
  }
  return Path;
}

TEST_F(MainWindowSkin, ReplacementReSkinsEveryOpenWindow) {
  lwInstallSkinMessageSink();
  TfrmMain* f = Create();
  const int BuiltinButton = f->lwSkinData1->FindControlEntry("button");
  ASSERT_GE(BuiltinButton, 0);
  f->btnSave->Repaint();
  EXPECT_EQ(f->btnSave->SkinIndex, BuiltinButton);

  // A dialog opened afterwards, with no skin data of its own, is skinned as it is made.
  std::unique_ptr<TOkDialog> Dialog(new TOkDialog(f));
  TlwSkinButton* Ok = Dialog->Ok;
  EXPECT_EQ(Ok->SkinIndex, BuiltinButton);

  const std::string Folder = skintest::ScratchDir("reskin");
  ASSERT_TRUE(ReplacementSkinLoader);
  ReplacementSkinLoader(WriteReplacement(Folder + "newer.dat", 4));
  EXPECT_EQ(f->lwSkinData1->FindControlEntry("button"), BuiltinButton);  // still the built-in

  ReplacementSkinLoader(WriteReplacement(Folder + "dbskin.dat", 3));
  EXPECT_EQ(f->lwSkinData1->SkinName, "small");
  for (TlwSkinButton* B : {f->btnSave, Ok}) {
    EXPECT_EQ(B->SkinIndex, 1);
    EXPECT_EQ(B->Width(), 40);  // the fixed entry's size
    EXPECT_EQ(B->Height(), 16);
  }
  TestHooks::Reset();
}

}  // namespace
