// Just enough of the x86 (32-bit) instruction format to move a routine's first
// instructions elsewhere for a hook. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

// Length of the instruction at `code` when it runs the same at any address (no relative
// operands) and is one this decoder knows; 0 otherwise. Reads at most `available` bytes.
size_t VelkorMovableInstructionLength(const uint8_t* code, size_t available);

// Bytes of whole movable instructions from `code` that cover at least `needed` bytes,
// or 0 when an instruction on the way cannot be moved.
size_t VelkorMovablePrologue(const uint8_t* code, size_t available, size_t needed);
