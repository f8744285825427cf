/*
 * Builds the whole level scene in one pass and returns its camera, field and canvas. Managers come
 * first, then the camera with its sky, the board and the interface, because later parts take
 * pointers to earlier ones. The objects are created and wired between beginLoad and endLoad. After
 * that, play reaches back through the hooks set here, such as the tap check that asks for health
 * and the combo callback that opens the coins screen.
 */
#include "game/level/Level.h"

#include "game/ui/BackKey.h"

#include "game/backdrop/Backdrop.h"
#include "game/level/LevelCash.h"
#include "game/level/LevelInterface.h"
#include "game/frame/SplashScreenManager.h"
#include "game/level/StartScreens.h"

#include "engine/display/Camera.h"
#include "engine/display/ClipRegion.h"
#include "engine/display/Renderable.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/AdsManager.h"
#include "game/frame/InputManager.h"
#include "game/frame/MenuManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/HapticManager.h"
#include "game/frame/Managers.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StorageManager.h"
#include "game/frame/ads/TamroMediation.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/HapticSpawnManager.h"
#include "game/ui/CongratulationCoins.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/Items.h"
#include "game/managers/HealthManager.h"
#include "game/managers/MergeSoundPlayer.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/objects/CellTemplate.h"
#include "game/objects/Field.h"
#include "game/ui/BoardFeedback.h"
#include "game/ui/CanvasFade.h"
#include "game/ui/NoTimesLeft.h"
#include "game/ui/RewardEffectV4.h"
#include "game/ui/ScreenKit.h"
#include "game/frame/inputs/ButtonInputBase.h"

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
    // Half of the visible height, so 19.2 world units in all; against 1920 canvas units that makes
    // 100 canvas units to one world unit at these starting sizes.
    float cameraHalfHeight = 9.6f;
    // With a 9.7 panel the board spans -4.85 to 4.85 across and -6.05 to 3.65 in height.
    Vec2 boardCentre{0.f, -1.2f};
    float boardPanelSize = 9.7f;
    float boardPanelCorner = 0.55f;

    Vec2 canvasReference{1080.f, 1920.f};
};

}  // namespace

LevelObjects ComposeLevel(engine::Scene& i_Scene) {
    using namespace VarnokSDKSlim;
    using namespace VN::Game::Managers;
    const Layout layout;
    const VN::Game::UI::Build::Theme& palette = VN::Game::UI::Build::k_Theme;
    LevelObjects out;

    i_Scene.beginLoad();

    // Managers, woken in their start-up priorities.
    GameObject* managers = i_Scene.createObject("Managers");
    // The root keeps pointers to the managers built next, filled by the assignments below; a
    // manager added without its assignment would not be reachable through the root.
    auto* managersRoot = managers->addComponent<VarnokSDKSlim::Managers>();
    managersRoot->SplashScreen = BuildSplashScreen(managers);
    managersRoot->Storage = i_Scene.createObject("StorageManager", managers)->addComponent<StorageManager>();
    auto* analytics = i_Scene.createObject("AnalyticsManager", managers)->addComponent<AnalyticsManager>();
    // The level flow stores the first level as 1: reported, rated and paced as the player sees it.
    analytics->IsCurrentLevelZeroBased = false;
    managersRoot->Analytics = analytics;
    managersRoot->RemoteSettings = i_Scene.createObject("RemoteSettingsManager", managers)->addComponent<RemoteSettingsManager>();
    auto* ads = i_Scene.createObject("AdsManager", managers)->addComponent<AdsManager>();
    managersRoot->Ads = ads;
    // The mediation is built on the AdsManager's own object, so that object has to exist first.
    BuildTamroMediation(&ads->gameObject());
    auto* gameManager = i_Scene.createObject("GameManager", managers)->addComponent<GameManager>();
    managersRoot->GameManager = gameManager;
    managersRoot->HapticManager = i_Scene.createObject("HapticManager", managers)->addComponent<HapticManager>();
    // The managers from here on are not stored in the root; AdsHelperManager and HealthManager,
    // for example, are reached through their own Instance.
    i_Scene.createObject("MenuManager")->addComponent<MenuManager>();
    i_Scene.createObject("InputManager")->addComponent<InputManager>();
    i_Scene.createObject("BackKey")->addComponent<VN::Game::UI::BackKey>();
    i_Scene.createObject("AdsHelperManager")->addComponent<VN::Game::Managers::AdsHelperManager>();
    i_Scene.createObject("SoundManager")->addComponent<SoundManager>();
    GameObject* gameManagers = i_Scene.createObject("GameManagers");
    i_Scene.createObject("HealthManager", gameManagers)->addComponent<HealthManager>();
    i_Scene.createObject("ScoreManager", gameManagers)->addComponent<ScoreManager>();
    i_Scene.createObject("HapticSpawnManager", gameManagers)->addComponent<HapticSpawnManager>();
    auto* congratulations = i_Scene.createObject("CongratulationManager", gameManagers)->addComponent<CongratulationManager>();
    i_Scene.createObject("ItemsManager", gameManagers)->addComponent<ItemsManager>();
    i_Scene.createObject("MergeSoundPlayer", gameManagers)->addComponent<MergeSoundPlayer>();

    // Camera and backdrop.
    GameObject* cameraObject = i_Scene.createObject("Main Camera");
    auto* camera = cameraObject->addComponent<engine::Camera>(layout.cameraHalfHeight);
    camera->backgroundColor = palette.background;
    out.camera = camera;
    VN::Game::Cameras::BuildCameraOrthographicSize(camera);
    VN::Game::Objects::BuildBackground(cameraObject);
    GameObject* sky = i_Scene.createObject("Sky");
    VN::Game::Objects::BuildEdgeClouds(sky);
    VN::Game::Objects::BuildCloudSpawner(sky);

    // The board.
    GameObject* boardRoot = i_Scene.createObject("Board");
    // Panel, cells and field hang under this object with no offset of their own, so their local
    // coordinates share the board centre as origin, and a position from Field::GetPosition means
    // the same spot in each.
    boardRoot->transform().setLocalPosition({layout.boardCentre.x, layout.boardCentre.y, 0});
    GameObject* panel = i_Scene.createObject("BoardPanel", boardRoot);
    auto* panelSprite = panel->addComponent<Sprite>(eShape::RoundedRect, Vec2{layout.boardPanelSize, layout.boardPanelSize}, palette.boardPanel,
                                                    layout.boardPanelCorner);
    panelSprite->sortingOrder = 0;
    using VN::Game::Objects::Field;
    for (int x = 0; x < Field::k_FieldSize; ++x)
        for (int y = 0; y < Field::k_FieldSize; ++y) {
            GameObject* slot = i_Scene.createObject("Slot", panel);
            slot->transform().setLocalPosition(Field::GetPosition(x, y));
            auto* s = slot->addComponent<Sprite>(eShape::RoundedRect, Vec2{VN::Game::Objects::k_TileSize, VN::Game::Objects::k_TileSize},
                                                 palette.boardSlot, VN::Game::Objects::k_TileCorner);
            // One above the panel's 0, so the slots are drawn over the panel and not hidden by it.
            s->sortingOrder = 1;
        }
    GameObject* cells = i_Scene.createObject("Cells", boardRoot);
    // New tiles drop in from above the board and show only once inside it.
    const float half = layout.boardPanelSize * 0.5f;
    // Corner and size, not two corners: 9.7 gives a half of 4.85, so the rectangle starts at
    // -4.85, -4.85 and is 9.7 wide and high, the same area as the panel.
    cells->addComponent<engine::ClipRegion>()->localRect = {-half, -half, layout.boardPanelSize, layout.boardPanelSize};
    GameObject* fieldObject = i_Scene.createObject("Field", boardRoot);
    auto* field = fieldObject->addComponent<VN::Game::Objects::Field>();
    field->m_Root = boardRoot;
    // Tiles go under the clipped object; directly under the board root they would show while still
    // above the board.
    field->m_CellsParent = cells;
    // The function itself is handed over, so a cell is built when the field calls it and not here.
    field->m_TemplatesData.Cell = VN::Game::Objects::BuildCellTemplate;
    // No taps once the health is gone.
    field->m_CanTap = [] { return HealthManager::Instance()->Health() > 0; };
    out.field = field;

    // Interface.
    GameObject* canvasObject = i_Scene.createObject("Canvas");
    auto* canvas = canvasObject->addComponent<engine::Canvas>(layout.canvasReference, 0.f);
    out.canvas = canvas;
    // The weight between width and height follows the screen's shape.
    VN::Game::UI::BuildDynamicCanvasScaler(canvas);

    InterfaceObjects ui = BuildInterface(canvasObject, gameManager);
    // The screen is held through a handle and fetched at each combo; if it has gone, the combo
    // passes without a coins screen.
    congratulations->m_OpenCoinsScreen = [screen = ui.congratulationCoins](int i_Combo) {
        if (auto* coins = screen.get()) coins->Open(i_Combo);
    };
    ConnectCash(ui, congratulations);

    // New wiring belongs above this call: the fields set directly on components, such as m_Root,
    // m_CanTap and IsCurrentLevelZeroBased, are then in place when loading ends.
    i_Scene.endLoad();
    return out;
}

}  // namespace VN::Game::Level
