#pragma once
// Writes 8-bit RGBA pixels as a PNG file, quickly: every row with the "sub" filter and zlib's
// fastest level, which suits flat-coloured art. A regular file is written beside the target and
// renamed over it, so a reader never sees half a picture; a device or pipe is written in place.
#include <cstdint>
#include <string>

namespace engine {

// i_Pixels: i_Height rows of i_Width pixels (bytes R, G, B, A), i_Pitch bytes apart. Returns false
// with the reason in o_Error when the file cannot be written.
bool WritePngFile(const std::string& i_Path, const uint8_t* i_Pixels, int i_Width, int i_Height, int i_Pitch,
                  std::string& o_Error);

}  // namespace engine
