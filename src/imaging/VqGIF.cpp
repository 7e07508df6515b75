/*
 * Loads GIF87a and GIF89a files into a TGIFImage. TGIFReader makes one bounds-checked pass over
 * the signature, the logical screen and the global colour table. It then loops over blocks, where
 * graphic control and comment extensions wait until the next frame takes them, application
 * extensions set looping, and leftover comments become the image's comment lines. The stream and
 * file loaders only gather bytes for LoadGIF(data, size), which clears the image, enforces the
 * size, frame and block caps, decodes the first frame, and clears again on any error. Frame pixels
 * are decoded on demand under a shared pixel budget.
 */
#include "imaging/VqGIF.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <iterator>

#include "imaging/VqGIFErrors.h"

namespace {

using namespace gif_errors;

const char* const kUnknownVersion = "Unknown GIF image version";
const char* const kCannotResize = "Cannot change the size of a GIF image";
const char* const kStreamRead = "Stream read error";
const char* const kTooLarge = "GIF image is too large";
const char* const kTooManyFrames = "GIF image has too many frames";
const char* const kTooManyBlocks = "GIF image has too many blocks";

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kCommentLabel = 0xFE;
constexpr uint8_t kPlainTextLabel = 0x01;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr uint16_t kMaxRepeatCount = 30000;

bool IsPowerOfTwoColorCount(int n) { return n >= 2 && n <= 256 && (n & (n - 1)) == 0; }

// Returns the smallest bit count whose power reaches n, kept within 1 to 8. For example, n 1 gives
// 1, 16 gives 4, 17 gives 5 and 300 gives 8, while n 0 or less gives 0.
int BitsForCount(int n) {
  int bits = 0;
  while (bits < 8 && (1 << bits) < n) ++bits;
  return n <= 0 ? 0 : std::max(bits, 1);
}

bool EqualNoCase(const uint8_t* p, const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(p[i]) != lower(static_cast<uint8_t>(s[i]))) return false;
  }
  return true;
}

// Little-endian 16-bit value, as every two-byte GIF field is stored.
unsigned Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// A short fixed block reads as zeros past its end, so a missing flags or delay byte acts as 0.
uint8_t FixedByte(const TExtension& e, size_t i) {
  return i < e.Fixed.size() ? static_cast<uint8_t>(e.Fixed[i]) : 0;
}

// Appends text to lines as a string list takes text: split at CR LF, LF or CR,
// no empty line for a trailing break.
template <typename Keep>
void AppendLines(std::vector<std::string>& lines, const std::string& text, Keep keep) {
  // keep is charged once per line before the line is stored. Example: a, CR LF, b, CR gives the
  // lines a and b; the CR LF counts as one break and the trailing CR adds nothing.
  size_t start = 0;
  while (start < text.size()) {
    keep(1);
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading the file

// One pass over the bytes of a GIF file into a TGIFImage. Every read checks what
// is left first.
class TGIFReader {
 public:
  TGIFReader(TGIFImage& image, const uint8_t* data, size_t size)
      : Image_(image), Data_(data), Size_(size) {}

  void Read() {
    // Empty input is not an error; the image simply stays empty.
    if (Size_ == 0) return;
    if (!Has(6) || !EqualNoCase(Data_, "GIF", 3)) throw EGIFError(kUnknownVersion);
    if (EqualNoCase(Data_ + 3, "87a", 3))
      Image_.Version_ = 1;
    else if (EqualNoCase(Data_ + 3, "89a", 3))
      Image_.Version_ = 2;
    else
      throw EGIFError(kUnknownVersion);
    Pos_ = 6;
    // A screen descriptor or global table that is cut short ends reading with no frames and no
    // error.
    if (!ReadScreen()) return;
    ReadBlocks();
  }

 private:
  // Each Take follows a Has check, so Pos_ never passes Size_ and this subtraction cannot wrap.
  bool Has(size_t n) const { return n <= Size_ - Pos_; }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = Data_ + Pos_;
    Pos_ += n;
    return p;
  }

  bool ReadColorTable(int flags, TGIFColorTable& table) {
    // The low three flag bits k give 2 << k entries: k 3 means 16 colours and 48 bytes, and k 7
    // means 256.
    const int count = 2 << (flags & 7);
    if (!Has(size_t(count) * 3)) return false;
    const uint8_t* p = Take(size_t(count) * 3);
    table.Count = count;
    for (int i = 0; i < count; ++i) table.Colors[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return true;
  }

  bool ReadScreen() {
    if (!Has(7)) return false;
    const uint8_t* p = Take(7);
    Image_.ScreenWidth_ = static_cast<int>(Get16(p));
    Image_.ScreenHeight_ = static_cast<int>(Get16(p + 2));
    const int flags = p[4];
    Image_.BitsPerPixel_ = (flags & 7) + 1;
    // The screen area is checked before any colour table is read.
    if (size_t(Image_.ScreenWidth_) * size_t(Image_.ScreenHeight_) > Image_.MaxScreenPixels)
      throw EGIFError(kTooLarge);
    if ((flags & 0x80) && !ReadColorTable(flags, Image_.ColorTable_)) return false;
    // An index outside the table, or no global table at all, leaves the background unset.
    if (p[5] < Image_.ColorTable_.Count) Image_.BackgroundColor_ = Image_.ColorTable_.Colors[p[5]];
    return true;
  }

  // Counts blocks that stay in memory after reading; past the cap the file is refused.
  void Keep(size_t n) {
    Kept_ += n;
    if (Kept_ > GIFMaxKeptBlocks) throw EGIFError(kTooManyBlocks);
  }

  // Reads sub-blocks up to the terminator, keeping at most keepCount of them (the
  // rest are skipped). False when the data ends first.
  bool ReadSubBlocks(std::vector<std::string>& blocks, size_t keepCount) {
    for (;;) {
      if (!Has(1)) return false;
      const size_t n = *Take(1);
      if (n == 0) return true;
      if (!Has(n)) return false;
      const char* p = reinterpret_cast<const char*>(Take(n));
      // keepCount is SIZE_MAX to keep every block, 1 for the application block and 0 to skip them
      // all. Only the keep-all case counts toward the block cap.
      if (blocks.size() < keepCount) {
        if (keepCount > 1) Keep(1);
        blocks.emplace_back(p, n);
      }
    }
  }

  // Reads the extension after its introducer. False when the data ends inside it.
  bool ReadExtension() {
    if (!Has(1)) return false;
    const uint8_t label = *Take(1);
    TExtension ext;
    switch (label) {
      case kGraphicControlLabel: ext.Kind = TExtensionKind::GraphicControl; break;
      case kCommentLabel: ext.Kind = TExtensionKind::Comment; break;
      case kPlainTextLabel: ext.Kind = TExtensionKind::PlainText; break;
      case kApplicationLabel: ext.Kind = TExtensionKind::AppExtension; break;
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "Undefined GIF extension: %.2x", label);
        throw EGIFError(text);
      }
    }
    // Non-comment extensions start with a fixed block, stored with its size byte. So Fixed[0] is
    // its length, and for a graphic control Fixed[1] is the packed flags.
    if (ext.Kind != TExtensionKind::Comment) {
      if (!Has(1)) return false;
      const size_t n = Data_[Pos_];
      if (!Has(1 + n)) return false;
      ext.Fixed.assign(reinterpret_cast<const char*>(Take(1 + n)), 1 + n);
    }
    // Plain-text extensions are dropped and an application extension needs only its
    // first sub-block, so only kept extensions hold their data.
    const bool kept = ext.Kind == TExtensionKind::GraphicControl || ext.Kind == TExtensionKind::Comment;
    if (!ReadSubBlocks(ext.Data, kept ? SIZE_MAX : ext.Kind == TExtensionKind::AppExtension ? 1 : 0))
      return false;

    // Graphic controls and comments wait for the next frame. A plain-text extension discards
    // everything waiting, comments included, and an application extension acts at once.
    switch (ext.Kind) {
      case TExtensionKind::GraphicControl:
      case TExtensionKind::Comment:
        Keep(1);
        Pending_.push_back(std::move(ext));
        break;
      case TExtensionKind::PlainText: Pending_.clear(); break;
      case TExtensionKind::AppExtension: ApplyLoop(ext); break;
    }
    return true;
  }

  void ApplyLoop(const TExtension& ext) {
    // The 12 bytes are the size byte plus an 11-byte identifier. The first sub-block must start
    // with 1 and carry a little-endian count, so 01 10 27 gives 10000, and the count is capped at
    // 30000.
    if (ext.Fixed.size() != 12) return;
    const std::string id = ext.Fixed.substr(1);
    if (id != "NETSCAPE2.0" && id != "ANIMEXTS1.0") return;
    if (ext.Data.empty() || ext.Data[0].size() < 3 || ext.Data[0][0] != 1) return;
    const auto* d = reinterpret_cast<const uint8_t*>(ext.Data[0].data());
    Image_.Looping_ = true;
    Image_.RepeatCount_ = static_cast<uint16_t>(std::min<unsigned>(Get16(d + 1), kMaxRepeatCount));
  }

  // Reads a frame after its separator. False when the data ends before the frame's
  // compressed data starts: such a frame has nothing to show and is not kept.
  bool ReadFrame() {
    const int globalCount = Image_.ColorTable_.Count;
    if (globalCount != 0 && !IsPowerOfTwoColorCount(globalCount)) throw EGIFError(kInvalidColors);
    if (!Has(9)) return false;
    // The frame cap is enforced before the descriptor is consumed.
    if (Image_.FrameCount() >= Image_.MaxFrames) throw EGIFError(kTooManyFrames);
    const uint8_t* p = Take(9);
    TGIFFrame frame;
    frame.Left = static_cast<int>(Get16(p));
    frame.Top = static_cast<int>(Get16(p + 2));
    frame.FrameWidth = static_cast<uint16_t>(Get16(p + 4));
    frame.FrameHeight = static_cast<uint16_t>(Get16(p + 6));
    // A zero width or height falls back to the screen's.
    if (frame.FrameWidth == 0) frame.FrameWidth = static_cast<uint16_t>(Image_.ScreenWidth_);
    if (frame.FrameHeight == 0) frame.FrameHeight = static_cast<uint16_t>(Image_.ScreenHeight_);
    // The visible size is the part inside the screen: screen width 100, Left 80 and width 50 give
    // 20, and Left 120 gives 0.
    frame.VisibleWidth = static_cast<uint16_t>(
        std::clamp(Image_.ScreenWidth_ - frame.Left, 0, int(frame.FrameWidth)));
    frame.VisibleHeight = static_cast<uint16_t>(
        std::clamp(Image_.ScreenHeight_ - frame.Top, 0, int(frame.FrameHeight)));
    const int flags = p[8];
    frame.Interlaced = (flags & 0x40) != 0;
    if (flags & 0x80) {
      if (!ReadColorTable(flags, frame.ColorTable)) return false;
      frame.BitsPerPixel = (flags & 7) + 1;
    } else {
      frame.ColorTable = Image_.ColorTable_;
      // Without a local table the frame copies the global one, and its bits come from the count:
      // 256 gives 8 and no table gives 0.
      frame.BitsPerPixel = BitsForCount(globalCount);
    }
    // The waiting extensions belong to this frame only. The explicit clear leaves the moved-from
    // queue empty for the next frame.
    frame.Extensions = std::move(Pending_);
    Pending_.clear();
    // Image data cannot fail the frame: truncated data only marks it corrupted, and the frame is
    // still kept.
    ReadImageData(frame);

    for (const TExtension& ext : frame.Extensions) {
      if (ext.Kind != TExtensionKind::GraphicControl) continue;
      const uint8_t gcFlags = FixedByte(ext, 1);
      const uint32_t delay = FixedByte(ext, 2) | (FixedByte(ext, 3) << 8);
      const uint8_t index = FixedByte(ext, 4);
      // With several graphic controls, the last one decides transparency and disposal, while the
      // delay keeps the largest value. The delay field is scaled by 10, so 5 becomes 50. A set
      // flag with an index outside the table keeps the transparency from an earlier control.
      if (!(gcFlags & 1)) {
        frame.TransparentColor.reset();
        frame.TransparentIndex = -1;
      } else if (index < frame.ColorTable.Count) {
        frame.TransparentColor = frame.ColorTable.Colors[index];
        frame.TransparentIndex = index;
      }
      frame.Delay = std::max(frame.Delay, delay * 10);
      frame.Disposal = (gcFlags >> 2) & 7;
    }
    // A frame reaching past the logical screen is kept whole; the player clips it.
    if (frame.Left + frame.FrameWidth > Image_.ScreenWidth_ ||
        frame.Top + frame.FrameHeight > Image_.ScreenHeight_)
      frame.Corrupted = true;
    Image_.Frames_.push_back(std::move(frame));
    return true;
  }

  // Copies the code-size byte and the sub-blocks as they stand. A cut-off last block
  // keeps the bytes that are there, so that the decoder can still use them.
  void ReadImageData(TGIFFrame& frame) {
    if (!Has(1)) {
      frame.Corrupted = true;
      return;
    }
    // start includes the code-size byte, which is copied along with the blocks.
    const size_t start = Pos_;
    ++Pos_;
    for (;;) {
      if (!Has(1)) {
        frame.Corrupted = true;
        break;
      }
      const size_t n = Data_[Pos_++];
      if (n == 0) break;
      if (!Has(n)) {
        frame.Corrupted = true;
        // Example: a block claiming 200 bytes with only 50 left keeps those 50 and ends the data.
        Pos_ = Size_;
        break;
      }
      Pos_ += n;
    }
    frame.ImageData.assign(Data_ + start, Data_ + Pos_);
  }

  // Comments from separate extensions are split by an empty line. Graphic controls still waiting,
  // with no frame after them, are dropped here.
  void FlushComments() {
    for (const TExtension& ext : Pending_) {
      if (ext.Kind != TExtensionKind::Comment) continue;
      if (HaveComment_) Image_.Comment_.emplace_back();
      HaveComment_ = true;
      std::string text;
      for (const std::string& block : ext.Data) text += block;
      AppendLines(Image_.Comment_, text, [this](size_t n) { Keep(n); });
    }
    Pending_.clear();
  }

  void ReadBlocks() {
    bool afterFrame = false;
    for (;;) {
      if (afterFrame)
        while (Has(1) && Data_[Pos_] == 0) ++Pos_;
      if (!Has(1)) break;
      const uint8_t introducer = Data_[Pos_];
      if (introducer == kTrailer || introducer == 0) break;
      if (introducer == kExtensionIntroducer) {
        ++Pos_;
        // After an extension, an unknown byte is an error rather than trailing garbage.
        afterFrame = false;
        if (!ReadExtension()) break;
      } else if (introducer == kImageSeparator) {
        ++Pos_;
        if (!ReadFrame()) break;
        afterFrame = true;
      } else if (afterFrame) {
        break;  // trailing garbage after a complete frame: keep what was read
      } else {
        FlushComments();
        throw EGIFError(kStreamRead);
      }
    }
    FlushComments();
  }

  TGIFImage& Image_;
  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
  std::vector<TExtension> Pending_;
  bool HaveComment_ = false;
  size_t Kept_ = 0;
};

// ---------------------------------------------------------------------------
// TGIFImage

void TGIFImage::Clear() {
  // Swapped out rather than cleared, so that a refused file keeps no capacity.
  std::vector<TGIFFrame>().swap(Frames_);
  std::vector<std::string>().swap(Comment_);
  // The defaults are a repeat count of 1 and a frame index of -1, meaning no frame is selected.
  ScreenWidth_ = ScreenHeight_ = 0;
  ColorTable_ = TGIFColorTable{};
  BitsPerPixel_ = 0;
  BackgroundColor_.reset();
  Looping_ = false;
  RepeatCount_ = 1;
  Version_ = 0;
  FrameIndex_ = -1;
}

void TGIFImage::LoadGIF(const uint8_t* data, size_t size) {
  // Anything thrown, including a decode error in the first frame, leaves the image cleared rather
  // than half loaded.
  Clear();
  try {
    if (size > MaxFileSize) throw EGIFError(kTooLarge);
    TGIFReader(*this, data, size).Read();
    // A file with no frames loads without error and keeps frame index -1.
    if (Frames_.empty()) return;
    FrameIndex_ = 0;
    GetFrameBitmap(0);
  } catch (...) {
    Clear();
    throw;
  }
}

namespace {
// Reads up to limit bytes; stops early at the end of the stream.
std::vector<uint8_t> ReadUpTo(std::istream& stream, size_t limit) {
  std::vector<uint8_t> bytes;
  char buf[65536];
  // Reads in 64 KiB chunks and keeps a short final read: a limit of 100000 gives reads of 65536
  // and then 34464.
  while (bytes.size() < limit && stream) {
    const size_t want = std::min(sizeof buf, limit - bytes.size());
    stream.read(buf, static_cast<std::streamsize>(want));
    bytes.insert(bytes.end(), buf, buf + stream.gcount());
  }
  return bytes;
}
}  // namespace

void TGIFImage::LoadGIF(std::istream& stream, size_t count) {
  if (count > MaxFileSize) {
    Clear();
    throw EGIFError(kTooLarge);
  }
  const std::vector<uint8_t> bytes = ReadUpTo(stream, count);
  LoadGIF(bytes.data(), bytes.size());
}

void TGIFImage::LoadFromStream(std::istream& stream) {
  // One byte more than the cap tells a stream at the cap from one beyond it.
  const size_t limit = MaxFileSize == SIZE_MAX ? MaxFileSize : MaxFileSize + 1;
  const std::vector<uint8_t> bytes = ReadUpTo(stream, limit);
  LoadGIF(bytes.data(), bytes.size());
}

void TGIFImage::LoadFromFile(const std::string& fileName) {
  // Opening at the end lets tellg report the file size; the seekg below returns to the start
  // before reading.
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  if (!file) {
    Clear();
    throw EGIFError("Cannot open file \"" + fileName + "\"");
  }
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > MaxFileSize) {
    Clear();
    throw EGIFError(size < 0 ? "Cannot read file \"" + fileName + "\"" : std::string(kTooLarge));
  }
  file.seekg(0);
  LoadGIF(file, static_cast<size_t>(size));
}

const TGIFBitmap& TGIFImage::GetFrameBitmap(int i) {
  TGIFFrame& frame = Frames_.at(static_cast<size_t>(i));
  if (!frame.Decoded()) {
    // Many large frames must not exhaust a 32-bit process: past the budget, drop
    // the other frames' pixels.
    size_t held = 0;
    for (const TGIFFrame& f : Frames_) held += f.DecodedPixels();
    const size_t need = frame.DecodeBound();
    // When the pixels already held plus this frame's bound exceed the budget, every other frame's
    // bitmap is released.
    if (held + need > MaxDecodedPixels)
      for (TGIFFrame& f : Frames_)
        if (&f != &frame) f.ReleaseBitmap();
  }
  return frame.GetFrameBitmap(OnProgress, MaxFramePixels);
}

void TGIFImage::SetFrameIndex(int index) {
  // Out-of-range indexes are ignored, so the current frame stays selected.
  if (index >= 0 && index < FrameCount()) FrameIndex_ = index;
}

int TGIFImage::Width() const {
  // Returns 0 when no frame is selected, as after loading a file with no frames.
  return FrameIndex_ >= 0 && FrameIndex_ < FrameCount() ? Frames_[FrameIndex_].FrameWidth : 0;
}

int TGIFImage::Height() const {
  return FrameIndex_ >= 0 && FrameIndex_ < FrameCount() ? Frames_[FrameIndex_].FrameHeight : 0;
}

// The size comes from the file, so all three setters always throw.
void TGIFImage::SetWidth(int) { throw EGIFError(kCannotResize); }
void TGIFImage::SetHeight(int) { throw EGIFError(kCannotResize); }
void TGIFImage::SetSize(int, int) { throw EGIFError(kCannotResize); }

// True when any frame's graphic control set a transparent colour.
bool TGIFImage::Transparent() const {
  return std::any_of(Frames_.begin(), Frames_.end(),
                     [](const TGIFFrame& f) { return f.TransparentColor.has_value(); });
}
