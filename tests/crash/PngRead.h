// Reads back the PNG files the reporter writes (8-bit palette, no interlace) for the
// tests: chunks with their CRCs checked, the rows inflated and unfiltered (filter 0 only).
#pragma once

#include "crash/VelkorPng.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct TPngChunk {
    std::string Type;
    std::vector<uint8_t> Data;
    bool CrcOk = false;
};

struct TPngRead {
    std::vector<TPngChunk> Chunks;
    uint32_t Width = 0, Height = 0;
    int Depth = 0, ColorType = 0;
    std::vector<uint8_t> Palette;            // red, green, blue
    std::vector<std::vector<uint8_t>> Rows;  // top row first, without the filter byte
    std::string Error;                       // empty when the file read back whole
};

// Reads four bytes big-endian; for example 00 00 01 00 gives 256.
inline uint32_t PngBe32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Every chunk is kept along with its CRC result, even when the CRC is wrong, and all IDAT data is
// joined. On any error the function returns at once, with the chunks read so far and the error
// text set.
inline TPngRead ReadPng(const std::vector<uint8_t>& f) {
    TPngRead r;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return r.Error = "signature", r;
    std::vector<uint8_t> packed;
    for (size_t at = 8; at < f.size();) {
        // Each chunk puts 12 bytes of length, type and CRC around its data.
        if (f.size() - at < 12) return r.Error = "truncated chunk", r;
        uint32_t len = PngBe32(&f[at]);
        // Written as a subtraction, so a huge declared length cannot overflow the bound check.
        if (f.size() - at - 12 < len) return r.Error = "chunk past end", r;
        TPngChunk c;
        c.Type.assign(reinterpret_cast<const char*>(&f[at + 4]), 4);
        c.Data.assign(f.begin() + at + 8, f.begin() + at + 8 + len);
        // The CRC covers the type and data but not the length field.
        c.CrcOk = VelkorCrc32(&f[at + 4], len + 4) == PngBe32(&f[at + 8 + len]);
        // IHDR fills the size fields only when it has the standard 13-byte length.
        if (c.Type == "IHDR" && len == 13) {
            r.Width = PngBe32(&c.Data[0]);
            r.Height = PngBe32(&c.Data[4]);
            r.Depth = c.Data[8];
            r.ColorType = c.Data[9];
        } else if (c.Type == "PLTE") {
            r.Palette = c.Data;
        } else if (c.Type == "IDAT") {
            packed.insert(packed.end(), c.Data.begin(), c.Data.end());
        }
        r.Chunks.push_back(std::move(c));
        at += 12 + len;
    }
    if (r.Depth != 8 || r.ColorType != 3) return r.Error = "not 8-bit palette", r;
    // Each row is one filter byte plus Width palette indices, so a 10 x 4 picture needs 44 bytes.
    uLongf size = uLongf((uint64_t(r.Width) + 1) * r.Height);
    std::vector<uint8_t> raw(size);
    // The inflated data must fill the buffer exactly; any short result fails.
    if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size())
        return r.Error = "image data", r;
    for (uint32_t y = 0; y < r.Height; ++y) {
        const uint8_t* row = &raw[size_t(y) * (r.Width + 1)];
        if (row[0] != 0) return r.Error = "filter", r;
        r.Rows.emplace_back(row + 1, row + 1 + r.Width);
    }
    return r;
}
