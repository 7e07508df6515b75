// Reads of arbitrary addresses in this process that never fault: readability comes
// from VirtualQuery (committed, readable, not a guard page) before any byte is touched.
#pragma once

#include "crash/VelkorStackScan.h"

class TVelkorSafeMemory : public TVelkorMemory {
public:
    bool IsReadable(uint32_t address, size_t len) override;
    bool Read(uint32_t address, void* buffer, size_t len) override;

private:
    // The last readable region found, so a scan does not query every slot.
    uint32_t FFirst = 0, FEnd = 0;
};

// One-off forms of the above.
bool VelkorIsReadable(const void* address, size_t len);
bool VelkorSafeRead(const void* address, void* buffer, size_t len);
