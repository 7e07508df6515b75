// Raw stack scan: finds return addresses on a stack by checking that the bytes before
// each candidate end in a call instruction. Portable: memory is reached through
// TVelkorMemory, which the Win32 side backs with VirtualQuery'd ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// One find of the scan: the stack slot it was read from, the address it names, and for a
// direct call, or a call through an import slot, the routine it calls (Target). IsTarget marks the entry of that routine,
// which comes right before its call site.
struct TVelkorScanEntry {
    uint32_t Slot = 0;
    uint32_t Address = 0;
    uint32_t Target = 0;
    bool IsTarget = false;
};
std::vector<TVelkorScanEntry> VelkorScanStackEntries(TVelkorMemory& memory, uint32_t start, uint32_t end);

// Whether `target` is the start of the routine that `address` lies in.
using TVelkorSameRoutine = std::function<bool(uint32_t target, uint32_t address)>;

// The scan, keeping only finds that a frame really left: the return addresses of the
// chain of frames that begins at `frame` (a saved frame pointer, 0 when unknown), and
// calls of a known routine that lead into the routine of the row before (the first one: `innermost`,
// the exception address). Raw scanning alone also finds what earlier calls left behind.
std::vector<uint32_t> VelkorValidStack(TVelkorMemory& memory, uint32_t start, uint32_t end, uint32_t frame,
                                       uint32_t innermost, const TVelkorSameRoutine& sameRoutine);

// Follows an import jump stub (FF 25 p32, then 8B C0 or the linker's two NOPs) to the
// routine whose address is stored at p32; returns `address` when it is no such stub.
uint32_t VelkorFollowJumpStub(TVelkorMemory& memory, uint32_t address);
