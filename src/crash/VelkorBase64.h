// Base64 as mail attachments and SMTP authentication use it. Portable.
#pragma once

#include <cstddef>
#include <string>

// The standard alphabet with "=" padding; each 60 input bytes (80 characters) form a
// line ended by CR LF, the last line too. An empty input gives an empty text.
std::string VelkorBase64Lines(const void* data, size_t size);
inline std::string VelkorBase64Lines(const std::string& s) { return VelkorBase64Lines(s.data(), s.size()); }

// The same encoding on one line without any line break (an SMTP "AUTH LOGIN" answer must
// be one line, however long the user name or password).
std::string VelkorBase64(const void* data, size_t size);
inline std::string VelkorBase64(const std::string& s) { return VelkorBase64(s.data(), s.size()); }
