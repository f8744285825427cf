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
    Rect localBounds() const override;

private:
    void parse();

    std::string m_Text;
    bool m_RichText = true;
    std::vector<Run> m_Runs;
    std::vector<float> m_RunWidths;
    // Size of the line when last drawn, local units (hit tests without a RectTransform).
    Vec2 m_DrawnSize;
};

}  // namespace engine
