// Little-endian byte reader and writer for the crash reporter's stored formats
// (option streams, option blocks, debug data). Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown by TVelkorReader when a read would pass the end of its input.
class EVelkorFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads from a borrowed byte range; every read checks the bytes left first.
class TVelkorReader {
public:
    TVelkorReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    explicit TVelkorReader(const std::vector<uint8_t>& v) : TVelkorReader(v.data(), v.size()) {}
    explicit TVelkorReader(std::vector<uint8_t>&&) = delete; // would read a dead temporary

    size_t Position() const { return FPos; }
    size_t Size() const { return FSize; }
    size_t Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }
    const uint8_t* Current() const { return FData + FPos; }

    void Need(size_t n) const {
        if (n > Remaining()) throw EVelkorFormat("data ends early");
    }
    void Skip(size_t n) { Need(n); FPos += n; }
    uint8_t U8() { Need(1); return FData[FPos++]; }
    uint16_t U16() {
        Need(2);
        uint16_t v = uint16_t(FData[FPos] | (FData[FPos + 1] << 8));
        FPos += 2;
        return v;
    }
    uint32_t U32() {
        Need(4);
        uint32_t v = uint32_t(FData[FPos]) | (uint32_t(FData[FPos + 1]) << 8) |
                     (uint32_t(FData[FPos + 2]) << 16) | (uint32_t(FData[FPos + 3]) << 24);
        FPos += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    double F64() {
        Need(8);
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | FData[FPos + i];
        FPos += 8;
        double d;
        static_assert(sizeof d == sizeof bits);
        __builtin_memcpy(&d, &bits, sizeof d);
        return d;
    }
    // n bytes, each exclusive-or 0x62 (how stored texts are scrambled).
    std::string Scrambled(size_t n) {
        Need(n);
        std::string s(reinterpret_cast<const char*>(FData + FPos), n);
        for (char& c : s) c = char(c ^ 0x62);
        FPos += n;
        return s;
    }
    // int32 length + scrambled bytes; a negative length is damage.
    std::string String() {
        int32_t n = I32();
        if (n < 0) throw EVelkorFormat("negative string length");
        return Scrambled(size_t(n));
    }
    // One length byte + scrambled bytes (names inside debug data).
    std::string ShortName() { return Scrambled(U8()); }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

class TVelkorWriter {
public:
    std::vector<uint8_t> Data;

    void U8(uint8_t v) { Data.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F64(double d) {
        uint64_t bits;
        __builtin_memcpy(&bits, &d, sizeof d);
        U32(uint32_t(bits)); U32(uint32_t(bits >> 32));
    }
    void Bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        Data.insert(Data.end(), b, b + n);
    }
    void Bytes(const std::vector<uint8_t>& v) { Data.insert(Data.end(), v.begin(), v.end()); }
    void Scrambled(const std::string& s) {
        for (char c : s) U8(uint8_t(c ^ 0x62));
    }
    // A text whose first CR LF is its last two characters is stored without that CR LF.
    void String(std::string s) {
        size_t crlf = s.find("\r\n");
        if (crlf != std::string::npos && crlf + 2 == s.size()) s.resize(crlf);
        I32(int32_t(s.size()));
        Scrambled(s);
    }
    // Names longer than 255 bytes keep their first 255.
    void ShortName(const std::string& s) {
        size_t n = s.size() > 255 ? 255 : s.size();
        U8(uint8_t(n));
        Scrambled(s.substr(0, n));
    }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) Data[at + i] = uint8_t(v >> (8 * i));
    }
};
