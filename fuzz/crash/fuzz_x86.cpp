// The instruction-length decoder never reads past what it is given.
#include "crash/VelkorX86.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size); // exact-size buffer for the sanitizer
    VelkorMovablePrologue(copy.data(), copy.size(), size < 8 ? size : 8);
    return 0;
}
