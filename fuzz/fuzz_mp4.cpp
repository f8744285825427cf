// A promotion clip as downloaded, any bytes: the MP4 reader finds the index, parses the video
// track and reads every sample it lists as NAL units, or fails with a reason.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/video/Mp4Demuxer.h"

namespace {

const std::string& clipPath() {
    static const std::string s_Path = [] {
        const auto base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        return (base / ("merge-fuzz-mp4-" + std::to_string(::getpid()) + ".mp4")).string();
    }();
    return s_Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    std::ofstream(clipPath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(i_Data), static_cast<std::streamsize>(i_Size));
    engine::Mp4File file;
    std::string error;
    if (file.open(clipPath(), error)) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < file.track().samples.size() && i < 64; ++i) file.readSample(i, bytes, error);
    }
    // The index parser on the bytes as they stand (a file that is all index).
    engine::Mp4VideoTrack track;
    engine::parseMp4Index(i_Data, i_Size, i_Size, track, error);
    return 0;
}
