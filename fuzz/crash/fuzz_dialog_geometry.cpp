// The report dialog's geometry file: any values give a window on the screen.
#include "crash/VelkorDialogLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each key takes the next piece of the input up to a NUL.
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    auto read = [&](const std::string&) {
        size_t end = input.find('\0', pos);
        std::string v = input.substr(pos < input.size() ? pos : input.size(), end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? input.size() : end + 1;
        return v;
    };
    int sw = size > 0 ? 1 + data[0] * 8 : 1280, sh = size > 1 ? 1 + data[1] * 8 : 1024;
    TVelkorDialogGeometry g = VelkorReadGeometry(read, sw, sh, 34);
    if (g.Left < 0 || g.Top < 0 || g.Width < 250 || g.Height < 150) std::abort();
    if (sw >= 250 && g.Left + g.Width > sw) std::abort();
    if (sh - 34 >= 150 && g.Top + g.Height + 34 > sh) std::abort();
    for (int c : g.Col)
        if (c < 0 || c > 2000) std::abort();
    return 0;
}
