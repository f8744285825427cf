#pragma once
// The star-rating prompt after chosen levels: one to five stars and later / no / yes. Shown at
// most once per listed level, never again after yes or no, and only while remote configuration
// allows it; a yes with five stars opens the game's store page.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/frame/GameConfig.h"

namespace engine {
class Button;
class Sprite;
class TextLabel;
}  // namespace engine

namespace VarnokSDKSlim {

// A look of the prompt. A star is on while its image shows StarOn.
struct RateUsPopupSchema {
    engine::Color PanelBg = engine::Color::rgb(0x2E3378);
    engine::Color TitleBg = engine::Color::rgb(0x4A50B8);
    engine::Color TitleTextColor = engine::Color::white();
    engine::Color StarOn = engine::Color::rgb(0xFFD23F);
    engine::Color StarOff = engine::Color::rgb(0x575C8C);
    engine::Color YesButtonBg = engine::Color::rgb(0x3DD68C);
    engine::Color YesButtonTextColor = engine::Color::white();
};

class RateUsPopUp : public engine::Component {
public:
    static constexpr const char* k_BlackListKey = "RateUsLevelsBlackList";
    static constexpr const char* k_AllowedKey = "IsAllowedToShow";
    // (level) when the prompt comes on screen; (answer, stars) for every answer.
    static inline engine::Event<int> RateUsShownListeners;
    static inline engine::Event<std::string, int> RateUsAnswerListeners;

    engine::Ref<engine::Button> ButtonLater;
    engine::Ref<engine::Button> ButtonNo;
    engine::Ref<engine::Button> ButtonYes;
    engine::Ref<engine::GameObject> CanvasRoot;
    std::vector<RateUsPopupSchema> Schemas{RateUsPopupSchema{}};
    RateUsPopupSchema SelectedSchema;
    bool StarsOnByDefault = false;
    engine::Ref<engine::Sprite> PanelBg;
    engine::Ref<engine::Sprite> TitleBg;
    engine::Ref<engine::TextLabel> TitleText;
    std::vector<engine::Ref<engine::Sprite>> Stars;
    std::vector<engine::Ref<engine::Button>> StarsButtons;
    engine::Ref<engine::Sprite> YesButtonBg;
    engine::Ref<engine::TextLabel> YesButtonTextColor;
    bool m_IsShownRateUs = false;

    // The analytics manager's request at level load and completion; true when the prompt will
    // show (it opens once the board is at rest and no other screen is up).
    bool TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode);
    void ShowRateUs();
    void CloseRateUs();
    bool IsOpen() const;

    void StarButtonOnClick(engine::Button* i_Button);
    void ButtonLaterOnClick();
    void ButtonNoOnClick();
    void ButtonYesOnClick();

    int NumberOfStars() const;
    bool IsFiveStars() const;
    // Opens the game's own store page from the general settings' link and reports it.
    static void OpenStorePage();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void applySchema();
    void setStar(engine::Sprite* i_Star, bool i_On);
    void answer(const std::string& i_Answer);
    // The last level asked for (shown in the trace when the prompt opens).
    int m_PendingLevel = 0;
    // One answer per showing.
    bool m_Answered = false;
    engine::ConnectionList m_ButtonConnections;
};

// Whether a feedback prompt should open now. Nothing in the game asks yet.
class FeedbackPopupOpenLogicBase {
public:
    virtual ~FeedbackPopupOpenLogicBase() = default;
    virtual bool ShouldOpen() = 0;
};

// Opens once on each listed level (the current level, counted from 0).
class FeedbackPopupOpenBasicLogic : public FeedbackPopupOpenLogicBase {
public:
    static constexpr const char* k_LastLevelShownKey = "FeedbackPopupOpenBasicLogic_LastLevelShown";
    std::vector<int> OpenOnLevels;
    bool ShouldOpen() override;
};

}  // namespace VarnokSDKSlim
