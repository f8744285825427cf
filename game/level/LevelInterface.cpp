/*
 * Builds the level's interface under one canvas: the tap surface, the bars, the pop-ups, the
 * settings panel, the fade and the advert layer. BuildInterface runs the helpers in turn; they
 * create objects, add components, then fill in their fields and click handlers. Later steps take
 * what earlier ones made, such as the coin icon, the gear, the flight target and screens looked up
 * by object name, so the calls cannot be freely reordered. Sibling order decides what lies over
 * what, and several objects are moved after they are created to get it right. The screens the
 * caller has to reach later come back as refs in InterfaceObjects.
 */
#include "game/level/LevelInterface.h"

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/display/Renderable.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "game/ui/ScreenKit.h"
#include "game/level/LevelCash.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/MenuManager.h"
#include "game/managers/HealthManager.h"
#include "game/ui/BannerLift.h"
#include "game/ui/BoardFeedback.h"
#include "game/ui/AdOverlay.h"
#include "game/ui/Buttons.h"
#include "game/ui/CanvasFade.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/FlightLayer.h"
#include "game/ui/CongratulationCoins.h"
#include "game/ui/Items.h"
#include "game/ui/CoinEarnSpawner.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/NoTimesLeft.h"
#include "game/ui/Revive.h"
#include "game/ui/RewardEffectV4.h"
#include "game/frame/inputs/ButtonInputBase.h"
#include "game/level/MetaInterface.h"
#include "game/meta/claw/GochaMachineBuilder.h"

namespace VN::Game::Level {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;
using VN::Game::UI::MenuObject;
using VN::Game::UI::MenuScreenBaseV2;
using E = VN::Game::UI::MenuScreenBaseV2::eTypeEvent;

using VN::Game::UI::Build::fullScreen;
using VN::Game::UI::Build::button;
using VN::Game::UI::Build::dimmer;
using VN::Game::UI::Build::k_Theme;
using VN::Game::UI::Build::panel;
using VN::Game::UI::Build::popIn;
using VN::Game::UI::Build::screen;
using VN::Game::UI::Build::uiObject;
using VN::Game::UI::Build::uiText;

namespace {

// ---------------------------------------------------------------------------------- layout
// Canvas units: a 1080 x 1920 reference, origin at the centre, y up.
struct InterfaceLayout {
    // Shared by the coin and score pills. The corner radius is taken as half the height, 48, which
    // gives fully round ends, and the coin's place is worked out from the width.
    Vec2 pillSize{300.f, 96.f};
    // With a width of 300 the coin pill covers x -480 to -180 and the score pill -120 to 180,
    // while the 110 wide settings button covers 365 to 475. All stay inside the canvas's half
    // width of 540; check these gaps before widening any of them.
    Vec2 coinPill{-330.f, -100.f};  // from the top centre
    Vec2 scorePill{30.f, -100.f};
    Vec2 settingsButton{420.f, -100.f};
    Vec2 bestTile{-190.f, -270.f};  // left of centre: the cash badge sits to its right
    // Measured from the top edge through the Hud object. At 90 high the bar covers y -365 to -455,
    // which clears the highest-number tile, whose lower edge is at -330.
    Vec2 healthBar{0.f, -410.f};
    float healthSpacing = 92.f;
    Vec2 comboText{0.f, 300.f};  // over the board, under the cash steps' row
    Vec2 bannerSize{860.f, 260.f};
    // Used by the revive and game-over boxes. Their contents are placed by hand within the half
    // height of 450 (the lowest button of the revive box ends at -395), so a smaller panel means
    // moving them too.
    Vec2 panelSize{860.f, 900.f};
    // Shared by the main buttons of the welcome, revive, game-over, booster shop and coin reward
    // pop-ups, so resizing it changes the fit in each of them.
    Vec2 bigButton{560.f, 150.f};
    Vec2 smallButton{420.f, 110.f};
};

const InterfaceLayout k_Layout;

// Makes one health icon. It serves as a factory: buildGame stores the function itself in the
// health bar's templates. The grey disc is created last and is 80 wide against 76, so while it
// shows it covers both the white disc and the shine.
VN::Game::UI::HealthBarIcon* buildHealthIcon(GameObject* i_Parent) {
    GameObject* g = uiObject(i_Parent, "HealthBarIcon", {0.5f, 0.5f}, {0, 0}, {76, 76});
    auto* main = g->addComponent<Sprite>(eShape::Circle, Vec2{76, 76}, Color::white());
    main->outline = {Color::rgb(0xFFFFFF, 0.5f), 4.f};
    GameObject* shine = uiObject(g, "Shine", {0.5f, 0.5f}, {-12, 14}, {22, 22});
    shine->addComponent<Sprite>(eShape::Circle, Vec2{22, 22}, Color::rgb(0xFFFFFF, 0.55f));
    GameObject* grayObject = uiObject(g, "Gray", {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto* gray = grayObject->addComponent<Sprite>(eShape::Circle, Vec2{80, 80}, Color::rgb(0x3A3D5C));
    auto* icon = g->addComponent<VN::Game::UI::HealthBarIcon>();
    icon->m_MainImage = main;
    icon->m_GrayImage = gray;
    return icon;
}

// ------------------------------------------------------------------------------- the screens

engine::Ref<RectTransform> buildTop(GameObject* i_Screens) {
    // In these calls the first event list opens a screen and the second closes it. With the second
    // list empty, no event takes the top bar down.
    auto* top = screen<VN::Game::UI::ScreenTop>(i_Screens, {E::Restart}, {}, false);
    // The height of 10 is nominal: the children hang below by negative offsets and draw far
    // outside the bar. BuildInterface finds this object by the name TopBar to pass it to the cash
    // builder, so a rename has to be made there too.
    GameObject* bar = uiObject(top->m_Root.get(), "TopBar", {0.5f, 1.f}, {0, 0}, {1080, 10});

    GameObject* coinPill = uiObject(bar, "CoinCounter", {0.5f, 0.5f}, k_Layout.coinPill, k_Layout.pillSize);
    coinPill->addComponent<Sprite>(eShape::RoundedRect, k_Layout.pillSize, k_Theme.pill, k_Layout.pillSize.y * 0.5f);
    // -300 / 2 + 48 gives -102, so the 64 wide coin covers -134 to -70. The 200 wide count text
    // centred at 30 begins exactly there, at -70.
    GameObject* coinIcon = uiObject(coinPill, "CoinIcon", {0.5f, 0.5f}, {-k_Layout.pillSize.x * 0.5f + 48, 0}, {64, 64});
    auto* coinSprite = coinIcon->addComponent<Sprite>(eShape::Circle, Vec2{64, 64}, k_Theme.coin);
    coinSprite->outline = {Color::rgb(0xB7791F), 5.f};
    GameObject* coinMark = uiObject(coinIcon, "Mark", {0.5f, 0.5f}, {0, 0}, {30, 30});
    coinMark->addComponent<Sprite>(eShape::Circle, Vec2{30, 30}, Color::rgb(0xFFE08A));
    GameObject* coinTextObject = uiObject(coinPill, "CoinCountText", {0.5f, 0.5f}, {30, 0}, {200, 70});
    auto* coinText = coinTextObject->addComponent<TextLabel>("0", 54.f, k_Theme.text);
    auto* coinCounter = coinTextObject->addComponent<VN::Game::UI::CoinCountText>();
    coinCounter->m_CoinText = coinText;
    coinCounter->m_Animation = {0.08f, 1.18f};

    GameObject* scorePill = uiObject(bar, "ScorePanel", {0.5f, 0.5f}, k_Layout.scorePill, k_Layout.pillSize);
    scorePill->addComponent<Sprite>(eShape::RoundedRect, k_Layout.pillSize, k_Theme.pill, k_Layout.pillSize.y * 0.5f);
    // A caption above the pill, not inside it.
    uiText(bar, "ScoreLabel", k_Layout.scorePill + Vec2{0, 66}, 28.f, k_Theme.label, "SCORE", k_Layout.pillSize.x);
    auto* scoreText = uiText(scorePill, "ScoreText", {0, 0}, 54.f, k_Theme.text, "0");
    scoreText->gameObject().addComponent<VN::Game::UI::ScoreText>()->m_Text = scoreText;

    // A holder for the tile, its number and the caption. The number is a sibling of the tile,
    // created after it, and so lies on top; creating it first would put it behind the tile.
    GameObject* best = uiObject(bar, "CellMaxGraphic", {0.5f, 0.5f}, k_Layout.bestTile, {200, 120});
    GameObject* bestTileObject = uiObject(best, "Tile", {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* bestTile = panel(bestTileObject, {120, 120}, Color::white(), 26.f);
    auto* bestNumber = uiText(best, "IndexMax", {0, 0}, 66.f, k_Theme.text, "5");
    uiText(best, "BestLabel", {0, 92}, 28.f, k_Theme.label, "HIGHEST");
    auto* maxGraphic = best->addComponent<VN::Game::Managers::CellMaxGraphic>();
    maxGraphic->m_IndexMax = bestNumber;
    maxGraphic->m_IndexMaxTile = bestTile;
    // The transform of the icon, not of the pill: BuildInterface returns it to its caller, gives
    // it to the board coin spawner and derives the pop-ups' flight target from it.
    return coinIcon->getComponent<RectTransform>();
}

// Returns the button without a click action, because the panel it opens does not exist yet;
// buildSettingsPanel adds the toggle later. The button hangs in a bar of its own directly under
// the screens' parent, so it belongs to no single screen's root.
GameObject* buildSettingsButton(GameObject* i_Parent) {
    GameObject* bar = uiObject(i_Parent, "SettingsBar", {0.5f, 1.f}, {0, 0}, {1080, 10});
    GameObject* gear = button(bar, "ButtonOnOff", k_Layout.settingsButton, {110, 96}, k_Theme.pill, "");
    // Three bars: the settings mark.
    for (int i = 0; i < 3; ++i) {
        // The offsets come out as 22, 0 and -22, which leaves gaps of 12 between bars 10 high.
        GameObject* line = uiObject(gear, "Bar", {0.5f, 0.5f}, {0, 22.f - 22.f * i}, {54, 10});
        line->addComponent<Sprite>(eShape::RoundedRect, Vec2{54, 10}, k_Theme.text, 5.f);
    }
    return gear;
}

// Puts the caption into the box and the ON and OFF pills onto the button's own object. The pills
// share one place and size and nothing here hides either, so choosing the one to show is left to
// the button component that receives them.
void audioToggle(GameObject* i_Parent, const std::string& i_Name, const std::string& i_Label, float i_Y, VN::Game::UI::ButtonAudioBase* i_Button) {
    GameObject& g = i_Button->gameObject();
    uiText(i_Parent, i_Name + "Label", {-150, i_Y}, 54.f, k_Theme.text, i_Label);
    auto makePill = [&](const char* i_PillName, Color i_Color, const char* i_Text) {
        GameObject* pill = uiObject(&g, i_PillName, {0.5f, 0.5f}, {0, 0}, {200, 96});
        pill->addComponent<Sprite>(eShape::RoundedRect, Vec2{200, 96}, i_Color, 44.f);
        // The word is a child of the pill, so switching a pill off takes its text along.
        uiText(pill, "Text", {0, 0}, 46.f, k_Theme.text, i_Text);
        return pill;
    };
    i_Button->NormalImage = makePill("On", k_Theme.on, "ON");
    i_Button->MuteImage = makePill("Off", k_Theme.off, "OFF");
}

// Builds the panel and both ways to switch it: the gear from the top of the screen and the close
// button inside the box carry a ButtonOnOff for the same settings object. The gear must already
// exist.
void buildSettingsPanel(GameObject* i_Canvas, GameObject* i_Gear) {
    GameObject* settings = fullScreen(i_Canvas, "SettingsPanel");
    dimmer(settings);
    GameObject* box = uiObject(settings, "Box", {0.5f, 0.5f}, {0, 60}, {820, 760});
    auto* boxSprite = panel(box, {820, 760}, k_Theme.panel, 56.f);
    boxSprite->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 290}, 72.f, k_Theme.text, "SETTINGS");
    const float rows[3] = {140, 0, -140};
    // The pointer argument only carries a type and is never read, which is why the calls pass
    // null. For a ButtonMusic pointer, decltype and remove_pointer_t yield ButtonMusic, and that
    // is the component added to the row.
    auto makeToggle = [&](auto* i_Component, const char* i_Name, const char* i_Label, float i_Y) {
        GameObject* g = uiObject(box, i_Name, {0.5f, 0.5f}, {200, i_Y}, {200, 96});
        auto* hit = g->addComponent<Sprite>(eShape::RoundedRect, Vec2{200, 96}, Color::clear(), 44.f);
        // This sprite draws nothing; it only gives the button its area of 200 by 96, while the
        // pills added by audioToggle are what the player sees.
        hit->visible = false;
        g->addComponent<engine::Button>();
        auto* b = g->addComponent<std::remove_pointer_t<decltype(i_Component)>>();
        audioToggle(box, i_Name, i_Label, i_Y, b);
    };
    makeToggle(static_cast<VN::Game::UI::ButtonMusic*>(nullptr), "ButtonMusic", "Music", rows[0]);
    makeToggle(static_cast<VN::Game::UI::ButtonSound*>(nullptr), "ButtonSound", "Sound", rows[1]);
    makeToggle(static_cast<VN::Game::UI::ButtonVibration*>(nullptr), "ButtonVibration", "Vibration", rows[2]);
    GameObject* close = button(box, "SettingsPanel.DownClose", {0, -290}, k_Layout.smallButton, k_Theme.neutral, "CLOSE", 52.f);
    close->addComponent<VN::Game::UI::ButtonOnOff>()->ToggledObjects = {settings};
    auto* menu = i_Gear->addComponent<VN::Game::UI::ButtonOnOff>();
    menu->ToggledObjects = {settings};
    // Only the gear carries this restriction. The close button is left without it, so closing the
    // panel is not subject to the same condition.
    menu->m_IsOnlyAtRest = true;
    // Done last, once the contents are in place. Both toggles start from a hidden panel, so the
    // first press on the gear shows it.
    settings->setActive(false);
}

void buildGame(GameObject* i_Screens) {
    // GamePreFail is in neither list, so the game screen stays up beneath the revive pop-up, which
    // that event opens. Only a restart or the final fail closes it.
    auto* game = screen<VN::Game::UI::ScreenGame>(i_Screens, {E::Start, E::Continue}, {E::Restart, E::GameFail}, false);
    // Looked up by the name Hud in BuildInterface, which passes it to the meta interface as the
    // parent of the tasks button.
    GameObject* hud = uiObject(game->m_Root.get(), "Hud", {0.5f, 1.f}, {0, 0}, {1080, 10});
    GameObject* healthObject = uiObject(hud, "HealthBar", {0.5f, 0.5f}, k_Layout.healthBar, {600, 90});
    auto* healthBar = healthObject->addComponent<VN::Game::UI::HealthBar>();
    healthBar->m_Spacing = k_Layout.healthSpacing;
    // The list takes functions rather than finished icons: none exists until the bar calls one.
    // All three entries are the same function, so the icons look alike.
    healthBar->m_TemplatesData = {buildHealthIcon, buildHealthIcon, buildHealthIcon};
    popIn(healthObject, 0.05f);
}

// Builds the start screen, which a restart opens and the start of play closes. The letters and the
// NUMBERS line are children of the title and pop in with it; the hints hang on the root and do not
// take part.
void buildWelcome(GameObject* i_Screens) {
    auto* welcome = screen<VN::Game::UI::ScreenWelcome>(i_Screens, {E::Restart}, {E::Start}, true);
    GameObject* root = welcome->m_Root.get();
    dimmer(root);
    // Below the cash steps' row, which shows over the top of the board.
    GameObject* title = uiObject(root, "Title", {0.5f, 0.5f}, {0, 230}, {900, 400});
    popIn(title, 0);
    const char* word = "MERGE";
    for (int i = 0; i < 5; ++i) {
        // The centres run -320, -160, 0, 160, 320, so tiles 140 wide stand 20 apart. The loop's 5
        // has to match both the length of the word and the colours in k_Theme.title. The letter E
        // occurs twice, so two objects share the name LetterE.
        GameObject* tile = uiObject(title, std::string("Letter") + word[i], {0.5f, 0.5f}, {-320.f + 160.f * i, 80}, {140, 140});
        panel(tile, {140, 140}, k_Theme.title[i], 32.f);
        uiText(tile, "Text", {0, 0}, 92.f, k_Theme.text, std::string(1, word[i]));
    }
    uiText(title, "Numbers", {0, -80}, 96.f, k_Theme.text, "NUMBERS");
    uiText(root, "Hint", {0, 10}, 42.f, k_Theme.label, "Tap a number to raise it.");
    uiText(root, "Hint2", {0, -50}, 42.f, k_Theme.label, "Three alike merge into a bigger one!");
    GameObject* play = button(root, "ButtonPlay", {0, -260}, k_Layout.bigButton, k_Theme.play, "PLAY", 78.f);
    play->addComponent<VN::Game::UI::ButtonPlay>();
    popIn(play, 0.12f);
}

// Builds the offer to continue, opened by GamePreFail and closed by Continue or Restart.
// ReviveController gets the ring, the timer label, the decline holder and the screen, and both
// buttons do nothing but call it.
void buildRevive(GameObject* i_Screens) {
    auto* revive = screen<VN::Game::UI::ScreenRevive>(i_Screens, {E::GamePreFail}, {E::Continue, E::Restart}, true);
    GameObject* root = revive->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, k_Layout.panelSize);
    panel(box, k_Layout.panelSize, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 340}, 84.f, k_Theme.text, "CONTINUE?");
    uiText(box, "Subtitle", {0, 250}, 40.f, k_Theme.label, "Watch a video to refill your moves");
    GameObject* ringBack = uiObject(box, "RingBack", {0.5f, 0.5f}, {0, 40}, {260, 260});
    auto* back = ringBack->addComponent<Sprite>(eShape::Ring, Vec2{260, 260}, Color::rgb(0x1B1F4F));
    back->ringThickness = 26.f;
    GameObject* ring = uiObject(box, "Progress", {0.5f, 0.5f}, {0, 40}, {260, 260});
    auto* progress = ring->addComponent<Sprite>(eShape::Ring, Vec2{260, 260}, Color::rgb(0xFFD23F));
    // Size, place and thickness repeat those of RingBack, so the bright ring covers the dark one
    // exactly. Change the two together.
    progress->ringThickness = 26.f;
    auto* timer = uiText(box, "Timer", {0, 40}, 110.f, k_Theme.text, "7");
    GameObject* watch = button(box, "ReviveController.DownRevive", {0, -200}, k_Layout.bigButton, k_Theme.video, "REVIVE", 70.f);
    // The controller is handed this holder, so it can treat the decline choice as one object,
    // while the click is wired to the button inside.
    GameObject* noThanks = uiObject(box, "NoThanks", {0.5f, 0.5f}, {0, -350}, {420, 90});
    GameObject* decline = button(noThanks, "ReviveController.DownNoThanks", {0, 0}, {380, 90}, Color::clear(), "No thanks", 46.f);
    auto* controller = box->addComponent<VN::Game::UI::ReviveController>();
    controller->m_Progress = progress;
    controller->m_Timer = timer;
    controller->m_NoThanks = noThanks;
    controller->m_ScreenRevive = revive;
    // The handlers keep a plain pointer, which relies on the controller living as long as the
    // buttons. It sits on the box that contains both of them; a controller moved out of that tree
    // would need a checked ref here.
    watch->getComponent<engine::Button>()->onClick.connectForever([controller] { controller->DownRevive(); });
    decline->getComponent<engine::Button>()->onClick.connectForever([controller] { controller->DownNoThanks(); });
}

// Builds the game-over screen, opened by GameFail and closed by Restart. The menu component on the
// root receives the block, the number and the score label, so the texts given here are just what
// stands there before it fills them in.
void buildLevelFail(GameObject* i_Screens) {
    auto* fail = screen<VN::Game::UI::ScreenLevelFail>(i_Screens, {E::GameFail}, {E::Restart}, true);
    GameObject* root = fail->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, k_Layout.panelSize);
    panel(box, k_Layout.panelSize, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 340}, 84.f, k_Theme.text, "GAME OVER");
    uiText(box, "BestLabel", {0, 230}, 40.f, k_Theme.label, "Highest number");
    GameObject* blockObject = uiObject(box, "Block", {0.5f, 0.5f}, {0, 70}, {220, 220});
    auto* block = panel(blockObject, {220, 220}, Color::white(), 48.f);
    // Placed at the block's own centre, as a sibling created after it, so that the number lies on
    // the block.
    auto* maxText = uiText(box, "MaxIndex", {0, 70}, 130.f, k_Theme.text, "1");
    uiText(box, "ScoreLabel", {0, -100}, 40.f, k_Theme.label, "Score");
    auto* score = uiText(box, "Score", {0, -160}, 72.f, k_Theme.text, "0");
    GameObject* restart = button(box, "ButtonRestart", {0, -320}, k_Layout.bigButton, k_Theme.restart, "PLAY AGAIN", 64.f);
    restart->addComponent<VN::Game::UI::ButtonRestart>()->m_SetLevelFail = true;
    auto* menu = root->addComponent<VN::Game::UI::MenuLevelFail>();
    menu->m_Block = block;
    menu->m_MaxIndexText = maxText;
    menu->m_ScoreText = score;
}

// ------------------------------------------------------------------------- boosters and rewards

struct BoosterArt {
    // The key that ties the entry to the game's items: the row's icon and the shop's list both
    // receive it, and boosterSymbol tests it to choose between text and the drawn hammer.
    VN::Game::Data::eItem item;
    const char* name;
    // Empty for Remove, which has a drawing instead of text. The shop also appends it to its
    // picture names, giving Show-1, Show+2 and plain Show.
    const char* symbol;
    Color color;
};
// The order here is the order from left to right in the row. The shop walks the whole array but
// the row counts to 3, so a new booster also needs the row's bound and spacing changed.
const BoosterArt k_Boosters[] = {{VN::Game::Data::eItem::Minus, "ItemIcon.Minus", "-1", Color::rgb(0x4EA8FF)},
                                 {VN::Game::Data::eItem::Add, "ItemIcon.Add", "+2", Color::rgb(0x3DD68C)},
                                 {VN::Game::Data::eItem::Remove, "ItemIcon.Remove", "", Color::rgb(0xFF8A3D)}};

// A hammer drawn from shapes, centred on its object.
void hammerArt(GameObject* i_Parent, float i_Size) {
    // All parts scale with i_Size and the tilt is set on this parent, so handle and head turn as
    // one. At size 120 the handle covers y -57.6 to 28.8 and the head 14.4 to 48; the overlap
    // joins them, and the head, created later, lies on top.
    GameObject* art = uiObject(i_Parent, "Hammer", {0.5f, 0.5f}, {0, 0}, {i_Size, i_Size});
    art->transform().setLocalRotation(-35.f);
    GameObject* handle = uiObject(art, "Handle", {0.5f, 0.5f}, {0, -i_Size * 0.12f}, {i_Size * 0.16f, i_Size * 0.72f});
    handle->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size * 0.16f, i_Size * 0.72f}, Color::rgb(0x8B5A2B), i_Size * 0.06f);
    GameObject* head = uiObject(art, "Head", {0.5f, 0.5f}, {0, i_Size * 0.26f}, {i_Size * 0.62f, i_Size * 0.28f});
    auto* sprite = head->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size * 0.62f, i_Size * 0.28f}, Color::rgb(0xD9DEEA), i_Size * 0.06f);
    sprite->outline = {Color::rgb(0x5C6478), 4.f};
}

// Draws a booster's picture for both places that show it. The row asks for size 120 and the shop
// for 170, which makes the text 66 and 93.5 high; the hammer takes the size as it is.
void boosterSymbol(GameObject* i_Parent, const BoosterArt& i_Art, float i_Size) {
    if (i_Art.item == VN::Game::Data::eItem::Remove)
        hammerArt(i_Parent, i_Size);
    else
        uiText(i_Parent, "Symbol", {0, 0}, i_Size * 0.55f, k_Theme.text, i_Art.symbol);
}

// Builds the three booster icons, anchored to the bottom edge of the game screen. Each ItemIcon
// gets its parts by pointer and does the rest: the count, the armed tag and the armed background
// colour.
void buildBoosterRow(GameObject* i_Parent) {
    GameObject* row = uiObject(i_Parent, "Boosters", {0.5f, 0.f}, {0, 190}, {900, 170});
    // The booster row rises above a shown banner.
    auto* lift = row->addComponent<VN::Game::UI::BannerLift>();
    lift->m_Gap = 50.f;
    lift->m_ScaleWithBanner = 0.8f;
    for (int i = 0; i < 3; ++i) {
        const BoosterArt& art = k_Boosters[i];
        // Centres at -260, 0 and 260 leave 100 between icons 160 wide, and still 60 between the
        // 200 wide tags below them.
        GameObject* icon = uiObject(row, art.name, {0.5f, 0.5f}, {-260.f + 260.f * i, 0}, {160, 160});
        auto* back = panel(icon, {160, 160}, art.color, 40.f);
        back->outline = {Color::rgb(0xFFFFFF, 0.5f), 6.f};
        boosterSymbol(icon, art, 120.f);
        // The armed mark: a tag under the icon asking for a tile.
        GameObject* cancel = uiObject(icon, "Cancel", {0.5f, 0.5f}, {0, -96}, {200, 50});
        auto* tag = cancel->addComponent<Sprite>(eShape::RoundedRect, Vec2{200, 50}, Color::rgb(0xFFF06A), 25.f);
        tag->outline = {Color::rgb(0x8A5A00), 3.f};
        uiText(cancel, "Text", {0, 0}, 24.f, Color::rgb(0x4A3000), "PICK A TILE");
        // The icon's half size is 80 and the badge reaches 62 + 32 = 94, so it overhangs the
        // corner by 14.
        GameObject* badge = uiObject(icon, "Count", {0.5f, 0.5f}, {62, 62}, {64, 64});
        auto* badgeSprite = badge->addComponent<Sprite>(eShape::Circle, Vec2{64, 64}, Color::rgb(0xFF3D6E));
        badgeSprite->outline = {Color::white(), 4.f};
        auto* count = uiText(badge, "Text", {0, 0}, 40.f, k_Theme.text, "1");
        icon->addComponent<engine::Button>()->pressedScale = 0.92f;
        auto* item = icon->addComponent<VN::Game::UI::ItemIcon>();
        item->m_Item = art.item;
        item->m_Background = back;
        item->m_Cancel = cancel;
        item->m_CountText = count;
        item->m_BackgroundCancel = Color::rgb(0xFFB21E);
    }
}

// Builds the booster shop. No event opens it, so that is left to code, while a restart closes it.
// One window serves every booster: their pictures lie on the same spot, each paired with its item
// in m_Datas, so that BuyItem can match the picture to the item on offer.
void buildBuyItem(GameObject* i_Screens) {
    auto* shop = screen<VN::Game::UI::ScreenBuyItem>(i_Screens, {}, {E::Restart}, true);
    GameObject* root = shop->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 820});
    panel(box, {860, 820}, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 320}, 70.f, k_Theme.text, "GET A BOOSTER");
    auto* buy = root->addComponent<VN::Game::UI::BuyItem>();
    buy->m_ScreenBuyItem = shop;
    for (const BoosterArt& art : k_Boosters) {
        GameObject* show = uiObject(box, std::string("Show") + art.symbol, {0.5f, 0.5f}, {0, 110}, {220, 220});
        panel(show, {220, 220}, art.color, 52.f)->outline = {Color::rgb(0xFFFFFF, 0.5f), 6.f};
        boosterSymbol(show, art, 170.f);
        buy->m_Datas.push_back({show, art.item});
    }
    GameObject* coins = button(box, "BuyItem.DownCoins", {0, -120}, k_Layout.bigButton, k_Theme.restart, "", 64.f);
    GameObject* coinIcon = uiObject(coins, "Coin", {0.5f, 0.5f}, {-120, 0}, {70, 70});
    coinIcon->addComponent<Sprite>(eShape::Circle, Vec2{70, 70}, k_Theme.coin)->outline = {Color::rgb(0xB7791F), 5.f};
    // From a fixed gap after the coin, so that "1000" keeps clear of it.
    TextLabel* cost = uiText(coins, "Cost", {70, 0}, 64.f, k_Theme.text, "300", 250.f);
    // The 250 wide label is centred at 70, so left-aligned text starts at -55, always 30 past the
    // coin's edge at -85. Centred text would creep towards the coin as the price grows.
    cost->alignment = engine::TextAlign::Left;
    buy->m_CostText = cost;
    buy->m_CoinsButton = coins;
    // Starts empty. It has the 45 units between the pictures' lower edge at 0 and the coin
    // button's top at -45, so there is room for one line of this size only.
    buy->m_ShortText = uiText(box, "BuyItem.ShortText", {0, -28}, 34.f, k_Theme.text, "", 760.f);
    GameObject* video = button(box, "BuyItem.DownRV", {0, -290}, k_Layout.bigButton, k_Theme.video, "WATCH VIDEO", 54.f);
    GameObject* close = button(box, "BuyItem.DownClose", {400, 400}, {96, 96}, k_Theme.neutral, "X", 56.f);
    coins->getComponent<engine::Button>()->onClick.connectForever([buy] { buy->DownCoins(); });
    video->getComponent<engine::Button>()->onClick.connectForever([buy] { buy->DownRV(); });
    close->getComponent<engine::Button>()->onClick.connectForever([buy] { buy->DownClose(); });
}

// Builds the coin reward pop-up with its two ways to collect, by video or plainly, both answered
// by one controller. No event opens it, so the screen is returned for the caller to pass on.
// i_CoinTarget is where the claim panel's coins fly.
VN::Game::UI::ScreenCongratulationCoins* buildCongratulationCoins(GameObject* i_Screens, engine::Ref<RectTransform> i_CoinTarget) {
    auto* congrats = screen<VN::Game::UI::ScreenCongratulationCoins>(i_Screens, {}, {E::Restart}, true);
    GameObject* root = congrats->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 880});
    panel(box, {860, 880}, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 350}, 84.f, Color::rgb(0xFFD23F), "AWESOME!");
    uiText(box, "Subtitle", {0, 265}, 40.f, k_Theme.label, "Your merges earned a reward");
    GameObject* pile = uiObject(box, "Coins", {0.5f, 0.5f}, {0, 110}, {180, 180});
    pile->addComponent<Sprite>(eShape::Circle, Vec2{180, 180}, k_Theme.coin)->outline = {Color::rgb(0xB7791F), 10.f};
    uiObject(pile, "Mark", {0.5f, 0.5f}, {0, 0}, {90, 90})->addComponent<Sprite>(eShape::Circle, Vec2{90, 90}, Color::rgb(0xFFE08A));
    VN::Game::UI::ClaimPanel* claim = VN::Game::UI::BuildClaimPanel(box, i_CoinTarget);
    claim->gameObject().getComponent<RectTransform>()->setAnchoredPosition({0, 40});
    GameObject* video = button(box, "CongratulationCoinsController.ClaimRewardDown", {0, -190}, k_Layout.bigButton, k_Theme.video, "", 60.f);
    // A play mark before the multiplier: this claim is paid by a video.
    GameObject* play = uiObject(video, "VideoMark", {0.5f, 0.5f}, {-70, 0}, {60, 60});
    auto* mark = play->addComponent<Sprite>(eShape::Polygon, Vec2{60, 60}, k_Theme.text);
    // A triangle pointing right: the upright edge is at x -18, from -24 to 24, and the tip at 26.
    mark->points = {{-18, -24}, {26, 0}, {-18, 24}};
    auto* x = uiText(video, "TextX", {30, 0}, 64.f, k_Theme.text, "x3");
    GameObject* simple = uiObject(box, "SimpleCollect", {0.5f, 0.5f}, {0, -340}, {420, 90});
    GameObject* plain = button(simple, "CongratulationCoinsController.ClaimSimpleDown", {0, 0}, {380, 90}, Color::clear(), "Collect", 48.f);
    auto* controller = box->addComponent<VN::Game::UI::CongratulationCoinsController>();
    controller->m_Claim = claim;
    controller->m_TextX = x;
    controller->m_SimpleCollect = simple;
    controller->m_ScreenCongratulationCoins = congrats;
    video->getComponent<engine::Button>()->onClick.connectForever([controller] { controller->ClaimRewardDown(); });
    plain->getComponent<engine::Button>()->onClick.connectForever([controller] { controller->ClaimSimpleDown(); });
    return congrats;
}

}  // namespace

// Builds the whole interface and leaves a screen-cover function in the game manager. i_GameManager
// must not be null, since its field is written without a check.
InterfaceObjects BuildInterface(GameObject* i_Canvas, VarnokSDKSlim::GameManager* i_GameManager) {
    InterfaceObjects out;

    // The board's tap surface lies under everything else.
    GameObject* input = fullScreen(i_Canvas, "Input");
    auto* surface = input->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, Color::clear());
    // Not drawn, yet still a target for touches through the flag below: a press that nothing above
    // takes lands here.
    surface->visible = false;
    surface->raycastTarget = true;
    input->addComponent<VN::Game::UI::Inputs::ButtonInputBase>();

    GameObject* effects = uiObject(i_Canvas, "Effects", {0.5f, 0.5f}, k_Layout.comboText, {10, 10});
    auto* spawner = effects->addComponent<VN::Game::Managers::EffectsSpawner>();
    spawner->m_UIParent = effects;
    // The builder function itself is stored, so the spawner makes a combo text when it needs one;
    // they go under this same object through m_UIParent.
    spawner->m_Templates.RewardEffectV4 = VN::Game::UI::BuildRewardEffectV4;

    GameObject* screens = fullScreen(i_Canvas, "Screens");
    // The bars and the board stay clear of a notch and the home bar.
    screens->addComponent<engine::SafeAreaFitter>();
    out.coinCounterIcon = buildTop(screens);
    // Board coins fly into the counter's icon.
    VN::Game::UI::BuildCoinEarnSpawner(i_Canvas, out.coinCounterIcon);
    buildGame(screens);
    // Screens are reached by object name, and the lookups are chained without a check. ScreenGame
    // and its Root must therefore exist by now, which is why buildGame runs first.
    buildBoosterRow(screens->find("ScreenGame")->find("Root"));
    GameObject* gear = buildSettingsButton(screens);

    GameObject* noTimes = fullScreen(i_Canvas, "NoTimesController");
    GameObject* banner = uiObject(noTimes, "NoTimesLeft", {0.5f, 0.5f}, {0, 0}, k_Layout.bannerSize);
    banner->addComponent<engine::Group>();
    auto* bannerBack = panel(banner, k_Layout.bannerSize, k_Theme.banner, 60.f);
    bannerBack->outline = {Color::rgb(0xFFFFFF, 0.8f), 8.f};
    uiText(banner, "Title", {0, 30}, 84.f, k_Theme.text, "OUT OF MOVES");
    uiText(banner, "Subtitle", {0, -60}, 40.f, Color::rgb(0xFFE3EA), "No more taps left");
    banner->addComponent<VN::Game::UI::NoTimesLeft>();
    // The controller sits on the holder and switches the banner below it, so hiding the banner
    // leaves the controller's own object active. BlockInput is arranged the same way.
    noTimes->addComponent<VN::Game::UI::NoTimesController>()->m_Root = banner;

    GameObject* blocker = fullScreen(i_Canvas, "BlockInput");
    GameObject* blockerRoot = fullScreen(blocker, "Root");
    // Transparent but a touch target: while this root is active it takes presses before they reach
    // the screens and pop-ups lying under it.
    blockerRoot->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, Color::clear())->raycastTarget = true;
    blocker->addComponent<VN::Game::UI::BlockInput>()->m_Root = blockerRoot;

    GameObject* flights = VN::Game::UI::BuildFlightLayer(i_Canvas);
    // The pop-ups are given this target rather than the counter's icon itself, so the layer has to
    // be built ahead of them, although it is moved above them later.
    engine::Ref<RectTransform> coinFlightTarget = VN::Game::UI::BuildFlightTarget(flights, out.coinCounterIcon);
    GameObject* popups = fullScreen(i_Canvas, "Popups");
    buildWelcome(popups);
    buildRevive(popups);
    buildLevelFail(popups);
    buildBuyItem(popups);
    out.congratulationCoins = buildCongratulationCoins(popups, coinFlightTarget);
    VN::Game::Meta::Gocha::BuildGochaMachine(popups, screens->find("ScreenGame")->find("Root"), coinFlightTarget);
    BuildMetaInterface(i_Canvas, screens->find("ScreenGame")->find("Hud"), popups, coinFlightTarget);
    buildSettingsPanel(i_Canvas, gear);
    const CashInterfaceObjects cash = BuildCashInterface(screens->find("ScreenTop")->find("TopBar"), screens->find("ScreenGame")->find("Root"), popups, i_Canvas, flights);
    out.congratulationPayPal = cash.congratulationPayPal;
    out.flyGift = cash.flyGift;
    // One registry over both groups of screens.
    GameObject* registry = fullScreen(i_Canvas, "MenuScreensRefs");
    screens->setParent(registry);
    popups->setParent(registry);
    // Input was the first object made here, so index 1 puts the registry directly above it,
    // provided the canvas was empty at the start. The banner, the blocker and the settings panel
    // thereby come to lie over both groups of screens.
    registry->transform().setSiblingIndex(1);
    // Added once both groups have moved in, so that their screens are already beneath it when the
    // component arrives.
    registry->addComponent<VarnokSDKSlim::MenuScreensRefs>();
    // Combo texts float over the board but under every pop-up.
    effects->setParent(registry);
    // The registry now holds Screens, Popups and Effects in that order; index 1 moves Effects in
    // between the first two.
    effects->transform().setSiblingIndex(1);
    // Reward icons fly above the pop-ups' dimming into the coin counter.
    flights->transform().setAsLastSibling();

    // Has to come after the flight layer was sent to the end, or the flying icons would show over
    // the fade. Whatever is added to the canvas below this point lies above the fade.
    GameObject* fadeObject = fullScreen(i_Canvas, "CanvasFade");
    auto* fadeImage = fadeObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, VarnokSDKSlim::GameConfig::Instance()->FadeData.Color);
    fadeImage->raycastTarget = true;
    auto* fade = fadeObject->addComponent<VN::Game::UI::CanvasFade>();
    fade->m_Image = fadeImage;
    // The function is kept by the game manager and may outlive the fade, so it holds a ref and
    // checks it. False means that the fade is gone and i_Covered was left untouched, so the caller
    // still has to act on it; true means that the fade has taken the callback over.
    i_GameManager->m_CoverScreen = [cover = engine::Ref<VN::Game::UI::CanvasFade>(fade)](std::function<void()> i_Covered) {
        auto* f = cover.get();
        if (!f) return false;
        f->Fade(1, std::move(i_Covered));
        return true;
    };
    // Adverts cover everything, the fade included.
    VN::Game::UI::BuildAdOverlay(i_Canvas);
    return out;
}

}  // namespace VN::Game::Level
