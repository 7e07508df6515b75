// Reads of arbitrary addresses in this process that never fault: readability comes
// from VirtualQuery (committed, readable, not a guard page) before any byte is touched.
#pragma once

#include "crash/VelkorStackScan.h"

class TVelkorSafeMemory : public TVelkorMemory {
public:
    bool IsReadable(uint32_t address, size_t len) override;
    bool Read(uint32_t address, void* buffer, size_t len) override;

private:
    // Readable regions found lately, so a scan that alternates between the stack and
    // code does not query the system for every slot.
    struct TRange {
        uint32_t First = 0, End = 0;
    };
    TRange FKnown[8];
    unsigned FNext = 0;
};

// One-off forms of the above.
bool VelkorIsReadable(const void* address, size_t len);
bool VelkorSafeRead(const void* address, void* buffer, size_t len);
