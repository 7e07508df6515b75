/*
 * Encodes bytes as standard Base64 with "=" padding, either on one line or as CR LF ended lines of
 * 60 input bytes each. Both forms share Encode, which appends to the string it is given.
 */
#include "crash/VelkorBase64.h"

#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Encode(const uint8_t* p, size_t n, std::string& out) {
    size_t i = 0;
    // Each full group of three bytes forms a 24-bit value that is split into four 6-bit alphabet
    // indexes.
    for (; i + 3 <= n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // A single leftover byte gives two characters and "=="; for example, 4 input bytes give 8
    // characters.
    if (n - i == 1) {
        uint32_t v = uint32_t(p[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (n - i == 2) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
}

} // namespace

std::string VelkorBase64(const void* data, size_t size) {
    std::string out;
    // Every started group of three bytes takes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve((size + 2) / 3 * 4);
    Encode(static_cast<const uint8_t*>(data), size, out);
    return out;
}

std::string VelkorBase64Lines(const void* data, size_t size) {
    constexpr size_t kLine = 60;
    const auto* p = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4 + (size / kLine + 1) * 2);
    for (size_t at = 0; at < size; at += kLine) {
        // Each full line is a multiple of three bytes, so padding can only appear on the last
        // line.
        Encode(p + at, size - at < kLine ? size - at : kLine, out);
        out += "\r\n";
    }
    return out;
}
