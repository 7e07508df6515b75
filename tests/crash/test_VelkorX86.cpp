#include "crash/VelkorX86.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(VelkorX86, InstructionLengths) {
    struct Case { std::vector<uint8_t> code; size_t length; } cases[] = {
        {{0x55}, 1},                               // push ebp
        {{0x89, 0xE5}, 2},                         // mov ebp, esp
        {{0x83, 0xEC, 0x18}, 3},                   // sub esp, 24
        {{0x81, 0xEC, 0x00, 0x01, 0x00, 0x00}, 6}, // sub esp, 256
        {{0x8B, 0x44, 0x24, 0x04}, 4},             // mov eax, [esp+4]
        {{0x8B, 0x84, 0x24, 0, 1, 0, 0}, 7},       // mov eax, [esp+256]
        {{0x8B, 0x04, 0x25, 1, 2, 3, 4}, 7},       // mov eax, [disp32] through a SIB
        {{0x8B, 0x0D, 1, 2, 3, 4}, 6},             // mov ecx, [abs32]
        {{0xC7, 0x45, 0xF8, 1, 0, 0, 0}, 7},       // mov dword [ebp-8], 1
        {{0x64, 0xA1, 0x18, 0, 0, 0}, 6},          // mov eax, fs:[0x18]
        {{0x0F, 0xB6, 0x45, 0x08}, 4},             // movzx eax, byte [ebp+8]
        {{0x6A, 0x00}, 2},                         // push 0
        {{0xB8, 1, 2, 3, 4}, 5},                   // mov eax, imm32
        {{0xFF, 0x75, 0x08}, 3},                   // push dword [ebp+8]
        // Relative or unknown: cannot be moved.
        {{0xE8, 0, 0, 0, 0}, 0},
        {{0xE9, 0, 0, 0, 0}, 0},
        {{0xEB, 0x00}, 0},
        {{0x74, 0x05}, 0},
        {{0xFF, 0x15, 1, 2, 3, 4}, 0},             // call [abs32]
        {{0xC3}, 0},
        // Cut short.
        {{0x8B, 0x44, 0x24}, 0},
        {{0x81, 0xEC, 0x00}, 0},
        {{0x64}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelkorMovableInstructionLength(c.code.data(), c.code.size()), c.length)
            << std::hex << int(c.code[0]) << " " << (c.code.size() > 1 ? int(c.code[1]) : -1);
    }
}

TEST(VelkorX86, PrologueCoversWholeInstructions) {
    const uint8_t frame[] = {0x55, 0x89, 0xE5, 0x57, 0x56, 0x53, 0x83, 0xEC, 0x2C};
    EXPECT_EQ(VelkorMovablePrologue(frame, sizeof frame, 5), 5u);
    const uint8_t sub[] = {0x55, 0x89, 0xE5, 0x83, 0xEC, 0x18};
    EXPECT_EQ(VelkorMovablePrologue(sub, sizeof sub, 5), 6u);
    const uint8_t call[] = {0x55, 0x89, 0xE5, 0xE8, 0, 0, 0, 0};
    EXPECT_EQ(VelkorMovablePrologue(call, sizeof call, 5), 0u);
}

} // namespace
