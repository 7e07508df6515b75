#include "branding/UJpegDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return. A C++
// exception cannot cross libjpeg's C frames, so the error jumps back to Decode,
// whose frame holds no object with a destructor.
struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr Info) {
  auto* e = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, e->Message);
  longjmp(e->Jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings are not shown anywhere

// Kept apart from DecodeJpeg so that no local here needs unwinding when longjmp
// lands. Rows are written into Out, which the caller sized from the header.
// Returns 0 on success, 1 after a libjpeg error, 2 for a picture too large.
int Decode(jpeg_decompress_struct* Info, TJpegError* Err, const uint8_t* Data, size_t Size,
           uint8_t* Row, uint32_t* volatile* OutPixels, int* OutW, int* OutH,
           void* (*Allocate)(void* Ctx, uint64_t Count, size_t RowBytes), void* Ctx,
           uint64_t MaxPixels) {
  Info->err = jpeg_std_error(&Err->Mgr);
  Err->Mgr.error_exit = OnError;
  Err->Mgr.emit_message = OnMessage;
  if (setjmp(Err->Jump)) return 1;
  jpeg_create_decompress(Info);
  jpeg_mem_src(Info, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(Info, TRUE);
  // CMYK and YCCK stay four-channel; everything else is asked for as RGB.
  bool cmyk = Info->jpeg_color_space == JCS_CMYK || Info->jpeg_color_space == JCS_YCCK;
  Info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(Info);
  uint64_t count = uint64_t(Info->output_width) * Info->output_height;
  if (Info->output_width == 0 || Info->output_height == 0 || count > MaxPixels) return 2;
  size_t rowBytes = size_t(Info->output_width) * size_t(Info->output_components);
  void* mem = Allocate(Ctx, count, rowBytes);
  if (!mem) return 2;
  *OutPixels = static_cast<uint32_t*>(mem);
  *OutW = static_cast<int>(Info->output_width);
  *OutH = static_cast<int>(Info->output_height);
  Row = static_cast<uint8_t*>(mem) + count * 4;  // the row buffer follows the pixels
  jpeg_start_decompress(Info);
  while (Info->output_scanline < Info->output_height) {
    JSAMPROW rows[1] = {Row};
    unsigned y = Info->output_scanline;
    if (jpeg_read_scanlines(Info, rows, 1) != 1) break;
    uint32_t* dst = *OutPixels + size_t(y) * Info->output_width;
    for (unsigned x = 0; x < Info->output_width; ++x) {
      const uint8_t* p = Row + size_t(x) * size_t(Info->output_components);
      uint32_t r, g, b;
      if (cmyk) {
        // Adobe writes CMYK inverted: the stored values are already 255 - ink.
        uint32_t k = p[3];
        r = p[0] * k / 255;
        g = p[1] * k / 255;
        b = p[2] * k / 255;
      } else {
        r = p[0];
        g = p[1];
        b = p[2];
      }
      dst[x] = r << 16 | g << 8 | b;
    }
  }
  jpeg_finish_decompress(Info);
  return 0;
}

struct TScratch {
  std::vector<uint32_t>* Pixels;
};

void* AllocateScratch(void* Ctx, uint64_t Count, size_t RowBytes) {
  auto* s = static_cast<TScratch*>(Ctx);
  // Pixels, then room for one decoded row (at most 4 bytes per pixel) after them.
  size_t extra = (RowBytes + 3) / 4;
  try {
    s->Pixels->assign(static_cast<size_t>(Count) + extra, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;  // reported as too large; libjpeg's own memory is still freed
  }
  return s->Pixels->data();
}

}  // namespace

bool DecodeJpeg(const uint8_t* Data, size_t Size, TJpegPixels& Out, std::string& Error,
                uint64_t MaxPixels) {
  Out = TJpegPixels();
  if (!Data || Size == 0) {
    Error = "JPEG image is empty";
    return false;
  }
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  TJpegError err;
  std::memset(&err, 0, sizeof err);
  std::vector<uint32_t> pixels;
  TScratch scratch{&pixels};
  uint32_t* volatile outPixels = nullptr;
  int w = 0, h = 0;
  int rc = Decode(&info, &err, Data, Size, nullptr, &outPixels, &w, &h, AllocateScratch, &scratch,
                  std::min(MaxPixels, MaxJpegPixels));
  jpeg_destroy_decompress(&info);
  if (rc == 1) {
    Error = std::string("JPEG image is not valid: ") + err.Message;
    return false;
  }
  if (rc == 2) {
    Error = "JPEG image is too large or has no pixels";
    return false;
  }
  pixels.resize(size_t(w) * size_t(h));
  Out.Width = w;
  Out.Height = h;
  Out.Pixels = std::move(pixels);
  return true;
}
