// Error texts shared by the GIF units.
#pragma once

namespace gif_errors {
inline constexpr const char* kInvalidColors = "Invalid number of colors; must be a power of 2";
}  // namespace gif_errors
