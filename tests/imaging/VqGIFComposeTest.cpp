#include "imaging/VqGIFCompose.h"

#include <gtest/gtest.h>

#include "imaging/GifWriter.h"

using gifw::Bytes;
using gifw::GifWriter;

namespace {

const std::vector<TGIFColor> kPalette = gifw::Palette(8);
constexpr uint32_t kWindow = 0x123456;

uint32_t Px(int index) { return GIFPixel(kPalette[index]); }

GifWriter::Image Solid(int left, int top, int w, int h, uint8_t index) {
  GifWriter::Image img;
  img.left = left;
  img.top = top;
  img.width = w;
  img.height = h;
  img.pixels.assign(size_t(w) * h, index);
  return img;
}

TGIFImage Load(const Bytes& data) {
  TGIFImage gif;
  gif.LoadGIF(data.data(), data.size());
  return gif;
}

uint32_t At(const TGIFScreen& s, int x, int y) { return s.Pixels[size_t(y) * s.Width + x]; }

}  // namespace

TEST(GIFCompose, DisposalMethods) {
  // A full 4x4 frame of colour 1, then a 2x2 frame of colour 2 at (1,1) with the
  // given disposal, then a 1x1 frame of colour 3 at (0,0).
  const struct {
    int disposal;
    uint32_t atOneOne;  // what shows at (1,1) with the third frame
  } cases[] = {{0, Px(2)}, {1, Px(2)}, {2, kWindow}, {3, Px(1)}};
  for (const auto& c : cases) {
    GifWriter w(4, 4, kPalette);
    w.GraphicControl(10, 1).Frame(Solid(0, 0, 4, 4, 1));
    w.GraphicControl(10, c.disposal).Frame(Solid(1, 1, 2, 2, 2));
    w.GraphicControl(10, 1).Frame(Solid(0, 0, 1, 1, 3));
    TGIFImage gif = Load(w.Finish());
    TGIFComposer composer;
    composer.Compose(gif, 0, kWindow);
    composer.Compose(gif, 1, kWindow);
    EXPECT_EQ(composer.FramesDrawn(), 1);
    const TGIFScreen& s = composer.Compose(gif, 2, kWindow);
    // Every step draws one frame: disposal 3 puts back what it saved.
    EXPECT_EQ(composer.FramesDrawn(), 1) << c.disposal;
    EXPECT_EQ(At(s, 1, 1), c.atOneOne) << c.disposal;
    EXPECT_EQ(At(s, 0, 0), Px(3));
    EXPECT_EQ(At(s, 3, 3), Px(1));
    EXPECT_FALSE(s.TransparentColor);
  }
}

TEST(GIFCompose, TransparencyAndBackground) {
  GifWriter w(3, 1, kPalette, 4);
  GifWriter::Image a = Solid(0, 0, 3, 1, 1);
  GifWriter::Image b = Solid(0, 0, 3, 1, 2);
  b.pixels[1] = 5;  // transparent in the second frame
  w.GraphicControl(10, 1).Frame(a).GraphicControl(10, 1, 5).Frame(b);
  TGIFImage gif = Load(w.Finish());
  TGIFComposer composer;
  // Opaque first frame of a transparent picture: the picture's background colour.
  const TGIFScreen& first = composer.Compose(gif, 0, kWindow);
  EXPECT_FALSE(first.TransparentColor);
  EXPECT_EQ(first.Pixels, (std::vector<uint32_t>{Px(1), Px(1), Px(1)}));
  // Jumping straight to frame 1 rebuilds with frame 1's transparent colour as background.
  TGIFComposer fresh;
  const TGIFScreen& second = fresh.Compose(gif, 1, kWindow);
  ASSERT_TRUE(second.TransparentColor);
  EXPECT_EQ(*second.TransparentColor, Px(5));
  EXPECT_EQ(second.Pixels, (std::vector<uint32_t>{Px(2), Px(1), Px(2)}));
  // Beyond the last frame means the last frame.
  EXPECT_EQ(fresh.Compose(gif, 9, kWindow).Pixels, second.Pixels);
}

// Stepping frame by frame (cached) gives the same pictures as composing each
// frame from scratch, and a step changes nothing outside the rectangle it reports.
TEST(GIFCompose, StepsMatchFreshCompositions) {
  struct FrameSpec {
    int disposal;
    bool full;         // covers the screen
    int transparent;   // -1 none
    bool emptyData;    // data ends at once: every pixel is index 0
  };
  const std::vector<std::vector<FrameSpec>> sequences = {
      {{1, false, 6, false}, {0, false, 6, false}, {2, false, 6, false}, {3, false, 6, false},
       {1, true, 6, false}, {2, false, 6, false}, {0, false, 6, false}, {3, false, 6, false},
       {1, false, 6, false}},
      // An opaque full frame that asks for the earlier picture back is no start frame;
      // undefined disposals leave the frame in place; frames past the screen; frames
      // of empty data (all index 0: transparent here, a fill in the next sequence).
      // The background colour comes from the frame a composition starts with, so a
      // sequence keeps one transparent index for the comparison to hold.
      {{1, false, 0, false}, {3, true, 0, false}, {5, false, 0, false}, {7, true, 0, false},
       {3, false, 0, true}, {2, true, 0, true}, {1, false, 0, true}, {4, false, 0, false}},
      {{1, false, -1, false}, {3, true, -1, false}, {5, false, -1, false}, {7, true, -1, false},
       {3, false, -1, true}, {2, true, -1, true}, {1, false, -1, true}, {4, false, -1, false}},
  };
  for (size_t seq = 0; seq < sequences.size(); ++seq) {
    GifWriter w(12, 9, kPalette);
    for (size_t i = 0; i < sequences[seq].size(); ++i) {
      const FrameSpec& f = sequences[seq][i];
      GifWriter::Image img;
      img.width = f.full ? 12 : 3 + int(i) % 5;
      img.height = f.full ? 9 : 2 + int(i) % 4;
      img.left = f.full ? 0 : int(i * 3) % 11;
      img.top = f.full ? 0 : int(i * 2) % 8;
      img.pixels = gifw::PatternPixels(img.width, img.height, 8, uint32_t(i));
      w.GraphicControl(5, f.disposal, f.transparent);
      if (f.emptyData)
        w.FrameRaw(img, {3, 1, 0x08, 0});  // a clear code, then the data ends
      else
        w.Frame(img);
    }
    TGIFImage gif = Load(w.Finish());
    TGIFComposer stepping;
    std::vector<uint32_t> before;
    for (int round = 0; round < 2; ++round)
      for (int n = 0; n < gif.FrameCount(); ++n) {
        const TGIFScreen& s = stepping.Compose(gif, n, kWindow);
        const std::vector<uint32_t> stepped = s.Pixels;
        TGIFComposer fresh;
        EXPECT_EQ(stepped, fresh.Compose(gif, n, kWindow).Pixels) << seq << " " << n;
        if (n > 0) {
          EXPECT_EQ(stepping.FramesDrawn(), 1);
          const TGIFRect& r = stepping.Changed();
          for (int y = 0; y < s.Height; ++y)
            for (int x = 0; x < s.Width; ++x)
              if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) {
                ASSERT_EQ(stepped[size_t(y) * s.Width + x], before[size_t(y) * s.Width + x])
                    << seq << " " << n << " " << x << "," << y;
              }
        }
        before = stepped;
      }
  }
}

TEST(GIFCompose, FramesPastTheScreenAreClipped) {
  GifWriter w(4, 3, kPalette);
  w.Frame(Solid(0, 0, 4, 3, 1)).Frame(Solid(2, 1, 5, 5, 2)).Frame(Solid(9, 9, 2, 2, 3));
  TGIFImage gif = Load(w.Finish());
  TGIFComposer composer;
  composer.Compose(gif, 0, kWindow);
  const TGIFScreen& s = composer.Compose(gif, 1, kWindow);
  EXPECT_EQ(At(s, 1, 1), Px(1));
  EXPECT_EQ(At(s, 3, 2), Px(2));
  EXPECT_EQ(composer.Compose(gif, 2, kWindow).Pixels.size(), 12u);

  TGIFImage empty;
  EXPECT_TRUE(composer.Compose(empty, 0, kWindow).Pixels.empty());
}
