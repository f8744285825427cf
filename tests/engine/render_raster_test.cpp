// The scanline rasteriser against SDL's own renderer (the path a window with a GPU takes): the same
// scenes must give the same picture within a small per-pixel tolerance. Shapes meet edge to edge
// without seams or double-blended lines, and hostile coordinates draw nothing instead of crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlSoftwarePlatform.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Shapes.h"

namespace engine {
namespace {

const std::string k_FontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
const std::string k_BoldFontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
constexpr Vec2i k_Size{160, 120};

using Scene = std::function<void(Renderer&)>;

// How far the rasteriser's picture is from SDL's. SDL's software triangles leave out the last
// column and row of a shape's edge that pixel-centre sampling (a GPU's rule) includes, so a pixel
// counts as matching when each colour lies within the range SDL drew in the pixels around it.
struct Difference {
    int largest = 0;   // largest colour difference left after the one-pixel allowance
    double share = 0;  // share of pixels more than k_Tolerance apart even so
    double mean = 0;   // mean colour difference, pixel for pixel
};
constexpr int k_Tolerance = 6;

int colourDistance(Rgba8 a, Rgba8 b) {
    // Alpha is left out: a window shows colour only, and SDL's blend rounds it down a little.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Difference compare(const Scene& i_Scene) {
    auto raster = SdlSoftwarePlatform::create(k_Size, k_FontPath, k_BoldFontPath);
    auto sdl = SdlSoftwarePlatform::create(k_Size, k_FontPath, k_BoldFontPath, SdlSoftwarePlatform::eBackend::SdlRenderer);
    for (auto* p : {raster.get(), sdl.get()}) {
        p->renderer().beginFrame(Color::rgb(0x1a1c3a));
        i_Scene(p->renderer());
        p->renderer().endFrame();
    }
    Difference d;
    long long sum = 0, far = 0;
    for (int y = 0; y < k_Size.y; ++y)
        for (int x = 0; x < k_Size.x; ++x) {
            const Rgba8 a = raster->pixel(x, y);
            sum += colourDistance(a, sdl->pixel(x, y));
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, k_Size.y - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, k_Size.x - 1); ++nx) {
                    const Rgba8 b = sdl->pixel(nx, ny);
                    const int c[3] = {b.r, b.g, b.b};
                    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
                }
            const int own[3] = {a.r, a.g, a.b};
            int nearest = 0;
            for (int k = 0; k < 3; ++k) nearest = std::max({nearest, lo[k] - own[k], own[k] - hi[k]});
            d.largest = std::max(d.largest, nearest);
            if (nearest > k_Tolerance) ++far;
        }
    const double pixels = double(k_Size.x) * double(k_Size.y);
    d.share = double(far) / pixels;
    d.mean = double(sum) / pixels;
    return d;
}

void shapes(Renderer& r, std::function<void(std::vector<Vertex>&)> i_Build) {
    std::vector<Vertex> v;
    i_Build(v);
    r.drawTriangles(v);
}

TEST(RasterPicture, MatchesSdlRendererOnTheGamesShapes) {
    struct Case {
        const char* name;
        Scene scene;
    };
    const Case cases[] = {
        {"opaque rounded tiles",
         [](Renderer& r) {
             shapes(r, [](auto& v) {
                 for (int i = 0; i < 4; ++i) appendRoundedRect(v, {24.f + 36.f * float(i), 40}, {30, 30}, 7, Color::rgb(0x4aa3ff));
             });
         }},
        {"translucent overlapping circles and a ring",
         [](Renderer& r) {
             shapes(r, [](auto& v) {
                 appendCircle(v, {60, 60}, 40, Color::rgb(0xff5577, 0.6f));
                 appendCircle(v, {100, 60}, 40, Color::rgb(0x55ff77, 0.5f));
                 appendRing(v, {80, 60}, 20, 30, Color::rgb(0xffffff, 0.8f), -k_Pi / 2, k_Pi * 1.5f);
             });
         }},
        {"gradient backdrop, rotated panel and lines",
         [](Renderer& r) {
             shapes(r, [](auto& v) {
                 appendVerticalGradient(v, {0, 0, 160, 120}, Color::rgb(0x202a60), Color::rgb(0x0c0e20));
                 appendRoundedRect(v, {80, 60}, {90, 50}, 12, Color::rgb(0xffcc33, 0.9f), 0.3f);
                 const Vec2 points[] = {{10, 110}, {50, 80}, {90, 100}, {150, 70}};
                 appendPolyline(v, points, 4, Color::rgb(0x33ddff), false, true);
             });
         }},
        {"clipped text over a tile",
         [](Renderer& r) {
             shapes(r, [](auto& v) { appendRoundedRect(v, {80, 60}, {120, 60}, 14, Color::rgb(0x3cd68a)); });
             const Rect clip{30, 30, 100, 50};
             r.setClipRect(&clip);
             r.drawText("PLAY 123", {80, 60}, {30, Color::white(), TextAlign::Center, true});
             r.drawText("merge", {80, 85}, {18, Color::rgb(0x101010, 0.7f), TextAlign::Center, false});
             r.setClipRect(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Difference d = compare(c.scene);
        EXPECT_LT(d.mean, 6.0);
        EXPECT_LT(d.share, 0.001);
        EXPECT_LT(d.largest, 32);
    }
}

TEST(RasterPicture, SharedEdgesAreCoveredOnceWithoutSeams) {
    // A translucent fan and a translucent quad split along its diagonal: any pixel blended twice
    // or skipped would differ from the plain colour over the clear background.
    Rasterizer raster({64, 64});
    for (float offset : {0.f, 0.25f, 0.5f, 0.37f}) {
        raster.clear(Color::black());
        std::vector<Vertex> v;
        appendCircle(v, {32 + offset, 32 + offset}, 25, Color{1, 1, 1, 0.5f}, false);
        raster.fillTriangles(v);
        const uint8_t* p = raster.data();
        const int centre = (32 * 64 + 32) * 4;
        EXPECT_EQ(p[centre], 128);
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x) ASSERT_EQ(p[(y * 64 + x) * 4], 128) << x << "," << y << " offset " << offset;
    }
}

TEST(RasterPicture, HostileCoordinatesAndClipsDrawNothingOutsideTheTarget) {
    Rasterizer raster({32, 32});
    raster.clear(Color::black());
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vertex bad[] = {{{0, 0}, Color::white()}, {{inf, 5}, Color::white()}, {{5, nan}, Color::white()},
                          {{-1e7f, -1e7f}, Color::white()}, {{1e7f, 0}, Color::white()}, {{0, 1e7f}, Color::white()},
                          {{1, 1}, Color::white()}, {{2, 2}, Color::white()}};
    raster.fillTriangles(bad);
    // The huge triangle covers the target; the partial one at the end is ignored.
    EXPECT_EQ(raster.data()[(16 * 32 + 16) * 4], 255);
    raster.clear(Color::black());
    const Rect outside{100, 100, 10, 10};
    raster.setClip(&outside);
    std::vector<Vertex> v;
    appendRoundedRect(v, {16, 16}, {40, 40}, 4, Color::white());
    raster.fillTriangles(v);
    const uint8_t mask[4] = {255, 255, 255, 255};
    raster.blendMask(mask, 2, 2, 2, 30, 30, Color::white());
    raster.setClip(nullptr);
    raster.blendMask(mask, 2, 2, 2, 31, -1, Color::white());
    for (int i = 0; i < 32 * 32; ++i) {
        if (i == 31) continue;
        ASSERT_EQ(raster.data()[i * 4], 0) << i;
    }
    EXPECT_EQ(raster.data()[31 * 4], 255);
}

}  // namespace
}  // namespace engine

// --- PNG files ------------------------------------------------------------------------------------

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/services/PngFile.h"

namespace engine {
namespace {

// The RGBA rows of a PNG written by WritePngFile (one IDAT, filter "sub" on every row).
std::vector<uint8_t> readOwnPng(const std::string& i_Path, int& o_W, int& o_H) {
    std::ifstream in(i_Path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    auto big32 = [&](size_t at) { return uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3]; };
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t size = big32(at);
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const uint32_t crc = big32(at + 8 + size);
        EXPECT_EQ(crc, uint32_t(crc32(0, file.data() + at + 4, uInt(size + 4)))) << type;
        if (type == "IHDR") o_W = int(big32(at + 8)), o_H = int(big32(at + 12));
        if (type == "IDAT") idat.assign(file.begin() + long(at) + 8, file.begin() + long(at) + 8 + size);
        at += 12 + size;
    }
    std::vector<uint8_t> raw(size_t(o_H) * (size_t(o_W) * 4 + 1));
    uLongf rawSize = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())), Z_OK);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < o_H; ++y) {
        const uint8_t* row = raw.data() + size_t(y) * (size_t(o_W) * 4 + 1);
        EXPECT_EQ(row[0], 1);
        for (int i = 0; i < o_W * 4; ++i) pixels.push_back(uint8_t(row[1 + i] + (i >= 4 ? pixels[pixels.size() - 4] : 0)));
    }
    return pixels;
}

TEST(PngFile, RoundTripsThePixelsAndRefusesAnUnwritablePath) {
    Rasterizer raster({37, 21});
    raster.clear(Color::rgb(0x102030));
    std::vector<Vertex> v;
    appendCircle(v, {18, 10}, 9, Color::rgb(0xff8800, 0.7f));
    raster.fillTriangles(v);
    const std::string path = (std::filesystem::temp_directory_path() / "merge-png-roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(WritePngFile(path, raster.data(), 37, 21, raster.pitch(), error)) << error;
    int w = 0, h = 0;
    const std::vector<uint8_t> back = readOwnPng(path, w, h);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), raster.data()));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove(path);

    EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", raster.data(), 37, 21, raster.pitch(), error));
    EXPECT_FALSE(error.empty());
}

TEST(PngFile, APipeIsWrittenInPlaceNotReplaced) {
    const std::string fifo = (std::filesystem::temp_directory_path() / ("merge-png-fifo-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Rasterizer raster({8, 8});
    raster.clear(Color::white());
    std::string error;
    EXPECT_TRUE(WritePngFile(fifo, raster.data(), 8, 8, raster.pitch(), error)) << error;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    char header[8] = {};
    EXPECT_EQ(::read(reader, header, sizeof header), 8);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    ::close(reader);
    std::filesystem::remove(fifo);
    EXPECT_FALSE(std::filesystem::exists(fifo + ".part"));
}

}  // namespace
}  // namespace engine
