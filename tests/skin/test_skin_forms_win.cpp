// Skin messages reach every form: the owner form first, then the others in list order.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "skin/lwSkinData_win.h"
#include "ui/Forms.h"

namespace {

// Records one skin message: the form that received it and the message's three values.
struct Received {
  TForm* Form;
  UINT Msg;
  WPARAM Data;
  LPARAM Param;
};

// Logs each message in the skin message range before passing it on unchanged, so the log shows the
// delivery order across several forms sharing one vector.
class TRecordingForm : public TForm {
 public:
  TRecordingForm(TComponent* AOwner, std::vector<Received>* Log) : TForm(AOwner), FLog(Log) {
    FinishCreate();
  }

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg >= MSG_SKIN_BEFORE_CHANGE && M.Msg <= MSG_SKIN_STRINGS_CHANGE)
      FLog->push_back({this, M.Msg, M.WParam, M.LParam});
    TForm::WndProc(M);
  }

 private:
  std::vector<Received>* FLog;
};

// Forms are created in the order First, Owner, Unbuilt, but the owner of the skin data must
// receive each message first. Each of the three phases runs over all forms before the next phase
// starts, giving 3 × 3 = 9 log entries.
TEST(SkinFormsWin, StoredSkinMessagesReachOwnerFirstThenEveryForm) {
  Application->Initialize();
  lwInstallSkinMessageSink();
  std::vector<Received> Log;
  auto* First = new TRecordingForm(Application, &Log);
  auto* Owner = new TRecordingForm(Application, &Log);
  auto* Unbuilt = new TRecordingForm(Application, &Log);  // no window yet: not made for it
  First->HandleNeeded();
  Owner->HandleNeeded();

  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Text = "[SKINCONTROLS]\r\ncount=1\r\n0=button:button\r\n";
  TlwCompressedStoredSkin Stored;
  skintest::Stored(skintest::Archive(S), Stored);
  auto* SD = new TlwSkinData(Owner);  // owned by the form, freed with it
  SD->SetCompressedStoredSkin(&Stored);
  // Clears the default sink installed above, so later tests do not inherit it.
  TlwSkinData::SetDefaultMessageSink(nullptr);

  const UINT Expected[] = {MSG_SKIN_BEFORE_CHANGE, MSG_SKIN_CHANGE, MSG_SKIN_AFTER_CHANGE};
  ASSERT_EQ(Log.size(), 9u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Log[3 * i].Form, Owner);
    EXPECT_EQ(Log[3 * i + 1].Form, First);
    EXPECT_EQ(Log[3 * i + 2].Form, Unbuilt);
    for (size_t j = 0; j < 3; ++j) EXPECT_EQ(Log[3 * i + j].Msg, Expected[i]);
  }
  for (const Received& R : Log) {
    // Every message carries the skin-data pointer in WParam and 1000 in LParam.
    EXPECT_EQ(R.Data, reinterpret_cast<WPARAM>(SD));
    EXPECT_EQ(R.Param, 1000);
  }
  // Unbuilt received all three messages, yet delivering them did not create its window.
  EXPECT_FALSE(Unbuilt->HandleAllocated());
  Unbuilt->Free();
  // Freeing Owner also frees SD, which it owns.
  Owner->Free();
  First->Free();
}

TEST(SkinResourceWin, EmbeddedBuiltinSkinLoads) {
  TlwCompressedStoredSkin Stored;
  // Loads the compressed skin stored in the executable's resource named BUILTINSKIN.
  ASSERT_TRUE(lwReadPackedSkinResource(Stored, "BUILTINSKIN"));
  TlwSkinData SD;
  SD.ApplyStoredSkin(Stored);
  EXPECT_FALSE(SD.IsEmpty());
  EXPECT_GE(SD.FindControlEntry("button"), 0);
  EXPECT_FALSE(lwReadPackedSkinResource(Stored, "NOSUCHSKIN"));
  // A failed lookup also empties Stored, even though it held the built-in skin from the successful
  // call above.
  EXPECT_TRUE(Stored.Empty());
}

}  // namespace
