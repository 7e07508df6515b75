#include "crash/VelkorStackScan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// Readable memory made of separate regions; everything else faults.
class FakeMemory : public TVelkorMemory {
public:
    void Map(uint32_t at, std::vector<uint8_t> bytes) { FRegions[at] = std::move(bytes); }
    void Put32(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(at + i) = uint8_t(v >> (8 * i));
    }
    void PutBytes(uint32_t at, std::initializer_list<uint8_t> b) {
        for (uint8_t x : b) Byte(at++) = x;
    }
    bool IsReadable(uint32_t a, size_t len) override {
        for (auto& [start, bytes] : FRegions)
            if (a >= start && uint64_t(a) + len <= uint64_t(start) + bytes.size()) return true;
        return false;
    }
    bool Read(uint32_t a, void* buf, size_t len) override {
        ++Reads;
        if (!IsReadable(a, len)) return false;
        for (auto& [start, bytes] : FRegions)
            if (a >= start && a + len <= start + bytes.size()) {
                std::memcpy(buf, bytes.data() + (a - start), len);
                return true;
            }
        return false;
    }
    int Reads = 0;

private:
    uint8_t& Byte(uint32_t a) {
        for (auto& [start, bytes] : FRegions)
            if (a >= start && a < start + bytes.size()) return bytes[a - start];
        throw std::out_of_range("unmapped");
    }
    std::map<uint32_t, std::vector<uint8_t>> FRegions;
};

constexpr uint32_t kCode = 0x401000, kStack = 0x22F000, kStub = 0x402000, kSlot = 0x403000;

TEST(VelkorStackScan, EveryCallForm) {
    FakeMemory m;
    m.Map(kCode, std::vector<uint8_t>(0x800, 0xCC));
    m.Map(kStub, std::vector<uint8_t>(0x20, 0x90));
    m.Map(kSlot, std::vector<uint8_t>(8, 0));
    m.Map(kStack, std::vector<uint8_t>(0x100, 0));
    const uint32_t target = kCode + 0x700;
    m.PutBytes(target, {0x55, 0x89, 0xE5, 0x90, 0x90});
    struct Form { std::vector<uint8_t> bytes; uint32_t callOffset; } forms[] = {
        {{0xFF, 0xD0}, 5},                          // call eax
        {{0xFF, 0x16}, 5},                          // call [esi]
        {{0xFF, 0x55, 0x08}, 4},                    // call [ebp+8]
        {{0xFF, 0x93, 1, 2, 3, 4}, 1},              // call [ebx+disp32]
        {{0xFF, 0x14, 0x24}, 4},                    // call [esp]
        {{0xFF, 0x54, 0x24, 0x10}, 3},              // call [esp+16]
        {{0xFF, 0x94, 0x24, 1, 0, 0, 0}, 0},        // call [esp+disp32]
        {{0xFF, 0x15, 0x00, 0x30, 0x40, 0x00}, 1},  // call [slot]
    };
    std::vector<uint32_t> expect;
    uint32_t site = kCode + 0x10, sp = kStack;
    for (const Form& f : forms) {
        uint32_t ret = site + 7;
        uint32_t at = ret - uint32_t(f.bytes.size());
        for (size_t i = 0; i < f.bytes.size(); ++i) m.PutBytes(at + uint32_t(i), {f.bytes[i]});
        m.Put32(sp, ret);
        expect.push_back(site + f.callOffset);
        site += 0x20;
        sp += 4;
    }
    // A direct call adds the called routine, then the call site; a call to an import
    // jump stub names the routine the stub jumps to.
    m.PutBytes(kStub, {0xFF, 0x25, 0x00, 0x30, 0x40, 0x00, 0x8B, 0xC0});
    m.Put32(kSlot, target);
    for (uint32_t callee : {target, kStub}) {
        uint32_t ret = site + 7;
        m.PutBytes(ret - 5, {0xE8});
        m.Put32(ret - 4, callee - ret);
        m.Put32(sp, ret);
        expect.push_back(target);
        expect.push_back(site + 2);
        site += 0x20;
        sp += 4;
    }
    // Not return addresses: a value after non-call bytes, a pointer into unreadable memory.
    m.Put32(sp, kCode + 0x600);
    m.Put32(sp + 4, 0x7FFF0000);
    sp += 8;
    EXPECT_EQ(VelkorScanStack(m, kStack, sp), expect);
}

TEST(VelkorStackScan, UnreadableStackAndRangeLimit) {
    FakeMemory m;
    m.Map(kCode, std::vector<uint8_t>(0x100, 0xCC));
    m.PutBytes(kCode + 0x10, {0xFF, 0xD0});
    // Stack readable only in two islands, with a hole between them.
    m.Map(kStack, std::vector<uint8_t>(8, 0));
    m.Map(kStack + 0x1000, std::vector<uint8_t>(8, 0));
    m.Put32(kStack + 4, kCode + 0x12);
    m.Put32(kStack + 0x1000, kCode + 0x12);
    EXPECT_EQ(VelkorScanStack(m, kStack, kStack + 0x1008),
              (std::vector<uint32_t>{kCode + 0x10, kCode + 0x10}));
    // More than 1 MB of stack is cut to 1 MB: the second island is never reached.
    m.Map(kStack + VelkorMaxStackScan, std::vector<uint8_t>(8, 0));
    m.Put32(kStack + VelkorMaxStackScan, kCode + 0x12);
    EXPECT_EQ(VelkorScanStack(m, kStack, kStack + 2 * VelkorMaxStackScan).size(), 2u);
}

TEST(VelkorStackScan, ValidStackKeepsFramesAndCallsThatLeadIn) {
    // Routines A, B, C, D start at kCode + 0x100, 0x200, 0x300, 0x400; the fault is in A.
    FakeMemory m;
    m.Map(kCode, std::vector<uint8_t>(0x800, 0xCC));
    m.Map(kStack, std::vector<uint8_t>(0x100, 0));
    const uint32_t A = kCode + 0x100, B = kCode + 0x200, C = kCode + 0x300, D = kCode + 0x400;
    auto directCall = [&](uint32_t site, uint32_t callee) {
        m.PutBytes(site, {0xE8});
        m.Put32(site + 1, callee - (site + 5));
        return site + 5;
    };
    auto indirectCall = [&](uint32_t site) {
        m.PutBytes(site, {0xFF, 0xD0});
        return site + 2;
    };
    const uint32_t retB = directCall(B + 0x20, A);       // B calls A
    const uint32_t retC = indirectCall(C + 0x30);        // C calls B through a register
    const uint32_t retD = directCall(D + 0x40, C);       // D calls C
    const uint32_t staleD = directCall(D + 0x60, C + 0); // an earlier call of C from D
    const uint32_t staleB = indirectCall(B + 0x70);      // an earlier call from B
    // Stack, innermost first. A and B keep frame pointers; C does not.
    const uint32_t frameA = kStack + 0x10, frameB = kStack + 0x30;
    m.Put32(kStack + 0x04, staleB);
    m.Put32(frameA, frameB);
    m.Put32(frameA + 4, retB);
    m.Put32(kStack + 0x20, staleD); // calls C, but B is the routine above A's frame
    m.Put32(frameB, 0);             // C's frame pointer is no saved one
    m.Put32(frameB + 4, retC);
    m.Put32(kStack + 0x44, staleB);
    m.Put32(kStack + 0x50, retD);   // beyond the chain, but it calls C, where the row before lies
    auto same = [](uint32_t target, uint32_t address) { return target == (address & ~0xFFu); };
    EXPECT_EQ(VelkorValidStack(m, kStack, kStack + 0x100, frameA, A + 0x10, same),
              (std::vector<uint32_t>{A, B + 0x20, C + 0x30, C, D + 0x40}));
    // Without a known frame pointer, a call that leads in finds the chain again.
    EXPECT_EQ(VelkorValidStack(m, kStack, kStack + 0x100, 0, A + 0x10, same),
              (std::vector<uint32_t>{A, B + 0x20, C + 0x30, C, D + 0x40}));
}

} // namespace
