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

// Decoded frames are capped at this many pixels: rows beyond it are dropped and the
// frame is marked corrupted, so an absurd descriptor cannot exhaust a 32-bit process.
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

// An indexed bitmap of one frame: one byte per pixel, rows top to bottom, no padding.
// BitsPerPixel is the depth a device bitmap needs (1, 4 or 8); Palette holds
// 1 << BitsPerPixel entries, grey (128, 128, 128) beyond the frame's colour table.
struct TGIFBitmap {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 8;
  std::vector<TGIFColor> Palette;
  std::vector<uint8_t> Pixels;  // Width * Height indexes, each below Palette.size()
};

using TGIFProgress = std::function<void(int percent)>;

struct TGIFFrame {
  int Left = 0;
  int Top = 0;
  uint16_t FrameWidth = 0;
  uint16_t FrameHeight = 0;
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

  // Decodes ImageData the first time and returns the bitmap. Damaged data marks the
  // frame Corrupted instead of failing. Throws EGIFError when the frame has no
  // usable colour table. The reference stays valid until the frame is changed.
  // At most maxPixels pixels are decoded (whole rows); a bigger frame is cut and
  // marked Corrupted.
  const TGIFBitmap& GetFrameBitmap(const TGIFProgress& progress = {},
                                   size_t maxPixels = GIFMaxFramePixels);
  bool Decoded() const { return Decoded_; }
  // Frees the decoded bitmap; the next GetFrameBitmap decodes again.
  void ReleaseBitmap();
  // Pixels held by the decoded bitmap.
  size_t DecodedPixels() const { return Bitmap_.Pixels.size(); }

 private:
  TGIFBitmap Bitmap_;
  bool Decoded_ = false;
};

class TGIFImage {
 public:
  TGIFImage() = default;

  // Reads one GIF picture from size bytes. Throws EGIFError with the picture's
  // error texts; a failed load leaves the frames read before the failure.
  void LoadGIF(const uint8_t* data, size_t size);
  // Reads count bytes (fewer when the stream ends first) and loads them.
  void LoadGIF(std::istream& stream, size_t count);
  // From the stream's current position to its end.
  void LoadFromStream(std::istream& stream);
  // Throws EGIFError when the file cannot be read.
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
  // Pixel limit for each decoded frame (see TGIFFrame::GetFrameBitmap).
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
