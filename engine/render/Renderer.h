#pragma once
// The drawing interface that the display and UI layers submit to. Backends (SDL window, SDL
// software surface, null) implement it; nothing above this layer knows which one is in use.
// Coordinates are pixels of the target, origin at the top left, y growing downward.
#include <span>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec2 pos;
    Color color;
};

enum class TextAlign { Left, Center, Right };

// The size of a text when no face can measure it (no font loaded, the null renderer): an average
// glyph's width for each code point and one line's height.
inline Vec2 roughTextSize(std::string_view i_Text, float i_PixelSize) {
    size_t codePoints = 0;
    for (unsigned char c : i_Text)
        if ((c & 0xC0) != 0x80) ++codePoints;
    return {0.55f * i_PixelSize * float(codePoints), i_PixelSize};
}

// A picture in 8-bit RGBA rows, top row first, that may change (a video frame). Backends keep
// one texture per id and upload again when the version changes.
struct Image {
    uint64_t id = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};

struct TextStyle {
    float pixelSize = 24;
    Color color = Color::white();
    TextAlign align = TextAlign::Center;
    bool bold = true;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Pixel size of the render target.
    virtual Vec2i size() const = 0;
    // Starts a frame cleared to the given colour.
    virtual void beginFrame(Color i_Clear) = 0;
    // Draws a list of triangles (3 vertices each) with per-vertex colour and alpha blending.
    virtual void drawTriangles(std::span<const Vertex> i_Vertices) = 0;
    // Draws one line of UTF-8 text. i_Anchor is the point the alignment refers to horizontally
    // (left edge, centre or right edge) and the vertical centre of the line.
    virtual void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) = 0;
    // Width and height in pixels that drawText would cover.
    virtual Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) = 0;
    // Draws the picture stretched over i_Pixels, multiplied by i_Tint. Backends without
    // pictures draw nothing.
    virtual void drawImage(const Image& /*i_Image*/, const Rect& /*i_Pixels*/, Color /*i_Tint*/) {}
    // Limits later triangles and text to i_Pixels until changed; nullptr draws everywhere again.
    // The clip outlives endFrame, and beginFrame clears the whole target regardless of it.
    virtual void setClipRect(const Rect* /*i_Pixels*/) {}
    // Ends the frame (presents it on a window backend).
    virtual void endFrame() = 0;

    // Targets that keep their last finished frame let the next one redraw only what changed.
    // An id of the frame the target holds now, new with every endFrame; 0 when it keeps none
    // (or lost it, say to a resize).
    virtual uint64_t keptFrame() const { return 0; }
    // Starts a frame from the kept one (only while keptFrame() is not 0): the whole-pixel
    // rectangles in i_Repaint, which do not overlap, are cleared to i_Clear and everything else
    // stays as it was.
    virtual void beginFrameFrom(Color i_Clear, std::span<const Rect> /*i_Repaint*/) { beginFrame(i_Clear); }
    // Limits later drawing to one of those rectangles as well as the clip, until changed;
    // nullptr lifts it. Inside it pixels come out as a whole frame would draw them.
    virtual void setRepaintRect(const Rect* /*i_Pixels*/) {}
    // Writes the last finished frame as a PNG file. Returns false with a log line on failure.
    virtual bool writePng(const std::string& i_Path) = 0;
};

}  // namespace engine
