/*
 * Records draw requests as counters and strings instead of making pixels. beginFrame resets the
 * frame's counts and texts, while the totals and the clip carry over from frame to frame.
 */
#include "engine/platform/null/NullRenderer.h"

#include "engine/core/Log.h"

namespace engine {

NullRenderer::NullRenderer(Vec2i i_Size) : m_Size(i_Size) {}

void NullRenderer::beginFrame(Color i_Clear) {
    ++m_BeginFrames;
    m_LastClear = i_Clear;
    m_Frame = {};
    m_FrameTexts.clear();
}

void NullRenderer::drawTriangles(std::span<const Vertex> i_Vertices) {
    // Only whole triangles count: 7 vertices give 7 / 3 = 2.
    const int triangles = int(i_Vertices.size() / 3);
    ++m_Frame.triangleCalls;
    ++m_Total.triangleCalls;
    m_Frame.triangles += triangles;
    m_Total.triangles += triangles;
}

void NullRenderer::drawText(std::string_view i_Text, Vec2, const TextStyle&) {
    ++m_Frame.textCalls;
    ++m_Total.textCalls;
    m_FrameTexts.emplace_back(i_Text);
}

Vec2 NullRenderer::measureText(std::string_view i_Text, float i_PixelSize, bool) {
    return roughTextSize(i_Text, i_PixelSize);
}

void NullRenderer::setClipRect(const Rect* i_Pixels) {
    ++m_ClipCalls;
    // A null clip leaves the old rectangle in m_Clip; the flag alone decides whether clipRect
    // returns it.
    m_HasClip = i_Pixels != nullptr;
    if (i_Pixels) m_Clip = *i_Pixels;
}

void NullRenderer::endFrame() { ++m_EndFrames; }

bool NullRenderer::writePng(const std::string& i_Path) {
    Log::warn("NullRenderer cannot write " + i_Path + ": it has no pixels");
    return false;
}

}  // namespace engine
