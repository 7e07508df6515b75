/*
 * Builds a known three-deep call chain for the stack-scan tests. Level1 calls Level2, which calls
 * Level3, which calls CaptureStack to scan from the current 32-bit stack pointer up to the stack
 * base. Each level then records the line of its call in ChainLines.
 */
#include "StackChain.h"

int ChainLines[3];

__attribute__((noinline)) TVelkorStackList CaptureStack(TVelkorModulesList& list) {
    uint32_t sp, top;
    asm volatile("mov %%esp, %0" : "=r"(sp));
    asm volatile("movl %%fs:4, %0" : "=r"(top)); // the thread's stack base, from its TIB
    return list.ScanStack(0, sp, top);
}

__attribute__((noinline)) TVelkorStackList Level3(TVelkorModulesList& list) {
    TVelkorStackList s = CaptureStack(list); ChainLines[2] = __LINE__;
    asm volatile("");
    return s;
}

__attribute__((noinline)) TVelkorStackList Level2(TVelkorModulesList& list) {
    TVelkorStackList s = Level3(list); ChainLines[1] = __LINE__;
    asm volatile("");
    return s;
}

__attribute__((noinline)) TVelkorStackList Level1(TVelkorModulesList& list) {
    TVelkorStackList s = Level2(list); ChainLines[0] = __LINE__;
    asm volatile("");
    return s;
}
