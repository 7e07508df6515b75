#include "crash/VelkorStackScan.h"


namespace {

uint32_t U32At(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool In(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

// Examines the 7 bytes before return address v; appends what it finds.
void CheckCall(TVelkorMemory& mem, uint32_t v, std::vector<uint32_t>& out) {
    uint8_t s[7];
    const uint32_t base = v - 7;
    if (v < 7 || !mem.Read(base, s, sizeof s)) return;
    if (s[2] == 0xE8) { // call rel32
        uint32_t target = v + U32At(s + 3);
        if (mem.IsReadable(target, 1)) {
            target = VelkorFollowJumpStub(mem, target);
            uint8_t first[5];
            if (mem.Read(target, first, sizeof first) && first[0] != 0xE8) out.push_back(target);
            out.push_back(base + 2);
        }
    } else if (s[5] == 0xFF && (In(s[6], 0xD0, 0xD7) || In(s[6], 0x10, 0x13) || In(s[6], 0x16, 0x17))) {
        out.push_back(base + 5); // call reg / call [reg]
    } else if (s[4] == 0xFF && (In(s[5], 0x50, 0x53) || In(s[5], 0x55, 0x57))) {
        out.push_back(base + 4); // call [reg+disp8]
    } else if (s[1] == 0xFF && (In(s[2], 0x90, 0x93) || In(s[2], 0x95, 0x97))) {
        out.push_back(base + 1); // call [reg+disp32]
    } else if (s[4] == 0xFF && s[5] == 0x14 && s[6] == 0x24) {
        out.push_back(base + 4); // call [esp]
    } else if (s[3] == 0xFF && s[4] == 0x54 && s[5] == 0x24) {
        out.push_back(base + 3); // call [esp+disp8]: FF 54 24 d8 ends at v
    } else if (s[0] == 0xFF && s[1] == 0x94 && s[2] == 0x24) {
        out.push_back(base); // call [esp+disp32]
    } else if (s[1] == 0xFF && s[2] == 0x15 && mem.IsReadable(U32At(s + 3), 4)) {
        out.push_back(base + 1); // call [abs32], how imports are called
    }
}

} // namespace

uint32_t VelkorFollowJumpStub(TVelkorMemory& memory, uint32_t address) {
    uint8_t b[8];
    if (!memory.Read(address, b, sizeof b)) return address;
    bool tail = (b[6] == 0x8B && b[7] == 0xC0) || (b[6] == 0x90 && b[7] == 0x90);
    if (b[0] != 0xFF || b[1] != 0x25 || !tail) return address;
    uint8_t p[4];
    if (!memory.Read(U32At(b + 2), p, sizeof p)) return address;
    return U32At(p);
}

std::vector<uint32_t> VelkorScanStack(TVelkorMemory& memory, uint32_t start, uint32_t end) {
    std::vector<uint32_t> out;
    if (end > start && end - start > VelkorMaxStackScan) end = start + VelkorMaxStackScan;
    int64_t known = 0; // bytes from the current slot on that are known readable
    for (uint64_t p = start; p + 4 <= end; p += 4, known -= 4) {
        if (known < 1) {
            if (memory.IsReadable(uint32_t(p), 400)) known = 400;
            else if (memory.IsReadable(uint32_t(p), 4)) known = 4;
            else continue;
        }
        uint8_t slot[4];
        if (!memory.Read(uint32_t(p), slot, sizeof slot)) {
            known = 0;
            continue;
        }
        uint32_t v = U32At(slot);
        if (memory.IsReadable(v - 7, 7)) CheckCall(memory, v, out);
    }
    return out;
}
