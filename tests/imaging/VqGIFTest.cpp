/*
 * Checks TGIFImage's loading and decoding against files that GifWriter builds in memory, and
 * against hand-packed code streams for the damaged cases. Load and LoadError wrap LoadGIF on a
 * byte buffer: a failed load throws EGIFError, and the tests compare its message and check that
 * the picture was left empty. The GIFLoad tests cover the header, the extensions and the block
 * structure. The GIFDecode tests cover how the LZW data turns into bitmaps. Frames after the first
 * are decoded only when GetFrameBitmap asks for them, and they can be dropped again under the
 * decoded-pixel budget.
 */
#include "imaging/VqGIF.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "imaging/GifWriter.h"
#include "support/TempFolder.h"

using gifw::Bytes;
using gifw::GifWriter;

namespace {

// Any EGIFError passes through to the caller, so a load that fails here fails the test that called
// it.
TGIFImage Load(const Bytes& data) {
  TGIFImage image;
  image.LoadGIF(data.data(), data.size());
  return image;
}

// Gives back the message of the thrown error, or "(loaded)" when nothing was thrown, so a case can
// compare a single string whether the load works or not.
std::string LoadError(const Bytes& data) {
  TGIFImage image;
  try {
    image.LoadGIF(data.data(), data.size());
  } catch (const EGIFError& e) {
    return e.what();
  }
  return "(loaded)";
}

// The frame sits at (0, 0), and every pixel index is below colors; seed picks which pattern
// gifw::PatternPixels makes.
GifWriter::Image Img(int w, int h, uint32_t seed, int colors = 4) {
  GifWriter::Image img;
  img.width = w;
  img.height = h;
  img.pixels = gifw::PatternPixels(w, h, colors, seed);
  return img;
}

// A two-frame animation whose first frame carries the given extension bytes.
Bytes WithGraphicControl(int delayCs, int disposal, int transparent) {
  // A single 8x4 frame on a 4-colour global table; a transparent value of -1 gives a frame with no
  // transparent index (see the first GraphicControl case).
  GifWriter w(8, 4, gifw::Palette(4));
  w.GraphicControl(delayCs, disposal, transparent).Frame(Img(8, 4, 1));
  return w.Finish();
}

}  // namespace

TEST(GIFLoad, SingleFrame87a) {
  GifWriter::Image img = Img(5, 3, 7);
  const Bytes data = GifWriter(5, 3, gifw::Palette(4), 2, "GIF87a").Frame(img).Finish();
  TGIFImage gif = Load(data);
  EXPECT_EQ(gif.Version(), 1);
  ASSERT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.FrameIndex(), 0);
  EXPECT_EQ(gif.ScreenWidth(), 5);
  EXPECT_EQ(gif.ScreenHeight(), 3);
  EXPECT_EQ(gif.Width(), 5);
  EXPECT_EQ(gif.Height(), 3);
  EXPECT_EQ(gif.BitsPerPixel(), 2);
  EXPECT_EQ(gif.ColorTable().Count, 4);
  ASSERT_TRUE(gif.BackgroundColor());
  EXPECT_EQ(*gif.BackgroundColor(), gifw::Palette(4)[2]);
  EXPECT_FALSE(gif.Looping());
  // With no loop extension the picture plays once: Looping is false and RepeatCount is 1.
  EXPECT_EQ(gif.RepeatCount(), 1);
  EXPECT_FALSE(gif.Transparent());
  TGIFFrame& f = gif.Frames()[0];
  EXPECT_TRUE(f.Decoded());
  EXPECT_EQ(f.Delay, 0u);
  EXPECT_EQ(f.Disposal, 0);
  EXPECT_FALSE(f.TransparentColor);
  EXPECT_FALSE(f.Corrupted);
  // A frame with no local table shares the global table.
  EXPECT_EQ(f.ColorTable, gif.ColorTable());
  const TGIFBitmap& bmp = f.GetFrameBitmap();
  // A 4-colour table still gets a 4-bit bitmap with 16 palette entries, and entries 4 to 15 are
  // filled with grey 128,128,128.
  EXPECT_EQ(bmp.BitsPerPixel, 4);
  ASSERT_EQ(bmp.Palette.size(), 16u);
  EXPECT_EQ(bmp.Palette[3], gifw::Palette(4)[3]);
  EXPECT_EQ(bmp.Palette[4], (TGIFColor{128, 128, 128}));
  EXPECT_EQ(bmp.AllPixels(), img.pixels);
  // The compressed data is kept as it stands in the file.
  const Bytes tail(data.end() - 1 - f.ImageData.size(), data.end() - 1);
  EXPECT_EQ(Bytes(f.ImageData.begin(), f.ImageData.end()), tail);
}

TEST(GIFLoad, EmptyAndResetPicture) {
  TGIFImage gif;
  EXPECT_EQ(gif.FrameIndex(), -1);
  EXPECT_EQ(gif.Width(), 0);
  // A null buffer of length 0 loads without throwing and leaves an empty picture at Version 0.
  gif.LoadGIF(nullptr, 0);
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.Version(), 0);
  // A header and screen descriptor without any frame: sizes read as 0.
  gif = Load(GifWriter(30, 20, gifw::Palette(2)).Finish());
  // The descriptor said 30x20, but a picture with no frame reports screen size 0, while it still
  // keeps the version read from its header.
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.ScreenWidth(), 0);
  EXPECT_EQ(gif.Version(), 2);
}

TEST(GIFLoad, SignatureAndVersion) {
  const struct {
    const char* sig;
    bool ok;
  } cases[] = {{"GIF89a", true}, {"gif87A", true}, {"GiF89A", true},
               {"GIF88a", false}, {"GIF8", false}, {"PNG89a", false}, {"GIF90a", false}};
  // A signature of six bytes or more replaces the first six bytes of a valid file. A shorter one
  // also cuts the file down to itself, so "GIF8" becomes a 4-byte file. "GIF87a" and "GIF89a" are
  // accepted in any letter case, and every other case fails with the version error.
  for (const auto& c : cases) {
    Bytes data = GifWriter(4, 4, gifw::Palette(2), 0, "GIF89a").Frame(Img(4, 4, 1, 2)).Finish();
    const std::string sig = c.sig;
    data.erase(data.begin(), data.begin() + 6);
    data.insert(data.begin(), sig.begin(), sig.end());
    if (sig.size() < 6) data.resize(sig.size());
    if (c.ok) {
      EXPECT_EQ(Load(data).FrameCount(), 1) << sig;
    } else {
      EXPECT_EQ(LoadError(data), "Unknown GIF image version") << sig;
    }
  }
}

TEST(GIFLoad, GraphicControl) {
  const struct {
    int delayCs, disposal, transparent;
    uint32_t delay;
    bool hasTransparent;
  } cases[] = {
      {7, 0, -1, 70, false},     {0, 1, 0, 0, true},       {2000, 2, 3, 20000, true},
      {65535, 3, 4, 655350, false},  // index at the colour count: no transparency
      {1, 7, 200, 10, false},
  };
  // The frame's Delay is ten times the value written: 7 gives 70 and 65535 gives 655350. A
  // transparent index counts only when it is below the table's colour count, so 4 and 200 with a
  // 4-colour table give none. Disposal values, 7 included, are kept as written.
  for (const auto& c : cases) {
    TGIFImage gif = Load(WithGraphicControl(c.delayCs, c.disposal, c.transparent));
    const TGIFFrame& f = gif.Frames()[0];
    EXPECT_EQ(f.Delay, c.delay) << c.delayCs;
    EXPECT_EQ(f.Disposal, c.disposal);
    EXPECT_EQ(f.TransparentColor.has_value(), c.hasTransparent);
    EXPECT_EQ(gif.Transparent(), c.hasTransparent);
    EXPECT_EQ(f.TransparentIndex, c.hasTransparent ? c.transparent : -1);
    if (c.hasTransparent) {
      EXPECT_EQ(*f.TransparentColor, gifw::Palette(4)[c.transparent]);
    }
    // The graphic control stays on the frame as its one extension, with a fixed part of 5 bytes.
    ASSERT_EQ(f.Extensions.size(), 1u);
    EXPECT_EQ(f.Extensions[0].Kind, TExtensionKind::GraphicControl);
    EXPECT_EQ(f.Extensions[0].Fixed.size(), 5u);
  }
}

TEST(GIFLoad, SeveralGraphicControlsBeforeOneFrame) {
  GifWriter w(8, 4, gifw::Palette(4));
  // The first control asks for 50 with disposal 2 and index 1, and the second for 10 with disposal
  // 1 and no transparency. The result is a delay of 500 (the larger), disposal 1 (the last) and no
  // transparent index.
  w.GraphicControl(50, 2, 1).GraphicControl(10, 1, -1).Frame(Img(8, 4, 1));
  TGIFImage gif = Load(w.Finish());
  const TGIFFrame& f = gif.Frames()[0];
  EXPECT_EQ(f.Delay, 500u);  // the larger delay wins
  EXPECT_EQ(f.Disposal, 1);  // the last method
  EXPECT_FALSE(f.TransparentColor);  // a clear flag removes it again
  EXPECT_EQ(f.TransparentIndex, -1);
}

TEST(GIFLoad, AnimationWithDisposalsAndLocalTables) {
  // Background index 1; Loop(0) means loop forever, which reads back as Looping true with
  // RepeatCount 0.
  GifWriter w(20, 12, gifw::Palette(16), 1);
  w.Loop(0);
  std::vector<GifWriter::Image> images;
  for (int i = 0; i < 4; ++i) {
    // Frame i is (6+i)x(3+i) at (i, 2i). Frame 2 draws from 4 colours and carries its own 4-colour
    // local table; the other frames use the 16-colour global table.
    GifWriter::Image img = Img(6 + i, 3 + i, 10 + i, i == 2 ? 4 : 16);
    img.left = i;
    img.top = i * 2;
    if (i == 2) img.local = gifw::Palette(4, 9);
    images.push_back(img);
    // A delay of 10*(i+1) is read back as 100*(i+1), and disposal equals i. Only frame 1 has a
    // transparent index (5), and that is enough for the whole picture to report Transparent.
    w.GraphicControl(10 * (i + 1), i, i == 1 ? 5 : -1).Frame(img);
  }
  TGIFImage gif = Load(w.Finish());
  ASSERT_EQ(gif.FrameCount(), 4);
  EXPECT_TRUE(gif.Looping());
  EXPECT_EQ(gif.RepeatCount(), 0);
  EXPECT_TRUE(gif.Transparent());
  for (int i = 0; i < 4; ++i) {
    TGIFFrame& f = gif.Frames()[i];
    // Decoded is checked before GetFrameBitmap(i) in the same pass, so it sees the state right
    // after loading, where only frame 0 has been decoded.
    EXPECT_EQ(f.Decoded(), i == 0);  // later frames decode on first use
    EXPECT_EQ(f.Disposal, i);
    EXPECT_EQ(f.Delay, uint32_t(100 * (i + 1)));
    EXPECT_EQ(f.Left, i);
    EXPECT_EQ(f.Top, i * 2);
    EXPECT_EQ(f.FrameWidth, 6 + i);
    EXPECT_EQ(gif.GetFrameBitmap(i).AllPixels(), images[i].pixels) << i;
    EXPECT_FALSE(f.Corrupted);
  }
  const TGIFFrame& local = gif.Frames()[2];
  EXPECT_EQ(local.ColorTable.Count, 4);
  // BitsPerPixel follows the frame's own table: 2 for the 4-colour local table, 4 for the
  // 16-colour global one.
  EXPECT_EQ(local.BitsPerPixel, 2);
  EXPECT_EQ(local.ColorTable.Colors[3], gifw::Palette(4, 9)[3]);
  EXPECT_EQ(gif.Frames()[3].BitsPerPixel, 4);
  EXPECT_EQ(gif.Frames()[3].ColorTable, gif.ColorTable());
  // Width() follows the current frame, which is 9 wide; asking for index 4, past the last frame,
  // leaves the index at 3.
  gif.SetFrameIndex(3);
  EXPECT_EQ(gif.Width(), 9);
  gif.SetFrameIndex(4);
  EXPECT_EQ(gif.FrameIndex(), 3);
}

TEST(GIFLoad, LoopExtensions) {
  const struct {
    int count;
    const char* id;
    uint8_t first;
    bool looping;
    int repeat;
  } cases[] = {{0, "NETSCAPE2.0", 1, true, 0},     {5, "ANIMEXTS1.0", 1, true, 5},
               {40000, "NETSCAPE2.0", 1, true, 30000}, {5, "NETSCAPE2.0", 2, false, 1},
               {5, "XMP DataXMP", 1, false, 1}};
  // The fixed part is a length byte followed by the identifier, and the sub-block holds a first
  // byte and then the count, low byte first. NETSCAPE2.0 and ANIMEXTS1.0 with first byte 1 set
  // looping, and 40000 reads back as 30000. First byte 2 or any other identifier leaves the
  // picture playing once.
  for (const auto& c : cases) {
    GifWriter w(4, 4, gifw::Palette(2));
    const std::string id = c.id;
    Bytes fixed{uint8_t(id.size())};
    fixed.insert(fixed.end(), id.begin(), id.end());
    w.Extension(0xFF, fixed, {{c.first, uint8_t(c.count), uint8_t(c.count >> 8)}});
    TGIFImage gif = Load(w.Frame(Img(4, 4, 1, 2)).Finish());
    EXPECT_EQ(gif.Looping(), c.looping) << c.id << c.count;
    EXPECT_EQ(gif.RepeatCount(), c.repeat) << c.id << c.count;
    // A loop extension is used up while reading and is never kept on a frame.
    EXPECT_TRUE(gif.Frames()[0].Extensions.empty());
  }
}

TEST(GIFLoad, PlainTextCancelsPendingExtensions) {
  GifWriter w(8, 4, gifw::Palette(4));
  // The plain text block drops the comment and the graphic control waiting before it, so frame 0
  // ends up with no delay, no transparency and no extensions; the second frame keeps its comment
  // and its control.
  w.Comment("dropped").GraphicControl(30, 2, 1).PlainText("Hello").Frame(Img(8, 4, 1));
  w.Comment("kept").GraphicControl(30, 2, 1).Frame(Img(8, 4, 2));
  TGIFImage gif = Load(w.Finish());
  ASSERT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.Frames()[0].Delay, 0u);
  EXPECT_FALSE(gif.Frames()[0].TransparentColor);
  EXPECT_TRUE(gif.Frames()[0].Extensions.empty());
  ASSERT_EQ(gif.Frames()[1].Extensions.size(), 2u);
  EXPECT_EQ(gif.Frames()[1].Extensions[0].Kind, TExtensionKind::Comment);
  EXPECT_EQ(gif.Frames()[1].Extensions[0].Data, std::vector<std::string>{"kept"});
  EXPECT_EQ(gif.Frames()[1].Delay, 300u);
  // A comment that comes before a frame belongs to that frame, not to the picture's Comment.
  EXPECT_TRUE(gif.Comment().empty());
}

TEST(GIFLoad, TrailingCommentsBecomeTheComment) {
  const std::string longText(300, 'x');  // spans two sub-blocks
  GifWriter w(4, 4, gifw::Palette(2));
  // Comments after the last frame become the picture's Comment, split at CRLF and at LF. The
  // trailing newline yields an empty line, and the 300-character text comes back as one line
  // although it was written over two sub-blocks.
  w.Frame(Img(4, 4, 1, 2)).Comment("first line\r\nsecond\n").Comment(longText);
  TGIFImage gif = Load(w.Finish());
  EXPECT_EQ(gif.Comment(), (std::vector<std::string>{"first line", "second", "", longText}));
}

TEST(GIFLoad, UnknownExtensionFails) {
  // None of these labels is a known extension; the message prints the label as two lowercase hex
  // digits, so 0x00 reads "00".
  for (int label : {0x2A, 0xAB, 0x00}) {
    GifWriter w(4, 4, gifw::Palette(2));
    w.Frame(Img(4, 4, 1, 2)).Extension(uint8_t(label), {}, {{1, 2}});
    char expected[64];
    std::snprintf(expected, sizeof expected, "Undefined GIF extension: %.2x", label);
    EXPECT_EQ(LoadError(w.Finish()), expected);
    // A failed load leaves nothing half-read behind.
    TGIFImage gif;
    const Bytes data = w.Finish();
    EXPECT_THROW(gif.LoadGIF(data.data(), data.size()), EGIFError);
    EXPECT_TRUE(gif.Empty());
    EXPECT_EQ(gif.FrameIndex(), -1);
  }
}

TEST(GIFLoad, StrayBytesWhereABlockIsExpected) {
  // Right after the screen descriptor: an error.
  EXPECT_EQ(LoadError(GifWriter(4, 4, gifw::Palette(2)).Raw({'X'}).Finish()), "Stream read error");
  // After extensions that no frame follows: an error.
  GifWriter afterExt(4, 4, gifw::Palette(2));
  afterExt.Frame(Img(4, 4, 1, 2)).Comment("c").Raw({'X'});
  EXPECT_EQ(LoadError(afterExt.Finish()), "Stream read error");
  // Right after a frame: reading ends quietly with the frames so far.
  GifWriter afterFrame(4, 4, gifw::Palette(2));
  afterFrame.Frame(Img(4, 4, 1, 2)).Raw({'X'}).Frame(Img(4, 4, 2, 2));
  EXPECT_EQ(Load(afterFrame.Finish()).FrameCount(), 1);
  // Zero bytes after a frame are skipped.
  GifWriter zeros(4, 4, gifw::Palette(2));
  zeros.Frame(Img(4, 4, 1, 2)).Raw({0, 0, 0}).Frame(Img(4, 4, 2, 2));
  EXPECT_EQ(Load(zeros.Finish()).FrameCount(), 2);
  // A zero byte where the first block is expected ends the picture.
  EXPECT_TRUE(Load(GifWriter(4, 4, gifw::Palette(2)).Raw({0}).Frame(Img(4, 4, 1, 2)).Finish()).Empty());
}

TEST(GIFLoad, NoColorTableFails) {
  // This writer is given no palette, so the file has no colour table at all.
  const Bytes data = GifWriter(4, 4).Frame(Img(4, 4, 1, 2)).Finish();
  TGIFImage gif;
  try {
    gif.LoadGIF(data.data(), data.size());
    FAIL() << "loaded";
  } catch (const EGIFError& e) {
    EXPECT_STREQ(e.what(), "Invalid number of colors; must be a power of 2");
  }
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.FrameIndex(), -1);
}

TEST(GIFLoad, SizeCannotBeChanged) {
  TGIFImage gif = Load(WithGraphicControl(1, 0, -1));
  // The size comes from the file; each setter throws instead of resizing.
  EXPECT_THROW(gif.SetWidth(3), EGIFError);
  EXPECT_THROW(gif.SetHeight(3), EGIFError);
  try {
    gif.SetSize(1, 1);
  } catch (const EGIFError& e) {
    EXPECT_STREQ(e.what(), "Cannot change the size of a GIF image");
  }
}

TEST(GIFLoad, StreamsAndFiles) {
  const Bytes gifData = WithGraphicControl(5, 1, -1);
  // "prefix" is 6 bytes long, so seeking to 6 shows that LoadFromStream starts at the stream's
  // current position.
  std::string text = "prefix";
  text.append(gifData.begin(), gifData.end());
  std::istringstream in(text);
  in.seekg(6);
  TGIFImage gif;
  gif.LoadFromStream(in);
  EXPECT_EQ(gif.FrameCount(), 1);
  std::istringstream in2(text + "trailing junk");
  in2.seekg(6);
  // With an explicit length only that many bytes are read, so the trailing junk is never seen; the
  // delay of 5 reads back as 50.
  gif.LoadGIF(in2, gifData.size());
  EXPECT_EQ(gif.Frames()[0].Delay, 50u);

  TTempFolder folder;
  const std::string path = folder.File("vqgif_test.gif");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gifData.data()),
                                               std::streamsize(gifData.size()));
  gif.Clear();
  gif.LoadFromFile(path);
  EXPECT_EQ(gif.FrameCount(), 1);
  std::remove(path.c_str());
  // Once the file is removed, loading it throws EGIFError.
  EXPECT_THROW(gif.LoadFromFile(path), EGIFError);
}

TEST(GIFDecode, InterlacedRowsLandInPlace) {
  // Heights 1 to 4 leave some interlace passes with no rows, and 9 and 17 are one row past a
  // multiple of 8.
  for (int h : {1, 2, 3, 4, 5, 8, 9, 13, 17, 60}) {
    GifWriter::Image img = Img(7, h, uint32_t(h), 16);
    img.interlaced = true;
    TGIFImage gif = Load(GifWriter(7, h, gifw::Palette(16)).Frame(img).Finish());
    EXPECT_TRUE(gif.Frames()[0].Interlaced);
    EXPECT_EQ(gif.GetFrameBitmap(0).AllPixels(), img.pixels) << h;
    EXPECT_FALSE(gif.Frames()[0].Corrupted);
  }
}

TEST(GIFDecode, CodeWidthsAndFullTable) {
  // Large noisy frames fill the 4096-entry table: once with clear codes, once with
  // the encoder leaving the table full; every code size from 2 to 8.
  for (bool defer : {false, true})
    for (int bits = 1; bits <= 8; ++bits) {
      GifWriter::Image img;
      img.width = 173;
      img.height = 131;
      img.pixels.resize(size_t(img.width) * img.height);
      // The pseudo-random sequence is seeded by both bits and defer, so each of the 16 frames gets
      // different noise; every index stays below 1 << bits.
      uint32_t rng = uint32_t(bits * 7 + defer);
      for (auto& p : img.pixels) {
        rng = rng * 1103515245u + 12345u;
        p = uint8_t((rng >> 16) % (1u << bits));
      }
      img.deferClear = defer;
      TGIFImage gif = Load(GifWriter(173, 131, gifw::Palette(1 << bits)).Frame(img).Finish());
      const TGIFBitmap& bmp = gif.GetFrameBitmap(0);
      // The bitmap depth rounds up to 1, 4 or 8 bits: 2 and 3 bits become 4, and 5 to 7 become 8.
      EXPECT_EQ(bmp.BitsPerPixel, bits == 1 ? 1 : bits <= 4 ? 4 : 8);
      EXPECT_EQ(bmp.AllPixels(), img.pixels) << bits << defer;
      EXPECT_FALSE(gif.Frames()[0].Corrupted);
    }
}

TEST(GIFDecode, FrameGeometry) {
  // Width and height 0 take the screen's.
  GifWriter::Image zero = Img(6, 5, 3);
  GifWriter::Image desc = zero;
  desc.width = desc.height = 0;
  // The frame is written raw: a code size byte of 2, then LZW codes for the 6x5 pixels packed at
  // that size, under a descriptor that says 0x0.
  Bytes data{uint8_t(2)};
  const Bytes blocks = gifw::SubBlocks(gifw::PackCodes(gifw::LzwCodes(zero.pixels, 2), 2));
  data.insert(data.end(), blocks.begin(), blocks.end());
  TGIFImage gif = Load(GifWriter(6, 5, gifw::Palette(4)).FrameRaw(desc, data).Finish());
  EXPECT_EQ(gif.Frames()[0].FrameWidth, 6);
  EXPECT_EQ(gif.Frames()[0].FrameHeight, 5);
  EXPECT_EQ(gif.GetFrameBitmap(0).AllPixels(), zero.pixels);
  EXPECT_FALSE(gif.Frames()[0].Corrupted);

  // A frame reaching past the logical screen is flagged and only its part on the
  // screen is decoded, interlaced or not.
  for (bool interlaced : {false, true}) {
    // A 6x9 frame at (3, 1) on a 6x5 screen keeps columns 3 to 5 and rows 1 to 4 of the screen, so
    // the bitmap is 3x4 and holds the top-left part of the frame.
    GifWriter::Image out = Img(6, 9, 4);
    out.left = 3;
    out.top = 1;
    out.interlaced = interlaced;
    gif = Load(GifWriter(6, 5, gifw::Palette(4)).Frame(out).Finish());
    EXPECT_TRUE(gif.Frames()[0].Corrupted);
    const TGIFBitmap& bmp = gif.GetFrameBitmap(0);
    ASSERT_EQ(bmp.Width, 3);
    ASSERT_EQ(bmp.Height, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(bmp.At(x, y), out.pixels[size_t(y) * 6 + x]) << x << y << interlaced;
  }
  // Entirely off the screen: nothing to decode.
  GifWriter::Image away = Img(4, 4, 5);
  // Left 7 lies past the 6-pixel-wide screen, so no column is left to decode.
  away.left = 7;
  gif = Load(GifWriter(6, 5, gifw::Palette(4)).Frame(away).Finish());
  EXPECT_TRUE(gif.GetFrameBitmap(0).AllPixels().empty());
}

TEST(GIFDecode, WideFrameRowsAreCapped) {
  // Rows are decoded at the frame's width even when the screen is narrow; past the
  // row budget the rest stays index 0 and the frame counts as damaged.
  GifWriter::Image huge;
  huge.width = huge.height = 65535;
  Bytes data{2};
  // With code size 2, code 4 is clear and 5 is end, so this stream gives three pixels of index 1
  // and then stops in the first row.
  const Bytes blocks = gifw::SubBlocks(gifw::PackCodes({4, 1, 1, 1, 5}, 2));
  data.insert(data.end(), blocks.begin(), blocks.end());
  const Bytes file = GifWriter(256, 256, gifw::Palette(4)).FrameRaw(huge, data).Finish();
  TGIFImage gif;
  // The budget is ten rows at the frame's 65535-pixel width, while the bitmap is kept clipped to
  // the 256x256 screen.
  gif.MaxFramePixels = 65535 * 10;
  gif.LoadGIF(file.data(), file.size());
  const TGIFBitmap& bmp = gif.GetFrameBitmap(0);
  EXPECT_EQ(bmp.Width, 256);
  EXPECT_EQ(bmp.Height, 256);
  EXPECT_EQ(bmp.RowsReached, 1);
  EXPECT_EQ(bmp.At(2, 0), 1);
  EXPECT_EQ(bmp.At(3, 0), 0);
  EXPECT_EQ(bmp.At(3, 200), 0);
  EXPECT_TRUE(gif.Frames()[0].Corrupted);
}

// Hand-made code streams on a 4x2 frame; checks what is decoded and whether the
// frame counts as damaged.
TEST(GIFDecode, DecodedPixelBudget) {
  // Four 10x10 frames of 100 pixels each, so that each frame is easy to count against the budget.
  GifWriter w(10, 10, gifw::Palette(4));
  std::vector<GifWriter::Image> images;
  for (int i = 0; i < 4; ++i) {
    images.push_back(Img(10, 10, uint32_t(i)));
    w.Frame(images.back());
  }
  TGIFImage gif;
  gif.MaxDecodedPixels = 250;  // two and a half frames
  const Bytes data = w.Finish();
  gif.LoadGIF(data.data(), data.size());
  // After loading, frame 0 is decoded (100 pixels); frame 1 raises the total to 200, which is
  // still within 250.
  gif.GetFrameBitmap(1);
  gif.GetFrameBitmap(2);  // 300 pixels: the others go first
  EXPECT_FALSE(gif.Frames()[0].Decoded());
  EXPECT_FALSE(gif.Frames()[1].Decoded());
  EXPECT_TRUE(gif.Frames()[2].Decoded());
  // Frames that were dropped decode again on demand and give the same pixels.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gif.GetFrameBitmap(i).AllPixels(), images[i].pixels) << i;
}

TEST(GIFDecode, DamagedCodeStreams) {
  const struct {
    const char* what;
    int codeSizeByte, tableColors, packSize;
    std::vector<int> codes;
    Bytes pixels;
    bool corrupted;
  } cases[] = {
      {"end code before the last row", 2, 4, 2, {4, 1, 2, 6, 3, 3, 5}, {1, 2, 1, 2, 3, 3, 0, 0}, true},
      {"filled without end code", 2, 4, 2, {4, 1, 2, 6, 6, 6}, {1, 2, 1, 2, 1, 2, 1, 2}, false},
      {"code beyond the table", 2, 4, 2, {4, 1, 2, 1, 12, 3, 5}, {1, 2, 1, 0, 0, 0, 0, 0}, true},
      {"first code not a root", 2, 4, 2, {4, 7, 1, 5}, {0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"no clear code", 2, 4, 2, {1, 2, 6, 6, 3, 3, 5}, {1, 2, 1, 2, 1, 2, 3, 3}, false},
      {"clear resets the table", 2, 4, 2, {4, 1, 2, 4, 3, 6, 5}, {1, 2, 3, 3, 3, 0, 0, 0}, true},
      {"code size 0 is taken as 2", 0, 4, 2, {4, 3, 3, 3, 3, 3, 3, 3, 3, 5}, {3, 3, 3, 3, 3, 3, 3, 3}, true},
      {"code size 12 is taken as 9", 12, 4, 9, {512, 1, 2, 3, 1, 2, 3, 1, 2, 513}, {1, 2, 3, 1, 2, 3, 1, 2}, true},
      // Index 9 with a 4-colour table: within the 16-entry palette (grey), but damaged.
      {"index beyond the table", 4, 4, 4, {16, 1, 9, 1, 1, 1, 1, 1, 1, 17}, {1, 9, 1, 1, 1, 1, 1, 1}, true},
      // Index 5 with a 2-colour table cannot be held in a 1-bit bitmap: written as 0.
      {"index beyond the palette", 3, 2, 3, {8, 1, 5, 1, 1, 1, 1, 1, 1, 9}, {1, 0, 1, 1, 1, 1, 1, 1}, true},
      {"index 300 with code size 9", 9, 4, 9, {512, 300, 1, 1, 1, 1, 1, 1, 1, 513}, {0, 1, 1, 1, 1, 1, 1, 1}, true},
  };
  // With code size 2, 4 is clear, 5 is end and 6 is the first new entry. In the first case, clear,
  // 1, 2 builds entry 6 as "1 2", so 6, 3, 3 give 1,2,1,2,3,3; the end code then leaves two pixels
  // at 0. In "clear resets the table", entry 6 after the second clear can only be 3 followed by 3,
  // so the output is 1,2,3,3,3 and the frame stays short.
  for (const auto& c : cases) {
    GifWriter::Image desc;
    desc.width = 4;
    desc.height = 2;
    // The code size byte is written on its own and the codes are packed at packSize, so the byte
    // can disagree with the packing, as in the code-size-0 and code-size-12 cases.
    Bytes data{uint8_t(c.codeSizeByte)};
    const Bytes blocks = gifw::SubBlocks(gifw::PackCodes(c.codes, c.packSize));
    data.insert(data.end(), blocks.begin(), blocks.end());
    TGIFImage gif = Load(GifWriter(4, 2, gifw::Palette(c.tableColors)).FrameRaw(desc, data).Finish());
    EXPECT_EQ(gif.GetFrameBitmap(0).AllPixels(), c.pixels) << c.what;
    EXPECT_EQ(gif.Frames()[0].Corrupted, c.corrupted) << c.what;
  }
}

// Cuts a two-frame file at every length: loading never fails once the header is
// complete, and the rows that arrived before the cut decode as written.
TEST(GIFDecode, TruncatedFiles) {
  // The second frame is interlaced and smaller than the 40x12 screen.
  GifWriter::Image a = Img(40, 12, 5, 16), b = Img(30, 10, 6, 16);
  b.interlaced = true;
  GifWriter w(40, 12, gifw::Palette(16));
  w.Loop(3).GraphicControl(10, 1, 2).Frame(a).Comment("note").GraphicControl(10, 2, -1).Frame(b);
  const Bytes full = w.Finish();
  // The table takes 16 x 3 = 48 bytes, so the first frame's descriptor starts at byte 88.
  const size_t frameStart = 6 + 7 + 48 + 19 + 8;  // header, screen, table, loop, control
  // firstEnd is where the first frame's data ends, counting 10 bytes of image descriptor before
  // ImageData.
  const size_t firstEnd = frameStart + 10 + Load(full).Frames()[0].ImageData.size();
  for (size_t n = 0; n <= full.size(); ++n) {
    const Bytes cut(full.begin(), full.begin() + n);
    TGIFImage gif;
    // A cut of 1 to 5 bytes leaves a partial signature and throws. The empty cut loads as an empty
    // picture.
    if (n > 0 && n < 6) {
      EXPECT_THROW(gif.LoadGIF(cut.data(), n), EGIFError);
      continue;
    }
    ASSERT_NO_THROW(gif.LoadGIF(cut.data(), n)) << n;
    for (int i = 0; i < gif.FrameCount(); ++i) {
      const TGIFBitmap& bmp = gif.GetFrameBitmap(i);
      // A bitmap stores only the rows it reached, each at the bitmap's width.
      ASSERT_EQ(bmp.Pixels.size(), size_t(bmp.Width) * bmp.RowsReached);
    }
    // These cuts fall inside the first frame's data: the frame is there, flagged as damaged, and
    // at least its first pixel matches.
    if (n > frameStart + 14 && n < firstEnd) {
      ASSERT_EQ(gif.FrameCount(), 1) << n;
      const TGIFFrame& f = gif.Frames()[0];
      EXPECT_TRUE(f.Corrupted) << n;
      // Whatever was decoded matches the picture up to the first damaged pixel.
      const Bytes& px = gif.GetFrameBitmap(0).AllPixels();
      size_t same = 0;
      while (same < px.size() && px[same] == a.pixels[same]) ++same;
      EXPECT_GT(same, 0u) << n;
    }
  }
  TGIFImage whole = Load(full);
  ASSERT_EQ(whole.FrameCount(), 2);
  EXPECT_EQ(whole.GetFrameBitmap(1).AllPixels(), b.pixels);
  EXPECT_FALSE(whole.Frames()[0].Corrupted);
  EXPECT_FALSE(whole.Frames()[1].Corrupted);
}

TEST(GIFDecode, ReportsProgress) {
  // A 200x100 frame gives the loader enough rows for at least two progress reports.
  GifWriter::Image img = Img(200, 100, 9, 16);
  TGIFImage gif;
  std::vector<int> seen;
  gif.OnProgress = [&](int p) { seen.push_back(p); };
  const Bytes data = GifWriter(200, 100, gifw::Palette(16)).Frame(img).Finish();
  gif.LoadGIF(data.data(), data.size());
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LE(seen.back(), 100);
  EXPECT_GE(seen.back(), 90);
}
