/*
 * Edits one line of UTF-8 text at a byte caret that moves by whole characters. Typed text and
 * setText both go through insert, which cleans and cuts it; keys go through handleKey, and both
 * end in refresh, which rebuilds what the label shows. The focus is one reference shared by all
 * fields, and update reads input only for the field that holds it. Composition text is mixed in
 * for display alone and enters the stored text when it arrives as typed input.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at i_At, or 0.
size_t sequenceLength(const std::string& s, size_t i_At) {
    const auto b = static_cast<unsigned char>(s[i_At]);
    // The high bits of the first byte give the length: 0xE2 shifted right by 4 is 0xE, so three
    // bytes. A continuation byte such as 0x82 matches no case and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i_At + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i_At + k]) & 0xC0) != 0x80) return 0;
    if (n == 2 && b < 0xC2) return 0;  // overlong
    if (n == 3) {
        const auto c = static_cast<unsigned char>(s[i_At + 1]);
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    }
    if (n == 4) {
        const auto c = static_cast<unsigned char>(s[i_At + 1]);
        // A second byte below 0x90 after 0xF0 is an overlong form; anything from 0xF4 0x90 upward
        // lies above U+10FFFF, the last code point.
        if ((b == 0xF0 && c < 0x90) || b > 0xF4 || (b == 0xF4 && c >= 0x90)) return 0;
    }
    return n;
}

size_t previousBoundary(const std::string& s, size_t i_At) {
    if (i_At == 0) return 0;
    // Steps back over continuation bytes (10xxxxxx) to the first byte of the character. In "aé",
    // three bytes long, going back from 3 passes byte 2 and stops at 1.
    size_t i = i_At - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

size_t nextBoundary(const std::string& s, size_t i_At) {
    if (i_At >= s.size()) return s.size();
    const size_t n = sequenceLength(s, i_At);
    // A malformed byte counts as one step, so loops over any string move on and come to an end.
    return i_At + (n ? n : 1);
}

}  // namespace

size_t InputField::characterCount(const std::string& i_Text) {
    size_t count = 0;
    for (size_t i = 0; i < i_Text.size(); i = nextBoundary(i_Text, i)) ++count;
    return count;
}

std::string InputField::clean(const std::string& i_Text) {
    std::string out;
    for (size_t i = 0; i < i_Text.size();) {
        const size_t n = sequenceLength(i_Text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(i_Text[i]);
        // Covers the ASCII controls and DEL, and also U+0080 to U+009F, which UTF-8 writes as 0xC2
        // followed by 0x80 to 0x9F.
        const bool control = n == 1 ? (b < 0x20 || b == 0x7F) : (n == 2 && b == 0xC2 && static_cast<unsigned char>(i_Text[i + 1]) < 0xA0);
        if (!control) out.append(i_Text, i, n);
        i += n;
    }
    return out;
}

void InputField::awake() {
    if (Renderable* r = getComponent<Renderable>()) r->raycastTarget = true;
    refresh();
}

void InputField::setText(const std::string& i_Text) {
    m_Text.clear();
    m_Caret = 0;
    m_Composition.clear();
    // Goes through insert for the cleaning and the limit, so onValueChanged is raised here too,
    // unless nothing is left to insert.
    insert(i_Text);
}

void InputField::focus() {
    if (InputField* other = s_Focused.get(); other && other != this) other->unfocus();
    s_Focused = this;
    m_Caret = m_Text.size();
    m_BlinkTime = 0;
    refresh();
}

void InputField::unfocus() {
    if (!isFocused()) return;
    s_Focused = nullptr;
    m_Composition.clear();
    refresh();
}

void InputField::onDisable() { unfocus(); }

void InputField::onPointerDown(const PointerEventData&) { m_DownThisFrame = true; }

void InputField::onPointerClick(const PointerEventData&) { focus(); }

void InputField::insert(const std::string& i_Text) {
    std::string add = clean(i_Text);
    if (characterLimit > 0) {
        // The comparison guards an unsigned subtraction: if the limit was lowered to 5 while the
        // text has 7 characters, the room is 0 and not a huge number.
        const size_t room = static_cast<size_t>(characterLimit) > characterCount(m_Text) ? characterLimit - characterCount(m_Text) : 0;
        size_t end = 0, taken = 0;
        while (end < add.size() && taken < room) {
            // Counts characters but moves in bytes, so the cut never splits one: with room for 1,
            // "éé" is cut to 2 bytes.
            end = nextBoundary(add, end);
            ++taken;
        }
        add.resize(end);
    }
    if (add.empty()) {
        refresh();
        return;
    }
    m_Text.insert(m_Caret, add);
    m_Caret += add.size();
    refresh();
    onValueChanged.raise(m_Text);
}

void InputField::handleKey(int i_Key) {
    switch (i_Key) {
        case k_KeyBackspace:
            if (m_Caret > 0) {
                const size_t from = previousBoundary(m_Text, m_Caret);
                m_Text.erase(from, m_Caret - from);
                m_Caret = from;
                onValueChanged.raise(m_Text);
            }
            break;
        case k_KeyDelete:
            if (m_Caret < m_Text.size()) {
                m_Text.erase(m_Caret, nextBoundary(m_Text, m_Caret) - m_Caret);
                onValueChanged.raise(m_Text);
            }
            break;
        case k_KeyLeft: m_Caret = previousBoundary(m_Text, m_Caret); break;
        case k_KeyRight: m_Caret = nextBoundary(m_Text, m_Caret); break;
        case k_KeyHome: m_Caret = 0; break;
        case k_KeyEnd: m_Caret = m_Text.size(); break;
        case k_KeyEnter: {
            // Copied first, so the submitted value stays the same even if a listener replaces the
            // field's text.
            const std::string submitted = m_Text;
            unfocus();
            onSubmit.raise(submitted);
            return;
        }
        default: return;
    }
    // Restarts the blink in its visible half, so the caret can be seen right after a key.
    m_BlinkTime = 0;
    refresh();
}

void InputField::update() {
    const bool downHere = m_DownThisFrame;
    // Cleared even without the focus; a mark left from an old press would hide a later press
    // elsewhere and keep the field focused.
    m_DownThisFrame = false;
    if (!isFocused()) return;
    PointerInput* input = PointerInput::current();
    if (!input) return;
    if (input->wasPressedThisFrame() && !downHere) {
        unfocus();
        return;
    }
    for (const InputEvent& e : input->textEvents()) {
        if (e.type == InputEvent::eType::TextInput) {
            m_Composition.clear();
            insert(e.text);
        } else {
            m_Composition = clean(e.text);
            refresh();
        }
    }
    for (int key : input->keys()) {
        // Enter or a listener may take the focus away in the middle of the loop; the keys that are
        // left then no longer edit this field.
        if (!isFocused()) break;
        // While the input method composes, its own keys edit the composition.
        if (m_Composition.empty()) handleKey(key);
    }
    const bool wasOn = std::fmod(m_BlinkTime, 1.f) < 0.5f;
    m_BlinkTime += Time::unscaledDeltaTime();
    // Refreshes only when the caret flips, such as from 0.49 to 0.51 seconds, and not on every
    // frame.
    if (wasOn != (std::fmod(m_BlinkTime, 1.f) < 0.5f)) refresh();
}

void InputField::refresh() {
    const bool focused = isFocused();
    if (TextLabel* label = textComponent.get()) {
        std::string shown = m_Text;
        if (focused) {
            const bool caretOn = std::fmod(m_BlinkTime, 1.f) < 0.5f;
            // Inserted into the copy only. A space replaces the caret in its dark half, so the
            // text behind it keeps a gap.
            shown.insert(m_Caret, m_Composition + (caretOn ? "|" : " "));
        }
        label->setRichText(false);
        label->setText(shown);
    }
    // The hint also goes away while an empty field is focused, leaving just the caret.
    if (TextLabel* hint = placeholder.get()) hint->gameObject().setActive(m_Text.empty() && !focused);
}

}  // namespace engine
