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

// The head of an appended block: what a program reads at start, before (and usually
// instead of) its debug data.
struct TVelkorAppendedHead {
    uint16_t Version = 0;
    double Stamp = 0;
    uint32_t DebugOffset = 0; // of the debug data, from the block's first byte (the version)
    uint32_t DebugSize = 0;
};
enum TVelkorHeadResult { vhOk, vhNeedMore, vhDamaged };
// Reads version, stamp and options from `head`, the first `headSize` bytes of an appended
// block of `blockSize` bytes (b, the length stored before the magic). vhNeedMore: the
// options run past `head` but not past the block (read a longer head and try again);
// vhDamaged: they run past the block, or the debug data would. On vhDamaged `options` is
// reset to its defaults.
TVelkorHeadResult ReadVelkorAppendedHead(const uint8_t* head, size_t headSize, uint32_t blockSize,
                                         TVelkorModuleOptions& options, TVelkorAppendedHead& out);

// Reads an appended block from the end of `data` (a whole file or any suffix of it that
// holds the block). Same failure rule as ReadVelkorResourceBlock.
bool ReadVelkorAppendedBlock(const uint8_t* data, size_t size, TVelkorModuleOptions& options,
                             TVelkorOptionBlockData& out);

// The two stored forms of `options` and `debugData`, version VelkorOptionsVersion.
std::vector<uint8_t> MakeVelkorResourceBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp);
std::vector<uint8_t> MakeVelkorAppendedBlock(const TVelkorModuleOptions& options,
                                             const std::vector<uint8_t>& debugData, double stamp);
