/*
 * Draws a row of reward steps with an arrow and a fill bar showing the stored progress, and lets
 * the current step be claimed. init rebuilds the buttons from the configured steps and then starts
 * barUpdate, which measures them once laid out and places the arrow and bar. Progress lives in
 * StorageManager and grows by one when a level fails with no continue. That alone redraws nothing:
 * the row shows a new value after the next init.
 */
#include "game/ui/PPProgression.h"

#include <algorithm>
#include <limits>

#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"

namespace VN::Game::UI {

using VarnokSDKSlim::StorageManager;
using VarnokSDKSlim::Tamro::PPWrapper;

// ------------------------------------------------------------------------ PPProgressionButton

std::string PPProgressionButton::TextLevel() const {
    // The labels are all given the same text by SetTextLevel, so the first one speaks for them.
    if (!m_TextLevel.empty())
        if (auto* t = m_TextLevel.front().get()) return t->text();
    return "";
}

void PPProgressionButton::SetTextLevel(const std::string& i_Text) {
    for (auto& r : m_TextLevel)
        if (auto* t = r.get()) t->setText(i_Text);
}

void PPProgressionButton::SetState(eState i_State) {
    m_State = i_State;
    if (auto* g = m_OldGraphic.get()) g->setActive(i_State == eState::Old);
    if (auto* g = m_CurrentGraphic.get()) g->setActive(i_State == eState::Current);
    if (auto* g = m_NextGraphic.get()) g->setActive(i_State == eState::Next);
    // The name follows the state too: the .downClaim ending is there while the step can be claimed
    // and goes once it has been.
    gameObject().name = i_State == eState::Current ? "PPProgressionButton.downClaim" : "PPProgressionButton";
}

void PPProgressionButton::downClaim() {
    if (m_State != eState::Current) return;
    // The state changes before the reward is shown, so a second press finds the step Old and stops
    // at the check above.
    SetState(eState::Old);
    if (auto* rewards = VN::Game::Managers::CongratulationManager::Instance()) rewards->ShowPPWinProgression();
}

// ------------------------------------------------------------------------------ PPProgression

void PPProgression::onEnable() {
    using VarnokSDKSlim::GameManagerV1::GameManagerBase;
    m_Connections += PPWrapper::QxInitSuccess.connect([this] { QxInitSuccess(); });
    m_Connections += GameManagerBase::OnGameReset.connect([this] { gameResetCallback(); });
    m_Connections += GameManagerBase::OnLevelFailedNoContinue.connect([this] { levelFailedCallback(); });
    init();
}

void PPProgression::levelFailedCallback() {
    StorageManager* storage = StorageManager::Instance();
    if (!storage) return;
    const int p = storage->PPWinProgresssion();
    // Holds at the largest int, since adding one there would overflow.
    storage->SetPPWinProgresssion(p == std::numeric_limits<int>::max() ? p : p + 1);
}

void PPProgression::init() {
    // A bar update still waiting from the last build would otherwise run against the new buttons
    // before its own two frames had passed for them.
    stopRoutine(m_BarUpdate);
    if (auto* root = m_Root.get()) root->setActive(PPWrapper::IsWork());
    m_Buttons.clear();
    engine::RectTransform* parent = m_ButtonParent.get();
    StorageManager* storage = StorageManager::Instance();
    if (!parent || !storage || !m_TemplatesData.PPProgressionButton) return;
    // Going from the last child down keeps the remaining indices valid even if destroying one
    // removes it at once.
    for (int i = parent->transform().childCount() - 1; i >= 0; --i) engine::destroy(&parent->transform().child(i)->gameObject());

    const int p = storage->PPWinProgresssion();
    const std::vector<int> steps = VarnokSDKSlim::GameConfig::Instance()->PPProgressionWin.GetProgression(p, m_ButtonCount);
    const float width = parent->size().x;
    for (size_t i = 0; i < steps.size(); ++i) {
        PPProgressionButton* button = m_TemplatesData.PPProgressionButton(&parent->gameObject());
        if (!button) continue;
        const int s = steps[i];
        if (auto* rect = button->Self.get()) {
            rect->setAnchors({0.f, 0.5f}, {0.f, 0.5f});
            // Centres the button in its equal share of the width, counted from the left edge by
            // the anchors: three steps across 600 land at 100, 300 and 500.
            rect->setAnchoredPosition({width * (static_cast<float>(i) + 0.5f) / static_cast<float>(steps.size()), 0.f});
        }
        button->SetTextLevel(std::to_string(s));
        button->Level = s;
        // A step whose cash was paid stays passed: it is claimed once.
        const bool claimed = s == p && storage->PPWinProgressionClaimed() == p;
        // With progress 6 and steps 3, 6 and 9, the states are Old, Current and Next; once 6 has
        // been claimed, it becomes Old as well.
        button->SetState(s < p || claimed ? PPProgressionButton::eState::Old
                                          : (s == p ? PPProgressionButton::eState::Current : PPProgressionButton::eState::Next));
        m_Buttons.push_back(button);
    }
    m_BarUpdate = startRoutine(barUpdate());
}

engine::Routine PPProgression::barUpdate() {
    // The new buttons are laid out by then.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Progress is read again here, as it may have changed during the two frames.
    StorageManager* storage = StorageManager::Instance();
    if (!storage) co_return;
    std::vector<int> levels;
    std::vector<float> positions, widths;
    for (auto& b : m_Buttons) {
        auto* button = b.get();
        auto* rect = button ? button->Self.get() : nullptr;
        // Skipping the button entirely keeps the three lists the same length, which ArrowPosition
        // relies on.
        if (!rect) continue;
        levels.push_back(button->Level);
        positions.push_back(rect->anchoredPosition().x);
        widths.push_back(rect->size().x);
    }
    auto* track = m_ProgressionData.Root.get();
    const float x = ArrowPosition(storage->PPWinProgresssion(), levels, positions, widths, track ? track->size().x : 0.f);
    if (auto* arrow = m_ProgressionData.Arrow.get()) arrow->setAnchoredPosition({x, arrow->anchoredPosition().y});
    if (auto* fill = m_ProgressionData.Progression.get()) {
        // The full width is taken once, because the lines below shrink the bar; measuring it again
        // would scale an already scaled width. For a full width of 400, an arrow at 100 gives an
        // amount of 0.25.
        if (m_FillWidth <= 0) m_FillWidth = fill->size().x;
        m_FillAmount = m_FillWidth > 0 ? x / m_FillWidth : 0.f;
        fill->setSizeDelta({m_FillWidth * std::clamp(m_FillAmount, 0.f, 1.f), fill->sizeDelta().y});
        // An empty bar draws nothing rather than a sliver.
        fill->gameObject().setActive(m_FillAmount > 0);
    }
}

// Returns the x of the step equal to i_Level, or a point interpolated between its neighbours. The
// levels must be ascending, and the positions and widths must match them index by index.
float PPProgression::ArrowPosition(int i_Level, const std::vector<int>& i_Levels, const std::vector<float>& i_Positions,
                                   const std::vector<float>& i_Widths, float i_TrackWidth) {
    // Returned when there are no steps; being negative, it also makes barUpdate hide the fill.
    float x = -99.f;
    bool onStep = false;
    for (size_t i = 0; i < i_Levels.size(); ++i)
        if (i_Levels[i] == i_Level) {
            x = i_Positions[i];
            onStep = true;
        }
    if (onStep || i_Levels.empty()) return x;

    const size_t last = i_Levels.size() - 1;
    float from = 5, to = i_TrackWidth - 5;
    double lo = 1, hi = 1;
    if (i_Level < i_Levels.front()) {
        from = 5;
        to = i_Positions.front() - i_Widths.front() * 0.5f;
        // Before the first step the run-up covers two levels, but does not start below 1: for a
        // first step of 5, level 4 is halfway between 3 and 5.
        lo = std::max(i_Levels.front() - 2, 1);
        hi = i_Levels.front();
    } else if (i_Level > i_Levels[last]) {
        from = i_Positions[last] + i_Widths[last] * 0.5f;
        to = i_TrackWidth - 5;
        lo = i_Levels[last];
        // Past the last step the arrow takes three levels to reach the end of the track and stays
        // there. The sum is done in double so a step near the largest int cannot overflow.
        hi = static_cast<double>(i_Levels[last]) + 3;
    } else {
        for (size_t i = 0; i + 1 < i_Levels.size(); ++i)
            if (i_Level < i_Levels[i + 1]) {
                // The gap runs from the right edge of one button to the left edge of the next. For
                // steps 3 and 6 at 100 and 300, both 40 wide, level 4 is a third of the way from
                // 120 to 280, about 173.
                from = i_Positions[i] + i_Widths[i] * 0.5f;
                to = i_Positions[i + 1] - i_Widths[i + 1] * 0.5f;
                lo = i_Levels[i];
                hi = i_Levels[i + 1];
                break;
            }
    }
    // lo equals hi when the first step is 1 and the level is below it; the arrow then stays at the
    // start instead of dividing by zero.
    const double t = hi == lo ? 0.0 : std::clamp((i_Level - lo) / (hi - lo), 0.0, 1.0);
    return from + (to - from) * static_cast<float>(t);
}

}  // namespace VN::Game::UI
