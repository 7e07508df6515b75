// Plain types of the skin engine: geometry, pixel buffers, enumerations and errors (portable).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Types.h"  // TPoint, TRect (right and bottom exclusive), TAlignment

// A decoded picture: top-down rows of 32-bit pixels 0x00RRGGBB (blue in the low byte, the byte
// order of a 32-bit device-independent bitmap). BitCount remembers the depth the picture was
// stored with so that a packer writes it back at that depth; 0 for an empty picture.
struct TlwPixelBuffer {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  std::vector<uint32_t> Pixels;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  void Clear() { Width = Height = BitCount = 0; Pixels.clear(); }
  uint32_t Pixel(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  bool operator==(const TlwPixelBuffer& B) const {
    return Width == B.Width && Height == B.Height && Pixels == B.Pixels;
  }
};

// Skin colours are 32-bit values with red in the low byte (16777215 white); the same type as
// the framework's TColor.
using TColor = uint32_t;

// Font style flags of "fontstyle" keys; the values are those of the framework's TFontStyles.
using TlwFontStyles = unsigned;
constexpr TlwFontStyles lwfsBold = 1, lwfsItalic = 2, lwfsUnderline = 4, lwfsStrikeOut = 8;

enum TlwInactiveEffect { ieBrightness, ieDarkness, ieGrayscale, ieNoise, ieSplitBlur, ieInvert };
enum TlwMorphKind {
  mkDefault, mkGradient, mkLeftGradient, mkRightGradient, mkLeftSlide, mkRightSlide, mkPush
};
enum TlwStdCommand {
  cmClose, cmMaximize, cmMinimize, cmSysMenu, cmDefault, cmRollUp, cmMinimizeToTray
};

// Skin window messages (user base 1024).
constexpr unsigned MSG_SKIN_BEFORE_CHANGE = 1225;
constexpr unsigned MSG_SKIN_CHANGE = 1226;
constexpr unsigned MSG_SKIN_AFTER_CHANGE = 1227;
constexpr unsigned MSG_SKIN_STRINGS_CHANGE = 1274;

// Errors of loading and packing skins. Every failure leaves the skin data empty.
class ElwSkinError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ElwCompressionError : public ElwSkinError { using ElwSkinError::ElwSkinError; };
class ElwDecompressionError : public ElwSkinError { using ElwSkinError::ElwSkinError; };
class ElwStreamError : public ElwSkinError { using ElwSkinError::ElwSkinError; };
class ElwReadError : public ElwStreamError { using ElwStreamError::ElwStreamError; };
class ElwFileOpenError : public ElwStreamError { using ElwStreamError::ElwStreamError; };
class ElwInvalidGraphic : public ElwSkinError { using ElwSkinError::ElwSkinError; };
class ElwConvertError : public ElwSkinError { using ElwSkinError::ElwSkinError; };
