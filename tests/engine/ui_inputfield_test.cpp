// The one-line text field: focus by a press, typing, paste, the input method's composition,
// editing keys over multi-byte characters, the length cap, and letting go of the focus.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Builds a centred 400 by 100 field on a 1080 by 1920 canvas, with separate labels for text and
// placeholder. The helpers push input events and run one frame, so their effect can be checked as
// soon as they return.
struct InputFieldTest : ::testing::Test {
    void SetUp() override {
        // Screen state is shared between tests, so it is reset on both sides of each one.
        Screen::reset();
        GameObject* g = scene.createObject("Field", canvasObject);
        g->addComponent<RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 100});
        g->addComponent<Sprite>(eShape::RoundedRect, Vec2{400, 100}, Color::white());
        field = g->addComponent<InputField>();
        GameObject* t = scene.createObject("Text", g);
        t->addComponent<RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 100});
        field->textComponent = t->addComponent<TextLabel>("", 30.f);
        GameObject* h = scene.createObject("Placeholder", g);
        h->addComponent<RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 100});
        field->placeholder = h->addComponent<TextLabel>("Email", 30.f);
        field->characterLimit = 8;
        scene.frame(1.0 / 60);
    }
    void TearDown() override { Screen::reset(); }

    void tap(Vec2 i_Pixel) {
        // Press and release are both queued before the frame runs, so one frame handles the whole
        // tap.
        for (auto type : {InputEvent::eType::PointerDown, InputEvent::eType::PointerUp}) {
            InputEvent e;
            e.type = type;
            e.pos = i_Pixel;
            input.push(e);
        }
        scene.frame(1.0 / 60);
    }
    void text(InputEvent::eType i_Type, const std::string& i_Text) {
        InputEvent e;
        e.type = i_Type;
        e.text = i_Text;
        input.push(e);
        scene.frame(1.0 / 60);
    }
    void key(int i_Key) {
        InputEvent e;
        e.type = InputEvent::eType::Key;
        e.key = i_Key;
        input.push(e);
        scene.frame(1.0 / 60);
    }

    // Members are built in the order declared: the canvas object needs the scene, the canvas needs
    // that object, and the input needs the scene.
    Scene scene;
    GameObject* canvasObject = scene.createObject("canvas");
    Canvas* canvas = canvasObject->addComponent<Canvas>(Vec2{1080, 1920}, 0.f);
    PointerInput input{scene};
    InputField* field = nullptr;
};

}  // namespace

TEST_F(InputFieldTest, TypesEditsComposesAndKeepsToItsLimit) {
    text(InputEvent::eType::TextInput, "ignored");
    EXPECT_EQ(field->text(), "") << "an unfocused field takes no text";
    EXPECT_TRUE(field->placeholder->gameObject().activeSelf());

    tap({540, 960});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::focused(), field);
    // The literal is split because "\x01b" would be read as the single hex escape 1b.
    text(InputEvent::eType::TextInput, "a\x01" "b\xff");
    EXPECT_EQ(field->text(), "ab") << "control characters and malformed bytes are dropped";
    text(InputEvent::eType::TextEditing, "ni");
    EXPECT_EQ(field->composition(), "ni");
    key(k_KeyBackspace);
    EXPECT_EQ(field->text(), "ab") << "keys belong to the input method while it composes";
    // Committed text ends the composition and goes in after "ab".
    text(InputEvent::eType::TextInput, "你好");
    EXPECT_EQ(field->text(), "ab你好");
    EXPECT_EQ(field->composition(), "");

    // Left steps over the whole three-byte 好, so backspace then removes 你 and leaves the caret at
    // 2.
    key(k_KeyLeft);
    key(k_KeyBackspace);
    EXPECT_EQ(field->text(), "ab好");
    EXPECT_EQ(field->caret(), 2u);
    key(k_KeyHome);
    key(k_KeyDelete);
    EXPECT_EQ(field->text(), "b好");
    key(k_KeyEnd);
    // A paste longer than the room left is cut at a character boundary.
    text(InputEvent::eType::TextInput, "ÄÖÜßéèêë");
    // Two characters are present and the limit is 8, so six of the eight pasted ones fit and ê and
    // ë are dropped.
    EXPECT_EQ(field->text(), "b好ÄÖÜßéè");
    // The limit counts characters, not bytes; this text takes 16 bytes in UTF-8.
    EXPECT_EQ(InputField::characterCount(field->text()), 8u);
    EXPECT_NE(field->textComponent->text().find('|'), std::string::npos) << "the caret shows while focused";

    std::string submitted;
    auto connection = field->onSubmit.connect([&](const std::string& s) { submitted = s; });
    // Enter hands the text to the listener and also gives up the focus.
    key(k_KeyEnter);
    EXPECT_EQ(submitted, "b好ÄÖÜßéè");
    EXPECT_FALSE(field->isFocused());

    tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    // Well outside the field, which sits around the canvas centre at (540, 960).
    tap({100, 100});
    EXPECT_FALSE(field->isFocused()) << "a press elsewhere lets go";
    // The label holds the bare text again, without the caret mark it had while focused.
    EXPECT_EQ(field->textComponent->text(), "b好ÄÖÜßéè");
}
