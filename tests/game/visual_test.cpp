// What the player sees during play: one readable combo text under the pop-ups, reward icons that
// fly above the pop-ups' dimming, new tiles never seen faint above the board.
#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Renderable.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/objects/CellTemplate.h"
#include "game/ui/RewardEffectV4.h"
#include "tests/game/GameFixture.h"

namespace {

// Position of an object in drawing order: later objects are drawn over earlier ones.
std::vector<int> drawPath(engine::GameObject* i_Object) {
    std::vector<int> path;
    for (engine::GameObject* g = i_Object; g && g->parent(); g = g->parent()) path.insert(path.begin(), g->transform().siblingIndex());
    return path;
}

using Visuals = testing_game::GameFixture;

}  // namespace

TEST_F(Visuals, ComboTextsShowOneAtATimeReadablyAndUnderThePopups) {
    const auto& shown = VarnokSDKSlim::GameConfig::Instance()->Settings.ComboTextEffect.m_CombosShow;
    ASSERT_GE(shown.size(), 2u);
    VN::Game::Objects::Field::ComboUpdatedListeners.raise(shown[0]);
    VN::Game::Objects::Field::ComboUpdatedListeners.raise(shown[1]);
    frames(1);
    std::vector<VN::Game::UI::RewardEffectV4*> texts;
    for (auto* r : m_App->scene().roots())
        if (!r->isDestroyed()) r->getComponentsInChildren(texts, false);
    ASSERT_EQ(texts.size(), 1u) << "a new combo replaces the text on show";
    EXPECT_EQ(texts[0]->Text(), "COMBO x" + std::to_string(shown[1]));
    EXPECT_LT(drawPath(&texts[0]->gameObject()), drawPath(m_App->scene().find("Popups"))) << "drawn under every pop-up";
    EXPECT_GT(drawPath(&texts[0]->gameObject()), drawPath(m_App->scene().find("Screens"))) << "drawn over the board's screens";
}

TEST_F(Visuals, ClaimIconsFlyAboveThePopupsIntoTheCoinCounter) {
    auto* target = m_App->scene().find("CoinIconFlights");
    ASSERT_NE(target, nullptr);
    EXPECT_GT(drawPath(target), drawPath(m_App->scene().find("SettingsPanel")));
    EXPECT_GT(drawPath(target), drawPath(m_App->scene().find("Popups")));
    auto* counter = m_App->scene().find("CoinIcon");
    ASSERT_NE(counter, nullptr);
    const engine::Vec2 a = target->getComponent<engine::RectTransform>()->screenRect().center();
    const engine::Vec2 b = counter->getComponent<engine::RectTransform>()->screenRect().center();
    EXPECT_NEAR(a.x, b.x, 0.5f) << "the stand-in keeps over the counter";
    EXPECT_NEAR(a.y, b.y, 0.5f);
}

TEST_F(Visuals, ANewTileIsInvisibleUntilItIsInsideTheBoard) {
    setBoard({5, 5, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
    tap(2, 4);
    const float top = VN::Game::Objects::Field::GetPosition(0, 4).y + VN::Game::Objects::k_TileSize * 0.5f;
    int above = 0, fading = 0;
    for (int i = 0; i < 120 && !field().IsInputWorks(); ++i) {
        frames(1);
        for (auto* c : field().presentCells()) {
            const float y = c->transform().localPosition().y;
            const float alpha = engine::Group::alphaOf(*c->m_Root.get());
            if (y + VN::Game::Objects::k_TileSize * 0.5f > top + 1e-3f) {
                ++above;
                EXPECT_EQ(alpha, 0.f) << "a tile above the board's top edge shows";
            } else if (alpha < 1.f) {
                ++fading;
            }
        }
    }
    EXPECT_GT(above, 0) << "the refill drops in from above";
    EXPECT_GT(fading, 0) << "and fades in inside the board";
}
