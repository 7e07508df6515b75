/*
 * Builds the MX query for a domain and reads an answer packet. VelkorMxQuery writes a fixed header
 * and the name as labels; VelkorMxAnswer checks the header, skips the questions with
 * VelkorDnsReadName, then walks the answer records to the first MX one. Every read is checked
 * against the packet size first.
 */
#include "crash/VelkorDns.h"

namespace {

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

} // namespace

std::string VelkorMailDomain(const std::string& address) {
    size_t at = address.find('@');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

bool VelkorMxQuery(const std::string& domain, std::vector<uint8_t>& query) {
    std::string name = domain;
    if (!name.empty() && name.back() == '.') name.pop_back(); // a fully qualified name
    if (name.empty() || name.size() > 253) return false;
    // Header: identifier, flags 0x0100 (recursion desired), one question, zero answer, authority
    // and additional counts.
    query = {uint8_t(VelkorDnsQueryId >> 8), uint8_t(VelkorDnsQueryId & 0xFF), 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
    size_t start = 0;
    // Runs to i == size so the last label is closed too: "a.bc" gives 1 'a' 2 'b' 'c'; "a..b"
    // meets an empty label and fails.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '.') continue;
        size_t len = i - start;
        if (len == 0 || len > 63) return false;
        query.push_back(uint8_t(len));
        query.insert(query.end(), name.begin() + start, name.begin() + i);
        start = i + 1;
    }
    // The root label, then type 15 (MX) and class 1.
    query.insert(query.end(), {0, 0x00, 0x0F, 0x00, 0x01});
    return true;
}

bool VelkorDnsReadName(const uint8_t* data, size_t size, size_t& offset, std::string& name) {
    name.clear();
    size_t at = offset;
    bool jumped = false;
    for (;;) {
        if (at >= size) return false;
        uint8_t len = data[at];
        if (len == 0) {
            if (!jumped) offset = at + 1;
            return true;
        }
        // The top two bits set mark a pointer; its 14-bit target is the low six bits with the next
        // byte, and only the first pointer moves `offset`.
        if (len >= 192) {
            if (at + 1 >= size) return false;
            size_t target = size_t(len & 63) << 8 | data[at + 1];
            // Only backwards, so a chain of pointers always ends.
            if (target >= at) return false;
            if (!jumped) offset = at + 2;
            jumped = true;
            at = target;
            continue;
        }
        if (len >= 64) return false; // reserved label kinds
        if (at + 1 + len > size) return false;
        if (!name.empty()) name += '.';
        name.append(reinterpret_cast<const char*>(data + at + 1), len);
        if (name.size() > 255) return false;
        at += 1 + len;
    }
}

std::string VelkorMxAnswer(const uint8_t* data, size_t size) {
    if (size < 12) return {};
    // Same identifier, response bit set, response code zero.
    if (Be16(data) != VelkorDnsQueryId || !(data[2] & 0x80) || (data[3] & 0x0F) != 0) return {};
    const unsigned questions = Be16(data + 4), answers = Be16(data + 6);
    size_t at = 12;
    std::string name;
    for (unsigned q = 0; q < questions; ++q) {
        // ReadName leaves `at` at most `size`, so the subtraction cannot wrap.
        if (!VelkorDnsReadName(data, size, at, name) || size - at < 4) return {};
        at += 4; // type, class
    }
    for (unsigned a = 0; a < answers; ++a) {
        if (!VelkorDnsReadName(data, size, at, name) || size - at < 10) return {};
        const uint16_t type = Be16(data + at), length = Be16(data + at + 8);
        at += 10;
        if (size - at < length) return {};
        const size_t next = at + length;
        // Three bytes at least: the two-byte preference and one for the root label.
        if (type == 15 && length >= 3) {
            size_t exchanger = at + 2; // after the preference
            // The name may point anywhere before it, but must start inside the record.
            if (VelkorDnsReadName(data, size, exchanger, name) && exchanger <= next && !name.empty()) return name;
        }
        at = next;
    }
    return {};
}
