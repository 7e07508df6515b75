// Minimal PE32 header reader for the build tool: image base and sections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPeSection {
    std::string Name;
    uint32_t VirtualAddress = 0;
    uint32_t VirtualSize = 0;
    uint32_t Characteristics = 0;
};

struct TPeImage {
    uint32_t ImageBase = 0;
    std::vector<TPeSection> Sections;

    // Throws std::runtime_error when `file` is not a PE32 image.
    void Parse(const std::vector<uint8_t>& file);
    // Range [first, last) of executable section addresses (absolute), or {0, 0}.
    bool CodeRange(uint32_t& first, uint32_t& last) const;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data);
