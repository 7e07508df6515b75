// Debug-data lookups, name table and listings over arbitrary bytes.
#include "crash/VelkorDebugData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    // The first two bytes, read little-endian, give the format version that the debug-data reader
    // is built with.
    const uint16_t version = uint16_t(data[0] | (data[1] << 8));
    // Bytes 2 to 4 give an offset cut to 20 bits, so the looked-up address runs from 0x401000 to
    // 0x500FFF; the debug data itself starts at byte 5.
    const uint32_t rel = uint32_t(data[2] | (data[3] << 8) | (data[4] << 16)) & 0xFFFFF;
    TVelkorDebugData dd(data + 5, size - 5, version);
    TVelkorDebugInfo info;
    bool plain = dd.Lookup(0x400000, 0x401000 + rel, info);
    TVelkorDebugData::TIndex index = dd.Index();
    TVelkorDebugInfo indexed;
    if (plain != dd.Lookup(0x400000, 0x401000 + rel, indexed, &index) || indexed.Line != info.Line)
        __builtin_trap(); // the index must never change a result
    dd.ProcAddress(0x400000, "U.P");
    dd.Units();
    dd.Names();
    TVelkorDebugInfo exp;
    // The same debug-data bytes also go through the export-name parser, whose result is not
    // checked.
    VelkorParseExportName(std::string(reinterpret_cast<const char*>(data + 5), size - 5), exp);
    return 0;
}
