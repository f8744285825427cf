#pragma once
// A one-line text input: a press focuses it; while focused it takes typed and pasted text, the
// input method's composition (shown at the caret until it is committed), Backspace, Delete,
// Left, Right, Home and End; Enter submits and lets go of the focus, as does a press elsewhere.
// Text is UTF-8 and never longer than characterLimit characters; control characters and
// malformed bytes are dropped.
//
// Needs a raycast target on its object (the background Renderable is made one on awake) and a
// TextLabel to show the text; the placeholder label is shown while the text is empty.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/PointerInput.h"

namespace engine {

class InputField : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    Ref<TextLabel> textComponent;
    Ref<TextLabel> placeholder;
    // Characters (code points); 0: no limit.
    int characterLimit = 64;
    Event<std::string> onValueChanged;
    Event<std::string> onSubmit;

    const std::string& text() const { return m_Text; }
    // Replaces the text (cut to the limit) and puts the caret at its end.
    void setText(const std::string& i_Text);
    // Caret position in bytes, always on a character boundary.
    size_t caret() const { return m_Caret; }
    const std::string& composition() const { return m_Composition; }

    bool isFocused() const { return s_Focused.get() == this; }
    void focus();
    void unfocus();
    // The field that has the focus, if any (front ends keep their shortcut keys off while one does).
    static InputField* focused() { return s_Focused.get(); }

    void awake() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const PointerEventData& i_Event) override;
    void onPointerClick(const PointerEventData& i_Event) override;

    // Number of code points in valid UTF-8.
    static size_t characterCount(const std::string& i_Text);
    // i_Text without malformed bytes and control characters.
    static std::string clean(const std::string& i_Text);

private:
    void insert(const std::string& i_Text);
    void handleKey(int i_Key);
    void refresh();

    std::string m_Text;
    size_t m_Caret = 0;
    std::string m_Composition;
    bool m_DownThisFrame = false;
    float m_BlinkTime = 0;
    static inline Ref<InputField> s_Focused;
};

}  // namespace engine
