#include "crash/VelkorStackScan.h"

#include <algorithm>
#include <set>

namespace {

uint32_t U32At(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool In(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

// Examines the 7 bytes before return address v (found in `slot`); appends what it finds.
void CheckCall(TVelkorMemory& mem, uint32_t slot, uint32_t v, std::vector<TVelkorScanEntry>& entries) {
    struct TOut {
        std::vector<TVelkorScanEntry>& E;
        uint32_t Slot;
        uint32_t Target = 0;
        void push_back(uint32_t a) { E.push_back({Slot, a, Target, false}); }
    } out{entries, slot};
    uint8_t s[7];
    const uint32_t base = v - 7;
    if (v < 7 || !mem.Read(base, s, sizeof s)) return;
    if (s[2] == 0xE8) { // call rel32
        uint32_t target = v + U32At(s + 3);
        if (mem.IsReadable(target, 1)) {
            target = VelkorFollowJumpStub(mem, target);
            uint8_t first[5];
            if (mem.Read(target, first, sizeof first) && first[0] != 0xE8)
                entries.push_back({slot, target, target, true});
            out.Target = target;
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
        uint8_t p[4];
        if (mem.Read(U32At(s + 3), p, sizeof p)) out.Target = U32At(p); // the imported routine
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
    for (const TVelkorScanEntry& e : VelkorScanStackEntries(memory, start, end)) out.push_back(e.Address);
    return out;
}

std::vector<TVelkorScanEntry> VelkorScanStackEntries(TVelkorMemory& memory, uint32_t start, uint32_t end) {
    std::vector<TVelkorScanEntry> out;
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
        if (memory.IsReadable(v - 7, 7)) CheckCall(memory, uint32_t(p), v, out);
    }
    return out;
}

std::vector<uint32_t> VelkorValidStack(TVelkorMemory& memory, uint32_t start, uint32_t end, uint32_t frame,
                                       uint32_t innermost, const TVelkorSameRoutine& sameRoutine) {
    if (end > start && end - start > VelkorMaxStackScan) end = start + VelkorMaxStackScan;
    std::set<uint32_t> chain; // slots that hold the return address of a frame
    // Frames are linked upwards: each saved frame pointer lies above the one before.
    auto follow = [&](uint32_t ebp) {
        for (int n = 0; n < 100000 && ebp >= start && uint64_t(ebp) + 8 <= end && !(ebp & 3); ++n) {
            if (!chain.insert(ebp + 4).second) return;
            uint32_t next;
            if (!memory.Read(ebp, &next, 4) || next <= ebp) return;
            ebp = next;
        }
    };
    follow(frame);
    std::vector<TVelkorScanEntry> entries = VelkorScanStackEntries(memory, start, end);
    std::vector<uint32_t> out;
    uint32_t inner = innermost;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TVelkorScanEntry& e = entries[i];
        if (e.IsTarget) continue; // kept with its call below
        bool inChain = chain.count(e.Slot) != 0;
        // A call that leads into the routine the row before lies in.
        bool leadsIn = e.Target && inner && sameRoutine(e.Target, inner);
        if (!inChain && !leadsIn) continue;
        if (i > 0 && entries[i - 1].IsTarget && entries[i - 1].Slot == e.Slot) out.push_back(entries[i - 1].Address);
        out.push_back(e.Address);
        inner = e.Address;
        // A routine without a frame pointer broke the chain: the frame of the routine this
        // call returns into begins right below its return address.
        if (!inChain) follow(e.Slot - 4);
    }
    return out;
}
