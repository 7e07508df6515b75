// The built-in skin's art fits the way the windows lay it out: the window frame, its inactive
// look, the menu frame, the scroll bars and the group box caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "SkinTestUtil.h"
#include "skin/lwFrameGeometry.h"
#include "skin/lwSkinGeometry.h"

namespace {

const TlwSkinData& Builtin() {
  static TlwSkinData SD;
  if (SD.IsEmpty()) {
    const char* Dir = std::getenv("ZINT_BINARY_DIR");
    SD.ApplyPackedSkinFile(Dir ? std::string(Dir) + "/skins/builtin.dat" : std::string(ZINT_BUILTIN_SKIN_FILE));
  }
  return SD;
}

template <class T>
const T& Control(const char* Name) {
  const TlwSkinData& SD = Builtin();
  const int I = SD.FindControlEntry(Name);
  EXPECT_GE(I, 0) << Name;
  const auto* E = dynamic_cast<const T*>(SD.ControlEntries.at(size_t(I)).get());
  EXPECT_TRUE(E) << Name;
  return *E;
}

TEST(BuiltinLook, WindowFrameIsUsableAndHasAnInactiveLook) {
  const TlwSkinData& SD = Builtin();
  ASSERT_FALSE(SD.IsEmpty());
  EXPECT_TRUE(lwFrameInfoUsable(lwFrameInfoOf(SD)));
  ASSERT_EQ(SD.InactivePicture.Width, SD.MainPicture.Width);
  ASSERT_EQ(SD.InactivePicture.Height, SD.MainPicture.Height);
  // The accent strip along the top turns grey; the rest of the frame stays as it is.
  const uint32_t Active = SD.MainPicture.Pixel(SD.MainPicture.Width / 2, 1);
  const uint32_t Inactive = SD.InactivePicture.Pixel(SD.MainPicture.Width / 2, 1);
  auto Saturation = [](uint32_t C) {
    const int R = C >> 16 & 255, G = C >> 8 & 255, B = C & 255;
    return std::max({R, G, B}) - std::min({R, G, B});
  };
  EXPECT_GT(Saturation(Active), 80);
  EXPECT_LT(Saturation(Inactive), 20);
  EXPECT_EQ(SD.MainPicture.Pixel(100, 12), SD.InactivePicture.Pixel(100, 12));
}

TEST(BuiltinLook, MenuFrameHasAPictureOfItsOwn) {
  const TlwSkinData& SD = Builtin();
  const TlwDataSkinPopupWindow& P = SD.PopupWindowEntry;
  const int Item = SD.FindObjectEntry("menuitem");
  ASSERT_GE(Item, 0);
  ASSERT_GE(P.WindowPictureIndex, 0);
  // A menu's frame is its whole picture laid out: item art in it would show in every border.
  EXPECT_NE(P.WindowPictureIndex, SD.ObjectEntries[size_t(Item)]->ActivePictureIndex);
  const TlwPixelBuffer& Frame = SD.ActivePictures.at(size_t(P.WindowPictureIndex));
  EXPECT_GT(P.RBPoint.X, P.LTPoint.X);
  EXPECT_GT(P.RBPoint.Y, P.LTPoint.Y);
  EXPECT_LE(P.RBPoint.X, Frame.Width);
  EXPECT_LE(P.RBPoint.Y, Frame.Height);
  // The bottom band is frame, not item: its rows below the items rectangle match the top's.
  for (int Y = P.ItemsRect.Bottom; Y < Frame.Height; ++Y)
    EXPECT_EQ(Frame.Pixel(Frame.Width / 2, Y), Frame.Pixel(Frame.Width / 2, Frame.Height - 1 - Y)) << Y;
}

TEST(BuiltinLook, ScrollBarsFitTheBarsAndKeepTheirCornerRoles) {
  const auto& V = Control<TlwDataSkinScrollBarControl>("vscrollbar");
  const auto& H = Control<TlwDataSkinScrollBarControl>("hscrollbar");
  EXPECT_EQ(V.SkinRect.Width(), 19);   // the bars are 19 pixels thick
  EXPECT_EQ(H.SkinRect.Height(), 19);
  // Vertical: the top button from the left-top to the right-top point, the bottom one from
  // the left-bottom to the right-bottom point.
  EXPECT_EQ(V.LTPoint.Y, V.RTPoint.Y);
  EXPECT_EQ(V.LBPoint.Y, V.RBPoint.Y);
  EXPECT_LT(V.LTPoint.X, V.RTPoint.X);
  EXPECT_LT(V.RTPoint.Y, V.RBPoint.Y);
  // Horizontal: the left button ends at the left points, the right one starts at the right.
  EXPECT_EQ(H.LTPoint.X, H.LBPoint.X);
  EXPECT_EQ(H.RTPoint.X, H.RBPoint.X);
  EXPECT_LT(H.LTPoint.X, H.RTPoint.X);
  // A bar of 19 x 300 stretches only its track.
  const TlwEntryGeometry G{V.SkinRect, V.LTPoint, V.RTPoint, V.LBPoint, V.RBPoint, V.ClRect};
  ASSERT_EQ(lwStretchModeOf(G), TlwStretchMode::Corners);
  const TRect Down = lwMapSkinRect(G, TlwStretchMode::Corners, Rect(0, 81, 19, 100), 19, 300);
  EXPECT_EQ(Down.Top, 281);
  EXPECT_EQ(Down.Bottom, 300);
}

TEST(BuiltinLook, GroupBoxCaptionWidensWithTheBox) {
  const auto& G = Control<TlwDataSkinPanelControl>("groupbox");
  const auto* P = &G;
  const TlwEntryGeometry Geo{G.SkinRect, G.LTPoint, G.RTPoint, G.LBPoint, G.RBPoint, G.ClRect};
  const TRect Caption = lwMapSkinRect(Geo, lwStretchModeOf(Geo), P->CaptionRect, 200, 300);
  // "Projects" in the bold caption font needs some 60 pixels.
  EXPECT_GE(Caption.Width(), 180);
  EXPECT_LE(Caption.Right, 200);
}

}  // namespace
