#pragma once
// The win progression on the main screen: a row of numbered steps with a moving arrow and a
// filling bar. Every final failure moves the player one step on; the step reached can be claimed
// for a cash offer.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace VN::Game::UI {

class PPProgressionButton : public engine::Component {
public:
    enum class eState { Old = 0, Current = 1, Next = 2 };

    engine::Ref<engine::RectTransform> Self;
    int Level = 0;
    engine::Ref<engine::GameObject> m_OldGraphic;
    engine::Ref<engine::GameObject> m_CurrentGraphic;
    engine::Ref<engine::GameObject> m_NextGraphic;
    std::vector<engine::Ref<engine::TextLabel>> m_TextLevel;

    // The first label's text; "" without labels.
    std::string TextLevel() const;
    // Sets every label.
    void SetTextLevel(const std::string& i_Text);
    // Shows the graphic of the state. The current step is the pressable one, named
    // "PPProgressionButton.downClaim"; the others are plain "PPProgressionButton".
    void SetState(eState i_State);
    eState State() const { return m_State; }

    // The current step asks for the win-progression cash offer; the others do nothing.
    void downClaim();

private:
    eState m_State = eState::Next;
};

class PPProgression : public engine::Component {
public:
    struct ProgressionData {
        engine::Ref<engine::RectTransform> Root;         // the track
        engine::Ref<engine::RectTransform> Arrow;        // moves along the track
        engine::Ref<engine::RectTransform> Progression;  // the fill, anchored at the track's left
    };
    struct TemplatesData {
        engine::Template<VN::Game::UI::PPProgressionButton> PPProgressionButton;
    };

    int m_ButtonCount = 4;
    engine::Ref<engine::GameObject> m_Root;
    // Steps are laid out left to right over this rectangle, which lies on the track.
    engine::Ref<engine::RectTransform> m_ButtonParent;
    ProgressionData m_ProgressionData;
    TemplatesData m_TemplatesData;

    void init();
    void QxInitSuccess() { init(); }
    void gameResetCallback() { init(); }
    void levelFailedCallback();

    // The arrow's place on the track for level i_Level over buttons at i_Positions (their
    // horizontal centres from the track's left edge) with widths i_Widths and step values
    // i_Levels, on a track i_TrackWidth wide. -99 without buttons.
    static float ArrowPosition(int i_Level, const std::vector<int>& i_Levels, const std::vector<float>& i_Positions,
                               const std::vector<float>& i_Widths, float i_TrackWidth);
    // Fill of the bar as a fraction of its full width (the last computed one).
    float FillAmount() const { return m_FillAmount; }
    const std::vector<engine::Ref<PPProgressionButton>>& Buttons() const { return m_Buttons; }

protected:
    void onEnable() override;

private:
    engine::Routine barUpdate();
    engine::RoutineHandle m_BarUpdate;
    std::vector<engine::Ref<PPProgressionButton>> m_Buttons;
    float m_FillWidth = 0;  // full width of the fill, remembered before the first change
    float m_FillAmount = 0;
};

}  // namespace VN::Game::UI
