// The main window of a program whose built-in skin is damaged: it opens with the built-in look
// of every control, and the fault is reported once.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "support/TestHooks.h"

namespace {

using DamagedSkin = TMainWindowFixture;

TEST_F(DamagedSkin, WindowStillOpensWithTheBuiltInLook) {
  std::vector<std::string> Reported;
  Application->OnException = [&](TObject*, const std::exception_ptr& E) {
    Reported.push_back(ExceptionMessage(E));
  };
  TfrmMain* f = nullptr;
  ASSERT_NO_THROW(f = Create());
  Application->OnException = nullptr;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Reported.size(), 1u);
  EXPECT_TRUE(f->lwSkinData1->IsEmpty());
  EXPECT_FALSE(f->lwCompressedStoredSkin1->Empty());  // read, but it does not unpack
  f->Show();
  EXPECT_TRUE(f->HandleAllocated());
  f->btnSave->Repaint();
  EXPECT_EQ(f->btnSave->SkinIndex, -1);
  EXPECT_EQ(f->btnSave->Width(), 98);  // the window description's size, not a skin's
  TestHooks::Reset();
}

}  // namespace
