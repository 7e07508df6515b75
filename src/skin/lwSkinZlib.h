// The zlib codec of skin archives (portable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest archive that is unpacked; a real skin is well under a megabyte, so anything bigger
// is damaged or hostile data.
constexpr size_t lwMaxInflatedSize = size_t(64) << 20;

// Inflates one zlib stream (RFC 1950). Bytes after the end of the stream are ignored. Throws
// ElwDecompressionError("compression error") for damaged, truncated or oversized data.
std::vector<uint8_t> lwInflate(const uint8_t* Data, size_t Size);

// Deflates at level 9 with a 15-bit window, memory level 8 and the default strategy, so the
// stream starts with 78 DA. Throws ElwCompressionError("error") when zlib fails.
std::vector<uint8_t> lwDeflate(const uint8_t* Data, size_t Size);
