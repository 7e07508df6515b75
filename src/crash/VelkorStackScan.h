// Raw stack scan: finds return addresses on a stack by checking that the bytes before
// each candidate end in a call instruction. Portable: memory is reached through
// TVelkorMemory, which the Win32 side backs with VirtualQuery'd ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TVelkorMemory {
public:
    virtual ~TVelkorMemory() = default;
    // Whether all `len` bytes from `address` can be read without a fault.
    virtual bool IsReadable(uint32_t address, size_t len) = 0;
    // Copies `len` bytes; false when any of them cannot be read.
    virtual bool Read(uint32_t address, void* buffer, size_t len) = 0;
};

// The scan never covers more than this many bytes of stack.
constexpr uint32_t VelkorMaxStackScan = 0x100000;

// Addresses of the call instructions (and, for direct calls, of the called routines)
// found between `start` and `end`, innermost first. Duplicates stay.
std::vector<uint32_t> VelkorScanStack(TVelkorMemory& memory, uint32_t start, uint32_t end);

// Follows an import jump stub (FF 25 p32, then 8B C0 or the linker's two NOPs) to the
// routine whose address is stored at p32; returns `address` when it is no such stub.
uint32_t VelkorFollowJumpStub(TVelkorMemory& memory, uint32_t address);
