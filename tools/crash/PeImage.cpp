/*
 * Reads a PE32 file's headers to get the image base and the section table, and gives the absolute
 * address range of the executable sections. It also has whole-file read and write helpers. Parse
 * must run before CodeRange, which works only on the ImageBase and Sections that Parse fills.
 * WriteWholeFile writes the data to a temporary file beside the target and then renames it over
 * the target.
 */
#include "PeImage.h"

#include "crash/VelkorStream.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <iterator>
#include <stdexcept>

// Each EVelkorFormat thrown by the three readers (input too short) is turned into one "truncated
// PE headers" error.
void TPeImage::Parse(const std::vector<uint8_t>& file) {
    try {
        TVelkorReader in(file);
        if (in.U16() != 0x5A4D) throw std::runtime_error("not an MZ file");
        // The first U16 leaves the reader at offset 2, so skipping 0x3A bytes reaches the PE
        // header offset stored at 0x3C.
        in.Skip(0x3C - 2);
        uint32_t pe = in.U32();
        TVelkorReader h(file);
        h.Skip(pe);
        if (h.U32() != 0x00004550) throw std::runtime_error("no PE signature");
        h.U16(); // machine
        uint16_t sections = h.U16();
        // Skips the file header's timestamp, symbol table pointer and symbol count, to reach the
        // optional header size.
        h.Skip(12);
        uint16_t optSize = h.U16();
        h.U16(); // characteristics
        size_t opt = h.Position();
        if (h.U16() != 0x10B) throw std::runtime_error("not a PE32 image");
        // ImageBase sits 28 bytes into the PE32 optional header: the 2-byte magic plus 26 skipped
        // bytes.
        h.Skip(26);
        ImageBase = h.U32();
        TVelkorReader s(file);
        // The section table follows the optional header, whose size comes from the file header and
        // not from a fixed value.
        s.Skip(opt + optSize);
        Sections.clear();
        for (uint16_t i = 0; i < sections; ++i) {
            TPeSection sec;
            s.Need(8);
            sec.Name.assign(reinterpret_cast<const char*>(s.Current()), 8);
            // The 8-byte name is cut at its first NUL, or kept whole when all 8 bytes are used.
            sec.Name.resize(sec.Name.find('\0') == std::string::npos ? 8 : sec.Name.find('\0'));
            s.Skip(8);
            sec.VirtualSize = s.U32();
            sec.VirtualAddress = s.U32();
            // Each section header is 40 bytes: name 8, two U32s, 20 skipped bytes, then
            // Characteristics.
            s.Skip(20);
            sec.Characteristics = s.U32();
            Sections.push_back(sec);
        }
    } catch (const EVelkorFormat&) {
        throw std::runtime_error("truncated PE headers");
    }
}

bool TPeImage::CodeRange(uint32_t& first, uint32_t& last) const {
    first = last = 0;
    for (const TPeSection& s : Sections) {
        if (!(s.Characteristics & 0x20000000)) continue; // IMAGE_SCN_MEM_EXECUTE
        uint32_t a = ImageBase + s.VirtualAddress, b = a + s.VirtualSize;
        // first == last marks "nothing found yet". With ImageBase 0x400000 and .text at 0x1000 of
        // size 0x2000, the range is [0x401000, 0x403000).
        if (first == last) { first = a; last = b; }
        else { first = std::min(first, a); last = std::max(last, b); }
    }
    return first != last;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    // The inner scope closes the stream before the rename, so the data is flushed.
    std::string tmp = path + ".vkdata-tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp);
    }
    struct stat st;
    // Copies the existing file's permission bits onto the temporary file so that the rename keeps
    // them, for example the executable bit.
    if (stat(path.c_str(), &st) == 0) chmod(tmp.c_str(), st.st_mode & 07777);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot replace " + path);
}
