// The animator and the picture-loader class on real windows under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "imaging/GifWriter.h"
#include "imaging/VqGIFAnimator.h"
#include "imaging/VqGIFGraphic.h"
#include "support/TempFolder.h"
#include "ui/Forms.h"

using gifw::Bytes;
using gifw::GifWriter;

namespace {

const std::vector<TGIFColor> kPalette = gifw::Palette(4);

GifWriter::Image Solid(int w, int h, uint8_t index) {
  GifWriter::Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(size_t(w) * h, index);
  return img;
}

// Frames of solid colours 1, 2, 3 with the given delays (hundredths of a second).
TGIFImage Animation(const std::vector<int>& delaysCs, int w = 468, int h = 60) {
  GifWriter out(w, h, kPalette);
  for (size_t i = 0; i < delaysCs.size(); ++i)
    out.GraphicControl(delaysCs[i], 1).Frame(Solid(w, h, uint8_t(1 + i % 3)));
  const Bytes data = out.Finish();
  TGIFImage gif;
  gif.LoadGIF(data.data(), data.size());
  return gif;
}

class Animator : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetBounds(100, 100, 600, 200);
    form->SetColor(clAqua);
    gif = new TVqGIFAnimator(form);
    EXPECT_EQ(gif->Width(), 105);
    EXPECT_EQ(gif->Animate(), false);
    gif->SetParent(form);
    gif->SetBounds(10, 20, 50, 50);
    EXPECT_EQ(gif->Color(), clAqua);
  }
  void TearDown() override { form->Free(); }
  // The colour the animator paints at (x, y) of its client area.
  uint32_t PaintedAt(int x, int y) {
    TBitmap target(gif->Width(), gif->Height());
    gif->PaintTo(target.Canvas().Handle());
    GdiFlush();
    return target.ScanLine(y)[x] & 0xFFFFFF;
  }
  TForm* form = nullptr;
  TVqGIFAnimator* gif = nullptr;
};

}  // namespace

TEST_F(Animator, FrameDelaysAreHeldBetween50msAnd10s) {
  gif->SetImage(Animation({0, 7, 2000, 1000}));
  EXPECT_EQ(gif->FrameDelay(0), 50u);
  EXPECT_EQ(gif->FrameDelay(1), 70u);
  EXPECT_EQ(gif->FrameDelay(2), 10000u);  // 20 s, not wrapped
  EXPECT_EQ(gif->FrameDelay(3), 10000u);
  EXPECT_EQ(gif->FrameDelay(4), 0u);
  EXPECT_EQ(gif->FrameDelay(-1), 0u);
  gif->SetImage(Animation({100}));
  EXPECT_EQ(gif->FrameDelay(0), 0u);  // a single frame never ticks
}

TEST_F(Animator, AutoSizeTakesTheLogicalScreen) {
  int changes = 0;
  gif->OnChange = [&](TObject*) { ++changes; };
  gif->SetImage(Animation({10, 20}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gif->Left(), 10);
  EXPECT_EQ(gif->Top(), 20);
  EXPECT_EQ(gif->Width(), 468);
  EXPECT_EQ(gif->Height(), 60);
  EXPECT_EQ(gif->FrameIndex(), 0);
  EXPECT_EQ(gif->Timer()->Interval(), 100u);
}

TEST_F(Animator, TicksAdvanceAndStopWithoutLoop) {
  form->Show();
  gif->SetImage(Animation({10, 30, 5}));
  int starts = 0, stops = 0, changes = 0;
  gif->OnStart = [&](TObject*) { ++starts; };
  gif->OnStop = [&](TObject*) { ++stops; };
  gif->OnFrameChanged = [&](TObject*) { ++changes; };
  gif->SetAnimate(true);
  EXPECT_TRUE(gif->Animate());
  EXPECT_TRUE(gif->Timer()->Enabled());
  EXPECT_EQ(starts, 1);
  gif->Loop = false;
  gif->TimerTick();
  EXPECT_EQ(gif->FrameIndex(), 1);
  EXPECT_EQ(gif->Timer()->Interval(), 300u);
  EXPECT_EQ(PaintedAt(5, 5), GIFPixel(kPalette[2]));
  gif->TimerTick();
  EXPECT_EQ(gif->Timer()->Interval(), 50u);
  gif->TimerTick();  // wraps to frame 0: without Loop the animation ends there
  EXPECT_EQ(gif->FrameIndex(), 0);
  EXPECT_FALSE(gif->Animate());
  EXPECT_FALSE(gif->Timer()->Enabled());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(PaintedAt(5, 5), GIFPixel(kPalette[1]));
}

TEST_F(Animator, HiddenAnimatorDoesNoWork) {
  form->Show();
  gif->SetImage(Animation({10, 10}));
  gif->SetAnimate(true);
  gif->Hide();
  gif->TimerTick();
  EXPECT_EQ(gif->FrameIndex(), 0);
  gif->Show();
  gif->TimerTick();
  EXPECT_EQ(gif->FrameIndex(), 1);
}

TEST_F(Animator, FrameIndexAndPlacement) {
  gif->SetImage(Animation({10, 10}, 4, 2));
  gif->SetAutoSize(false);
  gif->SetBounds(10, 20, 10, 6);
  gif->SetFrameIndex(1);
  EXPECT_EQ(gif->FrameIndex(), 1);
  gif->SetFrameIndex(5);
  EXPECT_EQ(gif->FrameIndex(), 1);
  gif->SetColor(clWhite);
  EXPECT_EQ(PaintedAt(1, 1), GIFPixel(kPalette[2]));
  EXPECT_EQ(PaintedAt(8, 4), 0xFFFFFFu);  // outside the picture: the control's colour
  gif->SetCenter(true);
  EXPECT_EQ(PaintedAt(1, 1), 0xFFFFFFu);
  EXPECT_EQ(PaintedAt(3, 2), GIFPixel(kPalette[2]));
  gif->SetStretch(true);
  EXPECT_EQ(PaintedAt(9, 5), GIFPixel(kPalette[2]));
}

// Frames that change small parts of the picture, painted after each tick, match a
// composition from scratch everywhere: the device bitmap takes only the changed
// part, and a control smaller than the picture shows the right part of it.
TEST_F(Animator, EachTickPaintsTheWholeComposition) {
  GifWriter out(40, 30, gifw::Palette(8));
  const int disposals[] = {1, 2, 3, 0, 2, 3, 1};
  for (int i = 0; i < 7; ++i) {
    GifWriter::Image img;
    img.width = i == 0 ? 40 : 5 + i * 3;
    img.height = i == 0 ? 30 : 4 + i * 2;
    img.left = i == 0 ? 0 : (i * 7) % 30;
    img.top = i == 0 ? 0 : (i * 5) % 20;
    img.pixels = gifw::PatternPixels(img.width, img.height, 8, uint32_t(i));
    out.GraphicControl(5, disposals[i]).Frame(img);
  }
  const Bytes data = out.Finish();
  TGIFImage reference;
  reference.LoadGIF(data.data(), data.size());
  form->Show();
  gif->SetImage(reference);
  for (bool centred : {false, true}) {
    if (centred) {
      gif->SetAutoSize(false);
      gif->SetBounds(10, 20, 20, 10);
      gif->SetCenter(true);  // the picture's origin is at (-10, -10)
    }
    const int dx = centred ? 10 : 0, dy = centred ? 10 : 0;
    for (int tick = 0; tick < 9; ++tick) {
      gif->TimerTick();
      TGIFComposer fresh;
      const TGIFScreen& s =
          fresh.Compose(reference, gif->FrameIndex(), ColorToGIFPixel(ColorToRGB(clWindow)));
      TBitmap target(gif->Width(), gif->Height());
      gif->PaintTo(target.Canvas().Handle());
      GdiFlush();
      for (int y = 0; y < gif->Height(); ++y)
        for (int x = 0; x < gif->Width(); ++x)
          ASSERT_EQ(target.ScanLine(y)[x] & 0xFFFFFF, s.Pixels[size_t(y + dy) * 40 + x + dx])
              << "frame " << gif->FrameIndex() << " at " << x << "," << y;
      // The tick painted the window itself, only where the step changed something:
      // what the window shows now is the whole composition too.
      TBitmap shown(gif->Width(), gif->Height());
      HDC dc = GetDC(form->Handle());
      BitBlt(shown.Canvas().Handle(), 0, 0, gif->Width(), gif->Height(), dc, gif->Left(), gif->Top(), SRCCOPY);
      ReleaseDC(form->Handle(), dc);
      GdiFlush();
      for (int y = 0; y < gif->Height(); ++y)
        for (int x = 0; x < gif->Width(); ++x)
          ASSERT_EQ(shown.ScanLine(y)[x] & 0xFFFFFF, s.Pixels[size_t(y + dy) * 40 + x + dx])
              << "on screen: frame " << gif->FrameIndex() << " at " << x << "," << y;
    }
  }
}

// A step of millions of pixels keeps its frame longer than its delay, so the
// animation cannot fill the user-interface thread; a screen of empty transparent
// frames costs nothing and keeps its delay.
TEST_F(Animator, HugeStepsHoldTheirFrameLonger) {
  form->Show();
  auto frames = [](bool transparent) {
    GifWriter out(4096, 2048, kPalette);
    GifWriter::Image desc;
    desc.width = 4096;
    desc.height = 2048;
    for (int i = 0; i < 3; ++i) out.GraphicControl(5, 1, transparent ? 0 : -1).FrameRaw(desc, {2, 1, 4 | 5 << 3, 0});
    const Bytes data = out.Finish();
    TGIFImage g;
    g.LoadGIF(data.data(), data.size());
    return g;
  };
  gif->SetImage(frames(false));  // every step fills the screen with colour 0
  gif->TimerTick();
  EXPECT_EQ(gif->FrameIndex(), 1);
  EXPECT_GE(gif->Timer()->Interval(), 4096u * 2048 * 2 / 100000);
  EXPECT_EQ(PaintedAt(3, 3), GIFPixel(kPalette[0]));
  gif->SetImage(frames(true));
  gif->TimerTick();
  gif->TimerTick();
  EXPECT_EQ(gif->FrameIndex(), 2);
  EXPECT_EQ(gif->Timer()->Interval(), 50u);
}

// A file the decoder refuses (here: beyond the frame cap) leaves the control with
// an empty picture that paints nothing, not the picture it had before.
TEST_F(Animator, FailedLoadLeavesNoPicture) {
  const TTempFolder folder;
  const std::string path = folder.File("animator_failed_load.gif");
  auto write = [&](const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                 std::streamsize(data.size()));
  };
  gif->SetAutoSize(false);
  gif->SetColor(clWhite);
  GifWriter good(8, 8, kPalette);
  good.Frame(Solid(8, 8, 2)).Frame(Solid(8, 8, 3));
  write(good.Finish());
  gif->LoadFromFile(path);
  EXPECT_EQ(PaintedAt(1, 1), GIFPixel(kPalette[2]));
  for (const Bytes& bad : {gifw::EmptyFrames(GIFMaxFrames + 1, 8, 8), Bytes{'G', 'I', 'F', '8'}}) {
    write(bad);
    int changes = 0;
    gif->OnChange = [&](TObject*) { ++changes; };
    EXPECT_THROW(gif->LoadFromFile(path), EGIFError);
    EXPECT_TRUE(gif->Image().Empty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PaintedAt(1, 1), 0u);  // nothing painted: the fresh target's black
  }
  EXPECT_THROW(gif->LoadFromFile(path + ".missing"), EGIFError);
  EXPECT_TRUE(gif->Image().Empty());
}

TEST(GIFPicture, LoadsThroughThePictureLoader) {
  RegisterGIFPicture();
  GifWriter out(6, 3, kPalette);
  out.GraphicControl(5, 0, 0).Frame(Solid(6, 3, 2));
  const Bytes data = out.Finish();
  TTempFolder folder;
  const std::string path = folder.File("picture_test.gif");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               std::streamsize(data.size()));
  EXPECT_EQ(TPicture::FileFormatDescription("GIF"), "CompuServe GIF Image");
  TPicture picture;
  picture.LoadFromFile(path);
  auto* graphic = dynamic_cast<TGIFGraphic*>(picture.Graphic());
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(picture.Width(), 6);
  EXPECT_EQ(picture.Height(), 3);
  TBitmap target(6, 3);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect(Rect(0, 0, 6, 3));
  target.Canvas().StretchDraw(Rect(0, 0, 6, 3), *graphic);
  GdiFlush();
  EXPECT_EQ(target.ScanLine(1)[1] & 0xFFFFFF, GIFPixel(kPalette[2]));

  std::ofstream(path, std::ios::binary) << "GIF12a";
  try {
    picture.LoadFromFile(path);
    FAIL() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Unknown GIF image version");
  }
  // The picture it had stays (the loader swaps only on success); the graphic that
  // failed is left empty.
  EXPECT_EQ(picture.Graphic(), graphic);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               std::streamsize(data.size()));
  graphic->LoadFromFile(path);
  std::ofstream(path, std::ios::binary) << "GIF12a";
  EXPECT_THROW(graphic->LoadFromFile(path), EInvalidGraphic);
  EXPECT_TRUE(graphic->Empty());
}
