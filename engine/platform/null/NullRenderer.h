#pragma once
// Renderer that draws nothing but counts what it was asked to draw, for tests and tools.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct NullRenderStats {
    int triangleCalls = 0;
    int triangles = 0;
    int textCalls = 0;
};

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vec2i i_Size = {720, 1280});

    Vec2i size() const override { return m_Size; }
    void beginFrame(Color i_Clear) override;
    void drawTriangles(std::span<const Vertex> i_Vertices) override;
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) override;
    // Width 0.55 * size per code point, height equal to the size.
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) override;
    void setClipRect(const Rect* i_Pixels) override;
    void endFrame() override;
    // Always fails: there are no pixels.
    bool writePng(const std::string& i_Path) override;

    void setSize(Vec2i i_Size) { m_Size = i_Size; }
    // Counts since the last beginFrame.
    const NullRenderStats& frameStats() const { return m_Frame; }
    // Counts since construction.
    const NullRenderStats& totalStats() const { return m_Total; }
    // Texts drawn since the last beginFrame, in order.
    const std::vector<std::string>& frameTexts() const { return m_FrameTexts; }
    int beginFrameCount() const { return m_BeginFrames; }
    int endFrameCount() const { return m_EndFrames; }
    Color lastClearColor() const { return m_LastClear; }
    // The clip last set, or nullptr when drawing is unclipped.
    const Rect* clipRect() const { return m_HasClip ? &m_Clip : nullptr; }
    // setClipRect calls since construction.
    int clipRectCalls() const { return m_ClipCalls; }

private:
    Vec2i m_Size;
    NullRenderStats m_Frame;
    NullRenderStats m_Total;
    std::vector<std::string> m_FrameTexts;
    int m_BeginFrames = 0;
    int m_EndFrames = 0;
    Color m_LastClear = Color::clear();
    Rect m_Clip;
    bool m_HasClip = false;
    int m_ClipCalls = 0;
};

}  // namespace engine
