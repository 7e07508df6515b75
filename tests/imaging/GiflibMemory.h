// giflib reading from memory, for the native comparison tests and benchmarks only.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "imaging/GifWriter.h"

namespace gifw {

struct GiflibSource {
  const Bytes* data;
  size_t pos = 0;
};

inline int GiflibRead(GifFileType* gif, GifByteType* buf, int n) {
  auto* src = static_cast<GiflibSource*>(gif->UserData);
  const size_t take = std::min<size_t>(size_t(n), src->data->size() - src->pos);
  std::memcpy(buf, src->data->data() + src->pos, take);
  src->pos += take;
  return int(take);
}

// Opens and slurps data with giflib; nullptr when giflib rejects it.
inline GifFileType* GiflibSlurp(GiflibSource& source) {
  int error = 0;
  GifFileType* gif = DGifOpen(&source, GiflibRead, &error);
  if (gif && DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return nullptr;
  }
  return gif;
}

}  // namespace gifw
