/*
 * Turns the index of an MP4 file into a flat list of samples, each with its file offset, size and
 * time, and then reads samples by number. Mp4File::open walks the top-level boxes to `moov`, loads
 * that payload and gives it to parseMp4Index, which descends through the first video track to its
 * sample table. Parsing goes through Reader, whose failure is sticky, so several fields can be
 * read in a row and checked once. Boxes are views into the loaded index, while the track it
 * produces owns its data. readSample depends on the table and NAL length size left by a successful
 * open.
 */
#include "engine/platform/video/Mp4Demuxer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace engine {

namespace {

// Big-endian reads that turn every overrun into a failure instead of a wild read.
class Reader {
public:
    // Borrows the bytes, so the buffer must outlive the reader and the pointers taken from here().
    Reader(const uint8_t* i_Data, size_t i_Size) : m_Data(i_Data), m_Size(i_Size) {}
    bool ok() const { return m_Ok; }
    // Zero after a failure, so loops driven by left() end.
    size_t left() const { return m_Ok ? m_Size - m_Pos : 0; }
    const uint8_t* here() const { return m_Data + m_Pos; }
    // Comparing with the remaining bytes instead of adding to m_Pos cannot wrap, however large
    // i_Bytes is, because m_Pos stays at or below m_Size.
    bool skip(size_t i_Bytes) {
        if (!m_Ok || i_Bytes > m_Size - m_Pos) return m_Ok = false;
        m_Pos += i_Bytes;
        return true;
    }
    // Takes 1 to 8 bytes, most significant first: 00 00 01 2C gives 300. An overrun returns 0 and
    // consumes nothing, so a 0 is meaningful only while ok() holds.
    uint64_t read(int i_Bytes) {
        if (!m_Ok || static_cast<size_t>(i_Bytes) > m_Size - m_Pos) {
            m_Ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < i_Bytes; ++i) v = (v << 8) | m_Data[m_Pos++];
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(read(1)); }
    uint16_t u16() { return static_cast<uint16_t>(read(2)); }
    uint32_t u32() { return static_cast<uint32_t>(read(4)); }
    uint64_t u64() { return read(8); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Ok = true;
};

// A view of one box inside its parent's buffer; data and size cover the payload without the
// header.
struct Box {
    uint32_t type = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Packs the letters in the order u32() reads them, so "moov" becomes 0x6D6F6F76 and compares
// directly with a type from the file. The uint8_t casts prevent sign extension.
constexpr uint32_t fourcc(const char (&i_Name)[5]) {
    return (uint32_t(uint8_t(i_Name[0])) << 24) | (uint32_t(uint8_t(i_Name[1])) << 16) | (uint32_t(uint8_t(i_Name[2])) << 8) | uint8_t(i_Name[3]);
}

// The boxes inside a payload, in order; false when one claims more bytes than there are.
bool children(const uint8_t* i_Data, size_t i_Size, std::vector<Box>& o_Boxes) {
    o_Boxes.clear();
    Reader r(i_Data, i_Size);
    while (r.left() > 0) {
        if (r.left() < 8) return false;
        const uint8_t* start = r.here();
        uint64_t size = r.u32();
        const uint32_t type = r.u32();
        size_t header = 8;
        // A size of 1 means the real size follows the type as 64 bits, which makes the header 16
        // bytes long.
        if (size == 1) {
            size = r.u64();
            header = 16;
        } else if (size == 0) {
            // A size of 0 means the box runs to the end of its parent. The 8 header bytes already
            // read are added back because sizes include the header.
            size = r.left() + 8;
        }
        // The size is compared with the header first, since the subtraction would wrap for a
        // smaller one. A box of size 24 with an 8-byte header needs 16 more bytes in the parent.
        if (!r.ok() || size < header || size - header > r.left()) return false;
        o_Boxes.push_back({type, start + header, static_cast<size_t>(size - header)});
        r.skip(static_cast<size_t>(size - header));
    }
    return true;
}

// The first box of the type wins. A damaged list yields nothing even if the wanted box came before
// the damage. The result points into the parent's data, so it outlives the local vector.
std::optional<Box> child(const Box& i_Parent, uint32_t i_Type) {
    std::vector<Box> boxes;
    if (!children(i_Parent.data, i_Parent.size, boxes)) return std::nullopt;
    for (const Box& b : boxes)
        if (b.type == i_Type) return b;
    return std::nullopt;
}

bool fail(const char* i_Why, std::string& o_Error) {
    o_Error = i_Why;
    return false;
}

// Bounds the sample allocation: with a common sample size the count is backed by no table bytes,
// so the index size alone would not limit it. At 25 pictures a second this allows 8000 seconds.
constexpr size_t k_MaxSamples = 200000;

// Collects the stream's parameter sets in file order, first the SPS list and then the PPS list,
// and the width of the length prefix that readSample must strip.
bool readAvcConfig(const Box& i_AvcC, Mp4VideoTrack& o_Track) {
    Reader r(i_AvcC.data, i_AvcC.size);
    r.skip(4);  // version, profile, compatibility, level
    // The low two bits store the width minus one, so 0xFF gives 4 bytes.
    o_Track.nalLengthSize = (r.u8() & 3) + 1;
    if (o_Track.nalLengthSize == 3) return false;
    for (int kind = 0; kind < 2; ++kind) {
        // The first count shares its byte with reserved bits, so 0xE1 means one set; the second
        // count uses the whole byte.
        const int count = kind == 0 ? (r.u8() & 0x1f) : r.u8();
        for (int i = 0; i < count && r.ok(); ++i) {
            const uint16_t length = r.u16();
            const uint8_t* bytes = r.here();
            // The skip proves that the bytes exist before they are copied.
            if (!r.skip(length)) return false;
            if (length > 0) o_Track.parameterSets.emplace_back(reinterpret_cast<const char*>(bytes), length);
        }
    }
    return r.ok() && !o_Track.parameterSets.empty();
}

// Uses the first sample entry alone, which must be H.264, and takes the picture size and decoder
// configuration from it.
bool readSampleEntry(const Box& i_Stsd, Mp4VideoTrack& o_Track) {
    Reader r(i_Stsd.data, i_Stsd.size);
    r.skip(4);
    // A failed read returns 0, so a truncated box is rejected here together with an empty list.
    if (r.u32() < 1 || !r.ok()) return false;
    std::vector<Box> entries;
    if (!children(r.here(), r.left(), entries) || entries.empty()) return false;
    const Box& entry = entries.front();
    if (entry.type != fourcc("avc1") && entry.type != fourcc("avc3")) return false;
    // The visual sample entry's fixed part, then its boxes.
    constexpr size_t k_Fixed = 78;
    if (entry.size < k_Fixed) return false;
    Reader e(entry.data, entry.size);
    // Width and height sit 24 bytes into the entry, after the reserved fields and the data
    // reference index.
    e.skip(24);
    o_Track.width = e.u16();
    o_Track.height = e.u16();
    std::vector<Box> inner;
    if (!children(entry.data + k_Fixed, entry.size - k_Fixed, inner)) return false;
    for (const Box& b : inner)
        if (b.type == fourcc("avcC")) return readAvcConfig(b, o_Track);
    return false;
}

// The sample table: sizes, chunk places, chunk runs and times.
bool readSampleTable(const Box& i_Stbl, uint64_t i_FileSize, Mp4VideoTrack& o_Track, std::string& o_Error) {
    std::vector<Box> boxes;
    if (!children(i_Stbl.data, i_Stbl.size, boxes)) return fail("the video's index is cut short", o_Error);
    // emplace keeps the first box of a repeated type, matching what child() does.
    std::map<uint32_t, Box> byType;
    for (const Box& b : boxes) byType.emplace(b.type, b);
    auto find = [&](const char (&i_Name)[5]) -> const Box* {
        auto it = byType.find(fourcc(i_Name));
        return it == byType.end() ? nullptr : &it->second;
    };
    const Box* stsd = find("stsd");
    if (!stsd || !readSampleEntry(*stsd, o_Track)) return fail("the file holds no H.264 video stream", o_Error);

    const Box* stsz = find("stsz");
    const Box* stsc = find("stsc");
    const Box* stco = find("stco");
    const Box* co64 = find("co64");
    const Box* stts = find("stts");
    if (!stsz || !stsc || (!stco && !co64) || !stts) return fail("the video's index is incomplete", o_Error);

    Reader sizes(stsz->data, stsz->size);
    sizes.skip(4);
    // A nonzero common size applies to all samples and no size table follows; zero means one
    // 32-bit size per sample.
    const uint32_t commonSize = sizes.u32();
    const uint32_t count = sizes.u32();
    if (!sizes.ok() || count == 0) return fail("the video holds no picture", o_Error);
    if (count > k_MaxSamples) return fail("the video holds too many pictures", o_Error);
    // Dividing the remaining bytes avoids an overflow in count * 4, and the check comes before the
    // samples are allocated.
    if (commonSize == 0 && sizes.left() / 4 < count) return fail("the video's index is cut short", o_Error);
    o_Track.samples.resize(count);
    for (auto& s : o_Track.samples) s.size = commonSize == 0 ? sizes.u32() : commonSize;

    // co64 holds 64-bit chunk offsets and wins when both tables exist; the entry width in the
    // checks below follows the same choice.
    Reader chunks(co64 ? co64->data : stco->data, co64 ? co64->size : stco->size);
    chunks.skip(4);
    const uint32_t chunkCount = chunks.u32();
    if (!chunks.ok() || chunkCount == 0 || chunks.left() / (co64 ? 8 : 4) < chunkCount) return fail("the video's index is cut short", o_Error);
    std::vector<uint64_t> chunkOffsets(chunkCount);
    for (auto& o : chunkOffsets) o = co64 ? chunks.u64() : chunks.u32();

    Reader runs(stsc->data, stsc->size);
    runs.skip(4);
    const uint32_t runCount = runs.u32();
    if (!runs.ok() || runCount == 0 || runs.left() / 12 < runCount) return fail("the video's index is cut short", o_Error);
    struct Run {
        uint32_t firstChunk, perChunk;
    };
    std::vector<Run> runList(runCount);
    for (auto& run : runList) {
        run.firstChunk = runs.u32();
        run.perChunk = runs.u32();
        runs.skip(4);
    }
    // Each run gives a samples-per-chunk value that holds until the next run's first chunk. With 4
    // chunks and runs (1, 3) and (3, 2), chunks 1 and 2 hold 3 samples each and chunks 3 and 4
    // hold 2 each, 10 in all.
    size_t sample = 0;
    for (uint32_t r = 0; r < runCount && sample < count; ++r) {
        const uint32_t first = runList[r].firstChunk;
        const uint32_t end = r + 1 < runCount ? runList[r + 1].firstChunk : chunkCount + 1;
        // Chunk numbers start at 1 and runs must strictly ascend, which keeps chunk - 1 a valid
        // index into chunkOffsets.
        if (first < 1 || end <= first || end > chunkCount + 1) return fail("the video's index is inconsistent", o_Error);
        for (uint32_t chunk = first; chunk < end && sample < count; ++chunk) {
            // Samples in a chunk lie back to back: a chunk at 1000 with sizes 50 and 70 puts them
            // at 1000 and 1050.
            uint64_t offset = chunkOffsets[chunk - 1];
            for (uint32_t i = 0; i < runList[r].perChunk && sample < count; ++i, ++sample) {
                auto& s = o_Track.samples[sample];
                s.offset = offset;
                // The subtraction cannot wrap once offset is known to be within the file. For a
                // 1000-byte file, offset 990 with size 20 fails because only 10 bytes remain.
                if (offset > i_FileSize || s.size > i_FileSize - offset) return fail("the video's pictures lie outside the file", o_Error);
                offset += s.size;
            }
        }
    }
    if (sample < count) return fail("the video's index is inconsistent", o_Error);

    // Decode times, then composition offsets where the track reorders pictures.
    Reader times(stts->data, stts->size);
    times.skip(4);
    const uint32_t timeRuns = times.u32();
    if (!times.ok() || times.left() / 8 < timeRuns) return fail("the video's index is cut short", o_Error);
    std::map<uint32_t, uint64_t> durations;
    int64_t dts = 0;
    uint32_t delta = 0;
    sample = 0;
    for (uint32_t r = 0; r < timeRuns; ++r) {
        const uint32_t n = times.u32();
        delta = times.u32();
        // Weights each duration by the length of its run, for the vote on frameDuration below.
        if (n > 0) durations[delta] += n;
        // Each sample takes the time accumulated before it: runs (2, 512) and (1, 1024) give 0,
        // 512 and 1024.
        for (uint32_t i = 0; i < n && sample < count; ++i, ++sample) {
            o_Track.samples[sample].pts = dts;
            dts += delta;
        }
    }
    // Samples beyond the time table continue at the last delta, or all stay at 0 when the table is
    // empty.
    for (; sample < count; ++sample) {
        o_Track.samples[sample].pts = dts;
        dts += delta;
    }
    if (const Box* ctts = find("ctts")) {
        Reader offsets(ctts->data, ctts->size);
        offsets.skip(4);
        const uint32_t offsetRuns = offsets.u32();
        if (!offsets.ok() || offsets.left() / 8 < offsetRuns) return fail("the video's index is cut short", o_Error);
        sample = 0;
        for (uint32_t r = 0; r < offsetRuns && sample < count; ++r) {
            const uint32_t n = offsets.u32();
            // Read as signed so that a picture can move earlier: 0xFFFFFE00 shifts by -512. The
            // samples stay in decode order and only pts changes; those beyond the table keep their
            // decode time.
            const auto shift = static_cast<int32_t>(offsets.u32());
            for (uint32_t i = 0; i < n && sample < count; ++i, ++sample) o_Track.samples[sample].pts += shift;
        }
    }
    // The map iterates in ascending order and the comparison is strict, so a tie keeps the shorter
    // duration. Zero durations do not count, which can leave frameDuration at 0 for parseMp4Index
    // to fill.
    uint64_t most = 0;
    for (const auto& [d, n] : durations)
        if (d > 0 && n > most) {
            most = n;
            o_Track.frameDuration = d;
        }
    return true;
}

}  // namespace

// Takes the first track whose handler is `vide`. Tracks before it are passed over, but once a
// video track is found, any fault in it fails the parse instead of trying a later track. On
// failure o_Track may be partly filled.
bool parseMp4Index(const uint8_t* i_Moov, size_t i_Size, uint64_t i_FileSize, Mp4VideoTrack& o_Track, std::string& o_Error) {
    o_Track = {};
    std::vector<Box> boxes;
    if (!children(i_Moov, i_Size, boxes)) return fail("the video's index is cut short", o_Error);
    for (const Box& trak : boxes) {
        if (trak.type != fourcc("trak")) continue;
        const auto mdia = child(trak, fourcc("mdia"));
        if (!mdia) continue;
        const auto hdlr = child(*mdia, fourcc("hdlr"));
        if (!hdlr || hdlr->size < 12) continue;
        Reader h(hdlr->data, hdlr->size);
        h.skip(8);
        if (h.u32() != fourcc("vide")) continue;
        const auto mdhd = child(*mdia, fourcc("mdhd"));
        if (!mdhd) return fail("the video's index is incomplete", o_Error);
        Reader m(mdhd->data, mdhd->size);
        const uint8_t version = m.u8();
        // Version 1 stores the creation and modification times as 64 bits each, other versions as
        // 32 bits; the time scale follows them after 3 flag bytes.
        m.skip(version == 1 ? 3 + 16 : 3 + 8);
        o_Track.timeScale = m.u32();
        // Zero must be refused because callers divide by the time scale to get seconds.
        if (!m.ok() || o_Track.timeScale == 0) return fail("the video's time scale is missing", o_Error);
        const auto minf = child(*mdia, fourcc("minf"));
        const auto stbl = minf ? child(*minf, fourcc("stbl")) : std::nullopt;
        if (!stbl) return fail("the video's index is incomplete", o_Error);
        if (!readSampleTable(*stbl, i_FileSize, o_Track, o_Error)) return false;
        // Without a usable duration 25 pictures a second are assumed: a time scale of 90000 gives
        // 3600. The minimum of 1 covers time scales below 25.
        if (o_Track.frameDuration == 0) o_Track.frameDuration = std::max<uint32_t>(1, o_Track.timeScale / 25);
        return true;
    }
    return fail("the file holds no video stream", o_Error);
}

Mp4File::~Mp4File() {
    if (m_Fd >= 0) ::close(m_Fd);
}

// Loops because pread may return fewer bytes than asked; end of file and errors both fail,
// possibly with part of the buffer written. The offset is passed explicitly, so no file position
// is shared between calls.
bool Mp4File::readAt(uint64_t i_Offset, void* o_Buffer, size_t i_Size) const {
    auto* out = static_cast<uint8_t*>(o_Buffer);
    while (i_Size > 0) {
        const ssize_t got = ::pread(m_Fd, out, i_Size, static_cast<off_t>(i_Offset));
        if (got <= 0) return false;
        out += got;
        i_Size -= static_cast<size_t>(got);
        i_Offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool Mp4File::open(const std::string& i_Path, std::string& o_Error) {
    // O_NONBLOCK lets the open of a FIFO return at once, so that the fstat check can reject it.
    // The descriptor is kept after a later failure and closed by the destructor.
    m_Fd = ::open(i_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_Fd < 0) return fail("the file cannot be opened", o_Error);
    struct stat st {};
    if (::fstat(m_Fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("the file is not a regular file", o_Error);
    m_FileSize = static_cast<uint64_t>(st.st_size);
    // Top-level boxes: only the index is read.
    uint64_t at = 0;
    while (at + 8 <= m_FileSize) {
        uint8_t header[16];
        if (!readAt(at, header, 8)) return fail("the file cannot be read", o_Error);
        Reader r(header, 8);
        uint64_t size = r.u32();
        const uint32_t type = r.u32();
        uint64_t headerSize = 8;
        if (size == 1) {
            if (at + 16 > m_FileSize || !readAt(at + 8, header + 8, 8)) return fail("the file is not a video this game can read", o_Error);
            Reader l(header + 8, 8);
            size = l.u64();
            headerSize = 16;
        } else if (size == 0) {
            size = m_FileSize - at;
        }
        // A box at least as large as its header makes the walk advance on each round, and the
        // upper bound keeps at from passing the file size.
        if (size < headerSize || size > m_FileSize - at) return fail("the file is not a video this game can read", o_Error);
        if (type == fourcc("moov")) {
            const uint64_t payload = size - headerSize;
            // Checked before the allocation, since the size comes from the file.
            if (payload > k_MaxIndexBytes) return fail("the video's index is too large", o_Error);
            std::vector<uint8_t> moov(static_cast<size_t>(payload));
            if (!readAt(at + headerSize, moov.data(), moov.size())) return fail("the file cannot be read", o_Error);
            return parseMp4Index(moov.data(), moov.size(), m_FileSize, m_Track, o_Error);
        }
        // Other boxes, including the picture data, are stepped over without being read.
        at += size;
    }
    return fail("the file is not a video this game can read", o_Error);
}

// An index past the end throws from at(). Although const, this fills the shared scratch buffer
// m_Raw, so two threads must not call it on one file at the same time.
bool Mp4File::readSample(size_t i_Index, std::vector<uint8_t>& o_Bytes, std::string& o_Error) const {
    const auto& s = m_Track.samples.at(i_Index);
    if (s.size > k_MaxSampleBytes) return fail("a picture of the video is too large", o_Error);
    m_Raw.resize(s.size);
    if (!readAt(s.offset, m_Raw.data(), m_Raw.size())) return fail("the file cannot be read", o_Error);
    // Length-prefixed NAL units to start-code separated ones.
    o_Bytes.clear();
    Reader r(m_Raw.data(), m_Raw.size());
    while (r.left() > 0) {
        // With 4-byte prefixes, 00 00 00 02 65 88 becomes 00 00 00 01 65 88. The prefix width
        // comes from the track, so the output can be longer than the sample when prefixes are
        // shorter than 4 bytes.
        const auto length = static_cast<size_t>(r.read(m_Track.nalLengthSize));
        const uint8_t* nal = r.here();
        if (!r.ok() || !r.skip(length)) return fail("a picture of the video is cut short", o_Error);
        static constexpr uint8_t k_StartCode[4] = {0, 0, 0, 1};
        o_Bytes.insert(o_Bytes.end(), k_StartCode, k_StartCode + 4);
        o_Bytes.insert(o_Bytes.end(), nal, nal + length);
    }
    return true;
}

}  // namespace engine
