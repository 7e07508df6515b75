// Option streams and both option-block forms from arbitrary bytes.
#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorStream.h"
#include "crash/VelkorTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint16_t version = uint16_t(data[1] | (data[2] << 8));
    const uint8_t* body = data + 3;
    const size_t n = size - 3;
    TVelkorModuleOptions options("C:\\fuzz\\x.exe", 1);
    TVelkorOptionBlockData block;
    switch (data[0] % 4) {
    case 0: {
        TVelkorReader in(body, n);
        try {
            options.LoadFromStream(in, version);
        } catch (const EVelkorFormat&) {
            break;
        }
        // Whatever was read saves and reads back to the same stream.
        TVelkorWriter first;
        options.SaveToStream(first);
        TVelkorModuleOptions again("", 1);
        TVelkorReader back(first.Data);
        again.LoadFromStream(back, VelkorOptionsVersion);
        TVelkorWriter second;
        again.SaveToStream(second);
        if (second.Data != first.Data || !back.AtEnd()) __builtin_trap();
        break;
    }
    case 1: {
        // Give the resource reader a valid header so the content parser is reached.
        std::vector<uint8_t> res = {0x10, 0xAB, 0x0F, 0x00, uint8_t(version), uint8_t(version >> 8),
                                    0, 0, 0, 0, 0, 0, 0, 0};
        res.insert(res.end(), body, body + n);
        ReadVelkorResourceBlock(res.data(), res.size(), options, block);
        break;
    }
    case 2:
        ReadVelkorResourceBlock(body, n, options, block);
        break;
    default: {
        bool whole = ReadVelkorAppendedBlock(body, n, options, block);
        // The head read in pieces, as a program does at start, agrees with the whole read.
        uint32_t b = n >= 8 ? VelkorAppendedBlockLength(body + n - 8) : 0;
        if (b && b <= n - 8) {
            const uint8_t* start = body + n - 8 - b;
            TVelkorModuleOptions pieces("C:\\fuzz\\x.exe", 1);
            TVelkorAppendedHead head;
            TVelkorHeadResult r = vhNeedMore;
            for (size_t piece = version % 64; r == vhNeedMore; piece = piece * 2 + 1)
                r = ReadVelkorAppendedHead(start, piece, b, pieces, head);
            if ((r == vhOk) != whole) __builtin_trap();
            if (whole && (head.DebugSize != block.DebugData.size() ||
                          (head.DebugSize && std::memcmp(start + head.DebugOffset, block.DebugData.data(), head.DebugSize))))
                __builtin_trap();
        }
        break;
    }
    }
    (void)options.LogFileName();
    return 0;
}
