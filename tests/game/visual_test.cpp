// What the player sees during play: one readable combo text under the pop-ups, reward icons that
// fly above the pop-ups' dimming, new tiles never seen faint above the board.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/display/Camera.h"
#include "engine/display/Renderable.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/ads/AdsBanner.h"
#include "game/objects/CellTemplate.h"
#include "game/ui/RewardEffectV4.h"
#include "tests/game/GameFixture.h"

namespace {

// Position of an object in drawing order: later objects are drawn over earlier ones.
std::vector<int> drawPath(engine::GameObject* i_Object) {
    // Collects sibling indices from just below the root down to the object. Vectors compare
    // element by element, which matches drawing order: {1, 2} comes before {1, 3}, and a parent
    // {1} before its child {1, 2}. The root's own index is not included, so only objects under the
    // same root can be compared.
    std::vector<int> path;
    for (engine::GameObject* g = i_Object; g && g->parent(); g = g->parent()) path.insert(path.begin(), g->transform().siblingIndex());
    return path;
}

using Visuals = testing_game::GameFixture;

}  // namespace

TEST_F(Visuals, ComboTextsShowOneAtATimeReadablyAndUnderThePopups) {
    const auto& shown = VarnokSDKSlim::GameConfig::Instance()->Settings.ComboTextEffect.m_CombosShow;
    ASSERT_GE(shown.size(), 2u);
    // Both combos are raised straight on the listeners, with no merge and no frame between them,
    // so the second has to replace a text that has only just been made.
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
    // The icons' target is a separate object placed over the real counter, so that they can be
    // drawn above the pop-ups while the counter stays where it is.
    auto* target = m_App->scene().find("CoinIconFlights");
    ASSERT_NE(target, nullptr);
    EXPECT_GT(drawPath(target), drawPath(m_App->scene().find("SettingsPanel")));
    EXPECT_GT(drawPath(target), drawPath(m_App->scene().find("Popups")));
    auto* counter = m_App->scene().find("CoinIcon");
    ASSERT_NE(counter, nullptr);
    // Compared as screen positions, since the two objects sit in different parts of the scene
    // tree.
    const engine::Vec2 a = target->getComponent<engine::RectTransform>()->screenRect().center();
    const engine::Vec2 b = counter->getComponent<engine::RectTransform>()->screenRect().center();
    EXPECT_NEAR(a.x, b.x, 0.5f) << "the stand-in keeps over the counter";
    EXPECT_NEAR(a.y, b.y, 0.5f);
}

TEST_F(Visuals, ANewTileIsInvisibleUntilItIsInsideTheBoard) {
    // The first five numbers are the top row, so tap(2, 4) hits its 4 and raises it to 5. That
    // makes 5 5 5 at the top edge, and the new tiles must come in from outside the board.
    setBoard({5, 5, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
    tap(2, 4);
    // The centre of a top-row tile plus half a tile is the board's upper edge.
    const float top = VN::Game::Objects::Field::GetPosition(0, 4).y + VN::Game::Objects::k_TileSize * 0.5f;
    int above = 0, fading = 0;
    // Watches each frame until input works again, which is when the board has settled.
    for (int i = 0; i < 120 && !field().IsInputWorks(); ++i) {
        frames(1);
        for (auto* c : field().presentCells()) {
            const float y = c->transform().localPosition().y;
            const float alpha = engine::Group::alphaOf(*c->m_Root.get());
            // The small margin keeps a tile resting in the top row, whose edge equals the board's,
            // from counting as above it.
            if (y + VN::Game::Objects::k_TileSize * 0.5f > top + 1e-3f) {
                ++above;
                EXPECT_EQ(alpha, 0.f) << "a tile above the board's top edge shows";
            } else if (alpha < 1.f) {
                ++fading;
            }
        }
    }
    // Without these two counts the test would pass even if the loop had met no falling tile.
    EXPECT_GT(above, 0) << "the refill drops in from above";
    EXPECT_GT(fading, 0) << "and fades in inside the board";
}

namespace {
// CIE L*a*b* distance of two sRGB colours: about 2 is just noticeable, above 15 plainly different.
float labDistance(engine::Color i_A, engine::Color i_B) {
    // Undoes the sRGB curve, weighs the channels into XYZ relative to daylight white, then takes
    // cube roots. White gives about 1 for x, y and z, so L is 116 - 16 = 100 and the other two are
    // about 0.
    auto lab = [](engine::Color c) {
        auto linear = [](float v) { return v > 0.04045f ? std::pow((v + 0.055f) / 1.055f, 2.4f) : v / 12.92f; };
        const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
        const float x = (r * 0.4124f + g * 0.3576f + b * 0.1805f) / 0.95047f, y = r * 0.2126f + g * 0.7152f + b * 0.0722f,
                    z = (r * 0.0193f + g * 0.1192f + b * 0.9505f) / 1.08883f;
        // Near black a straight line replaces the cube root, whose slope there has no limit. The
        // two meet at 0.008856, where both give about 0.207.
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; };
        return std::array<float, 3>{116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z))};
    };
    const auto a = lab(i_A), b = lab(i_B);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
}  // namespace

TEST_F(Visuals, TheNumbersUpToTwentyHaveDistinctColoursAndHighNumbersLookRicher) {
    const auto& colours = VarnokSDKSlim::GameConfig::Instance()->Settings.CellColors;
    // Compares each pair once, 20 x 19 / 2 = 190 in all. Indices start at 0, so index a is the
    // number a + 1.
    for (int a = 0; a < 20; ++a)
        for (int b = a + 1; b < 20; ++b)
            EXPECT_GT(labDistance(colours.GetColor(a), colours.GetColor(b)), 15.f) << "numbers " << a + 1 << " and " << b + 1 << " look alike";
    auto* c = cell(0, 0);
    // Index 3 serves as the plain look whose rim the richer ones are measured against.
    c->SetIndex(3);
    const float plainRim = c->m_Front->outline.width;
    EXPECT_FALSE(c->m_Rich->activeSelf());
    // The thresholds are read from the cell, so they can be tuned without touching this test, as
    // long as the crown starts later than the rich look.
    c->SetIndex(c->m_RichFromIndex);
    EXPECT_TRUE(c->m_Rich->activeSelf());
    EXPECT_GT(c->m_Front->outline.width, plainRim) << "a gold rim";
    EXPECT_FALSE(c->m_Crown->activeSelf());
    c->SetIndex(c->m_CrownFromIndex);
    EXPECT_TRUE(c->m_Crown->activeSelf());
    // The same cell goes back to a low number, so SetIndex must also undo the extras and not only
    // add them.
    c->SetIndex(0);
    EXPECT_FALSE(c->m_Rich->activeSelf());
    EXPECT_FALSE(c->m_Crown->activeSelf());
    EXPECT_EQ(c->m_Front->outline.width, plainRim);
}

TEST_F(Visuals, AWideWindowShowsNoEndOfTheBackground) {
    engine::Screen::setSize(1000, 560);
    frames(2);
    auto* camera = engine::Camera::main();
    auto* background = m_App->scene().find("Background");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(background, nullptr);
    // The orthographic size is half the view's height, so times the aspect it is half the width.
    // At 1000 x 560 the aspect is about 1.79, and a size of 5 would give 8.9.
    const float halfWidth = camera->orthographicSize() * camera->aspect();
    const float pictureHalf = background->getComponent<engine::Sprite>()->size.x * 0.5f * background->transform().lossyScale().x;
    EXPECT_GT(pictureHalf, halfWidth) << "the picture ends inside the view";
}

TEST_F(Visuals, TheBoostersRiseAboveAShownBanner) {
    auto* row = m_App->scene().find("Boosters");
    ASSERT_NE(row, nullptr);
    // Screen y grows downwards, so the bottom edge is y + h and a smaller value is higher up. It
    // is worked out anew on each call because the row moves.
    auto bottomPixels = [&] { return row->getComponent<engine::RectTransform>()->screenRect().y + row->getComponent<engine::RectTransform>()->screenRect().h; };
    const float resting = bottomPixels();
    // The banner event is raised by hand, so no real ad is needed.
    VarnokSDKSlim::AdsManagerBase::OnBannerShown.raise();
    frames(1);
    // On a screen 1920 high, a banner of 150 would have its top at 1770.
    const float bannerTop = static_cast<float>(engine::Screen::height() - VarnokSDKSlim::BannerHeightPixels());
    EXPECT_LT(bottomPixels(), bannerTop) << "the banner covers the boosters";
    VarnokSDKSlim::AdsManagerBase::OnBannerHidden.raise();
    frames(1);
    // The row must come back to where it started, so that showing banners again and again does not
    // push it ever higher.
    EXPECT_NEAR(bottomPixels(), resting, 0.5f);
}
