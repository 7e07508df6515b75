// The MX answer reader on arbitrary packets: every read stays inside the packet and
// every name ends.
#include "crash/VelkorDns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string mx = VelkorMxAnswer(data, size);
    if (mx.size() > 255) std::abort();
    // Names read from any offset.
    for (size_t at = 0; at < size && at < 64; ++at) {
        size_t offset = at;
        std::string name;
        if (VelkorDnsReadName(data, size, offset, name) && (offset > size || name.size() > 255)) std::abort();
    }
    return 0;
}
