/*
 * Shows a reward as a series of icons flying from a spawn point into a target, and reports when
 * the show is over. StartEarnAnimation runs earnSequence as a routine, which splits the amount
 * with Portion, gets each placed icon from spawnIcon and leaves the flight to the icon itself. No
 * balance changes here: spawnIcon marks its icons as presentation, so landing only announces the
 * portion.
 */
#include "game/ui/ClaimPanel.h"

#include "engine/core/Log.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/ui/CoinEarnIcon.h"

namespace VN::Game::UI {

using engine::Vec2;

engine::RectTransform* ClaimPanel::CoinEarnTarget() const { return m_CoinEarnTargetPosition.get(); }

std::string ClaimPanel::Text() const {
    if (auto* t = m_Text.get()) return t->text();
    return "";
}

void ClaimPanel::SetText(const std::string& i_Text) {
    if (auto* t = m_Text.get()) t->setText(i_Text);
}

// Rounds in whole numbers by comparing twice the remainder with the divisor. 10 over 4 gives 2
// remainder 2, an exact half, and stays at the even 2; 14 over 4 gives 3 remainder 2 and moves up
// to 4. A spawn count of 1 or less returns the whole amount and so avoids a division by zero.
int ClaimPanel::Portion(int i_CoinCount, int i_SpawnCount) {
    if (i_SpawnCount <= 1) return i_CoinCount;
    int quotient = i_CoinCount / i_SpawnCount;
    int remainder = i_CoinCount % i_SpawnCount;
    // Integer division truncates toward zero, so a negative count leaves a negative remainder.
    // This moves to the floor: -7 over 4 goes from -1 remainder -3 to -2 remainder 1.
    if (remainder < 0) {
        --quotient;
        remainder += i_SpawnCount;
    }
    const int twice = 2 * remainder;
    if (twice > i_SpawnCount || (twice == i_SpawnCount && quotient % 2 != 0)) ++quotient;
    return quotient;
}

void ClaimPanel::StartEarnAnimation(int i_CoinCount) { StartEarnAnimation(i_CoinCount, nullptr); }

void ClaimPanel::StartEarnAnimation(int i_CoinCount, EarnAnimationCompletedListener i_EarnAnimationCompletedCallback) {
    // The callback is dropped here too, so a caller that closes a screen from it must check for a
    // hidden panel first.
    if (!gameObject().activeInHierarchy()) return;
    startRoutine(earnSequence(i_CoinCount, std::move(i_EarnAnimationCompletedCallback)));
}

engine::Routine ClaimPanel::earnSequence(int i_CoinCount, EarnAnimationCompletedListener i_Callback) {
    VarnokSDKSlim::ClaimAnimationV4Data data;
    // The settings are copied before the first wait, so one run keeps the same numbers throughout.
    if (auto* config = VarnokSDKSlim::GameConfig::Instance()) data = config->Settings.ClaimAnimationV4;
    int spawnCount = data.SpawnCount;
    if (spawnCount < 1) {
        engine::Log::warn("ClaimAnimationV4.SpawnCount is " + std::to_string(spawnCount) + "; flying one icon");
        spawnCount = 1;
    }
    const int portion = Portion(i_CoinCount, spawnCount);
    for (int i = 1; i < spawnCount; ++i) {
        // A missing icon skips only its flight; the pause still follows and the sequence goes on
        // to its callback.
        if (auto* icon = spawnIcon()) icon->ClaimV4Animation(portion);
        co_await engine::Seconds{data.DelaySpawn};
    }
    float lastFlight = 0.f;
    // Rounding is made good here so the portions add up: 10 in 4 icons flies 2, 2, 2 and then 4,
    // while 14 flies 4, 4, 4 and then 2.
    const int last = i_CoinCount - portion * (spawnCount - 1);
    if (auto* icon = spawnIcon()) lastFlight = icon->ClaimV4Animation(last);
    co_await engine::Seconds{lastFlight + data.DelayAfterEarn};
    if (i_Callback) i_Callback();
}

CoinEarn::CoinEarnIcon* ClaimPanel::spawnIcon() {
    engine::RectTransform* target = m_CoinEarnTargetPosition.get();
    if (!target || !m_CoinEarnTemplate) {
        engine::Log::error("ClaimPanel '" + gameObject().name + "' has no icon template or target; the reward is not shown");
        return nullptr;
    }
    // The icon becomes a child of the target, so its local origin, where the flight ends, is the
    // target itself.
    CoinEarn::CoinEarnIcon* icon = m_CoinEarnTemplate(&target->gameObject());
    if (!icon) return nullptr;
    engine::Transform& t = icon->transform();
    if (engine::RectTransform* spawn = m_SpawnPosition.get()) {
        // Both sit on canvases; going through canvas units keeps the canvas object's own
        // transform out of the result.
        engine::Affine2 spawnToCanvas, targetToCanvas;
        if (engine::Canvas::canvasOf(spawn->gameObject(), &spawnToCanvas) && engine::Canvas::canvasOf(target->gameObject(), &targetToCanvas)) {
            // Takes the spawn point's origin up to canvas units and down into the target's space.
            // With no scaling or rotation, a spawn at (0, 100) and a target at (200, 500) give
            // (-200, -400).
            const Vec2 local = targetToCanvas.inverse().apply(spawnToCanvas.apply({0.f, 0.f}));
            t.setLocalPosition({local.x, local.y, 0.f});
        } else {
            // Without a canvas on both sides, the world position is converted instead.
            const Vec2 local = target->transform().inverseTransformPoint(spawn->transform().position().xy());
            t.setLocalPosition({local.x, local.y, 0.f});
        }
    }
    t.setLocalRotation(0.f);
    // Has to be set before the icon can land, because the icon reads it when it settles its
    // amount.
    icon->m_IsPresentation = true;
    return icon;
}

ClaimPanel* BuildClaimPanel(engine::GameObject* i_Parent, engine::Ref<engine::RectTransform> i_Target) {
    engine::Scene& scene = i_Parent->scene();
    engine::GameObject* root = scene.createObject("ClaimPanel", i_Parent);
    root->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{600, 420});

    engine::GameObject* spawn = scene.createObject("SpawnPosition", root);
    auto* spawnRect = spawn->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{0, 0});

    engine::GameObject* text = scene.createObject("AmountText", root);
    text->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, -110}, Vec2{500, 90});
    auto* label = text->addComponent<engine::TextLabel>("", 72.f, engine::Color::white());

    auto* panel = root->addComponent<ClaimPanel>();
    panel->m_CoinEarnTemplate = BuildCoinEarnIcon;
    panel->m_SpawnPosition = spawnRect;
    panel->m_CoinEarnTargetPosition = i_Target;
    panel->m_Text = label;
    return panel;
}

}  // namespace VN::Game::UI
