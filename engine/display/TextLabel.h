#pragma once
// One line of UTF-8 text. The font size is in world units, or canvas units under a Canvas, and
// follows the transform's scale. With richText, <color=#RRGGBB>..</color> (or #RRGGBBAA) colours
// parts of the line; tags nest. Rotation is not applied to text.
#include <string>
#include <vector>

#include "engine/display/Renderable.h"

namespace engine {

class TextLabel : public Renderable {
public:
    TextLabel() = default;
    TextLabel(std::string i_Text, float i_FontSize, Color i_Color = Color::white());

    float fontSize = 0.5f;
    // Horizontal anchor: the local origin, or with a RectTransform the rect's left edge, centre
    // or right edge; vertically the line is centred there.
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    // With a RectTransform, a plain line (no colour tags) wider than the rect breaks at spaces
    // into up to this many lines, stacked about the rect's middle. 1: never breaks.
    int maxLines = 1;

    const std::string& text() const { return m_Text; }
    // Malformed tags are drawn as plain text, with a warning.
    void setText(std::string i_Text);
    bool richText() const { return m_RichText; }
    void setRichText(bool i_RichText);

    struct Run {
        std::string text;
        bool hasColor = false;
        Color color;
    };
    // The line split at colour tags (one run without tags).
    const std::vector<Run>& runs() const { return m_Runs; }

    void draw(DrawContext& io_Context) override;
    // Where the text was last drawn, in local units (every line, at its alignment); empty before
    // the first drawing. Layout checks compare it with the panels around it.
    Rect drawnRect() const { return m_DrawnRect; }
    Rect localBounds() const override;

private:
    void parse();
    std::vector<std::string> breakLines(DrawContext& io_Context, const std::string& i_Text, float i_PixelSize, float i_Width) const;

    std::string m_Text;
    bool m_RichText = true;
    std::vector<Run> m_Runs;
    std::vector<float> m_RunWidths;
    // Size of the line when last drawn, local units (hit tests without a RectTransform).
    Vec2 m_DrawnSize;
    Rect m_DrawnRect;
    // The broken lines of the plain text for the pixel size and width they were made for.
    std::vector<std::string> m_Lines;
    float m_LinesPixelSize = -1.f, m_LinesWidth = -1.f;
};

}  // namespace engine
