#pragma once
// Reads the H.264 video track of an MP4 (ISO base media) file: its parameter sets, picture size,
// time scale and the place, size and time of every sample. Only the file's index (the `moov`
// box) is read up front; samples are read one at a time as they are decoded. Every size and
// offset is checked against the file, so a broken or hostile file fails with a reason.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Mp4VideoTrack {
    struct Sample {
        uint64_t offset = 0;
        uint32_t size = 0;
        int64_t pts = 0;  // in timeScale units: decode time plus composition offset
    };
    int width = 0;
    int height = 0;
    uint32_t timeScale = 0;
    uint32_t frameDuration = 0;  // the most common sample duration, in timeScale units
    int nalLengthSize = 4;       // bytes before each NAL unit in a sample (1, 2 or 4)
    std::vector<std::string> parameterSets;  // SPS then PPS NAL units, without start codes
    std::vector<Sample> samples;
};

// Parses the index held in i_Moov (the payload of the file's `moov` box). False with o_Error set
// when it holds no usable H.264 track; i_FileSize bounds the samples' places.
bool parseMp4Index(const uint8_t* i_Moov, size_t i_Size, uint64_t i_FileSize, Mp4VideoTrack& o_Track, std::string& o_Error);

// One open file: finds the `moov` box, parses it and reads samples as Annex B NAL units.
class Mp4File {
public:
    static constexpr uint64_t k_MaxIndexBytes = 16u << 20;
    static constexpr uint32_t k_MaxSampleBytes = 8u << 20;

    Mp4File() = default;
    Mp4File(const Mp4File&) = delete;
    Mp4File& operator=(const Mp4File&) = delete;
    ~Mp4File();

    // Opens a regular file (never blocks on a FIFO or device) and reads its index.
    bool open(const std::string& i_Path, std::string& o_Error);
    const Mp4VideoTrack& track() const { return m_Track; }
    // Sample i as start-code separated NAL units (00 00 00 01 before each) in o_Bytes.
    bool readSample(size_t i_Index, std::vector<uint8_t>& o_Bytes, std::string& o_Error) const;

private:
    bool readAt(uint64_t i_Offset, void* o_Buffer, size_t i_Size) const;

    int m_Fd = -1;
    uint64_t m_FileSize = 0;
    Mp4VideoTrack m_Track;
    mutable std::vector<uint8_t> m_Raw;
};

}  // namespace engine
