/*
 * Reads and writes the two stored forms of an option block. The resource form is magic, version
 * and stamp, then the content, zlib-deflated from version 450 on. The appended form is version,
 * stamp and content, followed by its length and the magic so it can be found from the file's last
 * 8 bytes. Both carry the same content: the option stream, then an int32 count and that many bytes
 * of debug data. Each reader turns an EVelkorFormat into false, with the options set to their
 * defaults and the output cleared.
 */
#include "crash/VelkorOptionBlock.h"

#include "crash/VelkorStream.h"
#include "crash/VelkorTypes.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Inflates in 16 KiB steps, appending each step's output. It stops on a zlib error, once the
// output passes VelkorMaxBlockContent, or when the input runs out while output room is left. Any
// stop before Z_STREAM_END throws after inflateEnd has freed the state.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw EVelkorFormat("zlib init");
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    int rc = Z_OK;
    uint8_t buf[16384];
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        if (out.size() > VelkorMaxBlockContent) break;
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break; // input ends early
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) throw EVelkorFormat("damaged compressed content");
    return out;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
    // compressBound is the largest output compress2 can make from this input, so the buffer always
    // fits; it is then shrunk to the length actually written.
    uLongf len = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(len);
    if (compress2(out.data(), &len, in.data(), uLong(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(len);
    return out;
}

// Option stream, then int32 n and n bytes of debug data.
void ReadContent(TVelkorReader& in, uint16_t version, TVelkorModuleOptions& options,
                 TVelkorOptionBlockData& out) {
    options.LoadFromStream(in, version);
    int32_t n = in.I32();
    // A negative count is rejected, and Need(n) runs before the n bytes at Current() are copied.
    if (n < 0) throw EVelkorFormat("negative debug data size");
    in.Need(size_t(n));
    out.DebugData.assign(in.Current(), in.Current() + n);
    in.Skip(size_t(n));
}

void WriteContent(TVelkorWriter& w, const TVelkorModuleOptions& options,
                  const std::vector<uint8_t>& debugData) {
    options.SaveToStream(w);
    w.I32(int32_t(debugData.size()));
    w.Bytes(debugData);
}

// The shared failure path: options back to their defaults and the output emptied, so a caller
// never sees half-read data.
bool Fail(TVelkorModuleOptions& options, TVelkorOptionBlockData& out) {
    options.SetDefaults();
    out = TVelkorOptionBlockData{};
    return false;
}

} // namespace

bool ReadVelkorResourceBlock(const uint8_t* data, size_t size, TVelkorModuleOptions& options,
                             TVelkorOptionBlockData& out) {
    try {
        TVelkorReader in(data, size);
        // The magic is checked first. Every byte after the stamp is the content, compressed from
        // version 450 on and read in place before that.
        if (in.U32() != OptionBlockMagic) return Fail(options, out);
        out.Version = in.U16();
        out.Stamp = in.F64();
        if (out.Version >= 450) {
            std::vector<uint8_t> content = Inflate(in.Current(), in.Remaining());
            TVelkorReader cin(content);
            ReadContent(cin, out.Version, options, out);
        } else {
            ReadContent(in, out.Version, options, out);
        }
        return true;
    } catch (const EVelkorFormat&) {
        return Fail(options, out);
    }
}

// The 8 tail bytes are the int32 block length b, which does not count these 8 bytes, then the
// magic. Without the magic the result is 0, which callers also reject as a stored length.
uint32_t VelkorAppendedBlockLength(const uint8_t* tail8) {
    TVelkorReader in(tail8, 8);
    uint32_t b = in.U32();
    return in.U32() == OptionBlockMagic ? b : 0;
}

TVelkorHeadResult ReadVelkorAppendedHead(const uint8_t* head, size_t headSize, uint32_t blockSize,
                                         TVelkorModuleOptions& options, TVelkorAppendedHead& out) {
    out = TVelkorAppendedHead{};
    // Only bytes inside both the head and the block are read: with a 4096-byte head and a
    // 1000-byte block, 1000 are read.
    const size_t have = std::min<size_t>(headSize, blockSize);
    auto damaged = [&] {
        options.SetDefaults();
        out = TVelkorAppendedHead{};
        return vhDamaged;
    };
    TVelkorReader in(head, have);
    int32_t n = 0;
    try {
        out.Version = in.U16();
        out.Stamp = in.F64();
        options.LoadFromStream(in, out.Version);
        n = in.I32();
    } catch (const EVelkorFormat&) {
        // Ran out of the head: a longer one may hold the rest, unless it was the block.
        if (have < blockSize) return vhNeedMore;
        return damaged();
    }
    // The debug data must end where the block does.
    if (n < 0 || uint64_t(in.Position()) + uint32_t(n) > blockSize) return damaged();
    // For example, options ending at byte 200 and n = 50 fit a 250-byte block, so the offset is
    // 200. The same values in a 240-byte block fail the check above.
    out.DebugOffset = uint32_t(in.Position());
    out.DebugSize = uint32_t(n);
    return vhOk;
}

bool ReadVelkorAppendedBlock(const uint8_t* data, size_t size, TVelkorModuleOptions& options,
                             TVelkorOptionBlockData& out) {
    // Fewer than 8 bytes cannot hold the tail. b > size - 8 means the block would start before
    // `data`.
    if (size < 8) return Fail(options, out);
    uint32_t b = VelkorAppendedBlockLength(data + size - 8);
    if (b == 0 || b > size - 8) return Fail(options, out);
    // The block lies just before the 8-byte tail. Its whole length is passed as the head, so the
    // read gives vhOk or vhDamaged, never vhNeedMore.
    const uint8_t* block = data + size - 8 - b;
    TVelkorAppendedHead head;
    if (ReadVelkorAppendedHead(block, b, b, options, head) != vhOk) return Fail(options, out);
    out.Version = head.Version;
    out.Stamp = head.Stamp;
    out.DebugData.assign(block + head.DebugOffset, block + head.DebugOffset + head.DebugSize);
    return true;
}

std::vector<uint8_t> MakeVelkorResourceBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp) {
    // The content is built apart and deflated as one stream; magic, version and stamp stay
    // uncompressed in front of it.
    TVelkorWriter content;
    WriteContent(content, options, debugData);
    TVelkorWriter w;
    w.U32(OptionBlockMagic);
    w.U16(VelkorOptionsVersion);
    w.F64(stamp);
    w.Bytes(Deflate(content.Data));
    return std::move(w.Data);
}

std::vector<uint8_t> MakeVelkorAppendedBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp) {
    TVelkorWriter w;
    w.U16(VelkorOptionsVersion);
    w.F64(stamp);
    WriteContent(w, options, debugData);
    // b counts version, stamp and content but not the 8 tail bytes, which is what
    // VelkorAppendedBlockLength returns and ReadVelkorAppendedBlock steps back over.
    uint32_t b = uint32_t(w.Data.size());
    w.U32(b);
    w.U32(OptionBlockMagic);
    return std::move(w.Data);
}
