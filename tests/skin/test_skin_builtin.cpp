// The built-in skin packed at build time loads with every entry the windows need.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SkinTestUtil.h"

namespace {

// Uses the build directory from ZINT_BINARY_DIR when that variable is set, otherwise the path
// compiled in as ZINT_BUILTIN_SKIN_FILE.
std::string BuiltinSkinPath() {
  const char* Dir = std::getenv("ZINT_BINARY_DIR");
  return Dir ? std::string(Dir) + "/skins/builtin.dat" : std::string(ZINT_BUILTIN_SKIN_FILE);
}

// Right and Bottom may equal the picture size, and an empty rectangle such as {0,0,0,0} passes. An
// inverted rectangle, or any edge outside the picture, fails.
bool Inside(const TRect& R, const TlwPixelBuffer& P) {
  return R.Left >= 0 && R.Top >= 0 && R.Right <= P.Width && R.Bottom <= P.Height &&
         R.Left <= R.Right && R.Top <= R.Bottom;
}

TEST(BuiltinSkin, LoadsWithEveryRequiredEntry) {
  TlwSkinData SD;
  skintest::MessageLog Log;
  SD.SetMessageSink(Log.Sink());
  SD.ApplyPackedSkinFile(BuiltinSkinPath());
  ASSERT_FALSE(SD.IsEmpty());
  // Loading the built-in skin is expected to send exactly three messages to the sink; their text
  // is not checked.
  EXPECT_EQ(Log.Messages.size(), 3u);

  EXPECT_FALSE(SD.MainPicture.Empty());
  EXPECT_FALSE(SD.MaskPicture.Empty());
  EXPECT_EQ(SD.MaskPicture.Width, SD.MainPicture.Width);
  EXPECT_EQ(SD.ClRect.Left, 8);
  EXPECT_EQ(SD.ClRect.Top, 25);
  EXPECT_EQ(SD.MaskRectArea, SD.ClRect);
  EXPECT_EQ(SD.ActivePictures.size(), SD.ActivePictureNames.size());

  for (const char* Name : {"caption", "closebutton", "minimizebutton", "maximizebutton",
                           "sysmenubutton", "rollupbutton", "traybutton", "menuitem"})
    EXPECT_GE(SD.FindObjectEntry(Name), 0) << Name;
  for (const char* Name :
       {"panel", "groupbox", "button", "resizebutton", "checkbox", "stdlabel", "label", "bevel",
        "gauge", "vsplitter", "hsplitter", "tab", "hupdown", "vupdown", "treeview", "listview",
        "hscrollbar", "vscrollbar", "bothhscrollbar", "edit", "buttonedit", "memo", "combobox",
        "listbox"})
    EXPECT_GE(SD.FindControlEntry(Name), 0) << Name;

  // Every picture reference points at a loaded picture and every picture rectangle lies in it.
  const int Count = int(SD.ActivePictures.size());
  // A negative PictureIndex means the entry has no picture, so only non-negative indices get their
  // rectangle checked.
  for (const auto& E : SD.ControlEntries) {
    EXPECT_LT(E->PictureIndex, Count) << E->Name;
    if (E->PictureIndex >= 0) {
      EXPECT_TRUE(Inside(E->SkinRect, SD.ActivePictures[E->PictureIndex])) << E->Name;
    }
  }
  for (const auto& E : SD.ObjectEntries) {
    EXPECT_LT(E->ActivePictureIndex, Count) << E->Name;
    // at() throws for an out-of-range index, negative ones included, so a bad ActivePictureIndex
    // on an in-picture entry fails the test instead of reading outside the vector.
    const TlwPixelBuffer& P =
        E->SkinRectInAPicture ? SD.ActivePictures.at(E->ActivePictureIndex) : SD.MainPicture;
    EXPECT_TRUE(Inside(E->SkinRect, P)) << E->Name;
    EXPECT_TRUE(Inside(E->ActiveSkinRect, P)) << E->Name;
  }
  for (int Index : {SD.PopupWindowEntry.WindowPictureIndex, SD.HintWindowEntry.WindowPictureIndex}) {
    EXPECT_GE(Index, 0);
    EXPECT_LT(Index, Count);
  }
  // dynamic_cast yields null unless the closebutton entry really is a standard button, and the
  // ASSERT stops the test in that case.
  auto* Close = dynamic_cast<TlwDataSkinStdButton*>(SD.ObjectEntries[SD.FindObjectEntry("closebutton")].get());
  ASSERT_TRUE(Close);
  EXPECT_EQ(Close->Command, cmClose);
}

}  // namespace
