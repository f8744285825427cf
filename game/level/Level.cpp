#include "game/level/Level.h"

#include "engine/display/Camera.h"
#include "engine/display/ClipRegion.h"
#include "engine/display/Renderable.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/HapticManager.h"
#include "game/frame/Managers.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StorageManager.h"
#include "game/managers/HapticSpawnManager.h"
#include "game/managers/HealthManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/objects/CellTemplate.h"
#include "game/objects/Field.h"
#include "game/ui/BoardFeedback.h"
#include "game/ui/CanvasFade.h"
#include "game/ui/NoTimesLeft.h"
#include "game/ui/RewardEffectV4.h"
#include "game/ui/inputs/ButtonInputBase.h"

namespace VN::Game::Level {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;

namespace {

// ---------------------------------------------------------------------------------- layout
// World units for the board; canvas units (1080 x 1920 reference, y up, origin at the centre)
// for the interface.
struct Layout {
    float cameraHalfHeight = 9.6f;
    Vec2 boardCentre{0.f, -1.2f};
    float boardPanelSize = 9.7f;
    float boardPanelCorner = 0.55f;

    Vec2 canvasReference{1080.f, 1920.f};
    float canvasMatch = 0.f;

    Vec2 coinPill{-330.f, -90.f};   // from the top centre
    Vec2 scorePill{0.f, -90.f};
    Vec2 pillSize{300.f, 96.f};
    Vec2 bestTile{0.f, -250.f};
    Vec2 healthBar{0.f, -390.f};
    float healthSpacing = 92.f;
    Vec2 comboText{0.f, 380.f};
    Vec2 banner{0.f, 0.f};
    Vec2 bannerSize{860.f, 260.f};
};

struct Palette {
    Color backgroundTop = Color::rgb(0x2B2F6B);
    Color backgroundBottom = Color::rgb(0x161833);
    Color boardPanel = Color::rgb(0x0E1030, 0.55f);
    Color slot = Color::rgb(0xFFFFFF, 0.06f);
    Color pill = Color::rgb(0x0E1030, 0.6f);
    Color label = Color::rgb(0xB9C0FF);
    Color coin = Color::rgb(0xFFC83D);
    Color text = Color::white();
    Color banner = Color::rgb(0xE8456B);
};

GameObject* uiObject(GameObject* i_Parent, const char* i_Name, Vec2 i_Anchor, Vec2 i_Position, Vec2 i_Size) {
    GameObject* g = i_Parent->scene().createObject(i_Name, i_Parent);
    g->addComponent<RectTransform>(i_Anchor, i_Position, i_Size);
    return g;
}

TextLabel* uiText(GameObject* i_Parent, const char* i_Name, Vec2 i_Position, float i_Size, Color i_Color, const char* i_Text = "") {
    GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, {600, i_Size * 1.3f});
    return g->addComponent<TextLabel>(i_Text, i_Size, i_Color);
}

VN::Game::UI::HealthBarIcon* buildHealthIcon(GameObject* i_Parent) {
    GameObject* g = uiObject(i_Parent, "HealthBarIcon", {0.5f, 0.5f}, {0, 0}, {76, 76});
    auto* main = g->addComponent<Sprite>(eShape::Circle, Vec2{76, 76}, Color::white());
    main->outline = {Color::rgb(0xFFFFFF, 0.5f), 4.f};
    GameObject* heart = uiObject(g, "Shine", {0.5f, 0.5f}, {-12, 14}, {22, 22});
    heart->addComponent<Sprite>(eShape::Circle, Vec2{22, 22}, Color::rgb(0xFFFFFF, 0.55f));
    GameObject* grayObject = uiObject(g, "Gray", {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto* gray = grayObject->addComponent<Sprite>(eShape::Circle, Vec2{80, 80}, Color::rgb(0x3A3D5C));
    auto* icon = g->addComponent<VN::Game::UI::HealthBarIcon>();
    icon->m_MainImage = main;
    icon->m_GrayImage = gray;
    return icon;
}

}  // namespace

LevelObjects BuildLevel(engine::Scene& i_Scene) {
    using namespace VarnokSDKSlim;
    using namespace VN::Game::Managers;
    const Layout layout;
    const Palette palette;
    LevelObjects out;

    i_Scene.beginLoad();

    // Managers, woken in their start-up priorities.
    GameObject* managers = i_Scene.createObject("Managers");
    auto* managersRoot = managers->addComponent<VarnokSDKSlim::Managers>();
    managersRoot->Storage = i_Scene.createObject("StorageManager", managers)->addComponent<StorageManager>();
    managersRoot->Analytics = i_Scene.createObject("AnalyticsManager", managers)->addComponent<AnalyticsManager>();
    managersRoot->RemoteSettings = i_Scene.createObject("RemoteSettingsManager", managers)->addComponent<RemoteSettingsManager>();
    managersRoot->Ads = i_Scene.createObject("AdsManager", managers)->addComponent<AdsManager>();
    auto* gameManager = i_Scene.createObject("GameManager", managers)->addComponent<GameManager>();
    managersRoot->GameManager = gameManager;
    managersRoot->HapticManager = i_Scene.createObject("HapticManager", managers)->addComponent<HapticManager>();
    i_Scene.createObject("SoundManager")->addComponent<SoundManager>();
    GameObject* gameManagers = i_Scene.createObject("GameManagers");
    i_Scene.createObject("HealthManager", gameManagers)->addComponent<HealthManager>();
    i_Scene.createObject("ScoreManager", gameManagers)->addComponent<ScoreManager>();
    i_Scene.createObject("HapticSpawnManager", gameManagers)->addComponent<HapticSpawnManager>();

    // Camera and backdrop.
    GameObject* cameraObject = i_Scene.createObject("Main Camera");
    auto* camera = cameraObject->addComponent<engine::Camera>(layout.cameraHalfHeight);
    camera->backgroundColor = palette.backgroundBottom;
    out.camera = camera;
    GameObject* background = i_Scene.createObject("Background", cameraObject);
    auto* gradient = background->addComponent<Sprite>(eShape::GradientRect, Vec2{40, layout.cameraHalfHeight * 2.2f}, palette.backgroundTop);
    gradient->gradientBottom = palette.backgroundBottom;
    gradient->sortingOrder = -100;

    // The board.
    GameObject* boardRoot = i_Scene.createObject("Board");
    boardRoot->transform().setLocalPosition({layout.boardCentre.x, layout.boardCentre.y, 0});
    out.boardRoot = boardRoot;
    GameObject* panel = i_Scene.createObject("BoardPanel", boardRoot);
    auto* panelSprite = panel->addComponent<Sprite>(eShape::RoundedRect, Vec2{layout.boardPanelSize, layout.boardPanelSize}, palette.boardPanel,
                                                    layout.boardPanelCorner);
    panelSprite->sortingOrder = 0;
    const float d = GameConfig::Instance()->Settings.CellDeltaPosition;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            GameObject* slot = i_Scene.createObject("Slot", panel);
            slot->transform().setLocalPosition({d * x - 2 * d, d * y - 2 * d, 0});
            auto* s = slot->addComponent<Sprite>(eShape::RoundedRect, Vec2{1.62f, 1.62f}, palette.slot, 0.34f);
            s->sortingOrder = 1;
        }
    GameObject* cells = i_Scene.createObject("Cells", boardRoot);
    // New tiles drop in from above the board and show only once inside it.
    const float half = layout.boardPanelSize * 0.5f;
    cells->addComponent<engine::ClipRegion>()->localRect = {-half, -half, layout.boardPanelSize, layout.boardPanelSize};
    GameObject* fieldObject = i_Scene.createObject("Field", boardRoot);
    auto* field = fieldObject->addComponent<VN::Game::Objects::Field>();
    field->m_Root = boardRoot;
    field->m_CellsParent = cells;
    field->m_TemplatesData.Cell = VN::Game::Objects::BuildCellTemplate;
    out.field = field;

    // Interface.
    GameObject* canvasObject = i_Scene.createObject("Canvas");
    auto* canvas = canvasObject->addComponent<engine::Canvas>(layout.canvasReference, layout.canvasMatch);
    out.canvas = canvas;

    GameObject* input = uiObject(canvasObject, "Input", {0.5f, 0.5f}, {0, 0}, {0, 0});
    input->getComponent<RectTransform>()->stretch();
    auto* surface = input->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, Color::clear());
    surface->visible = false;
    surface->raycastTarget = true;
    input->addComponent<VN::Game::UI::Inputs::ButtonInputBase>();

    GameObject* topBar = uiObject(canvasObject, "TopBar", {0.5f, 1.f}, {0, 0}, {1080, 10});
    GameObject* coinPill = uiObject(topBar, "CoinCounter", {0.5f, 0.5f}, layout.coinPill, layout.pillSize);
    coinPill->addComponent<Sprite>(eShape::RoundedRect, layout.pillSize, palette.pill, layout.pillSize.y * 0.5f);
    GameObject* coinIcon = uiObject(coinPill, "CoinIcon", {0.5f, 0.5f}, {-layout.pillSize.x * 0.5f + 48, 0}, {64, 64});
    auto* coinSprite = coinIcon->addComponent<Sprite>(eShape::Circle, Vec2{64, 64}, palette.coin);
    coinSprite->outline = {Color::rgb(0xB7791F), 5.f};
    GameObject* coinTextObject = uiObject(coinPill, "CoinCountText", {0.5f, 0.5f}, {30, 0}, {200, 70});
    auto* coinText = coinTextObject->addComponent<TextLabel>("0", 54.f, palette.text);
    auto* coinCounter = coinTextObject->addComponent<VN::Game::UI::CoinCountText>();
    coinCounter->m_CoinText = coinText;
    coinCounter->m_Animation = {0.08f, 1.18f};

    GameObject* scorePill = uiObject(topBar, "ScorePanel", {0.5f, 0.5f}, layout.scorePill, layout.pillSize);
    scorePill->addComponent<Sprite>(eShape::RoundedRect, layout.pillSize, palette.pill, layout.pillSize.y * 0.5f);
    uiText(scorePill, "ScoreLabel", {0, 70}, 30.f, palette.label, "SCORE");
    auto* scoreText = uiText(scorePill, "ScoreText", {0, 0}, 54.f, palette.text, "0");
    scoreText->gameObject().addComponent<VN::Game::UI::ScoreText>()->m_Text = scoreText;

    GameObject* best = uiObject(topBar, "CellMaxGraphic", {0.5f, 0.5f}, layout.bestTile, {200, 120});
    GameObject* bestTileObject = uiObject(best, "Tile", {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* bestTile = bestTileObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{120, 120}, Color::white(), 26.f);
    auto* bestNumber = uiText(best, "IndexMax", {0, 0}, 66.f, palette.text, "5");
    auto* bestScore = uiText(best, "Score", {0, -1000}, 10.f, Color::clear(), "");
    uiText(best, "BestLabel", {0, 95}, 30.f, palette.label, "HIGHEST");
    auto* maxGraphic = best->addComponent<CellMaxGraphic>();
    maxGraphic->m_IndexMax = bestNumber;
    maxGraphic->m_IndexMaxTile = bestTile;
    maxGraphic->m_ScoreText = bestScore;

    GameObject* healthObject = uiObject(topBar, "HealthBar", {0.5f, 0.5f}, layout.healthBar, {600, 90});
    auto* healthBar = healthObject->addComponent<VN::Game::UI::HealthBar>();
    healthBar->m_Spacing = layout.healthSpacing;
    healthBar->m_TemplatesData = {buildHealthIcon, buildHealthIcon, buildHealthIcon};

    GameObject* effects = uiObject(canvasObject, "Effects", {0.5f, 0.5f}, layout.comboText, {10, 10});
    auto* spawner = effects->addComponent<EffectsSpawner>();
    spawner->m_UIParent = effects;
    spawner->m_Templates.RewardEffectV4 = VN::Game::UI::BuildRewardEffectV4;

    GameObject* noTimes = uiObject(canvasObject, "NoTimesController", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* banner = uiObject(noTimes, "NoTimesLeft", {0.5f, 0.5f}, layout.banner, layout.bannerSize);
    banner->addComponent<engine::Group>();
    auto* bannerBack = banner->addComponent<Sprite>(eShape::RoundedRect, layout.bannerSize, palette.banner, 60.f);
    bannerBack->outline = {Color::rgb(0xFFFFFF, 0.8f), 8.f};
    uiText(banner, "Title", {0, 30}, 84.f, palette.text, "OUT OF MOVES");
    uiText(banner, "Subtitle", {0, -60}, 40.f, Color::rgb(0xFFE3EA), "No more taps left");
    banner->addComponent<VN::Game::UI::NoTimesLeft>();
    noTimes->addComponent<VN::Game::UI::NoTimesController>()->m_Root = banner;

    GameObject* fadeObject = uiObject(canvasObject, "CanvasFade", {0.5f, 0.5f}, {0, 0}, {0, 0});
    fadeObject->getComponent<RectTransform>()->stretch();
    auto* fadeImage = fadeObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, GameConfig::Instance()->FadeData.Color);
    fadeImage->raycastTarget = true;
    auto* fade = fadeObject->addComponent<VN::Game::UI::CanvasFade>();
    fade->m_Image = fadeImage;
    gameManager->m_CanvasFade = fade;

    i_Scene.endLoad();
    return out;
}

}  // namespace VN::Game::Level
