#include "skin/lwSkinZlib.h"

#include <zlib.h>

#include "skin/lwSkinTypes.h"

namespace {
// The codec works through buffers of this size, as the archive format expects.
constexpr size_t BufferSize = 4096;

// Hands zlib the next part of the input when it has used up the last one; avail_in is a
// 32-bit count, so at most 1 GiB goes in at a time.
void Feed(z_stream& Z, size_t& Left) {
  if (Z.avail_in != 0 || Left == 0) return;
  const uInt Chunk = uInt(Left > (1u << 30) ? (1u << 30) : Left);
  Z.avail_in = Chunk;
  Left -= Chunk;
}
}  // namespace

std::vector<uint8_t> lwInflate(const uint8_t* Data, size_t Size) {
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) throw ElwDecompressionError("compression error");
  std::vector<uint8_t> Out;
  uint8_t Buffer[BufferSize];
  int Rc = Z_OK;
  size_t Left = Size;
  Z.next_in = const_cast<Bytef*>(Data);
  while (Rc != Z_STREAM_END) {
    Feed(Z, Left);
    Z.next_out = Buffer;
    Z.avail_out = BufferSize;
    Rc = inflate(&Z, Z_NO_FLUSH);
    const size_t Produced = BufferSize - Z.avail_out;
    if ((Rc != Z_OK && Rc != Z_STREAM_END) || (Rc == Z_OK && Produced == 0 && Z.avail_in == 0 && Left == 0) ||
        Out.size() + Produced > lwMaxInflatedSize) {
      inflateEnd(&Z);
      throw ElwDecompressionError("compression error");
    }
    Out.insert(Out.end(), Buffer, Buffer + Produced);
  }
  inflateEnd(&Z);
  return Out;
}

std::vector<uint8_t> lwDeflate(const uint8_t* Data, size_t Size) {
  z_stream Z{};
  if (deflateInit2(&Z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw ElwCompressionError("error");
  std::vector<uint8_t> Out;
  uint8_t Buffer[BufferSize];
  Z.next_in = const_cast<Bytef*>(Data);
  size_t Left = Size;
  int Rc = Z_OK;
  while (Rc != Z_STREAM_END) {
    Feed(Z, Left);
    Z.next_out = Buffer;
    Z.avail_out = BufferSize;
    Rc = deflate(&Z, Left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (Rc == Z_STREAM_ERROR) {
      deflateEnd(&Z);
      throw ElwCompressionError("error");
    }
    Out.insert(Out.end(), Buffer, Buffer + (BufferSize - Z.avail_out));
  }
  deflateEnd(&Z);
  return Out;
}
