// Decodes the same generated files with giflib and compares every frame index for
// index. Native only: giflib is the reference, never part of the program.
#include <gtest/gtest.h>

#include "imaging/GiflibMemory.h"
#include "imaging/VqGIF.h"

using gifw::Bytes;
using gifw::GifWriter;

namespace {

// Gives each generated file a name that SCOPED_TRACE shows when a comparison fails.
struct Fixture {
  const char* name;
  Bytes data;
};

// Builds an animated banner whose frames shrink and shift, an interlaced three-frame picture with
// a local table in the middle frame, and one noise frame at each of 1, 2, 5 and 8 bits per pixel.
std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  {
    GifWriter w(468, 60, gifw::Palette(64));
    w.Loop(0);
    for (int i = 0; i < 5; ++i) {
      GifWriter::Image img;
      // Each step takes 40x6 off the frame and moves it by (20, 3), so frame 4 is 308x36 at (80,
      // 12), still inside the 468x60 screen.
      img.width = 468 - i * 40;
      img.height = 60 - i * 6;
      img.left = i * 20;
      img.top = i * 3;
      img.pixels = gifw::PatternPixels(img.width, img.height, 64, uint32_t(i));
      // The disposals run 0, 1, 2, 3, 0, and only frame 2 has a transparent index, 5.
      w.GraphicControl(8, i % 4, i == 2 ? 5 : -1).Frame(img);
    }
    out.push_back({"banner", w.Finish()});
  }
  {
    GifWriter w(123, 77, gifw::Palette(256));
    for (int i = 0; i < 3; ++i) {
      GifWriter::Image img;
      img.width = 123;
      img.height = 77;
      img.interlaced = true;
      img.pixels = gifw::PatternPixels(123, 77, 256, uint32_t(10 + i));
      if (i == 1) {
        // The middle frame uses an 8-colour local table, so its pattern has to stay below 8
        // instead of 256.
        img.local = gifw::Palette(8, 3);
        img.pixels = gifw::PatternPixels(123, 77, 8, 11);
      }
      w.Frame(img);
    }
    out.push_back({"interlaced and local tables", w.Finish()});
  }
  for (int bits : {1, 2, 5, 8}) {
    GifWriter w(97, 211, gifw::Palette(1 << bits));
    GifWriter::Image img;
    img.width = 97;
    img.height = 211;
    img.deferClear = bits == 8;
    img.pixels.resize(size_t(97) * 211);
    uint32_t rng = uint32_t(bits);
    for (auto& p : img.pixels) {
      // A linear congruential sequence seeded by the bit depth; bits 16 and up of each value,
      // taken modulo the colour count, give indices inside the table.
      rng = rng * 1103515245u + 12345u;
      p = uint8_t((rng >> 16) % (1u << bits));
    }
    w.Frame(img);
    out.push_back({"noise", w.Finish()});
  }
  return out;
}

}  // namespace

TEST(GIFAgainstGiflib, FramesMatchIndexForIndex) {
  for (const Fixture& fx : Fixtures()) {
    SCOPED_TRACE(fx.name);
    TGIFImage ours;
    ours.LoadGIF(fx.data.data(), fx.data.size());

    gifw::GiflibSource source{&fx.data};
    GifFileType* ref = gifw::GiflibSlurp(source);
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ours.FrameCount(), ref->ImageCount);
    EXPECT_EQ(ours.ScreenWidth(), ref->SWidth);
    EXPECT_EQ(ours.ScreenHeight(), ref->SHeight);
    for (int i = 0; i < ref->ImageCount; ++i) {
      const SavedImage& s = ref->SavedImages[i];
      const TGIFBitmap& bmp = ours.GetFrameBitmap(i);
      EXPECT_EQ(ours.Frames()[i].Left, s.ImageDesc.Left);
      EXPECT_EQ(ours.Frames()[i].Top, s.ImageDesc.Top);
      ASSERT_EQ(bmp.Width, s.ImageDesc.Width);
      ASSERT_EQ(bmp.Height, s.ImageDesc.Height);
      const Bytes theirs(s.RasterBits, s.RasterBits + size_t(s.ImageDesc.Width) * s.ImageDesc.Height);
      EXPECT_TRUE(bmp.AllPixels() == theirs) << "frame " << i;
      // A frame without a local map falls back to giflib's global map.
      const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : ref->SColorMap;
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(ours.Frames()[i].ColorTable.Count, map->ColorCount);
      for (int c = 0; c < map->ColorCount; ++c) {
        EXPECT_EQ(bmp.Palette[c].R, map->Colors[c].Red);
        EXPECT_EQ(bmp.Palette[c].B, map->Colors[c].Blue);
      }
      GraphicsControlBlock gcb;
      // Delay and disposal are compared only for frames that giflib finds a graphic control for.
      if (DGifSavedExtensionToGCB(ref, i, &gcb) == GIF_OK) {
        // giflib reports the delay as written, and ours keeps ten times that value.
        EXPECT_EQ(ours.Frames()[i].Delay, uint32_t(gcb.DelayTime) * 10);
        EXPECT_EQ(ours.Frames()[i].Disposal, gcb.DisposalMode);
      }
    }
    int error = 0;
    // The return status of the close is ignored; error only receives giflib's code.
    DGifCloseFile(ref, &error);
  }
}
