// GIF pictures (GIF87a / GIF89a) read into a list of frames.
//
// Portable: the decoder writes into plain buffers. The Win32 side (the animator)
// turns a TGIFBitmap into a DIB with a small adapter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Every load and decode failure of a GIF picture; what() is the text shown to the user.
class EGIFError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Registration data for the picture loader.
inline constexpr const char* GIFFileExtension = "gif";
inline constexpr const char* GIFFileDescription = "CompuServe GIF Image";

// Bounds on what a GIF picture may cost. Banners come from the distributor's folder
// and are untrusted; these caps are far above any real banner (a few hundred KB,
// a few hundred frames, at most a screen in size) and keep a hostile file from
// exhausting the 32-bit process or the user-interface thread. A file that breaks
// one of them fails to load like a damaged one.
//
// The file itself: the same cap as the still banner pictures get.
inline constexpr size_t GIFMaxFileSize = size_t(64) << 20;
// Frames: 4096 frames at the shortest delay still play for over three minutes.
// Each frame keeps its descriptor and colour table (about 1 KB), so the cap also
// bounds what a file of empty frames holds.
inline constexpr int GIFMaxFrames = 4096;
// Extension blocks and their data sub-blocks kept while reading (comments, graphic
// controls): each costs a small allocation, so a file of empty blocks would
// otherwise hold many times its own size.
inline constexpr size_t GIFMaxKeptBlocks = size_t(1) << 16;
// The logical screen (the picture's size): at most the area of 4096 x 4096. The
// composed picture and its device bitmap take 4 bytes per screen pixel, 64 MB each
// at the cap.
inline constexpr size_t GIFMaxScreenPixels = size_t(1) << 24;
// Decoding works on whole frame rows, and rows can be 65535 pixels wide even when
// the screen is narrow: the rows a frame decodes are capped at this many pixels;
// rows beyond it are dropped and the frame is marked corrupted.
inline constexpr size_t GIFMaxFramePixels = size_t(1) << 24;
// Decoded pixels a picture holds at once before it drops other frames' bitmaps
// (they are decoded again when next asked for).
inline constexpr size_t GIFMaxDecodedPixels = size_t(1) << 26;

struct TGIFColor {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TGIFColor&) const = default;
};

struct TGIFColorTable {
  int Count = 0;  // 0 to 256
  std::array<TGIFColor, 256> Colors{};
  bool operator==(const TGIFColorTable&) const = default;
};

enum class TExtensionKind { GraphicControl, PlainText, AppExtension, Comment };

struct TExtension {
  TExtensionKind Kind = TExtensionKind::Comment;
  // The fixed part including its block-size byte (empty for comments).
  std::string Fixed;
  // The data sub-blocks, without their length bytes.
  std::vector<std::string> Data;
};

// An indexed bitmap of the part of one frame that lies on the logical screen (the
// frame's top-left corner is always on it or beyond it, so this is the frame's
// top-left Width x Height pixels): one byte per pixel, rows top to bottom, no
// padding. BitsPerPixel is the depth a device bitmap needs (1, 4 or 8); Palette
// holds 1 << BitsPerPixel entries, grey (128, 128, 128) beyond the frame's colour table.
// Rows from RowsReached down were not reached by the data: they are index 0 and
// are not stored, so a frame of little data costs little however large it claims
// to be.
struct TGIFBitmap {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 8;
  std::vector<TGIFColor> Palette;
  int RowsReached = 0;
  std::vector<uint8_t> Pixels;  // Width * RowsReached indexes, each below Palette.size()

  uint8_t At(int x, int y) const { return y < RowsReached ? Pixels[size_t(y) * Width + x] : 0; }
  // All Width * Height indexes, the rows not stored included.
  std::vector<uint8_t> AllPixels() const {
    std::vector<uint8_t> all(Pixels);
    all.resize(size_t(Width) * Height, 0);
    return all;
  }
};

using TGIFProgress = std::function<void(int percent)>;

struct TGIFFrame {
  int Left = 0;
  int Top = 0;
  uint16_t FrameWidth = 0;
  uint16_t FrameHeight = 0;
  // The part of the frame on the logical screen, from its top-left corner (set by
  // the reader); only that part is decoded. 0 when the frame lies off the screen.
  uint16_t VisibleWidth = 0;
  uint16_t VisibleHeight = 0;
  bool Interlaced = false;
  TGIFColorTable ColorTable;  // the local table, or a copy of the global one
  int BitsPerPixel = 0;       // 1 to 8; 0 when the frame has no colour table at all
  std::optional<TGIFColor> TransparentColor;
  int TransparentIndex = -1;  // the palette index behind TransparentColor; -1 none
  uint32_t Delay = 0;  // milliseconds; 32 bits so that long delays never wrap
  int Disposal = 0;    // 0 to 7
  std::vector<TExtension> Extensions;
  // The compressed data as read: code-size byte, sub-blocks with their length bytes,
  // and the terminator (missing when the file was cut off).
  std::vector<uint8_t> ImageData;
  bool Corrupted = false;

  // Decodes the visible part of ImageData the first time and returns the bitmap.
  // Damaged data marks the frame Corrupted instead of failing. Throws EGIFError when
  // the frame has no usable colour table. The reference stays valid until the frame
  // is changed. Decoding stops at the last visible row and holds at most maxPixels
  // pixels of whole frame rows; rows beyond that are dropped and the frame is
  // marked Corrupted.
  const TGIFBitmap& GetFrameBitmap(const TGIFProgress& progress = {},
                                   size_t maxPixels = GIFMaxFramePixels);
  bool Decoded() const { return Decoded_; }
  // Frees the decoded bitmap; the next GetFrameBitmap decodes again.
  void ReleaseBitmap();
  // Pixels held by the decoded bitmap.
  size_t DecodedPixels() const { return Bitmap_.Pixels.size(); }
  // The most pixels decoding can hold (the visible part, or less when the data is
  // too short to fill it).
  size_t DecodeBound() const;

 private:
  TGIFBitmap Bitmap_;
  bool Decoded_ = false;
};

class TGIFImage {
 public:
  TGIFImage() = default;

  // Reads one GIF picture from size bytes. Throws EGIFError with the picture's
  // error texts, also when the data breaks one of the caps above (larger than
  // MaxFileSize, more than MaxFrames frames, a logical screen above
  // GIFMaxScreenPixels, too many extension blocks). A failed load leaves the
  // picture empty: a half-read banner is not shown.
  void LoadGIF(const uint8_t* data, size_t size);
  // Reads count bytes (fewer when the stream ends first) and loads them. Nothing is
  // read when count is above MaxFileSize.
  void LoadGIF(std::istream& stream, size_t count);
  // From the stream's current position to its end; reads no more than MaxFileSize
  // bytes before failing.
  void LoadFromStream(std::istream& stream);
  // Throws EGIFError when the file cannot be read or is larger than MaxFileSize.
  void LoadFromFile(const std::string& fileName);

  // Back to the empty picture.
  void Clear();

  bool Empty() const { return Frames_.empty(); }
  int FrameCount() const { return static_cast<int>(Frames_.size()); }
  std::vector<TGIFFrame>& Frames() { return Frames_; }
  const std::vector<TGIFFrame>& Frames() const { return Frames_; }
  // Decodes frame i on first use (see TGIFFrame::GetFrameBitmap); reports progress
  // through OnProgress. When the decoded frames would exceed MaxDecodedPixels the
  // other frames' bitmaps are released first, so a reference returned here is
  // valid until the next call. Throws std::out_of_range for a bad index.
  const TGIFBitmap& GetFrameBitmap(int i);

  // Logical screen size; 0 while the picture is empty.
  int ScreenWidth() const { return Empty() ? 0 : ScreenWidth_; }
  int ScreenHeight() const { return Empty() ? 0 : ScreenHeight_; }
  const TGIFColorTable& ColorTable() const { return ColorTable_; }
  int BitsPerPixel() const { return BitsPerPixel_; }
  std::optional<TGIFColor> BackgroundColor() const { return BackgroundColor_; }
  bool Looping() const { return Looping_; }
  uint16_t RepeatCount() const { return RepeatCount_; }
  const std::vector<std::string>& Comment() const { return Comment_; }
  int Version() const { return Version_; }  // 0 none, 1 "87a", 2 "89a"

  // The frame the picture stands for: -1 when empty, 0 after a load.
  int FrameIndex() const { return FrameIndex_; }
  // Out-of-range values are ignored.
  void SetFrameIndex(int index);

  // Size of the frame at FrameIndex; 0 when there is none.
  int Width() const;
  int Height() const;
  // A GIF picture's size is fixed by its data: these always throw EGIFError.
  void SetWidth(int);
  void SetHeight(int);
  void SetSize(int, int);

  // True when any frame has a transparent colour.
  bool Transparent() const;

  // Progress in percent of a frame's compressed data while it is decoded.
  TGIFProgress OnProgress;
  // The caps described above; tests and the fuzz target lower them.
  size_t MaxFileSize = GIFMaxFileSize;
  int MaxFrames = GIFMaxFrames;
  size_t MaxScreenPixels = GIFMaxScreenPixels;
  size_t MaxFramePixels = GIFMaxFramePixels;
  size_t MaxDecodedPixels = GIFMaxDecodedPixels;

 private:
  friend class TGIFReader;
  std::vector<TGIFFrame> Frames_;
  int ScreenWidth_ = 0;
  int ScreenHeight_ = 0;
  TGIFColorTable ColorTable_;
  int BitsPerPixel_ = 0;
  std::optional<TGIFColor> BackgroundColor_;
  bool Looping_ = false;
  uint16_t RepeatCount_ = 1;
  std::vector<std::string> Comment_;
  int Version_ = 0;
  int FrameIndex_ = -1;
};
