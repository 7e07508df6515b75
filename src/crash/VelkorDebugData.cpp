/*
 * Reads and writes the compact debug data that maps a module's code addresses to unit, class,
 * procedure and line. The data starts with a length-prefixed name table (absent for option
 * versions up to 404), then a unit count and one block per unit: name, first line, start, size and
 * a length-prefixed line table. Each line-table entry moves the address and line on by steps, and
 * some also carry a name; ResolveInUnit replays these steps until the address falls inside one.
 * Lookup finds the unit by walking every block or through an Index built beforehand, and each
 * reader stops quietly on EVelkorFormat.
 */
#include "crash/VelkorDebugData.h"

#include "crash/VelkorStream.h"

#include <algorithm>

namespace {

// One decoded line-table entry: how far the address and the line move, and whether a name follows
// it.
struct TLineEntry {
    uint32_t AddrStep = 0;
    uint16_t LineStep = 0;
    bool HasName = false;
};

TLineEntry ReadEntry(TVelkorReader& in, uint16_t version) {
    TLineEntry e;
    // The low bits of the first byte select the form. Bit 0 clear: one byte, address step 1..32,
    // line step 1..4. Bit 1 clear: one byte with a name, steps 1..8. Bit 3 clear: two bytes, steps
    // 1..128 and 1..32. Otherwise four bytes. Byte 0x44 gives address step 3 and line step 2.
    uint32_t b = in.U8();
    if ((b & 1) == 0) {
        e.AddrStep = ((b >> 1) & 31) + 1;
        e.LineStep = uint16_t(((b >> 6) & 3) + 1);
    } else if ((b & 2) == 0) {
        e.AddrStep = ((b >> 2) & 7) + 1;
        e.LineStep = uint16_t(((b >> 5) & 7) + 1);
        e.HasName = true;
    } else if ((b & 8) == 0) {
        uint32_t w = b | (uint32_t(in.U8()) << 8);
        e.AddrStep = ((w >> 4) & 127) + 1;
        e.LineStep = uint16_t(((w >> 11) & 31) + 1);
        e.HasName = (b & 4) != 0;
    } else {
        in.Need(3);
        uint32_t d = b | (uint32_t(in.U8()) << 8) | (uint32_t(in.U8()) << 16) | (uint32_t(in.U8()) << 24);
        uint32_t v = d >> 4;
        // Above version 422 this field value means the steps follow as two 16-bit fields, line
        // first. Otherwise a 12-bit address field of 4095 means step 0, and the line step wraps in
        // 16 bits, so a field of 0xFFFF moves the line by 0.
        if (version > 422 && v == 0x0FFEFFFE) {
            e.LineStep = uint16_t(in.U16() + 1);
            e.AddrStep = uint32_t(in.U16()) + 1;
        } else {
            uint32_t a = (v >> 16) & 0xFFF;
            e.AddrStep = a == 4095 ? 0 : a + 1;
            e.LineStep = uint16_t((v & 0xFFFF) + 1);
        }
        e.HasName = (b & 4) != 0;
    }
    return e;
}

// Applies a name carried by a line-table entry to the class; returns the procedure part.
std::string SplitEntryName(const std::string& name, std::string& className) {
    std::string proc;
    // A leading dot keeps the current class and no dot clears it; "TForm.Run" sets class "TForm"
    // and returns "Run". A leading '@' in the procedure becomes '_'.
    size_t dot = name.find('.');
    if (dot == 0) {
        proc = name.substr(1);
    } else if (dot == std::string::npos) {
        className.clear();
        proc = name;
    } else {
        className = name.substr(0, dot);
        proc = name.substr(dot + 1);
    }
    if (!proc.empty() && proc[0] == '@') proc[0] = '_';
    return proc;
}

void SkipNameTable(TVelkorReader& in, uint16_t version) {
    if (version <= 404) return;
    int32_t len = in.I32();
    if (len < 0) throw EVelkorFormat("negative name table size");
    in.Skip(size_t(len));
}

bool InRange(uint32_t a, uint64_t from, uint64_t last) { return a >= from && a <= last; }

} // namespace

namespace {

struct TUnitHeader {
    size_t NamePos = 0;
    int32_t FirstLine = 0;
    uint32_t Start = 0;
    uint32_t Size = 0;
    size_t TablePos = 0;
    size_t TableLen = 0;
};

// Reads one unit block's header and steps over its line table.
TUnitHeader ReadUnitHeader(TVelkorReader& in) {
    TUnitHeader u;
    // Only the name's offset is kept, and the reader is left past the line table, so the next call
    // reads the next unit.
    u.NamePos = in.Position();
    in.Skip(in.U8()); // the name is read only for the unit that covers an address
    u.FirstLine = in.I32();
    u.Start = in.U32();
    u.Size = in.U32();
    int32_t tableLen = in.I32();
    if (tableLen < 0) throw EVelkorFormat("negative line table size");
    u.TablePos = in.Position();
    u.TableLen = size_t(tableLen);
    in.Skip(u.TableLen);
    return u;
}

bool Covers(const TUnitHeader& u, uint32_t a) {
    // A unit of size 0 covers nothing. The end is summed in 64 bits, so a unit reaching the top of
    // the 32-bit range does not wrap.
    return u.Size != 0 && InRange(a, u.Start, uint64_t(u.Start) + u.Size - 1);
}

} // namespace

bool TVelkorDebugData::ResolveInUnit(const void* header, uint32_t a, uint32_t address,
                                     TVelkorDebugInfo& info) const {
    const TUnitHeader& u = *static_cast<const TUnitHeader*>(header);
    TVelkorReader table(FData + u.TablePos, u.TableLen);
    const uint64_t end = uint64_t(u.Start) + u.Size; // one past the unit's last byte
    uint64_t q = u.Start;
    uint16_t line = uint16_t(u.FirstLine);
    std::string cls, proc, lastName;
    bool found = false;
    // Each pass tests the entry's span [q, q+AddrStep-1]. Name entries have step 0, so they only
    // set the class and name that apply from the following row on. The line moves by each passed
    // entry's LineStep, and the walk stops once q is past a.
    while (!table.AtEnd() && !found && a >= q) {
        TLineEntry e = ReadEntry(table, FVersion);
        if (e.HasName) {
            lastName = SplitEntryName(table.ShortName(), cls);
            if (proc.empty()) proc = lastName;
        }
        if (e.AddrStep > 0 && InRange(a, q, q + e.AddrStep - 1)) {
            found = true;
            break;
        }
        proc = lastName;
        line = uint16_t(line + e.LineStep);
        q += e.AddrStep;
    }
    // An address beyond the last entry's span but before the unit's end belongs to the last row,
    // for which the writer emits no step.
    if (!found && !InRange(a, q, end - 1)) return false;
    TVelkorReader nameAt(FData, FSize);
    nameAt.Skip(u.NamePos);
    std::string unit = nameAt.ShortName();
    if (unit.find('.') == std::string::npos) unit += ".src";
    info.Kind = dikDebugData;
    info.Address = address;
    info.UnitName = unit;
    info.ClassName = cls;
    info.ProcedureName = proc;
    info.Line = line;
    return true;
}

bool TVelkorDebugData::Lookup(uint32_t handle, uint32_t address, TVelkorDebugInfo& info,
                              const TIndex* index) const {
    // Relative address: for handle 0x400000 and address 0x401234, a is 0x234.
    const uint32_t a = address - handle - 4096;
    try {
        // With an index, only blocks whose recorded range covers a are read; without one, every
        // block is walked. A damaged block ends the lookup as not found.
        if (index) {
            for (const TIndexEntry& ref : *index) {
                if (ref.Size == 0 || !InRange(a, ref.Start, uint64_t(ref.Start) + ref.Size - 1)) continue;
                TVelkorReader in(FData, FSize);
                in.Skip(ref.Offset);
                TUnitHeader u = ReadUnitHeader(in);
                if (ResolveInUnit(&u, a, address, info)) return true;
            }
            return false;
        }
        TVelkorReader in(FData, FSize);
        SkipNameTable(in, FVersion);
        int32_t units = in.I32();
        for (int32_t i = 0; i < units; ++i) {
            TUnitHeader u = ReadUnitHeader(in);
            if (Covers(u, a) && ResolveInUnit(&u, a, address, info)) return true;
        }
    } catch (const EVelkorFormat&) {
    }
    return false;
}

TVelkorDebugData::TIndex TVelkorDebugData::Index() const {
    TIndex index;
    try {
        TVelkorReader in(FData, FSize);
        SkipNameTable(in, FVersion);
        int32_t units = in.I32();
        for (int32_t i = 0; i < units; ++i) {
            // The offset is taken before the header, so Lookup can seek straight to the block.
            size_t offset = in.Position();
            TUnitHeader u = ReadUnitHeader(in);
            index.push_back({u.Start, u.Size, offset});
        }
    } catch (const EVelkorFormat&) {
    }
    return index;
}

uint32_t TVelkorDebugData::ProcAddress(uint32_t handle, const std::string& fullName) const {
    for (const TVelkorNameEntry& e : Names())
        if (e.FullName == fullName) return handle + 4096 + e.Address;
    return 0;
}

std::vector<TVelkorDebugData::TUnit> TVelkorDebugData::Units() const {
    std::vector<TUnit> units;
    try {
        TVelkorReader in(FData, FSize);
        SkipNameTable(in, FVersion);
        int32_t n = in.I32();
        for (int32_t i = 0; i < n; ++i) {
            TUnitHeader u = ReadUnitHeader(in);
            TVelkorReader nameAt(FData, FSize);
            nameAt.Skip(u.NamePos);
            units.push_back({nameAt.ShortName(), u.Start, u.Size});
        }
    } catch (const EVelkorFormat&) {
    }
    return units;
}

std::vector<TVelkorNameEntry> TVelkorDebugData::Names() const {
    std::vector<TVelkorNameEntry> names;
    if (FVersion <= 404) return names;
    try {
        TVelkorReader in(FData, FSize);
        int32_t len = in.I32();
        if (len < 0) return names;
        // Need fails on a length past the data, and entries are read through their own reader, so
        // they cannot run beyond the table.
        in.Need(size_t(len));
        TVelkorReader table(in.Current(), size_t(len));
        while (!table.AtEnd()) {
            TVelkorNameEntry e;
            e.FullName = table.ShortName();
            e.Address = table.U32();
            e.Size = table.U32();
            names.push_back(std::move(e));
        }
    } catch (const EVelkorFormat&) {
    }
    return names;
}

// ---- writer ----

namespace {

void WriteEntry(TVelkorWriter& w, uint32_t addr, uint16_t line, const std::string* name) {
    const bool hasName = name != nullptr;
    // A line step of 0 is kept as 65536; its stored field 0xFFFF reads back as a step of 0 in
    // 16-bit arithmetic.
    const uint32_t lineStep = line == 0 ? 0x10000u : line; // 0 wraps round from 0xFFFF + 1
    if (!hasName && addr >= 1 && addr <= 32 && lineStep <= 4) {
        w.U8(uint8_t(((addr - 1) << 1) | ((lineStep - 1) << 6)));
    } else if (hasName && addr >= 1 && addr <= 8 && lineStep <= 8) {
        w.U8(uint8_t(1 | ((addr - 1) << 2) | ((lineStep - 1) << 5)));
    } else if (addr >= 1 && addr <= 128 && lineStep <= 32) {
        w.U16(uint16_t(3 | (hasName ? 4 : 0) | ((addr - 1) << 4) | ((lineStep - 1) << 11)));
    } else {
        uint32_t lineField = (lineStep - 1) & 0xFFFF;
        // Address step 0, used by name entries, is stored as field 4095, which the reader turns
        // back into 0.
        uint32_t addrField = addr == 0 ? 4095 : addr - 1;
        uint32_t low = 3 | 8 | (hasName ? 4 : 0);
        // A value equal to the reader's escape is written in the escape form too, as are address
        // steps over 4095, which carry addr - 1 in 16 bits.
        if (addr <= 4095 && !(addrField == 0xFFE && lineField == 0xFFFE)) {
            w.U32(((addrField << 16 | lineField) << 4) | low);
        } else {
            w.U32((0x0FFEFFFEu << 4) | low);
            w.U16(uint16_t(lineField));
            w.U16(uint16_t(addr - 1));
        }
    }
    if (hasName) w.ShortName(*name);
}

// An address step the entry forms can carry at most.
constexpr uint32_t MaxAddrStep = 65536;

void WriteStep(TVelkorWriter& w, uint32_t addr, uint16_t line) {
    while (addr > MaxAddrStep) {
        WriteEntry(w, MaxAddrStep, 0, nullptr);
        addr -= MaxAddrStep;
    }
    WriteEntry(w, addr, line, nullptr);
}

} // namespace

std::vector<uint8_t> MakeVelkorDebugData(const std::vector<TVelkorNameEntry>& names,
                                         const std::vector<TVelkorUnitSource>& units) {
    TVelkorWriter w;
    TVelkorWriter table;
    for (const TVelkorNameEntry& n : names) {
        table.ShortName(n.FullName);
        table.U32(n.Address);
        table.U32(n.Size);
    }
    // The name table comes first, prefixed with its byte length, matching the layout readers
    // expect above version 404.
    w.I32(int32_t(table.Data.size()));
    w.Bytes(table.Data);
    w.I32(int32_t(units.size()));
    for (const TVelkorUnitSource& u : units) {
        TVelkorWriter lines;
        for (size_t i = 0; i < u.Rows.size(); ++i) {
            const TVelkorLineRow& r = u.Rows[i];
            // A procedure's name rides on an entry of address step 0 just before its
            // first row, so both its class and its name apply from that row on.
            if (!r.Name.empty()) WriteEntry(lines, 0, 0, &r.Name);
            // Each row except the last writes one step to the following row. A falling line number
            // wraps in 16 bits and reads back the same way. The last row's span reaches the unit's
            // end through the reader's tail check.
            if (i + 1 < u.Rows.size()) {
                const TVelkorLineRow& next = u.Rows[i + 1];
                WriteStep(lines, next.Address - r.Address, uint16_t(next.Line - r.Line));
            }
        }
        w.ShortName(u.Name);
        w.I32(u.Rows.empty() ? 0 : u.Rows.front().Line);
        w.U32(u.Start);
        w.U32(u.Size);
        w.I32(int32_t(lines.Data.size()));
        w.Bytes(lines.Data);
    }
    return std::move(w.Data);
}
