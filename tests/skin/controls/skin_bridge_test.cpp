// How skinned controls reach the skin: the form's skin data, entries re-read after every change,
// sizes from the entry's mode, pictures as device bitmaps made once per load, and forms that
// are skinned as they are created.
#include <gtest/gtest.h>

#include "Screenshot.h"
#include "skin/SkinTestUtil.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinData_win.h"
#include "support/TestHooks.h"

namespace {

constexpr uint32_t Normal = 0xC04020, Active = 0x20C040, Down = 0x2040C0, Edge = 0x101010;

// One 64 x 72 picture: three 64 x 24 button states, each a colour inside a 2-pixel edge.
TlwPixelBuffer ButtonPicture() {
  TlwPixelBuffer P;
  P.Width = 64, P.Height = 72, P.BitCount = 24;
  const uint32_t Fill[] = {Normal, Active, Down};
  for (int Y = 0; Y < 72; ++Y)
    for (int X = 0; X < 64; ++X) {
      const int Row = Y % 24;
      const bool Border = X < 2 || X >= 62 || Row < 2 || Row >= 22;
      P.Pixels.push_back(Border ? Edge : Fill[Y / 24]);
    }
  return P;
}

// Entries: "button" (corners), "fixed" (fixed size 30 x 20), "hbar" (height forced) and
// "vbar" (width forced); Extra puts entries before them, so their indexes change.
std::vector<uint8_t> SkinArchive(int Extra = 0) {
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  // Picture 1 is the mask: black (window) except the four corner pixels of each state.
  TlwPixelBuffer Mask = ButtonPicture();
  for (int Y = 0; Y < 72; ++Y)
    for (int X = 0; X < 64; ++X)
      Mask.Pixels[size_t(Y) * 64 + size_t(X)] =
          ((X == 0 || X == 63) && (Y % 24 == 0 || Y % 24 == 23)) ? 0xFFFFFF : 0;
  S.Active = {ButtonPicture(), Mask};
  std::string List, Sections;
  int N = 0;
  auto Add = [&](const std::string& Name, const std::string& Kind, const std::string& Keys) {
    List += std::to_string(N++) + "=" + Name + ":" + Kind + "\r\n";
    Sections += "[" + Name + "]\r\npictureindex=0\r\n" + Keys;
  };
  for (int i = 0; i < Extra; ++i) Add("other" + std::to_string(i), "panel", "skinrect=0,0,8,8\r\n");
  Add("button", "button",
      "skinrect=0,0,64,24\r\nlefttoppoint=4,4\r\nrighttoppoint=60,4\r\nleftbottompoint=4,20\r\n"
      "rightbottompoint=60,20\r\nclientrect=4,4,60,20\r\nactiveskinrect=0,24,64,48\r\n"
      "downskinrect=0,48,64,72\r\nfontcolor=16777215\r\nactivefontcolor=16777215\r\n"
      "downfontcolor=16777215\r\n");
  Add("masked", "button",
      "maskpictureindex=1\r\nskinrect=0,0,64,24\r\nlefttoppoint=4,4\r\nrighttoppoint=60,4\r\n"
      "leftbottompoint=4,20\r\nrightbottompoint=60,20\r\nclientrect=4,4,60,20\r\n");
  Add("fixed", "panel", "skinrect=0,0,30,20\r\n");
  Add("hbar", "panel", "skinrect=0,0,64,10\r\nlefttoppoint=4,0\r\nrighttoppoint=60,0\r\n");
  Add("vbar", "panel", "skinrect=0,0,10,40\r\nlefttoppoint=0,4\r\nleftbottompoint=0,36\r\n");
  S.Text = "[VERSION]\r\nskinname=bridge\r\n[PICTURES]\r\nactivepicturescount=2\r\n0=a.bmp\r\n"
           "1=m.bmp\r\n"
           "[FORMINFO]\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=" +
           std::to_string(N) + "\r\n" + List + Sections;
  return skintest::Archive(S);
}

void Load(TlwSkinData& SD, int Extra = 0) {
  const std::vector<uint8_t> A = SkinArchive(Extra);
  SD.ApplyArchive(A.data(), A.size());
}

// A form with a panel and a button, made like the program's dialogs: window description, then
// FinishCreate.
class TDialog : public TForm {
 public:
  explicit TDialog(TComponent* AOwner) : TForm(AOwner) {
    SetClientWidth(300);
    SetClientHeight(200);
    panel = new TlwSkinPanel(this);
    panel->SetParent(this);
    panel->SetBounds(0, 0, 300, 200);
    button = new TlwSkinButton(this);
    button->SetParent(panel);
    button->SetBounds(20, 20, 120, 30);
    fixed = new TlwSkinPanel(this);
    fixed->SkinDataName = "fixed";
    fixed->SetParent(panel);
    fixed->SetBounds(20, 80, 100, 100);
    FinishCreate();
  }
  TlwSkinPanel* panel;
  TlwSkinButton* button;
  TlwSkinPanel* fixed;
};

struct SkinBridge : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    lwInstallSkinMessageSink();
    main = new TForm(Application);
    Application->SetMainForm(main);
    skin = new TlwSkinData(main);
  }
  void TearDown() override {
    main->Free();
    Application->SetMainForm(nullptr);
    TestHooks::Reset();
  }
  TForm* main = nullptr;
  TlwSkinData* skin = nullptr;
};

TEST_F(SkinBridge, ControlsWithoutSkinDataUseTheirFormsAndFollowEveryChange) {
  Load(*skin);
  // Owned by the main window, with no skin data of its own: skinned as it is created.
  std::unique_ptr<TDialog> d(new TDialog(main));
  EXPECT_EQ(d->button->SkinData(), nullptr);
  EXPECT_EQ(d->button->ActiveSkinData(), skin);
  EXPECT_EQ(d->button->SkinIndex, 0);
  EXPECT_EQ(d->fixed->Width(), 30);  // a fixed entry takes its picture's size at creation
  EXPECT_EQ(d->fixed->Height(), 20);

  // Between the release and the new entries the controls hold no index; afterwards they
  // hold the new skin's.
  std::vector<int> Seen;
  TlwSkinData::SetDefaultMessageSink(nullptr);
  skin->SetMessageSink([&](TlwSkinData& SD, unsigned Msg) {
    d->Perform(Msg, reinterpret_cast<WPARAM>(&SD), 1000);
    Seen.push_back(d->button->SkinIndex);
  });
  Load(*skin, 3);
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[0], -1);
  EXPECT_EQ(Seen[1], 3);
  EXPECT_EQ(d->button->SkinIndex, 3);

  // A skin without the entry: the built-in look, and the default size where one is set.
  d->button->SkinDataName = "nosuchentry";
  d->button->SetDefaultWidth(90);
  EXPECT_EQ(d->button->Width(), 120);  // the old entry still counts until it is looked up
  d->button->ApplySkin();
  EXPECT_EQ(d->button->SkinIndex, -1);
  EXPECT_EQ(d->button->Width(), 90);
  skin->SetMessageSink(nullptr);
}

TEST_F(SkinBridge, ControlsOfAnotherSkinDataAreLeftAlone) {
  Load(*skin);
  std::unique_ptr<TDialog> d(new TDialog(main));
  auto* other = new TlwSkinData(d.get());
  // The dialog now has a skin data of its own; the button is given the main window's.
  d->button->SetSkinData(skin);
  EXPECT_EQ(lwFormSkinData(d.get()), other);
  EXPECT_EQ(d->panel->ActiveSkinData(), other);
  d->Perform(MSG_SKIN_BEFORE_CHANGE, reinterpret_cast<WPARAM>(other), 1000);
  EXPECT_EQ(d->button->SkinIndex, 0);
  d->Perform(MSG_SKIN_BEFORE_CHANGE, reinterpret_cast<WPARAM>(skin), 1000);
  EXPECT_EQ(d->button->SkinIndex, -1);
  d->Perform(MSG_SKIN_CHANGE, reinterpret_cast<WPARAM>(skin), 1000);
  EXPECT_EQ(d->button->SkinIndex, 0);
}

TEST_F(SkinBridge, SizesFollowTheEntrysMode) {
  Load(*skin);
  std::unique_ptr<TDialog> d(new TDialog(main));
  auto* p = new TlwSkinPanel(d.get());
  p->SetParent(d->panel);
  p->SkinDataName = "hbar";
  p->SetBounds(0, 0, 150, 77);
  EXPECT_EQ(p->Width(), 150);
  EXPECT_EQ(p->Height(), 10);
  p->SkinDataName = "vbar";
  p->SetBounds(0, 0, 33, 120);
  EXPECT_EQ(p->Width(), 10);
  EXPECT_EQ(p->Height(), 120);
  d->fixed->SetBounds(0, 0, 200, 200);
  EXPECT_EQ(d->fixed->Width(), 30);
  d->button->SetBounds(10, 10, 140, 40);
  EXPECT_EQ(d->button->Width(), 140);
  EXPECT_EQ(d->button->Sized().Client, Rect(4, 4, 136, 36));
  EXPECT_EQ(d->button->MapSkinRect(Rect(60, 20, 63, 23)), Rect(136, 36, 139, 39));
}

TEST_F(SkinBridge, PicturesBecomeDeviceBitmapsOncePerLoadAndButtonsDrawThem) {
  Load(*skin);
  std::unique_ptr<TDialog> d(new TDialog(main));
  d->button->SetCaption("OK");
  d->Show();
  const TShot Before = CaptureWindow(d->Handle());
  ASSERT_FALSE(Before.Empty());
  EXPECT_EQ(lwSkinBitmapCount(*skin), 1u);
  HBITMAP First = lwSkinBitmap(*skin, skin->ActivePictures[0]);
  d->button->Repaint();
  d->button->Repaint();
  EXPECT_EQ(lwSkinBitmapCount(*skin), 1u);  // painting again makes no new bitmap
  EXPECT_EQ(lwSkinBitmap(*skin, skin->ActivePictures[0]), First);

  // The button's picture, laid out at 120 x 30: its edge and its fill, and text over it. It
  // has the focus, so it shows its active picture; the fixed panel shows its normal one.
  const RECT B = Before.Of(d->button);
  ASSERT_TRUE(d->button->Hot());
  EXPECT_EQ(Before.At(B.left, B.top), Edge);
  EXPECT_EQ(Before.At(B.right - 1, B.bottom - 1), Edge);
  EXPECT_EQ(Before.At(B.left + 10, B.top + 5), Active);
  const RECT F = Before.Of(d->fixed);
  EXPECT_EQ(F.right - F.left, 30);
  EXPECT_EQ(Before.At(F.left + 10, F.top + 5), Normal);
  EXPECT_GT(Before.Count(TShot::Inside(B, 4), 0xFFFFFF, 40), 3);  // the white caption
  SaveShot(Before, "skin_bridge_button");

  // A new load drops the old bitmaps; the next paint makes the new ones.
  Load(*skin);
  EXPECT_LE(lwSkinBitmapCount(*skin), 1u);
  d->button->SetDown(true);
  d->button->SetGroupIndex(1);
  const TShot After = CaptureWindow(d->Handle());
  ASSERT_FALSE(After.Empty());
  EXPECT_EQ(After.At(After.Of(d->button).left + 10, After.Of(d->button).top + 5), Down);
  EXPECT_EQ(lwSkinBitmapCount(*skin), 1u);
}

TEST_F(SkinBridge, AMaskShapesTheWindowAtItsSize) {
  Load(*skin);
  std::unique_ptr<TDialog> d(new TDialog(main));
  TlwSkinButton* b = d->button;
  b->SkinDataName = "masked";
  b->ApplySkin();
  b->HandleNeeded();
  ASSERT_TRUE(b->HasSkinRegion());
  UniqueRgn R(CreateRectRgn(0, 0, 0, 0));
  ASSERT_EQ(GetWindowRgn(b->Handle(), R.Get()), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(R.Get(), 0, 0));
  EXPECT_TRUE(PtInRegion(R.Get(), 1, 0));
  EXPECT_FALSE(PtInRegion(R.Get(), 119, 29));  // the corner moved with the size
  EXPECT_TRUE(PtInRegion(R.Get(), 60, 15));
  b->SetBounds(20, 20, 150, 40);
  ASSERT_EQ(GetWindowRgn(b->Handle(), R.Get()), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(R.Get(), 149, 39));
  EXPECT_TRUE(PtInRegion(R.Get(), 148, 39));
  // An entry without a mask takes the shape away.
  b->SkinDataName = "button";
  b->ApplySkin();
  EXPECT_FALSE(b->HasSkinRegion());
  EXPECT_EQ(GetWindowRgn(b->Handle(), R.Get()), ERROR);
}

TEST_F(SkinBridge, AnEmptyOrUndrawableEntryDrawsTheBuiltInLook) {
  std::unique_ptr<TDialog> d(new TDialog(main));  // no skin loaded yet
  EXPECT_EQ(d->button->SkinIndex, -1);
  d->Show();
  const TShot Plain = CaptureWindow(d->Handle());
  ASSERT_FALSE(Plain.Empty());
  const RECT B = Plain.Of(d->button);
  EXPECT_NE(Plain.At(B.left + 10, B.top + 5), Normal);
  EXPECT_EQ(lwSkinBitmapCount(*skin), 0u);
}

// Names the program must look up at run time; a direct import would keep it from starting
// where they are missing.
TEST(SkinDynCalls, NoDirectImportOfLookedUpFunctions) {
  auto* Base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
  const auto* Dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base);
  const auto* Nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(Base + Dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(Dir.VirtualAddress, 0u);
  int Names = 0;
  for (auto* D = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Base + Dir.VirtualAddress);
       D->Name; ++D) {
    const DWORD Thunks = D->OriginalFirstThunk ? D->OriginalFirstThunk : D->FirstThunk;
    for (auto* T = reinterpret_cast<const IMAGE_THUNK_DATA*>(Base + Thunks); T->u1.AddressOfData; ++T) {
      if (IMAGE_SNAP_BY_ORDINAL(T->u1.Ordinal)) continue;
      const char* Name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(Base + T->u1.AddressOfData)->Name;
      ++Names;
      for (const char* Banned : {"SetLayeredWindowAttributes", "MonitorFromWindow",
                                 "GetMonitorInfoA", "GetMonitorInfoW", "UpdateLayeredWindow"})
        EXPECT_STRNE(Name, Banned);
    }
  }
  EXPECT_GT(Names, 20);  // the walk did see the imports
}

}  // namespace
