/*
 * Splits text with colour tags into runs and draws them as one line, or wraps plain text over
 * several. setText and setRichText call parse, which rebuilds m_Runs and empties m_Lines; draw
 * then measures the runs, positions them and records text commands. Wrapping applies only to a
 * single uncoloured run in a RectTransform. draw also stores the drawn size in local units, and
 * localBounds answers from it when there is no RectTransform, so that answer follows the last
 * draw.
 */
#include "engine/display/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes six digits for the colour, or eight with alpha last: ff000080 gives red at 128/255. On
// failure o_Color is left as it was.
bool parseHexColor(std::string_view i_Hex, Color& o_Color) {
    if (i_Hex.size() != 6 && i_Hex.size() != 8) return false;
    uint32_t v = 0;
    for (char c : i_Hex) {
        const int d = hexDigit(c);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    if (i_Hex.size() == 6) {
        o_Color = Color::rgb(v);
    } else {
        o_Color = Color::rgb(v >> 8, static_cast<float>(v & 0xff) / 255.f);
    }
    return true;
}

constexpr std::string_view k_Open = "<color=#";
constexpr std::string_view k_Close = "</color>";
}  // namespace

TextLabel::TextLabel(std::string i_Text, float i_FontSize, Color i_Color) : fontSize(i_FontSize) {
    m_Color = i_Color;
    setText(std::move(i_Text));
}

void TextLabel::setText(std::string i_Text) {
    if (i_Text == m_Text && !m_Runs.empty()) return;
    m_Text = std::move(i_Text);
    parse();
}

void TextLabel::setRichText(bool i_RichText) {
    m_RichText = i_RichText;
    parse();
}

// Opening tags push a colour and closing tags pop it, so an inner colour wins and the outer one
// returns afterwards. Text a, then b inside a colour tag, then c gives three runs with only b
// coloured. A tag left open colours the rest of the text without a warning.
void TextLabel::parse() {
    m_Runs.clear();
    m_Lines.clear();
    std::vector<Color> stack;
    std::string current;
    bool malformed = false;
    auto closeRun = [&] {
        if (current.empty()) return;
        Run run;
        run.text = std::move(current);
        run.hasColor = !stack.empty();
        if (run.hasColor) run.color = stack.back();
        m_Runs.push_back(std::move(run));
        current.clear();
    };
    const std::string_view s = m_Text;
    size_t i = 0;
    while (i < s.size()) {
        if (m_RichText && s[i] == '<') {
            if (s.substr(i, k_Open.size()) == k_Open) {
                const size_t end = s.find('>', i);
                Color c;
                if (end != std::string_view::npos && parseHexColor(s.substr(i + k_Open.size(), end - i - k_Open.size()), c)) {
                    // The run must be closed before the stack changes, because closeRun gives it
                    // the colour on top.
                    closeRun();
                    stack.push_back(c);
                    i = end + 1;
                    continue;
                }
                malformed = true;
            } else if (s.substr(i, k_Close.size()) == k_Close) {
                if (!stack.empty()) {
                    closeRun();
                    stack.pop_back();
                    i += k_Close.size();
                    continue;
                }
                malformed = true;
            }
        }
        // A rejected tag lands here too: its first character is kept as text and scanning goes on
        // from the next.
        current += s[i++];
    }
    closeRun();
    if (malformed) Log::warn("TextLabel: malformed colour tag drawn as text in \"" + m_Text + "\"");
}

// Fills lines greedily, breaking only at spaces. A word wider than i_Width stays whole, and the
// last allowed line takes all remaining words, however wide. At least one line comes back, even
// for empty text.
std::vector<std::string> TextLabel::breakLines(DrawContext& io_Context, const std::string& i_Text, float i_PixelSize, float i_Width) const {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    // The equal case lets a trailing space yield one last empty word; after the final word at is
    // size + 1, which ends the loop.
    while (at <= i_Text.size()) {
        size_t end = i_Text.find(' ', at);
        if (end == std::string::npos) end = i_Text.size();
        const std::string word = i_Text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        const bool lastLine = static_cast<int>(lines.size()) + 1 >= maxLines;
        if (line.empty() || lastLine || io_Context.measureText(longer, i_PixelSize, bold).x <= i_Width) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
        at = end + 1;
    }
    lines.push_back(line);
    return lines;
}

Rect TextLabel::localBounds() const {
    if (auto* rt = getComponent<RectTransform>()) return rt->rect();
    const float x = alignment == TextAlign::Left ? 0.f : (alignment == TextAlign::Right ? -m_DrawnSize.x : -m_DrawnSize.x * 0.5f);
    return {x, -m_DrawnSize.y * 0.5f, m_DrawnSize.x, m_DrawnSize.y};
}

void TextLabel::draw(DrawContext& io_Context) {
    if (m_Runs.empty()) return;
    const Affine2& m = io_Context.toPixel;
    const float unitToPixel = std::sqrt(m.c * m.c + m.d * m.d);
    const float pixelSize = fontSize * unitToPixel;
    // Written as a negated test so that NaN is rejected too.
    if (!(pixelSize >= 1.f) || !std::isfinite(pixelSize)) return;
    Vec2 anchorLocal;
    if (auto* rt = getComponent<RectTransform>()) {
        const Rect r = rt->rect();
        const float x = alignment == TextAlign::Left ? r.x : (alignment == TextAlign::Right ? r.x + r.w : r.x + r.w * 0.5f);
        anchorLocal = {x, r.y + r.h * 0.5f};
    }
    const Vec2 anchor = m.apply(anchorLocal);
    const Color base = finalColor(io_Context);
    TextStyle style{pixelSize, base, alignment, bold};
    // Runs even when the text is fully transparent, so the stored bounds stay current.
    auto keepDrawn = [&](Vec2 i_Size) {
        m_DrawnSize = i_Size;
        const float x = alignment == TextAlign::Left ? anchorLocal.x : (alignment == TextAlign::Right ? anchorLocal.x - i_Size.x : anchorLocal.x - i_Size.x * 0.5f);
        m_DrawnRect = {x, anchorLocal.y - i_Size.y * 0.5f, i_Size.x, i_Size.y};
    };
    if (m_Runs.size() == 1 && !m_Runs[0].hasColor) {
        const Vec2 measured = io_Context.measureText(m_Runs[0].text, pixelSize, bold);
        const auto* rt = getComponent<RectTransform>();
        const float widthPixels = rt ? rt->rect().w * unitToPixel : 0.f;
        if (maxLines > 1 && rt && measured.x > widthPixels) {
            // Wrapping measures many candidate lines, so the result is kept while size and width
            // hold; parse empties it when the text changes.
            if (m_LinesPixelSize != pixelSize || m_LinesWidth != widthPixels || m_Lines.empty()) {
                m_Lines = breakLines(io_Context, m_Runs[0].text, pixelSize, widthPixels);
                m_LinesPixelSize = pixelSize;
                m_LinesWidth = widthPixels;
            }
            const float lineHeight = measured.y * 1.1f;
            // Centres the block on the anchor: three lines measuring 20 high are 22 apart and sit
            // at -22, 0 and +22.
            const float top = anchor.y - lineHeight * (static_cast<float>(m_Lines.size()) - 1.f) * 0.5f;
            float widest = 0.f;
            for (size_t i = 0; i < m_Lines.size(); ++i) {
                widest = std::max(widest, io_Context.measureText(m_Lines[i], pixelSize, bold).x);
                if (base.a > 0.f) io_Context.drawText(m_Lines[i], {anchor.x, top + lineHeight * static_cast<float>(i)}, style);
            }
            keepDrawn(Vec2{widest, measured.y + lineHeight * (static_cast<float>(m_Lines.size()) - 1.f)} / unitToPixel);
            return;
        }
        keepDrawn(measured / unitToPixel);
        if (base.a > 0.f) io_Context.drawText(m_Runs[0].text, anchor, style);
        return;
    }
    // All runs are measured first, since a centred or right-aligned start needs the total: a
    // centred 100 pixels begins 50 left of the anchor.
    float total = 0.f, height = 0.f;
    m_RunWidths.clear();
    for (const Run& run : m_Runs) {
        const Vec2 measured = io_Context.measureText(run.text, pixelSize, bold);
        m_RunWidths.push_back(measured.x);
        total += measured.x;
        height = std::max(height, measured.y);
    }
    keepDrawn(Vec2{total, height} / unitToPixel);
    if (base.a <= 0.f) return;
    float x = alignment == TextAlign::Left ? anchor.x : (alignment == TextAlign::Right ? anchor.x - total : anchor.x - total * 0.5f);
    // x is now each run's left edge, so the renderer must not align again.
    style.align = TextAlign::Left;
    for (size_t i = 0; i < m_Runs.size(); ++i) {
        const Run& run = m_Runs[i];
        style.color = run.hasColor ? modulate(run.color, io_Context) : base;
        // modulate was given only the tag's colour, so the label's own alpha is applied here: 0.5
        // in both gives 0.25 before tint and groups.
        if (run.hasColor) style.color.a *= m_Color.a;
        io_Context.drawText(run.text, {x, anchor.y}, style);
        x += m_RunWidths[i];
    }
}

}  // namespace engine
