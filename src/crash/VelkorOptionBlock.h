// Option blocks: a module's option stream and debug data as stored in the module,
// either as the RCDATA resource "VKDATA" or appended to the module file. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TVelkorModuleOptions;

constexpr uint32_t OptionBlockMagic = 1026832; // 0x000FAB10
// The decompressed content of a resource block is never allowed to grow past this.
constexpr size_t VelkorMaxBlockContent = 256u << 20;

struct TVelkorOptionBlockData {
    uint16_t Version = 0;
    double Stamp = 0; // days since 30 December 1899
    std::vector<uint8_t> DebugData;
};

// Reads a resource block (magic, version, stamp, then the content, zlib-compressed from
// version 450 on). Returns false, with `options` reset to its defaults and `out` cleared,
// when the block is damaged or overruns `size`.
bool ReadVelkorResourceBlock(const uint8_t* data, size_t size, TVelkorModuleOptions& options,
                             TVelkorOptionBlockData& out);

// Length b of an appended block whose last 8 file bytes are `tail8` (int32 b, magic),
// or 0 when those bytes do not end an appended block.
uint32_t VelkorAppendedBlockLength(const uint8_t* tail8);

// Reads an appended block from the end of `data` (a whole file or any suffix of it that
// holds the block). Same failure rule as ReadVelkorResourceBlock.
bool ReadVelkorAppendedBlock(const uint8_t* data, size_t size, TVelkorModuleOptions& options,
                             TVelkorOptionBlockData& out);

// The two stored forms of `options` and `debugData`, version VelkorOptionsVersion.
std::vector<uint8_t> MakeVelkorResourceBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp);
std::vector<uint8_t> MakeVelkorAppendedBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp);
