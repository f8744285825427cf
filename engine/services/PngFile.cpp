#include "engine/services/PngFile.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

void putBig32(std::vector<uint8_t>& o_Out, uint32_t i_Value) {
    for (int shift = 24; shift >= 0; shift -= 8) o_Out.push_back(uint8_t(i_Value >> shift));
}

void putChunk(std::vector<uint8_t>& o_Out, const char* i_Type, const uint8_t* i_Data, size_t i_Size) {
    putBig32(o_Out, uint32_t(i_Size));
    const size_t typeAt = o_Out.size();
    o_Out.insert(o_Out.end(), i_Type, i_Type + 4);
    if (i_Size > 0) o_Out.insert(o_Out.end(), i_Data, i_Data + i_Size);
    putBig32(o_Out, uint32_t(crc32(0, o_Out.data() + typeAt, uInt(4 + i_Size))));
}

}  // namespace

bool WritePngFile(const std::string& i_Path, const uint8_t* i_Pixels, int i_Width, int i_Height, int i_Pitch,
                  std::string& o_Error) {
    if (!i_Pixels || i_Width <= 0 || i_Height <= 0 || i_Pitch < i_Width * 4) {
        o_Error = "the picture has no pixels";
        return false;
    }
    // Each row: filter type 1 (sub), then every byte less the same byte of the pixel to its left.
    const size_t rowBytes = size_t(i_Width) * 4;
    std::vector<uint8_t> filtered((rowBytes + 1) * size_t(i_Height));
    for (int y = 0; y < i_Height; ++y) {
        const uint8_t* row = i_Pixels + size_t(y) * size_t(i_Pitch);
        uint8_t* out = filtered.data() + size_t(y) * (rowBytes + 1);
        out[0] = 1;
        for (size_t i = 0; i < 4; ++i) out[1 + i] = row[i];
        for (size_t i = 4; i < rowBytes; ++i) out[1 + i] = uint8_t(row[i] - row[i - 4]);
    }
    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()), Z_BEST_SPEED) != Z_OK) {
        o_Error = "the picture could not be compressed";
        return false;
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, uint32_t(i_Width));
    putBig32(header, uint32_t(i_Height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, adaptive filters, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", packed.data(), packedSize);
    putChunk(file, "IEND", nullptr, 0);

    // A regular file (or none yet) is replaced whole through a file beside it. Anything else that
    // is already there (a device, a pipe) is written in place: renaming over it would replace the
    // device itself.
    std::error_code error;
    const auto status = std::filesystem::status(i_Path, error);
    if (std::filesystem::is_directory(status)) {
        o_Error = i_Path + " is a folder";
        return false;
    }
    const bool replace = !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
    const std::string target = replace ? i_Path + ".part" : i_Path;
    std::FILE* f = std::fopen(target.c_str(), "wb");
    if (!f) {
        o_Error = "cannot write " + target;
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        if (replace) std::filesystem::remove(target, error);
        o_Error = "cannot write " + i_Path;
        return false;
    }
    if (!replace) return true;
    std::filesystem::rename(target, i_Path, error);
    if (error) {
        std::filesystem::remove(target, error);
        o_Error = "cannot replace " + i_Path;
        return false;
    }
    return true;
}

}  // namespace engine
