/*
 * Measures 32-bit x86 instructions that run the same wherever they are copied, so a routine's
 * opening bytes can be moved elsewhere for a hook. VelkorMovableInstructionLength accepts an
 * optional fs or gs prefix, then sorts the opcode into one-byte forms, fixed-length forms, or
 * ModRM forms with 0, 1 or 4 immediate bytes. ModRmLength sizes the ModRM, SIB and displacement
 * bytes, and VelkorMovablePrologue chains the lengths until the requested byte count is covered.
 */
#include "crash/VelkorX86.h"

namespace {

// Bytes taken by a ModRM byte and what it implies (SIB, displacement), or 0.
size_t ModRmLength(const uint8_t* p, size_t available) {
    if (available < 1) return 0;
    const uint8_t m = p[0], mod = m >> 6, rm = m & 7;
    size_t len = 1;
    if (mod == 3) return len;
    // With rm 4 a SIB byte follows, and a SIB base of 5 under mod 0 adds a 32-bit displacement: 04
    // 25 gives 1 + 1 + 4 = 6.
    if (rm == 4) {
        if (available < 2) return 0;
        ++len;
        if (mod == 0 && (p[1] & 7) == 5) len += 4;
    } else if (mod == 0 && rm == 5) {
        len += 4;
    }
    if (mod == 1) len += 1;
    if (mod == 2) len += 4;
    return len <= available ? len : 0;
}

bool Between(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

} // namespace

size_t VelkorMovableInstructionLength(const uint8_t* p, size_t available) {
    if (available == 0) return 0;
    size_t prefix = 0;
    if (p[0] == 0x64 || p[0] == 0x65) { // fs:, gs:
        prefix = 1;
        ++p;
        --available;
        if (available == 0) return 0;
    }
    const uint8_t op = p[0];
    size_t len = 0;
    if (Between(op, 0x40, 0x5F) || op == 0x90) {
        len = 1; // inc, dec, push, pop reg; nop
    } else if (op == 0x6A) {
        len = 2;
    } else if (op == 0x68 || Between(op, 0xB8, 0xBF) || op == 0xA1 || op == 0xA3) {
        len = 5;
    } else if ((op < 0x40 && (op & 7) < 4) || Between(op, 0x84, 0x8B) || op == 0x8D) {
        size_t m = ModRmLength(p + 1, available - 1); // the ALU, test, mov and lea forms
        len = m ? 1 + m : 0;
    } else if (op == 0x80 || op == 0x83 || op == 0xC0 || op == 0xC1 || op == 0xC6 || op == 0x6B) {
        size_t m = ModRmLength(p + 1, available - 1);
        len = m ? 2 + m : 0;
    } else if (op == 0x81 || op == 0xC7 || op == 0x69) {
        size_t m = ModRmLength(p + 1, available - 1);
        len = m ? 5 + m : 0;
    } else if (op == 0x0F && available >= 2 &&
               (p[1] == 0xB6 || p[1] == 0xB7 || p[1] == 0xBE || p[1] == 0xBF || p[1] == 0xAF)) {
        size_t m = ModRmLength(p + 2, available - 2);
        len = m ? 2 + m : 0;
    } else if (op == 0xFF && available >= 2 && ((p[1] >> 3) & 7) == 6) {
        size_t m = ModRmLength(p + 1, available - 1); // push r/m
        len = m ? 1 + m : 0;
    }
    if (len == 0 || len > available) return 0;
    return prefix + len;
}

// The result can run past needed by part of an instruction: with needed 5 and instruction lengths
// 1, 2 and 3, n goes 1, 3, 6 and 6 is returned.
size_t VelkorMovablePrologue(const uint8_t* code, size_t available, size_t needed) {
    size_t n = 0;
    while (n < needed) {
        size_t len = VelkorMovableInstructionLength(code + n, available - n);
        if (len == 0) return 0;
        n += len;
    }
    return n;
}
