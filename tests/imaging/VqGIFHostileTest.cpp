// Hostile GIF files: each must end in a bounded outcome (a refused load that leaves
// the picture empty, or a picture whose decoding and playing stay within the
// logical screen), never in memory or work that grows with what the file claims.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "imaging/GifWriter.h"
#include "imaging/VqGIF.h"
#include "imaging/VqGIFCompose.h"

using gifw::Bytes;
using gifw::GifWriter;

namespace {

Bytes Repeat(const Bytes& head, const Bytes& unit, size_t count, const Bytes& tail) {
  Bytes out = head;
  out.reserve(head.size() + unit.size() * count + tail.size());
  for (size_t i = 0; i < count; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A 2x2 picture's header and one frame, to wrap hostile blocks around.
Bytes Header(int w = 2, int h = 2) { return GifWriter(w, h, gifw::Palette(2)).Finish(false); }
Bytes SmallFrame() {
  GifWriter::Image img;
  img.width = img.height = 2;
  img.pixels = {1, 0, 0, 1};
  Bytes all = GifWriter(2, 2, gifw::Palette(2)).Frame(img).Finish(false);
  return Bytes(all.begin() + long(Header().size()), all.end());
}

// Plays every frame in order twice, as the animator's ticks do, and checks that
// each step draws one frame and changes only the screen.
void PlaysOneFramePerStep(TGIFImage& gif) {
  TGIFComposer composer;
  for (int round = 0; round < 2; ++round)
    for (int n = 0; n < gif.FrameCount(); ++n) {
      const TGIFScreen& s = composer.Compose(gif, n, 0);
      ASSERT_EQ(s.Pixels.size(), size_t(gif.ScreenWidth()) * gif.ScreenHeight());
      if (gif.FrameCount() > 1 && (round > 0 || n > 0)) {
        ASSERT_EQ(composer.FramesDrawn(), 1) << n;
      }
    }
}

}  // namespace

TEST(GIFHostile, BoundedOutcomes) {
  const Bytes comment = {0x21, 0xFE, 1, 'x', 0};
  struct Case {
    const char* what;
    Bytes data;
    const char* error;  // nullptr: loads
    std::function<void(TGIFImage&)> check = {};
  };
  const std::vector<Case> cases = {
      // 3.6 MB of empty frames: refused at the frame cap, nothing held.
      {"300000 empty frames", gifw::EmptyFrames(300000, 468, 60), "GIF image has too many frames"},
      {"frames just under the cap", gifw::EmptyFrames(GIFMaxFrames, 468, 60), nullptr,
       [](TGIFImage& g) { EXPECT_EQ(g.FrameCount(), GIFMaxFrames); }},
      // 1.4 KB: sixty transparent 4096 x 4096 frames of no data. Each step of the
      // animation draws one frame and no pixel (index 0 is transparent).
      {"sixty transparent 4096x4096 frames", gifw::TransparentEmptyFrames(60, 4096), nullptr,
       [](TGIFImage& g) {
         EXPECT_EQ(g.FrameCount(), 60);
         TGIFComposer composer;
         composer.Compose(g, 0, 0);
         for (int n = 1; n < 60; ++n) {
           composer.Compose(g, n, 0);
           ASSERT_EQ(composer.FramesDrawn(), 1);
           ASSERT_TRUE(composer.Changed().Empty()) << n;
         }
         // Nothing stored for rows the data never reached: all sixty stay decoded.
         for (int n = 0; n < 60; ++n) {
           EXPECT_TRUE(g.Frames()[size_t(n)].Decoded());
           EXPECT_LE(g.GetFrameBitmap(n).Pixels.size(), 4096u);
         }
       }},
      {"logical screen above 4096x4096", gifw::EmptyFrames(1, 4097, 4096), "GIF image is too large"},
      {"logical screen 65535x65535, no frame", Header(65535, 65535), "GIF image is too large"},
      // A 65535 x 65535 frame on a 4x4 screen decodes 4 rows of it, kept 4 x 4.
      {"huge frame on a small screen",
       [] {
         GifWriter::Image desc;
         desc.width = desc.height = 65535;
         Bytes data{2};
         const Bytes b = gifw::SubBlocks(gifw::PackCodes({4, 1, 1, 1, 1, 1, 5}, 2));
         data.insert(data.end(), b.begin(), b.end());
         return GifWriter(4, 4, gifw::Palette(4)).FrameRaw(desc, data).Finish();
       }(),
       nullptr,
       [](TGIFImage& g) {
         const TGIFBitmap& bmp = g.GetFrameBitmap(0);
         EXPECT_EQ(bmp.Width, 4);
         EXPECT_EQ(bmp.Height, 4);
         EXPECT_EQ(bmp.RowsReached, 1);
         PlaysOneFramePerStep(g);
       }},
      // Empty blocks cost an allocation each: refused past the cap instead.
      {"many comment blocks", Repeat(Header(), comment, GIFMaxKeptBlocks, Repeat(SmallFrame(), {0x3B}, 1, {})),
       "GIF image has too many blocks"},
      {"many comment lines",
       [] {
         GifWriter w(2, 2, gifw::Palette(2));
         w.Comment(std::string(GIFMaxKeptBlocks + 1, '\n'));
         return w.Finish();
       }(),
       "GIF image has too many blocks"},
      {"many sub-blocks in one comment",
       Repeat(Repeat(Header(), {0x21, 0xFE}, 1, {}), {1, 'x'}, GIFMaxKeptBlocks, Bytes{0}),
       "GIF image has too many blocks"},
      // Dropped extensions keep nothing, however many sub-blocks they have.
      {"plain text of a million sub-blocks",
       Repeat(Repeat(Header(), {0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0}, 1, {}), {1, 'x'},
              1000000, Repeat({0}, SmallFrame(), 1, {0x3B})),
       nullptr, [](TGIFImage& g) { EXPECT_EQ(g.FrameCount(), 1); }},
      // Every frame asks for the picture before it back: each step still draws one frame.
      {"restore-to-previous chain",
       [] {
         GifWriter w(64, 64, gifw::Palette(4));
         for (int i = 0; i < 500; ++i) {
           GifWriter::Image img;
           img.width = img.height = 64;
           img.pixels.assign(64 * 64, uint8_t(i % 3));
           w.GraphicControl(5, 3, 0).Frame(img);
         }
         return w.Finish();
       }(),
       nullptr, PlaysOneFramePerStep},
      // A failure after frames were read leaves nothing of them.
      {"frames then an undefined extension",
       Repeat(Header(), SmallFrame(), 1, {0x21, 0x99, 0}), "Undefined GIF extension: 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGIFImage gif;
    if (c.error) {
      try {
        gif.LoadGIF(c.data.data(), c.data.size());
        ADD_FAILURE() << "loaded";
      } catch (const EGIFError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      EXPECT_TRUE(gif.Empty());
      EXPECT_EQ(gif.FrameIndex(), -1);
      EXPECT_EQ(gif.ScreenWidth(), 0);
    } else {
      ASSERT_NO_THROW(gif.LoadGIF(c.data.data(), c.data.size()));
      if (c.check) c.check(gif);
    }
  }
}

// The file cap applies to every way in; the stream is not read beyond it.
TEST(GIFHostile, FileSizeCap) {
  EXPECT_EQ(GIFMaxFileSize, size_t(64) << 20);  // the still banner pictures' cap
  GifWriter w(2, 2, gifw::Palette(2));
  w.Comment(std::string(5000, 'c')).Frame([] {
    GifWriter::Image img;
    img.width = img.height = 2;
    img.pixels = {0, 1, 1, 0};
    return img;
  }());
  const Bytes data = w.Finish();
  for (size_t cap : {data.size() - 1, data.size()}) {
    const bool fits = cap >= data.size();
    TGIFImage gif;
    gif.MaxFileSize = cap;
    auto outcome = [&](const std::function<void()>& load) {
      gif = TGIFImage();
      gif.MaxFileSize = cap;
      try {
        load();
      } catch (const EGIFError& e) {
        EXPECT_STREQ(e.what(), "GIF image is too large");
      }
      EXPECT_EQ(gif.Empty(), !fits) << cap;
    };
    outcome([&] { gif.LoadGIF(data.data(), data.size()); });
    const std::string text(data.begin(), data.end());
    std::istringstream in(text);
    outcome([&] { gif.LoadFromStream(in); });
    if (!fits) {
      EXPECT_LE(size_t(in.tellg()), cap + 1);  // read no further than needed
    }
    std::istringstream in2(text);
    outcome([&] { gif.LoadGIF(in2, data.size()); });
  }
}
