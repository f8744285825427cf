/*
 * Shows the frames of a video decoder as an image fitted into the object's rectangle. The path is
 * set first, then prepare() makes a decoder and opens the file. The per-frame update lets the
 * decoder write into the shared frame, which draw() then scales and centres. Playing holds just
 * while the decoder reports Ready.
 */
#include "engine/display/VideoSurface.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::atomic<uint64_t> s_NextImageId{1};
}  // namespace

VideoSurface::VideoSurface() { m_Frame.id = s_NextImageId++; }
VideoSurface::~VideoSurface() = default;

void VideoSurface::setUrl(const std::string& i_Path) {
    if (i_Path == m_Url) return;
    m_Url = i_Path;
    // Playback stops with the old clip, and the new path has no decoder until prepare() is called.
    // The last frame stays in m_Frame, so draw() goes on showing it.
    m_Playing = false;
    if (m_Decoder) m_Decoder->close();
    m_Decoder.reset();
}

void VideoSurface::prepare() {
    if (m_Url.empty()) return;
    if (!m_Decoder) m_Decoder = VideoPlayback::create();
    if (!m_Decoder) return;
    m_Playing = false;
    m_Decoder->open(m_Url);
}

VideoDecoder::eState VideoSurface::state() const { return m_Decoder ? m_Decoder->state() : VideoDecoder::eState::Idle; }
bool VideoSurface::isPrepared() const { return state() == VideoDecoder::eState::Ready; }

void VideoSurface::update() {
    if (!m_Decoder) return;
    // A clip that leaves Ready stops for good: play() has to be called again once it is ready.
    if (m_Playing && !isPrepared()) m_Playing = false;
    // Opening goes on while not playing; frames move only while playing.
    m_Decoder->advance(m_Playing ? Time::unscaledDeltaTime() : 0.0, m_Frame);
}

Rect VideoSurface::localBounds() const {
    if (auto* rect = gameObject().getComponent<RectTransform>()) return rect->rect();
    return {-0.5f, -0.5f, 1.f, 1.f};
}

void VideoSurface::draw(DrawContext& io_Context) {
    if (!visible || m_Frame.empty()) return;
    const Rect local = localBounds();
    // Corners to pixels; the picture keeps its shape inside the rectangle.
    const Vec2 a = io_Context.toPixel.apply({local.x, local.y});
    const Vec2 b = io_Context.toPixel.apply({local.x + local.w, local.y + local.h});
    Rect px{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const float aspect = static_cast<float>(m_Frame.width) / static_cast<float>(m_Frame.height);
    // A 640x480 clip in a 400x200 pixel box compares 2.0 with 1.33, so the width shrinks to 266.7
    // and x moves right by 66.7.
    if (px.w / std::max(px.h, 1e-3f) > aspect) {
        const float w = px.h * aspect;
        px.x += (px.w - w) * 0.5f;
        px.w = w;
    } else {
        const float h = px.w / aspect;
        px.y += (px.h - h) * 0.5f;
        px.h = h;
    }
    io_Context.drawImage(m_Frame, px, finalColor(io_Context));
}

}  // namespace engine
