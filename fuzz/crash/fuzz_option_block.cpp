// Option streams and both option-block forms from arbitrary bytes.
#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorStream.h"
#include "crash/VelkorTypes.h"

#include <cstddef>
#include <cstdint>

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
    default:
        ReadVelkorAppendedBlock(body, n, options, block);
        break;
    }
    (void)options.LogFileName();
    return 0;
}
