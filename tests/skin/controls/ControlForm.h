// A shown form of 400 × 300 for control tests, freed after each test, with a helper
// that places a new control on it. TSkinnedControlForm adds a skin data component for
// a test's fixture skin.
#pragma once

#include <gtest/gtest.h>

#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

struct TControlForm : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    BeforeShow();
    form->Show();
  }
  void TearDown() override {
    form->Free();
    TestHooks::Reset();
  }
  virtual void BeforeShow() {}
  template <class T>
  T* Make(int L = 0, int Tp = 0, int W = 100, int H = 25) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(L, Tp, W, H);
    return c;
  }
  TForm* form = nullptr;
};

struct TSkinnedControlForm : TControlForm {
  void BeforeShow() override { skin = new TlwSkinData(form); }
  TlwSkinData* skin = nullptr;
};
