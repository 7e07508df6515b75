// A shown form of 400 × 300 for control tests, freed after each test, with a helper
// that places a new control on it. WithSkin adds a skin data component for a test's
// fixture skin.
#pragma once

#include <gtest/gtest.h>

#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

template <bool WithSkin>
struct TControlForm : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    if (WithSkin) skin = new TlwSkinData(form);
    form->Show();
  }
  void TearDown() override {
    form->Free();
    TestHooks::Reset();
  }
  template <class T>
  T* Make(int L = 0, int Tp = 0, int W = 100, int H = 25) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(L, Tp, W, H);
    return c;
  }
  TForm* form = nullptr;
  TlwSkinData* skin = nullptr;
};
