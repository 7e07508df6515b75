// The DNS query for a domain's mail exchanger and the reading of its answer. Portable;
// the answer comes from the network, so every read is bounded by the packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t VelkorDnsQueryId = 0x4141; // "AA"
constexpr uint16_t VelkorDnsPort = 53;
constexpr size_t VelkorDnsMaxPacket = 512;    // a datagram answer without extensions

// The domain of a mail address: the text after its first "@" (empty when there is none).
std::string VelkorMailDomain(const std::string& address);

// The MX query of `domain`: identifier "AA", recursion desired, one question. False when
// the domain cannot be written as DNS labels (an empty label or one over 63 bytes, or a
// name over 253 bytes).
bool VelkorMxQuery(const std::string& domain, std::vector<uint8_t>& query);

// The first mail exchanger named in an answer to VelkorMxQuery; empty when the packet is
// no answer to that query, reports an error, or names none.
std::string VelkorMxAnswer(const uint8_t* data, size_t size);

// Reads the (possibly compressed) name at `offset` and moves `offset` past it. Labels are
// joined with "."; false when the name runs past the packet, its pointers do not lead
// strictly backwards, or it is longer than a DNS name may be.
bool VelkorDnsReadName(const uint8_t* data, size_t size, size_t& offset, std::string& name);
