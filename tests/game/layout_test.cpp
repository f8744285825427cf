// Every screen fits every phone: at a tall phone (9:19.5, with a notch), a 9:16 phone and a 16:9
// window, no two controls a press can reach overlap, every one of them lies inside the safe area,
// and every text, as the software renderer measured it while drawing, lies inside its panel.
// At 360 x 640, a phone held upright as the web page sees it in CSS pixels, every control is
// also pressed through a touch area of at least 44 x 44 pixels, the areas do not overlap, and
// none reaches over a cell of the board.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/DevCashClient.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/platform/sdl/SdlRasterRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/cashout_client/QxUIImpl.h"
#include "game/frame/CrossPromoVid.h"
#include "game/frame/ModalQueue.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/RateUsPopUp.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/ui/CashOutForm.h"
#include "game/ui/DailySignin.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

struct Shape {
    const char* name;
    engine::Vec2i pixels;
    Rect safe;  // empty: the whole screen
    float touch = 0;  // the smallest touch area checked, pixels (0: not checked)
};

// Pixels as phones report them (scaled down), the tall one with a notch and a home bar.
const Shape k_Shapes[] = {
    {"9:19.5", {400, 867}, {0, 36, 400, 867 - 36 - 20}},
    {"9:16", {540, 960}, {}},
    {"16:9", {960, 540}, {}},
    {"360x640 touch", {360, 640}, {}, 44},
};

void PrintTo(const Shape& i_Shape, std::ostream* o_Out) { *o_Out << i_Shape.name; }

constexpr float k_Slack = 1.5f;  // pixels: rounding of the rasteriser

bool inside(const Rect& i_Inner, const Rect& i_Outer) {
    return i_Inner.x >= i_Outer.x - k_Slack && i_Inner.y >= i_Outer.y - k_Slack && i_Inner.x + i_Inner.w <= i_Outer.x + i_Outer.w + k_Slack &&
           i_Inner.y + i_Inner.h <= i_Outer.y + i_Outer.h + k_Slack;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x + k_Slack < b.x + b.w && b.x + k_Slack < a.x + a.w && a.y + k_Slack < b.y + b.h && b.y + k_Slack < a.y + a.h;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

std::string path(const GameObject* g) {
    std::string out = g->name;
    for (const GameObject* p = g->parent(); p && out.size() < 120; p = p->parent()) out = p->name + "/" + out;
    return out;
}

void walk(GameObject* i_Object, const std::function<void(GameObject*)>& i_Visit) {
    if (!i_Object->activeSelf() || i_Object->isDestroyed()) return;
    i_Visit(i_Object);
    for (GameObject* child : i_Object->transform().children()) walk(child, i_Visit);
}

class Layout : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        engine::Log::setEnabled(false);
        const Shape& shape = GetParam();
        m_Client = app::InstallDevCashClient({true, 150, false});
        m_DataDir = testing_game::freshDataDir(std::string("layout-") + std::to_string(shape.pixels.x) + "x" + std::to_string(shape.pixels.y));
        app::GameAppConfig config;
        config.dataDir = m_DataDir;
        config.seed = 7;
        config.assetsRoot = MERGE_ASSETS_DIR;
        config.screen = shape.pixels;
        m_Renderer = std::make_unique<engine::SdlRasterRenderer>(shape.pixels, std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
                                                                 std::string(MERGE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf");
        m_App = std::make_unique<app::GameApp>(config, m_Renderer.get());
        if (shape.safe.w > 0) engine::Screen::setSafeArea(shape.safe);
        m_App->input().minimumTouchSize = shape.touch;
        VarnokSDKSlim::PlayerPrefs::SetString("DateSignInV5", "-8560991620854775808");  // signed in, in 2100
        if (auto* prompts = m_App->scene().findObjectOfType<VarnokSDKSlim::ModalQueue>()) prompts->setEnabled(false);
        frames(40);
    }
    void TearDown() override {
        engine::Screen::clearSafeArea();
        m_App.reset();
        VarnokSDKSlim::Tamro::PPWrapper::SetClient(nullptr);
        std::filesystem::remove_all(m_DataDir);
    }

    void frames(int i_Count) {
        for (int i = 0; i < i_Count; ++i) m_App->frame(1.0 / 60.0);
    }
    void press(const std::string& i_Name) {
        auto position = m_App->pressablePosition(i_Name);
        ASSERT_TRUE(position.has_value()) << "nothing to press named " << i_Name;
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::PointerDown;
        e.pos = *position;
        m_App->feed({e});
        frames(1);
        e.type = engine::InputEvent::eType::PointerUp;
        m_App->feed({e});
        frames(1);
    }
    template <typename T>
    T* find(bool i_IncludeInactive = true) {
        return m_App->scene().findObjectOfType<T>(i_IncludeInactive);
    }

    // The checks on what is shown now; i_Where names the screen in the failures.
    void check(const std::string& i_Where, bool i_MustPress = true) {
        frames(60);  // every opening animation has ended
        // MERGE_LAYOUT_PICTURES=DIR keeps a picture of every screen checked, to look at.
        if (const char* pictures = std::getenv("MERGE_LAYOUT_PICTURES")) {
            std::string file = std::string(pictures) + "/" + GetParam().name + "-" + i_Where + ".png";
            for (char& c : file)
                if (c == ' ' || c == ':') c = '_';
            m_Renderer->writePng(file);
        }
        const Rect screen = engine::Screen::safeArea();
        std::vector<std::pair<GameObject*, Rect>> controls;
        std::vector<engine::TextLabel*> texts;
        for (GameObject* root : m_App->scene().roots())
            walk(root, [&](GameObject* g) {
                if (auto* label = g->getComponent<engine::TextLabel>(); label && label->enabled() && label->visible && !label->text().empty())
                    texts.push_back(label);
                auto* button = g->getComponent<engine::Button>();
                auto* rect = g->getComponent<engine::RectTransform>();
                if (!button || !rect || !button->interactable() || !button->enabled()) return;
                const Rect r = rect->screenRect();
                if (r.w <= 0 || r.h <= 0) return;
                // Only what a press at its centre reaches: controls under a panel or a dimming are out of play.
                for (GameObject* hit = m_App->input().raycast(r.center()); hit; hit = hit->parent())
                    if (hit == g) {
                        controls.push_back({g, r});
                        break;
                    }
            });
        EXPECT_TRUE(!i_MustPress || !controls.empty()) << i_Where << ": nothing to press";
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(inside(controls[i].second, screen))
                << i_Where << ": " << path(controls[i].first) << " " << describe(controls[i].second) << " leaves the safe area " << describe(screen);
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(controls[i].second, controls[j].second))
                    << i_Where << ": " << path(controls[i].first) << " " << describe(controls[i].second) << " overlaps " << path(controls[j].first)
                    << " " << describe(controls[j].second);
        }
        if (GetParam().touch > 0) checkTouch(i_Where);
        for (engine::TextLabel* label : texts) {
            auto* rect = label->getComponent<engine::RectTransform>();
            if (!rect) continue;
            const Rect local = rect->rect(), shown = rect->screenRect(), drawn = label->drawnRect();
            if (local.w <= 0 || drawn.w <= 0) continue;
            const float scale = shown.w / local.w;
            const Rect onScreen{shown.x + (drawn.x - local.x) * scale, shown.y + shown.h * 0.5f - drawn.h * scale * 0.5f, drawn.w * scale,
                                drawn.h * scale};
            // Its panel: the nearest shape around it, else the screen.
            Rect panel = engine::Screen::safeArea();
            std::string panelName = "the screen";
            for (GameObject* p = label->gameObject().parent(); p; p = p->parent()) {
                auto* sprite = p->getComponent<engine::Sprite>();
                auto* panelRect = p->getComponent<engine::RectTransform>();
                if (sprite && panelRect && sprite->visible && sprite->color().a > 0.05f) {
                    panel = panelRect->screenRect();
                    panelName = path(p);
                    break;
                }
            }
            EXPECT_TRUE(inside(onScreen, panel)) << i_Where << ": \"" << label->text() << "\" " << describe(onScreen) << " runs out of "
                                                 << panelName << " " << describe(panel);
        }
    }

    // Touch areas as the finger meets them: each one large enough, none over another (a control
    // lying wholly on another's picture, as everything lies on the board's tap surface, takes its
    // margin out of that picture), and the board's cells pressed only as cells.
    void checkTouch(const std::string& i_Where) {
        const float minimum = GetParam().touch;
        const auto areas = m_App->input().touchAreas();
        const auto within = [](const Rect& i_Inner, const Rect& i_Outer) { return inside(i_Inner, i_Outer); };
        for (size_t i = 0; i < areas.size(); ++i) {
            const auto& a = areas[i];
            EXPECT_TRUE(a.touch.w >= minimum - 0.5f && a.touch.h >= minimum - 0.5f)
                << i_Where << ": " << path(a.object) << " is pressed through " << describe(a.touch) << " (picture " << describe(a.picture) << ")";
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const auto& b = areas[j];
                if (within(a.picture, b.picture) || within(b.picture, a.picture)) continue;
                EXPECT_FALSE(overlap(a.touch, b.touch))
                    << i_Where << ": " << path(a.object) << " " << describe(a.touch) << " and " << path(b.object) << " " << describe(b.touch) << " overlap";
            }
        }
        auto* field = m_App->level().field.get();
        GameObject* surface = m_App->shownObject("Input");
        if (!field || !surface || !field->IsInputWorks() || !field->GetCell({0, 0}) || !field->GetCell({1, 1})) return;
        // Where a press at a cell's middle reaches the board, so must one near its edge.
        const Vec2 pitch = m_App->cellScreenPosition(1, 1) - m_App->cellScreenPosition(0, 0);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                const Vec2 middle = m_App->cellScreenPosition(x, y);
                if (m_App->input().pressTarget(middle) != surface) continue;
                for (const Vec2 off : {Vec2{-0.4f, 0}, Vec2{0.4f, 0}, Vec2{0, -0.4f}, Vec2{0, 0.4f}}) {
                    const Vec2 at{middle.x + off.x * std::fabs(pitch.x), middle.y + off.y * std::fabs(pitch.y)};
                    GameObject* hit = m_App->input().pressTarget(at);
                    EXPECT_EQ(hit, surface) << i_Where << ": a press on cell " << x << "," << y << " near its edge goes to "
                                            << (hit ? path(hit) : std::string("nothing"));
                }
            }
    }

    std::string m_DataDir;
    std::unique_ptr<engine::SdlRasterRenderer> m_Renderer;
    std::unique_ptr<app::GameApp> m_App;
    app::DevCashOutClient* m_Client = nullptr;
};

}  // namespace

TEST_P(Layout, EveryScreenFits) {
    check("welcome");
    press("ButtonPlay");
    // The widest balance the badge must hold.
    VarnokSDKSlim::Tamro::PPWrapper::AddCash(999999);
    frames(30);
    check("game");
    // Wider still, as a grouped amount would read.
    if (GameObject* amount = m_App->shownObject("PPAmountText")) {
        amount->getComponent<engine::TextLabel>()->setText("$9,999.99 USD");
        check("game, grouped amount");
    }

    press("ButtonOnOff");
    check("settings");
    press("SettingsPanel.DownClose");
    frames(30);

    press("TaskButtonRoot");
    check("tasks");
    press("ScreenTasks.Close");
    frames(30);

    press("PP_UI_Main");
    check("balance window");
    press("PayPalBalanceMainWindow.Rules");
    check("rules");
    press("PayPalBalanceMainWindowRules.Close");
    frames(30);

    // The cash-out form with an item of four conditions, then its success and fail panels.
    auto* canvas = find<QxNS::QxCenterCanvas>();
    auto* item = find<VN::Game::UI::CashOutFormItem>();
    ASSERT_TRUE(canvas && item);
    QxNS::QxConfig config;
    QxNS::QxItem target{"g0", 20000, {}};
    for (const char* name : {"active_day", "show_ad_number", "get_cash_number", "today_show_ad_number"})
        target.conditions.push_back({name, 12, "cond", "moreThan"});
    config.items.push_back(target);
    config.textMap.m["cond"]["en"] = "Reach $ of $name";
    canvas->gameObject().setActive(true);
    item->Init(*canvas, config);
    canvas->qxPanel->setActive(true);
    check("cash-out form");
    canvas->qxPanel->setActive(false);
    canvas->ShowFailWithTextID("CenterCanvas_FailPanel_InputError", "CenterCanvas_FailPanel_PayPalFormatError");
    check("cash-out failure");
    canvas->failPanel->setActive(false);
    canvas->successPanel->find("ReviewId")->getComponent<engine::TextLabel>()->setText("R0000000001");
    canvas->successPanel->setActive(true);
    check("cash-out submitted");
    canvas->CloseCenter();
    press("PayPalBalanceMainWindow.Close");
    frames(30);

    auto* rateUs = find<VarnokSDKSlim::RateUsPopUp>();
    ASSERT_NE(rateUs, nullptr);
    rateUs->ShowRateUs();
    frames(30);
    ASSERT_TRUE(rateUs->IsOpen());
    check("rate us");
    rateUs->CloseRateUs();
    frames(30);

    auto* promotion = find<VarnokSDKSlim::CrossPromoVid>();
    ASSERT_NE(promotion, nullptr);
    promotion->show();
    ASSERT_TRUE(promotion->IsShown());
    check("promotion");
    promotion->closeWindow();
    frames(30);

    // Every other screen on its own, over the game screen.
    std::vector<VN::Game::UI::MenuScreenBaseV2*> screens;
    for (GameObject* root : m_App->scene().roots()) {
        std::function<void(GameObject*)> all = [&](GameObject* g) {
            if (auto* screen = g->getComponent<VN::Game::UI::MenuScreenBaseV2>()) screens.push_back(screen);
            for (GameObject* child : g->transform().children()) all(child);
        };
        all(root);
    }
    for (auto* screen : screens) {
        if (screen->IsOpen()) continue;
        const std::string name = screen->gameObject().name;
        screen->Open();
        // Opened out of its flow, a screen may have nothing to take (a calendar already claimed).
        check(name, false);
        screen->Close();
        frames(60);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Layout, ::testing::ValuesIn(k_Shapes), [](const auto& i_Info) {
    std::string name = i_Info.param.name;
    for (char& c : name)
        if (c == ':' || c == '.' || c == ' ') c = '_';
    return "Ratio" + name;
});
