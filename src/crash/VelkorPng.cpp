/*
 * Writes 8-bit palette PNG files. A CRC-32 table is built once, and each chunk gets a CRC over its
 * type and data. Rows go one at a time into a single deflate stream. Its fixed output buffer is
 * emitted as a full IDAT chunk whenever it fills, and what is left at the end goes out as a last,
 * shorter IDAT.
 */
#include "crash/VelkorPng.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

const std::array<uint32_t, 256>& CrcTable() {
    // Built once, on the first call, by the static initializer.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// PNG stores lengths and CRCs big-endian.
void Be32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    Be32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    // The CRC starts at the type bytes, after the length: it covers type and data, size + 4 bytes.
    Be32(out, VelkorCrc32(out.data() + start, size + 4));
}

// Deflate state freed on every path.
struct TDeflate {
    z_stream Z{};
    bool Ready = false;
    // Ready records whether deflateInit succeeded, so deflateEnd runs only on a stream that was
    // set up.
    TDeflate() { Ready = deflateInit(&Z, 9) == Z_OK; }
    ~TDeflate() {
        if (Ready) deflateEnd(&Z);
    }
};

} // namespace

uint32_t VelkorCrc32(const void* data, size_t size, uint32_t crc) {
    const auto& t = CrcTable();
    const auto* p = static_cast<const uint8_t*>(data);
    // The inversions before and after let `crc` continue: VelkorCrc32(b, n, VelkorCrc32(a, m))
    // equals the CRC of a followed by b.
    uint32_t c = ~crc;
    for (size_t i = 0; i < size; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

bool VelkorWritePng(const TVelkorPngImage& im, std::vector<uint8_t>& out) {
    if (im.Width == 0 || im.Height == 0 || im.Width > 0x7FFFFFFF || im.Height > 0x7FFFFFFF || !im.Pixels ||
        !im.ColorTable || im.Stride < im.Width)
        return false;
    // Dividing avoids overflowing Stride * Height: a stride of 100 with 1000 buffer bytes allows
    // 10 rows, so a height of 11 is refused.
    if (im.PixelBytes / im.Stride < im.Height) return false; // rows past the buffer
    out.clear();
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    out.insert(out.end(), signature, signature + 8);
    std::vector<uint8_t> head;
    Be32(head, im.Width);
    Be32(head, im.Height);
    // Bit depth 8, colour type 3 (palette), compression, filter and interlace method 0.
    head.insert(head.end(), {8, 3, 0, 0, 0});
    Chunk(out, "IHDR", head.data(), head.size());
    uint8_t palette[256 * 3];
    // Each colour table entry is blue, green, red, unused; the palette takes red, green, blue.
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = im.ColorTable[i * 4 + 2];
        palette[i * 3 + 1] = im.ColorTable[i * 4 + 1];
        palette[i * 3 + 2] = im.ColorTable[i * 4];
    }
    Chunk(out, "PLTE", palette, sizeof palette);

    TDeflate d;
    if (!d.Ready) return false;
    std::vector<uint8_t> packed(VelkorPngIdatChunk);
    std::vector<uint8_t> row(size_t(im.Width) + 1);
    d.Z.next_out = packed.data();
    d.Z.avail_out = uInt(packed.size());
    auto drain = [&] {
        if (d.Z.avail_out == 0) {
            Chunk(out, "IDAT", packed.data(), packed.size());
            d.Z.next_out = packed.data();
            d.Z.avail_out = uInt(packed.size());
        }
    };
    // One pass more than there are rows: pass y == Height feeds nothing and finishes the stream
    // with Z_FINISH.
    for (uint32_t y = 0; y <= im.Height; ++y) {
        const bool last = y == im.Height;
        if (!last) {
            // For a bottom-up buffer, picture row y is buffer row Height - 1 - y, so the top row
            // always goes first.
            size_t source = im.BottomUp ? size_t(im.Height - 1 - y) : y;
            row[0] = 0;
            std::memcpy(row.data() + 1, im.Pixels + source * im.Stride, im.Width);
            d.Z.next_in = row.data();
            d.Z.avail_in = uInt(row.size());
        }
        // deflate runs until the row is used up, or on the last pass until Z_STREAM_END. drain
        // after each call emits a full buffer so the next call has room.
        for (;;) {
            int rc = deflate(&d.Z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR) return false;
            drain();
            if (last ? rc == Z_STREAM_END : d.Z.avail_in == 0) break;
        }
    }
    size_t rest = packed.size() - d.Z.avail_out;
    if (rest) Chunk(out, "IDAT", packed.data(), rest);
    Chunk(out, "IEND", nullptr, 0);
    return true;
}
