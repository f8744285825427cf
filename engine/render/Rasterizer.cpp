/*
 * Draws triangles, glyph-like masks and images into a buffer of 32-bit RGBA pixels on the CPU. The
 * drawing calls cut their work to m_X0..m_X1 and m_Y0..m_Y1, the overlap of the clip and the
 * repaint region, which updateBounds() renews whenever either changes; clear() and fillRect()
 * ignore both. Triangles are filled row by row, and a closed convex fan of one colour is filled as
 * a single outline. A pixel belongs to a shape when its centre does, with ranges that include
 * their start and exclude their end, so neighbouring shapes do not draw a shared pixel twice.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Orders the channels so that the bytes in memory read red, green, blue, alpha on either byte
// order. On a little-endian machine pack(1, 2, 3, 4) is 0x04030201.
constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if constexpr (std::endian::native == std::endian::little) return r | (g << 8) | (b << 16) | (a << 24);
    return (r << 24) | (g << 16) | (b << 8) | a;
}
constexpr uint32_t channel(uint32_t p, int i) {
    if constexpr (std::endian::native == std::endian::little) return (p >> (8 * i)) & 0xffu;
    return (p >> (24 - 8 * i)) & 0xffu;
}

// x / 255 rounded, exact for 0 <= x <= 255 * 255.
constexpr uint32_t div255(uint32_t x) {
    // Adding the high byte back makes up for dividing by 256 instead of 255: 65025 becomes 65153,
    // plus 254 is 65407, and the shift gives 255, where a bare shift of 65025 gives 254.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Rounds to the nearest step after clamping: 0.5 becomes 128.
uint8_t toByte(float v) { return uint8_t(clamp01(v) * 255.f + 0.5f); }

struct Rgba {
    uint32_t r, g, b, a;
};

// Straight-alpha "over": colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a).
inline uint32_t blend(uint32_t dst, Rgba s) {
    // The two weights add up to 255, so each sum stays within what div255() takes. Colour 200 at
    // alpha 128 over 100 gives 25600 + 12700 = 38300, which is 150.
    const uint32_t inv = 255 - s.a;
    return pack(div255(s.r * s.a + channel(dst, 0) * inv), div255(s.g * s.a + channel(dst, 1) * inv),
                div255(s.b * s.a + channel(dst, 2) * inv), s.a + div255(channel(dst, 3) * inv));
}

// A colour ready to be laid over many pixels: its channels times its alpha in two 16-bit lane
// pairs (red and blue, green and alpha; alpha counts as 255), and 255 - alpha.
struct Overlay {
    uint32_t rb = 0, ga = 0, inv = 0;
    explicit Overlay(Rgba s) : inv(255 - s.a) {
        // With 255 in the alpha lane, the colour formula yields a + dst alpha * (1 - a), so alpha
        // needs no step of its own.
        const uint32_t p = pack(s.r, s.g, s.b, 255);
        rb = (p & 0x00ff00ffu) * s.a;
        ga = ((p >> 8) & 0x00ff00ffu) * s.a;
    }
};

// The same "over" as blend(), two channels per multiply; each lane is divided by 255 with rounding.
inline uint32_t overlay(uint32_t dst, const Overlay& o) {
    // A lane reaches at most 255 * 255 + 128 = 65153, and 65407 after the correction below, so
    // nothing carries into the lane above it.
    uint32_t rb = (dst & 0x00ff00ffu) * o.inv + o.rb + 0x00800080u;
    uint32_t ga = ((dst >> 8) & 0x00ff00ffu) * o.inv + o.ga + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ga = ((ga + ((ga >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ga << 8);
}

// Lays one colour over a run of pixels.
void overlayRun(uint32_t* io_Row, int i_Count, Rgba i_Color) {
    const Overlay o(i_Color);
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, with the same rounding as overlay().
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(short(o.inv));
    // Products above 32767 turn negative as short, but the bits are the same; the low-half
    // multiply, the wrapping add and the logical shifts treat them as unsigned.
    const __m128i add = _mm_setr_epi16(short(i_Color.r * i_Color.a + 128), short(i_Color.g * i_Color.a + 128),
                                       short(i_Color.b * i_Color.a + 128), short(255 * i_Color.a + 128),
                                       short(i_Color.r * i_Color.a + 128), short(i_Color.g * i_Color.a + 128),
                                       short(i_Color.b * i_Color.a + 128), short(255 * i_Color.a + 128));
    // The constants above are laid out red, green, blue, alpha from the lowest byte, which fits
    // the pixels only on a little-endian machine; elsewhere the plain loop does the whole run.
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= i_Count; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(io_Row + x));
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), add);
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), add);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(io_Row + x), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    // Finishes the last zero to three pixels after the vector loop, or the whole run without it.
    for (; x < i_Count; ++x) io_Row[x] = overlay(io_Row[x], o);
}

// ceil(v) kept to lo..hi (lo >= 0); not-a-number lands on lo. Plain conversions, because
// std::ceil is a library call on the baseline instruction set and runs twice a row.
inline int ceilClamped(float v, int lo, int hi) {
    if (!(v > float(lo))) return lo;
    if (!(v < float(hi))) return hi;
    // The checks above keep v within the int bounds, so the conversion cannot overflow. 3.2 is cut
    // to 3 and raised to 4, while 3.0 stays 3.
    const int i = int(v);
    return i + (float(i) < v ? 1 : 0);
}

// Clamps to lo..hi; not-a-number lands on lo.
inline float clampF(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    if (!(v <= hi)) return hi;
    return v;
}

// An edge from its upper end (ties: the left one) down. Two triangles sharing an edge build it from
// the same ordered ends, so they find bit-identical crossings and split its pixels without overlap.
struct Edge {
    float ax = 0, ay = 0, slope = 0;
    Edge(Vec2 a, Vec2 b) : ax(a.x), ay(a.y) {
        const float dy = b.y - a.y;
        // A level edge gets slope 0 instead of a division by zero, and at() then returns its left
        // end.
        slope = dy > 0.f ? (b.x - a.x) / dy : 0.f;
    }
    float at(float y) const { return ax + (y - ay) * slope; }
};

// A strict order from top to bottom, then left to right; of two equal points neither comes first.
bool upperFirst(Vec2 a, Vec2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

}  // namespace

Rasterizer::Rasterizer(Vec2i i_Size) { resize(i_Size); }

// Keeps at least one pixel each way and blanks the whole buffer. The region is reset before
// setClip(), because that call already combines the two.
void Rasterizer::resize(Vec2i i_Size) {
    m_Size = {std::max(i_Size.x, 1), std::max(i_Size.y, 1)};
    m_Pixels.assign(size_t(m_Size.x) * size_t(m_Size.y), 0u);
    m_RegionX0 = m_RegionY0 = 0;
    m_RegionX1 = m_Size.x;
    m_RegionY1 = m_Size.y;
    setClip(nullptr);
}

void Rasterizer::clear(Color i_Color) {
    std::fill(m_Pixels.begin(), m_Pixels.end(), pack(toByte(i_Color.r), toByte(i_Color.g), toByte(i_Color.b), toByte(i_Color.a)));
}

// Rounds outward, so a pixel the rectangle only touches is included: x 10.3 with width 5 gives
// columns 10 up to, not including, 16. Values are clamped as floats first, since converting a huge
// or not-a-number value to int is undefined.
void Rasterizer::setClip(const Rect* i_Pixels) {
    if (!i_Pixels) {
        m_ClipX0 = m_ClipY0 = 0;
        m_ClipX1 = m_Size.x;
        m_ClipY1 = m_Size.y;
        m_ClipEmpty = false;
        updateBounds();
        return;
    }
    m_ClipX0 = int(clampF(std::floor(i_Pixels->x), 0.f, float(m_Size.x)));
    m_ClipY0 = int(clampF(std::floor(i_Pixels->y), 0.f, float(m_Size.y)));
    m_ClipX1 = int(clampF(std::ceil(i_Pixels->x + i_Pixels->w), 0.f, float(m_Size.x)));
    m_ClipY1 = int(clampF(std::ceil(i_Pixels->y + i_Pixels->h), 0.f, float(m_Size.y)));
    m_ClipEmpty = m_ClipX1 <= m_ClipX0 || m_ClipY1 <= m_ClipY0;
    updateBounds();
}

// Rounded like the clip but kept apart from it, because fillTriangle() starts its colours at the
// clip's edge and only then cuts the row to this region.
void Rasterizer::setRepaint(const Rect* i_Pixels) {
    if (!i_Pixels) {
        m_RegionX0 = m_RegionY0 = 0;
        m_RegionX1 = m_Size.x;
        m_RegionY1 = m_Size.y;
    } else {
        m_RegionX0 = int(clampF(std::floor(i_Pixels->x), 0.f, float(m_Size.x)));
        m_RegionY0 = int(clampF(std::floor(i_Pixels->y), 0.f, float(m_Size.y)));
        m_RegionX1 = int(clampF(std::ceil(i_Pixels->x + i_Pixels->w), 0.f, float(m_Size.x)));
        m_RegionY1 = int(clampF(std::ceil(i_Pixels->y + i_Pixels->h), 0.f, float(m_Size.y)));
    }
    updateBounds();
}

// The ends are exclusive, so equal start and end already mean that nothing can be drawn.
void Rasterizer::updateBounds() {
    m_X0 = std::max(m_ClipX0, m_RegionX0);
    m_Y0 = std::max(m_ClipY0, m_RegionY0);
    m_X1 = std::min(m_ClipX1, m_RegionX1);
    m_Y1 = std::min(m_ClipY1, m_RegionY1);
    m_Empty = m_X1 <= m_X0 || m_Y1 <= m_Y0;
}

// Replaces pixels, alpha included, instead of blending, and is limited by the buffer alone.
void Rasterizer::fillRect(const Rect& i_Pixels, Color i_Color) {
    const int x0 = int(clampF(std::floor(i_Pixels.x), 0.f, float(m_Size.x)));
    const int y0 = int(clampF(std::floor(i_Pixels.y), 0.f, float(m_Size.y)));
    const int x1 = int(clampF(std::ceil(i_Pixels.x + i_Pixels.w), 0.f, float(m_Size.x)));
    const int y1 = int(clampF(std::ceil(i_Pixels.y + i_Pixels.h), 0.f, float(m_Size.y)));
    // std::fill needs an ordered range; the row loop copes with an empty height by itself.
    if (x1 <= x0) return;
    const uint32_t pixel = pack(toByte(i_Color.r), toByte(i_Color.g), toByte(i_Color.b), toByte(i_Color.a));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = m_Pixels.data() + size_t(y) * size_t(m_Size.x);
        std::fill(row + x0, row + x1, pixel);
    }
}

void Rasterizer::fillTriangles(std::span<const Vertex> i_Vertices) {
    if (m_Empty) return;
    // One or two vertices left over at the end are ignored: 8 vertices draw two triangles.
    const size_t count = i_Vertices.size() - i_Vertices.size() % 3;
    for (size_t i = 0; i < count;) {
        // A filled shape arrives as a fan from its centre; filling its outline at once visits each
        // row once instead of once per triangle, and covers exactly the same pixels.
        if (const size_t fan = closedFanLength(i_Vertices.first(count), i)) {
            // Reads the outline that closedFanLength() has just left in m_Outline, so nothing may
            // change it between the two calls.
            fillConvex(i_Vertices[i].color);
            i += fan * 3;
            continue;
        }
        fillTriangle(i_Vertices[i], i_Vertices[i + 1], i_Vertices[i + 2]);
        i += 3;
    }
}

// Returns how many triangles from i_First form one closed fan, or 0 if they are to be drawn
// singly. Each triangle must repeat the centre and the colour exactly and begin at the rim point
// where the one before ended. The rim is collected in m_Outline, whose storage is reused from call
// to call.
size_t Rasterizer::closedFanLength(std::span<const Vertex> i_Vertices, size_t i_First) {
    constexpr size_t k_MinFan = 4;
    const Vertex& centre = i_Vertices[i_First];
    auto sameColor = [&](const Vertex& v) { return v.color == centre.color; };
    size_t n = 0;
    m_Outline.clear();
    for (size_t i = i_First; i + 2 < i_Vertices.size(); i += 3) {
        const Vertex& c = i_Vertices[i];
        const Vertex& a = i_Vertices[i + 1];
        const Vertex& b = i_Vertices[i + 2];
        if (c.pos != centre.pos || !sameColor(c) || !sameColor(a) || !sameColor(b)) break;
        if (n > 0 && a.pos != m_Outline.back()) break;
        if (n == 0) m_Outline.push_back(a.pos);
        ++n;
        // The fan closes when it returns to its first rim point, which is not stored again: a
        // square of four triangles leaves four points.
        if (b.pos == m_Outline.front()) {
            if (n < k_MinFan) return 0;
            break;
        }
        m_Outline.push_back(b.pos);
    }
    // A fan that never closed holds one point more than it has triangles, so the size test turns
    // it away.
    if (n < k_MinFan || m_Outline.size() != n) return 0;
    // Only a convex outline around its centre is filled as one; anything else goes triangle by triangle.
    float turn = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = m_Outline[i], q = m_Outline[(i + 1) % n], r = m_Outline[(i + 2) % n];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
        // cross tells which way the outline bends at q, and around on which side of the edge p-q
        // the centre lies. Each must agree with the direction of the first edge. A straight corner
        // (cross 0) is accepted, but a centre lying on an edge is not.
        const float cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
        const float around = (p.x - centre.pos.x) * (q.y - centre.pos.y) - (p.y - centre.pos.y) * (q.x - centre.pos.x);
        if (turn == 0) turn = around;
        if (cross * turn < 0 || around * turn <= 0) return 0;
    }
    return n;
}

// Walks the outline in m_Outline from its top vertex to its bottom one and fills the span between
// the two sides on each row. It relies on the outline being convex, as one span per row could not
// follow a dent.
void Rasterizer::fillConvex(const Color& i_Color) {
    const std::vector<Vec2>& pts = m_Outline;
    const size_t n = pts.size();
    const Rgba color{toByte(i_Color.r), toByte(i_Color.g), toByte(i_Color.b), toByte(i_Color.a)};
    if (color.a == 0) return;
    size_t top = 0, bottom = 0;
    for (size_t i = 1; i < n; ++i) {
        if (upperFirst(pts[i], pts[top])) top = i;
        if (upperFirst(pts[bottom], pts[i])) bottom = i;
    }
    // A row counts when its centre lies at or below the top and above the bottom. A bottom at 5.5
    // leaves out row 5, and a shape starting at 5.5 takes it.
    const int y0 = ceilClamped(pts[top].y - 0.5f, m_Y0, m_Y1);
    const int y1 = ceilClamped(pts[bottom].y - 0.5f, m_Y0, m_Y1);
    if (y0 >= y1) return;
    // Two sides walk down from the top vertex, one each way round, to the bottom vertex.
    struct Side {
        size_t at;
        int dir;
    };
    // A step of n - 1 modulo n goes one vertex back without negative numbers: with five points, 0
    // leads to 4.
    Side sides[2] = {{top, 1}, {top, int(n) - 1}};
    auto next = [&](size_t i, int dir) { return (i + size_t(dir)) % n; };
    const uint32_t pixel = pack(color.r, color.g, color.b, 255);
    for (int y = y0; y < y1; ++y) {
        const float yc = float(y) + 0.5f;
        float x[2];
        for (int s = 0; s < 2; ++s) {
            // The side passes each edge that ends at or above this row's centre. It never turns
            // back, so the outline is walked once over all rows.
            Side& side = sides[s];
            while (side.at != bottom && !(yc < pts[next(side.at, side.dir)].y)) side.at = next(side.at, side.dir);
            // At the bottom vertex both ends are the same point, and the level edge made from it
            // gives that point's x.
            const Vec2 a = pts[side.at], b = pts[side.at == bottom ? side.at : next(side.at, side.dir)];
            // Built from the upper end, as fillTriangle() does with its sorted corners, so an edge
            // shared with a triangle gives the same crossing.
            x[s] = upperFirst(a, b) ? Edge(a, b).at(yc) : Edge(b, a).at(yc);
        }
        const int x0 = ceilClamped(std::min(x[0], x[1]) - 0.5f, m_X0, m_X1);
        const int x1 = ceilClamped(std::max(x[0], x[1]) - 0.5f, m_X0, m_X1);
        if (x0 >= x1) continue;
        uint32_t* row = m_Pixels.data() + size_t(y) * size_t(m_Size.x);
        if (color.a == 255) {
            std::fill(row + x0, row + x1, pixel);
        } else {
            overlayRun(row + x0, x1 - x0, color);
        }
    }
}

// Sorts the corners from top to bottom, then fills each row between the long edge p0-p2 and
// whichever short edge is beside it. Colours are planes over the triangle; rows of one colour take
// quicker paths than those whose colour changes along x.
void Rasterizer::fillTriangle(const Vertex& i_A, const Vertex& i_B, const Vertex& i_C) {
    const Vertex* v[3] = {&i_A, &i_B, &i_C};
    for (const Vertex* p : v)
        if (!std::isfinite(p->pos.x) || !std::isfinite(p->pos.y)) return;
    if (upperFirst(v[1]->pos, v[0]->pos)) std::swap(v[0], v[1]);
    if (upperFirst(v[2]->pos, v[1]->pos)) std::swap(v[1], v[2]);
    if (upperFirst(v[1]->pos, v[0]->pos)) std::swap(v[0], v[1]);
    const Vec2 p0 = v[0]->pos, p1 = v[1]->pos, p2 = v[2]->pos;
    const Vec2 d = p1 - p0, e = p2 - p0;
    const float det = d.x * e.y - e.x * d.y;
    // det is twice the signed area, and the colour steps divide by it. The negated test also
    // rejects not-a-number.
    if (!(std::fabs(det) > 1e-12f)) return;

    const int y0 = ceilClamped(p0.y - 0.5f, m_Y0, m_Y1);
    const int y1 = ceilClamped(p2.y - 0.5f, m_Y0, m_Y1);
    if (y0 >= y1) return;

    uint8_t bytes[3][4];
    for (int i = 0; i < 3; ++i) {
        const Color& c = v[i]->color;
        bytes[i][0] = toByte(c.r);
        bytes[i][1] = toByte(c.g);
        bytes[i][2] = toByte(c.b);
        bytes[i][3] = toByte(c.a);
    }
    // Compared as bytes, so colours that differ by less than a visible step still take the
    // single-colour path.
    const bool flat = std::equal(bytes[0], bytes[0] + 4, bytes[1]) && std::equal(bytes[0], bytes[0] + 4, bytes[2]);
    if (flat && bytes[0][3] == 0) return;
    const bool opaque = bytes[0][3] == 255 && bytes[1][3] == 255 && bytes[2][3] == 255;

    // Colour planes in 16.16 fixed point: value at a pixel centre and steps along x and y.
    float start[4], dx[4], dy[4];
    for (int k = 0; k < 4; ++k) {
        const float c0 = bytes[0][k], c1 = bytes[1][k], c2 = bytes[2][k];
        // Solves for the steps that carry the first corner's value to the other two. With d = (10,
        // 0), e = (0, 10) and values 0, 100, 0, det is 100, dx is 10 and dy is 0.
        dx[k] = ((c1 - c0) * e.y - (c2 - c0) * d.y) / det;
        dy[k] = ((c2 - c0) * d.x - (c1 - c0) * e.x) / det;
        start[k] = c0;
    }

    // A colour that changes only from row to row (a vertical gradient) is filled as one colour a row.
    bool rowFlat = !flat;
    // The colour may drift by less than a quarter of a byte step over the full buffer width, too
    // little to be worth stepping pixel by pixel.
    for (int k = 0; k < 4 && rowFlat; ++k) rowFlat = std::fabs(dx[k]) * float(m_Size.x) < 0.25f;
    const Edge longEdge(p0, p2), upper(p0, p1), lower(p1, p2);
    Rgba flatColor{bytes[0][0], bytes[0][1], bytes[0][2], bytes[0][3]};
    uint32_t flatPixel = pack(flatColor.r, flatColor.g, flatColor.b, 255);

    int32_t step[4];
    // Limited to 256 either way, so the fixed-point value stays within 2^24 and fits in 32 bits.
    for (int k = 0; k < 4; ++k) step[k] = int32_t(std::lrint(clampF(dx[k], -256.f, 256.f) * 65536.f));
    for (int y = y0; y < y1; ++y) {
        const float yc = float(y) + 0.5f;
        const float xa = longEdge.at(yc);
        // A centre level with p1 uses the lower edge, so a level upper edge is never asked for a
        // crossing.
        const float xb = yc < p1.y ? upper.at(yc) : lower.at(yc);
        const float left = std::min(xa, xb), right = std::max(xa, xb);
        // Colours start where the clip alone would start the row, so a repaint of part of the
        // frame gives its pixels exactly the values a whole frame gives them.
        const int xs = ceilClamped(left - 0.5f, m_ClipX0, m_ClipX1);
        const int x0 = std::max(xs, m_RegionX0);
        const int x1 = std::min(ceilClamped(right - 0.5f, m_ClipX0, m_ClipX1), m_RegionX1);
        if (x0 >= x1) continue;
        uint32_t* row = m_Pixels.data() + size_t(y) * size_t(m_Size.x);
        // Measured from xs, not x0: the steps hidden by the repaint region are added afterwards to
        // match a full row exactly.
        const float fx = float(xs) + 0.5f - p0.x, fy = yc - p0.y;
        if (rowFlat) {
            uint32_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = uint32_t(clampF(start[k] + dx[k] * fx + dy[k] * fy, 0.f, 255.f) + 0.5f);
            flatColor = {c[0], c[1], c[2], c[3]};
            flatPixel = pack(c[0], c[1], c[2], 255);
        }
        if (flat || rowFlat) {
            if (flatColor.a == 255) {
                std::fill(row + x0, row + x1, flatPixel);
            } else if (flatColor.a != 0) {
                overlayRun(row + x0, x1 - x0, flatColor);
            }
            continue;
        }
        int32_t acc[4];
        for (int k = 0; k < 4; ++k) {
            // The added 32768 is one half in 16.16, so the later shift rounds to nearest: 127.6
            // comes out as 128.
            acc[k] = int32_t(std::lrint(clampF(start[k] + dx[k] * fx + dy[k] * fy, -1.f, 256.f) * 65536.f)) + 32768;
            // The steps a row begun at xs would have taken by x0, wrapping as they would.
            acc[k] = int32_t(uint32_t(acc[k]) + uint32_t(step[k]) * uint32_t(x0 - xs));
        }
        if (opaque) {
            for (int x = x0; x < x1; ++x) {
                // Rounding in the steps can carry a value slightly past either end, hence the
                // clamp before packing.
                row[x] = pack(uint32_t(std::clamp(acc[0] >> 16, 0, 255)), uint32_t(std::clamp(acc[1] >> 16, 0, 255)),
                              uint32_t(std::clamp(acc[2] >> 16, 0, 255)), 255);
                for (int k = 0; k < 3; ++k) acc[k] += step[k];
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            Rgba s;
            s.r = uint32_t(std::clamp(acc[0] >> 16, 0, 255));
            s.g = uint32_t(std::clamp(acc[1] >> 16, 0, 255));
            s.b = uint32_t(std::clamp(acc[2] >> 16, 0, 255));
            s.a = uint32_t(std::clamp(acc[3] >> 16, 0, 255));
            // Full alpha replaces the pixel and zero leaves it alone; only values between pay for
            // a blend.
            if (s.a == 255) {
                row[x] = pack(s.r, s.g, s.b, 255);
            } else if (s.a != 0) {
                row[x] = blend(row[x], s);
            }
            for (int k = 0; k < 4; ++k) acc[k] += step[k];
        }
    }
}

// Lays the tint through a mask of one coverage byte per pixel, with i_Pitch bytes from one mask
// row to the next.
void Rasterizer::blendMask(const uint8_t* i_Mask, int i_Pitch, int i_W, int i_H, int i_X, int i_Y, Color i_Tint) {
    if (m_Empty || !i_Mask || i_W <= 0 || i_H <= 0) return;
    const uint32_t tintA = toByte(i_Tint.a);
    if (tintA == 0) return;
    const uint32_t r = toByte(i_Tint.r), g = toByte(i_Tint.g), b = toByte(i_Tint.b);
    const int x0 = std::max(i_X, m_X0), x1 = std::min(i_X + i_W, m_X1);
    const int y0 = std::max(i_Y, m_Y0), y1 = std::min(i_Y + i_H, m_Y1);
    for (int y = y0; y < y1; ++y) {
        // Offsets count from the mask's own corner, so a mask cut at the left or top is read from
        // inside: at i_X -3, column 0 of the buffer reads mask column 3.
        const uint8_t* mask = i_Mask + size_t(y - i_Y) * size_t(i_Pitch);
        uint32_t* row = m_Pixels.data() + size_t(y) * size_t(m_Size.x);
        for (int x = x0; x < x1; ++x) {
            // Coverage scales the tint's alpha: 128 with alpha 128 gives 64.
            const uint32_t a = div255(uint32_t(mask[x - i_X]) * tintA);
            if (a == 0) continue;
            row[x] = a == 255 ? pack(r, g, b, 255) : blend(row[x], {r, g, b, a});
        }
    }
}

// Scales the image to the rectangle by taking the nearest source pixel, without smoothing, and
// multiplies it by the tint, so opaque white leaves it unchanged.
void Rasterizer::blendImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) {
    if (m_Empty || i_Image.empty() || i_Pixels.w <= 0 || i_Pixels.h <= 0) return;
    const uint32_t tr = toByte(i_Tint.r), tg = toByte(i_Tint.g), tb = toByte(i_Tint.b), ta = toByte(i_Tint.a);
    if (ta == 0) return;
    // Takes the columns whose centres lie in the rectangle: x 10.5 with width 4 covers 10 to 13.
    const int x0 = std::max(int(std::ceil(i_Pixels.x - 0.5f)), m_X0), x1 = std::min(int(std::ceil(i_Pixels.x + i_Pixels.w - 0.5f)), m_X1);
    const int y0 = std::max(int(std::ceil(i_Pixels.y - 0.5f)), m_Y0), y1 = std::min(int(std::ceil(i_Pixels.y + i_Pixels.h - 0.5f)), m_Y1);
    const float sx = float(i_Image.width) / i_Pixels.w, sy = float(i_Image.height) / i_Pixels.h;
    for (int y = y0; y < y1; ++y) {
        const int v = std::clamp(int((float(y) + 0.5f - i_Pixels.y) * sy), 0, i_Image.height - 1);
        const uint8_t* src = i_Image.rgba.data() + size_t(v) * size_t(i_Image.width) * 4;
        uint32_t* row = m_Pixels.data() + size_t(y) * size_t(m_Size.x);
        for (int x = x0; x < x1; ++x) {
            // Maps the pixel's centre back into the image: two source pixels over four columns are
            // read as 0, 0, 1, 1. The clamp catches rounding at the far edge.
            const int u = std::clamp(int((float(x) + 0.5f - i_Pixels.x) * sx), 0, i_Image.width - 1);
            const uint8_t* p = src + size_t(u) * 4;
            const uint32_t a = div255(uint32_t(p[3]) * ta);
            if (a == 0) continue;
            const uint32_t r = div255(p[0] * tr), g = div255(p[1] * tg), b = div255(p[2] * tb);
            row[x] = a == 255 ? pack(r, g, b, 255) : blend(row[x], {r, g, b, a});
        }
    }
}

}  // namespace engine
