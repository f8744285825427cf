/*
 * Turns the scene into renderer calls in two steps: drawables are recorded into m_Frame, then the
 * record is replayed, either whole or once per changed region. When the renderer still holds the
 * frame this Display drew last, the new record is compared with m_Last, and the pixel bounds of
 * whatever differs become the regions to repaint. Bounds must therefore cover every pixel a
 * drawable can touch: too large only costs time, too small leaves old pixels behind. Replay keeps
 * paint order and joins neighbouring triangles into batches.
 */
#include "engine/display/Display.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace engine {

namespace {

// Null means unclipped and equals only null. Clips are compared by value because each Drawn holds
// its own copy.
bool sameClip(const Rect* i_A, const Rect* i_B) {
    if (!i_A || !i_B) return i_A == i_B;
    return i_A->x == i_B->x && i_A->y == i_B->y && i_A->w == i_B->w && i_A->h == i_B->h;
}

bool sameRect(const Rect& i_A, const Rect& i_B) { return i_A.x == i_B.x && i_A.y == i_B.y && i_A.w == i_B.w && i_A.h == i_B.h; }

bool sameStyle(const TextStyle& i_A, const TextStyle& i_B) {
    return i_A.pixelSize == i_B.pixelSize && i_A.color == i_B.color && i_A.align == i_B.align && i_A.bold == i_B.bold;
}

// Rectangles of whole pixels, x0 <= x < x1.
struct Box {
    // The far edges are exclusive, so boxes that merely share an edge do not overlap.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (long long)(y1 - y0); }
};

// The casts truncate, which loses nothing here: the rectangles passed in were made by rectOf and
// hold whole numbers.
Box boxOf(const Rect& i_Rect) { return {int(i_Rect.x), int(i_Rect.y), int(i_Rect.x + i_Rect.w), int(i_Rect.y + i_Rect.h)}; }
Rect rectOf(const Box& i_Box) { return {float(i_Box.x0), float(i_Box.y0), float(i_Box.x1 - i_Box.x0), float(i_Box.y1 - i_Box.y0)}; }
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
Box unite(const Box& a, const Box& b) { return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)}; }
Box cut(const Box& a, const Box& b) { return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}; }

// Whole pixels around a span of floats, kept to 0..hi; not-a-number reaches the far end.
int floorTo(float v, int hi) {
    if (!(v > 0.f)) return 0;
    if (!(v < float(hi))) return hi;
    return int(std::floor(v));
}
int ceilTo(float v, int hi) {
    if (std::isnan(v)) return hi;
    if (!(v > 0.f)) return 0;
    if (!(v < float(hi))) return hi;
    return int(std::ceil(v));
}

// What a drawn text may cover beyond its measured box: glyphs that reach past their advance, and
// the renderer's rounding to whole pixels.
float textMargin(float i_PixelSize) { return 2.f + 0.25f * i_PixelSize; }

}  // namespace

Display::Display(Scene& i_Scene, Renderer* i_Renderer)
    : m_Scene(i_Scene), m_Renderer(i_Renderer), m_Alive(std::make_shared<Display*>(this)) {
    m_Scene.addPhaseHandler(eFramePhase::Draw, [alive = std::weak_ptr<Display*>(m_Alive)] {
        if (auto self = alive.lock()) (*self)->draw();
    });
}

Display::~Display() = default;

void Display::draw() {
    m_Stats = {};
    if (!m_Renderer) return;
    const Vec2i target = m_Renderer->size();
    // Done before the list is built and recorded, since Camera derives its pixel mapping from the
    // Screen size.
    if (target.x != Screen::width() || target.y != Screen::height()) Screen::setSize(target.x, target.y);
    m_List.build(m_Scene);
    Camera* camera = m_List.camera();
    const Color clear = camera ? camera->backgroundColor : Color::black();
    // Zero stands for no kept frame. It is also used when the caller owns the frame, which leads
    // to a whole draw below.
    const uint64_t kept = m_OwnsFrame ? m_Renderer->keptFrame() : 0;
    // The previous record becomes m_Last for the comparison, and the older one is cleared and
    // refilled, so its storage is reused.
    std::swap(m_Frame, m_Last);
    m_Frame.clear();
    record(kept != 0, target);

    // The kept pixels can be built on only if they are the very frame this Display finished last,
    // on the same renderer, at the same size and over the same clear colour. Anything else forces
    // a whole draw.
    const bool fromKept = kept != 0 && m_KeptRenderer == m_Renderer && m_KeptFrame == kept && m_KeptSize == target && m_KeptClear == clear;
    bool whole = true;
    if (fromKept) {
        findChanges();
        // Regions do not overlap, so their areas simply add up. On a 100 x 100 target, 7500
        // changed pixels are still drawn in parts and 7501 are drawn whole.
        long long area = 0;
        for (const Rect& r : m_Regions) area += (long long)r.w * (long long)r.h;
        // Most of the target changed: drawing it whole costs no more and checks nothing.
        whole = area * 4 > (long long)target.x * (long long)target.y * 3;
        m_Stats.repaintedPixels = size_t(area);
    }
    m_Stats.whole = whole;
    if (whole) {
        if (m_OwnsFrame) m_Renderer->beginFrame(clear);
        replay(nullptr);
        m_Stats.repaintedPixels = size_t(target.x) * size_t(std::max(target.y, 0));
    } else {
        // With no regions the loop below does nothing, and the kept picture stands as it is.
        m_Renderer->beginFrameFrom(clear, m_Regions);
        m_Stats.regions = m_Regions.size();
        for (const Rect& region : m_Regions) {
            m_Renderer->setRepaintRect(&region);
            replay(&region);
        }
        m_Renderer->setRepaintRect(nullptr);
    }
    // The caller may draw more into this frame, so it is not a base for the next comparison.
    if (!m_OwnsFrame) {
        m_KeptRenderer = nullptr;
        return;
    }
    m_Renderer->endFrame();
    m_KeptFrame = m_Renderer->keptFrame();
    // Bounds were recorded only if kept was non-zero. Without them the next frame could not tell
    // which pixels to repaint, so this one is not accepted as a base and the next is drawn whole.
    m_KeptRenderer = kept != 0 && m_KeptFrame != 0 ? m_Renderer : nullptr;
    m_KeptSize = target;
    m_KeptClear = clear;
}

void Display::record(bool i_Bounds, Vec2i i_Target) {
    DrawContext ctx(*m_Renderer, m_Frame.recording);
    auto recordItem = [&](const DrawItem& i_Item) {
        if (!i_Item.renderable->visible || i_Item.alpha <= 0.f) return;
        ctx.toPixel = i_Item.toPixel;
        ctx.alpha = i_Item.alpha;
        // Remembers where this drawable's commands start; the flush after draw() closes its last
        // ones, so that first..last covers exactly its own output.
        const size_t first = m_Frame.recording.commands.size();
        i_Item.renderable->draw(ctx);
        ctx.flush();
        ++m_Stats.drawables;
        // A drawable that put out nothing gets no entry, so it takes no part in the comparison or
        // the replay.
        if (m_Frame.recording.commands.size() == first) return;
        Drawn d;
        d.first = uint32_t(first);
        d.last = uint32_t(m_Frame.recording.commands.size());
        if (const Rect* clip = m_List.clipOf(i_Item)) {
            d.clipped = true;
            d.clip = *clip;
        }
        if (i_Bounds) d.bounds = boundsOf(d, i_Target);
        m_Frame.items.push_back(d);
    };
    for (const DrawItem& item : m_List.world()) recordItem(item);
    for (const CanvasLayer* layer : m_List.canvases())
        for (const DrawItem& item : layer->items) recordItem(item);
}

Rect Display::boundsOf(const Drawn& i_Item, Vec2i i_Target) {
    const DrawRecording& rec = m_Frame.recording;
    constexpr float k_Big = std::numeric_limits<float>::max();
    float x0 = k_Big, y0 = k_Big, x1 = -k_Big, y1 = -k_Big;
    bool everywhere = false;
    // std::min and std::max as called here ignore a not-a-number in the second argument, so the
    // triangle case has to test for it separately.
    auto take = [&](float ax, float ay, float bx, float by) {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    };
    for (uint32_t i = i_Item.first; i < i_Item.last; ++i) {
        const DrawCommand& c = rec.commands[i];
        switch (c.kind) {
            case DrawCommand::eKind::Triangles:
                for (uint32_t v = c.begin; v < c.end; ++v) {
                    const Vec2 p = rec.vertices[v].pos;
                    // A corner far off or not a number: the triangle may reach anywhere.
                    if (!(std::fabs(p.x) < 1e7f && std::fabs(p.y) < 1e7f)) everywhere = true;
                    take(p.x, p.y, p.x, p.y);
                }
                break;
            case DrawCommand::eKind::Text: {
                // Text is centred vertically on its anchor. Centred text 40 wide at x = 100 with
                // pixelSize 16 starts at 80; its margin is 2 + 4 = 6, so it claims 74..126.
                const Vec2 size = m_Renderer->measureText(rec.textOf(c), c.style.pixelSize, c.style.bold);
                float left = c.anchor.x;
                if (c.style.align == TextAlign::Center) left -= size.x * 0.5f;
                if (c.style.align == TextAlign::Right) left -= size.x;
                const float m = textMargin(c.style.pixelSize);
                take(left - m, c.anchor.y - size.y * 0.5f - m, left + size.x + m, c.anchor.y + size.y * 0.5f + m);
                break;
            }
            case DrawCommand::eKind::Image:
                take(c.pixels.x, c.pixels.y, c.pixels.x + c.pixels.w, c.pixels.y + c.pixels.h);
                break;
        }
    }
    // One extra pixel on each side allows for rounding at the edges. If nothing was taken, the low
    // edges land at the far end and the high edges at 0, which makes the box empty.
    Box box = everywhere ? Box{0, 0, i_Target.x, i_Target.y}
                         : Box{floorTo(x0 - 1.f, i_Target.x), floorTo(y0 - 1.f, i_Target.y), ceilTo(x1 + 1.f, i_Target.x), ceilTo(y1 + 1.f, i_Target.y)};
    if (i_Item.clipped) {
        const Rect& c = i_Item.clip;
        box = cut(box, Box{floorTo(c.x, i_Target.x), floorTo(c.y, i_Target.y), ceilTo(c.x + c.w, i_Target.x), ceilTo(c.y + c.h, i_Target.y)});
    }
    // Every empty box becomes the same zero box, so two invisible results compare equal.
    if (box.empty()) box = {};
    return rectOf(box);
}

bool Display::sameAsLast(const Drawn& i_Last, const Drawn& i_Now) const {
    // Commands are compared pairwise below, so the counts must match first.
    if (i_Last.last - i_Last.first != i_Now.last - i_Now.first || i_Last.clipped != i_Now.clipped) return false;
    if (!sameRect(i_Last.bounds, i_Now.bounds)) return false;
    if (i_Last.clipped && !sameRect(i_Last.clip, i_Now.clip)) return false;
    const DrawRecording& a = m_Last.recording;
    const DrawRecording& b = m_Frame.recording;
    for (uint32_t k = 0; k < i_Now.last - i_Now.first; ++k) {
        const DrawCommand& x = a.commands[i_Last.first + k];
        const DrawCommand& y = b.commands[i_Now.first + k];
        if (x.kind != y.kind) return false;
        switch (x.kind) {
            case DrawCommand::eKind::Triangles:
                if (x.end - x.begin != y.end - y.begin) return false;
                // Compares raw bits. Identical not-a-number values count as the same, while 0 and
                // -0 count as a change, which costs only a repaint.
                if (std::memcmp(a.vertices.data() + x.begin, b.vertices.data() + y.begin, sizeof(Vertex) * (x.end - x.begin)) != 0) return false;
                break;
            case DrawCommand::eKind::Text:
                if (!(x.anchor == y.anchor) || !sameStyle(x.style, y.style) || a.textOf(x) != b.textOf(y)) return false;
                break;
            case DrawCommand::eKind::Image:
                // The version is compared as well as the id, so an image whose version moved on is
                // drawn again even in the same place.
                if (x.imageId != y.imageId || x.imageVersion != y.imageVersion || x.imageSize != y.imageSize || !sameRect(x.pixels, y.pixels) ||
                    !(x.tint == y.tint))
                    return false;
                break;
        }
    }
    return true;
}

void Display::findChanges() {
    m_Regions.clear();
    const std::vector<Drawn>& was = m_Last.items;
    const std::vector<Drawn>& now = m_Frame.items;
    // Walks both frames in paint order, pairing drawables that put out the same; a few that came
    // or went in between are skipped over. Every pixel outside the unpaired ones' bounds sees the
    // same drawing in the same order in both frames, so it keeps its colour.
    constexpr size_t k_Lookahead = 8;
    size_t i = 0, j = 0;
    while (i < was.size() && j < now.size()) {
        if (sameAsLast(was[i], now[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t skip = 0;
        bool skipOld = false;
        // Looks for the nearest match on either side. With A B C before and A C now, B and C
        // differ, but C is found one step on in the old list, so only B's bounds are repainted.
        for (size_t d = 1; d <= k_Lookahead && !skip; ++d) {
            if (i + d < was.size() && sameAsLast(was[i + d], now[j])) {
                skip = d;
                skipOld = true;
            } else if (j + d < now.size() && sameAsLast(was[i], now[j + d])) {
                skip = d;
            }
        }
        // No match within reach: the old place must be cleared and the new one drawn, so both
        // bounds are added.
        if (skip == 0) {
            addRegion(was[i++].bounds);
            addRegion(now[j++].bounds);
        } else if (skipOld) {
            for (size_t d = 0; d < skip; ++d) addRegion(was[i++].bounds);
        } else {
            for (size_t d = 0; d < skip; ++d) addRegion(now[j++].bounds);
        }
    }
    for (; i < was.size(); ++i) addRegion(was[i].bounds);
    for (; j < now.size(); ++j) addRegion(now[j].bounds);
}

// Adds a rectangle while keeping m_Regions free of overlaps and at most k_MaxRegions long. Each
// further pass of the loop has taken one region out of the list, so it ends.
void Display::addRegion(Rect i_Pixels) {
    Box box = boxOf(i_Pixels);
    if (box.empty()) return;
    // Regions never overlap: each is cleared once and drawn once.
    for (;;) {
        bool merged = false;
        for (size_t k = 0; k < m_Regions.size(); ++k) {
            const Box other = boxOf(m_Regions[k]);
            if (!overlap(box, other)) continue;
            // The united box may now touch regions that the old one missed, so the search starts
            // over.
            box = unite(box, other);
            m_Regions.erase(m_Regions.begin() + std::ptrdiff_t(k));
            merged = true;
            break;
        }
        if (merged) continue;
        if (m_Regions.size() < k_MaxRegions) break;
        // Too many: this one joins whichever region grows least by taking it in.
        size_t best = 0;
        long long growth = std::numeric_limits<long long>::max();
        for (size_t k = 0; k < m_Regions.size(); ++k) {
            const Box other = boxOf(m_Regions[k]);
            // Growth is the area the region gains: a 10 x 10 region stretched to 10 x 15 grows by
            // 50.
            const long long g = unite(box, other).area() - other.area();
            if (g < growth) {
                growth = g;
                best = k;
            }
        }
        // Goes round again instead of adding at once, because the larger box may overlap another
        // region.
        box = unite(box, boxOf(m_Regions[best]));
        m_Regions.erase(m_Regions.begin() + std::ptrdiff_t(best));
    }
    m_Regions.push_back(rectOf(box));
}

// Submits the record in paint order, for the whole frame when i_Region is null. Otherwise items
// outside the region are skipped, and the renderer's repaint rectangle must already be set to it.
void Display::replay(const Rect* i_Region) {
    const DrawRecording& rec = m_Frame.recording;
    const Box region = i_Region ? boxOf(*i_Region) : Box{};
    const Rect* activeClip = nullptr;
    // A whole frame submits ranges of the record as they are; a part of one only the triangles
    // that reach into it, gathered in m_Part.
    uint32_t pendingBegin = 0, pendingEnd = 0;
    m_Part.clear();
    auto flush = [&] {
        std::span<const Vertex> batch = i_Region ? std::span<const Vertex>(m_Part)
                                                 : std::span<const Vertex>(rec.vertices.data() + pendingBegin, pendingEnd - pendingBegin);
        // An empty batch is dropped, so callers can flush freely without adding draw calls.
        if (batch.empty()) return;
        m_Renderer->drawTriangles(batch);
        m_Stats.triangles += batch.size() / 3;
        ++m_Stats.drawCalls;
        pendingBegin = pendingEnd = 0;
        m_Part.clear();
    };
    auto setClip = [&](const Rect* i_Clip) {
        if (sameClip(i_Clip, activeClip)) return;
        // Triangles gathered so far belong to the previous clip.
        flush();
        m_Renderer->setClipRect(i_Clip);
        activeClip = i_Clip;
    };
    // Pixels a triangle fills have their centres inside it, so inside its corners' box.
    const float rx0 = float(region.x0) - 1.f, ry0 = float(region.y0) - 1.f, rx1 = float(region.x1) + 1.f, ry1 = float(region.y1) + 1.f;
    auto gather = [&](const Vertex* i_First, const Vertex* i_End, bool i_Inside) {
        if (i_Inside) {
            m_Part.insert(m_Part.end(), i_First, i_End);
            return;
        }
        // Tests the triangle's bounding box rather than its exact shape, so one that only comes
        // near the region may be kept.
        for (const Vertex* t = i_First; t + 3 <= i_End; t += 3) {
            const float x0 = std::min({t[0].pos.x, t[1].pos.x, t[2].pos.x}), x1 = std::max({t[0].pos.x, t[1].pos.x, t[2].pos.x});
            const float y0 = std::min({t[0].pos.y, t[1].pos.y, t[2].pos.y}), y1 = std::max({t[0].pos.y, t[1].pos.y, t[2].pos.y});
            // Written so that a coordinate that is not a number keeps the triangle.
            if (x1 < rx0 || x0 > rx1 || y1 < ry0 || y0 > ry1) continue;
            m_Part.insert(m_Part.end(), t, t + 3);
        }
    };
    for (const Drawn& item : m_Frame.items) {
        const Box bounds = boxOf(item.bounds);
        if (i_Region && !overlap(bounds, region)) continue;
        // An item whose bounds lie wholly in the region needs no test per triangle.
        const bool inside = i_Region && cut(bounds, region).area() == bounds.area();
        setClip(item.clipped ? &item.clip : nullptr);
        for (uint32_t k = item.first; k < item.last; ++k) {
            const DrawCommand& c = rec.commands[k];
            switch (c.kind) {
                case DrawCommand::eKind::Triangles:
                    if (i_Region) {
                        gather(rec.vertices.data() + c.begin, rec.vertices.data() + c.end, inside);
                        break;
                    }
                    // Ranges that follow on from each other grow into one batch: 0..6 and 6..12 go
                    // out as a single call of 4 triangles. A gap sends the earlier range first.
                    if (pendingEnd != c.begin) {
                        flush();
                        pendingBegin = c.begin;
                    }
                    pendingEnd = c.end;
                    break;
                case DrawCommand::eKind::Text:
                    // Text and images go straight to the renderer, so the triangles gathered
                    // before them must be submitted first or they would be painted on top.
                    flush();
                    m_Renderer->drawText(rec.textOf(c), c.anchor, c.style);
                    ++m_Stats.drawCalls;
                    break;
                case DrawCommand::eKind::Image:
                    flush();
                    m_Renderer->drawImage(*c.image, c.pixels, c.tint);
                    ++m_Stats.drawCalls;
                    break;
            }
        }
    }
    setClip(nullptr);
    // Still needed after setClip, which returns without flushing when the last item was unclipped.
    flush();
}

}  // namespace engine
