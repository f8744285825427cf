/*
 * Builds one complete number tile in code: a host object with its sprites, labels, booster badges,
 * hammer, burst pieces and fail score, all wired into a Cell component. The host stays inactive
 * while the children are made, their references are stored in the Cell and the animation settings
 * are copied from GameConfig; switching it on is the last step. Tile art hangs under Root, while
 * the hammer, the burst and the fail score hang directly under the host, so moving or scaling Root
 * leaves them alone. Layering rests on the sorting orders, and positions and sizes come mostly
 * from TileArt.
 */
#include "game/objects/CellTemplate.h"

#include "engine/core/Scene.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "game/frame/GameConfig.h"
#include "game/objects/Cell.h"
#include "game/objects/ParticleColorUpdater.h"

#include <cmath>
#include <vector>

namespace VN::Game::Objects {

using engine::Color;
using engine::eShape;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;

namespace {

// Tile art, in world units (neighbouring cell centres are CellDeltaPosition apart).
struct TileArt {
    float size = k_TileSize;
    float corner = k_TileCorner;
    // How far the dark back plate sits below the face; since both have the same size, this is the
    // height of the strip that shows under the tile.
    float baseDrop = 0.09f;
    float numberSize = 0.82f;
    float coinSize = 0.46f;
    // Distance from the tile centre to a corner mark. The signs are flipped per use: coin at upper
    // right, crown at upper left, booster badges at lower left.
    Vec2 coinOffset{0.56f, 0.56f};
    float failScoreSize = 0.62f;
    float ringThickness = 0.12f;
};

// Higher values draw on top. The gap between 15 and 30 keeps the hammer, burst pieces and fail
// score above all tile art; the hammer head uses k_FailScore + 1, so 31 is taken too.
enum eSortingOrder { k_Base = 10, k_Face = 11, k_Gloss = 12, k_Ring = 12, k_NumberShadow = 13, k_Number = 14, k_Coin = 15, k_FailScore = 30 };

// Valuable numbers: a gold rim and a gloss from number 10, a gold star from number 15.
constexpr int k_RichFromIndex = 9;
// Both limits are cell indices, one below the number shown. They overwrite the defaults of the
// same fields in Cell, so a change has to be made here to reach built tiles.
constexpr int k_CrownFromIndex = 14;

// A five-pointed star of outer radius i_Radius around the origin.
std::vector<Vec2> starPoints(float i_Radius) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? i_Radius : i_Radius * 0.45f;
        // Ten corners in steps of 36 degrees, counter-clockwise from the top. Even ones lie on the
        // outer radius, odd ones at 0.45 of it: for radius 1, i = 0 gives (0, 1) and i = 1 lies at
        // 126 degrees, 0.45 from the centre.
        const float a = engine::k_Pi * 0.5f + engine::k_Pi * static_cast<float>(i) / 5.f;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

// Creates the object in the parent's own scene. The parent must not be null, as it is dereferenced
// at once.
engine::GameObject* child(engine::GameObject* i_Parent, const char* i_Name) {
    return i_Parent->scene().createObject(i_Name, i_Parent);
}

}  // namespace

Cell* BuildCellTemplate(engine::GameObject* i_Parent) {
    const TileArt art;
    // Without a parent the tile is created in the current scene, with a null parent passed on to
    // createObject.
    engine::Scene& scene = i_Parent ? i_Parent->scene() : engine::Scene::current();
    engine::GameObject* host = scene.createObject("Cell", i_Parent);
    // Built inactive so that the cell wakes with every reference in place.
    host->setActive(false);

    engine::GameObject* root = child(host, "Root");

    engine::GameObject* backObject = child(root, "Back");
    backObject->transform().setLocalPosition({0, -art.baseDrop, 0});
    auto* back = backObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{art.size, art.size}, Color::rgb(0x000000, 0.22f), art.corner);
    back->sortingOrder = k_Base;

    engine::GameObject* ringObject = child(root, "MergeIndexUp");
    auto* ring = ringObject->addComponent<Sprite>(eShape::Ring, Vec2{art.size * 1.02f, art.size * 1.02f}, Color::white(), 0.f);
    ring->ringThickness = art.ringThickness;
    ring->sortingOrder = k_Ring;

    engine::GameObject* frontObject = child(root, "Front");
    auto* front = frontObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{art.size, art.size}, Color::white(), art.corner);
    front->outline = {Color::rgb(0xffffff, 0.35f), 0.035f};
    front->sortingOrder = k_Face;

    engine::GameObject* richObject = child(root, "Rich");
    // The gloss is 0.2 of the tile high and centred 0.33 above the middle, so it covers 0.23 to
    // 0.43 of the size and stays below the top edge at 0.5. Its corner radius is half its height,
    // which makes the ends round.
    richObject->transform().setLocalPosition({0, art.size * 0.33f, 0});
    auto* gloss = richObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{art.size * 0.8f, art.size * 0.2f}, Color::rgb(0xFFFFFF, 0.16f),
                                                   art.size * 0.1f);
    gloss->sortingOrder = k_Gloss;
    richObject->setActive(false);
    engine::GameObject* crownObject = child(root, "Crown");
    crownObject->transform().setLocalPosition({-art.coinOffset.x, art.coinOffset.y, 0});
    auto* star = crownObject->addComponent<Sprite>(eShape::Polygon, Vec2{art.coinSize, art.coinSize}, Color::rgb(0xFFD86B), 0.f);
    star->points = starPoints(art.coinSize * 0.55f);
    star->outline = {Color::rgb(0x8A5A00), 0.035f};
    star->sortingOrder = k_Coin;
    crownObject->setActive(false);

    engine::GameObject* shadowObject = child(root, "NumberShadow");
    // Shifted slightly right and down from the number and sorted one step below it. Text and font
    // size must match the number's, or the copy no longer lines up.
    shadowObject->transform().setLocalPosition({0.03f, -0.05f, 0});
    auto* numberShadow = shadowObject->addComponent<TextLabel>("1", art.numberSize, Color::rgb(0x000000, 0.28f));
    numberShadow->sortingOrder = k_NumberShadow;

    engine::GameObject* textObject = child(root, "Number");
    auto* number = textObject->addComponent<TextLabel>("1", art.numberSize, Color::white());
    number->sortingOrder = k_Number;

    engine::GameObject* coinObject = child(root, "Coin");
    coinObject->transform().setLocalPosition({art.coinOffset.x, art.coinOffset.y, 0});
    auto* coin = coinObject->addComponent<Sprite>(eShape::Circle, Vec2{art.coinSize, art.coinSize}, Color::rgb(0xFFC83D), 0.f);
    coin->outline = {Color::rgb(0xB7791F), 0.05f};
    coin->sortingOrder = k_Coin;
    engine::GameObject* coinMark = child(coinObject, "CoinMark");
    auto* mark = coinMark->addComponent<Sprite>(eShape::Circle, Vec2{art.coinSize * 0.5f, art.coinSize * 0.5f}, Color::rgb(0xFFE08A), 0.f);
    mark->sortingOrder = k_Coin;

    // Booster markers: shown on the tiles an armed booster can change.
    struct Marker {
        VN::Game::Data::eItem item;
        const char* name;
        const char* text;
        Color color;
    };
    // Each row becomes one badge and one entry in the cell's m_Items, in this order.
    const Marker markers[] = {{VN::Game::Data::eItem::Minus, "MarkMinus", "-1", Color::rgb(0x4EA8FF)},
                              {VN::Game::Data::eItem::Add, "MarkAdd", "+2", Color::rgb(0x3DD68C)},
                              {VN::Game::Data::eItem::Remove, "MarkRemove", "X", Color::rgb(0xFF5A7A)}};
    std::vector<Cell::ItemData> itemData;
    for (const Marker& m : markers) {
        engine::GameObject* markObject = child(root, m.name);
        // The badges share the same spot, so two shown at once would overlap.
        markObject->transform().setLocalPosition({-art.coinOffset.x, -art.coinOffset.y, 0});
        auto* badge = markObject->addComponent<Sprite>(eShape::Circle, Vec2{0.5f, 0.5f}, m.color, 0.f);
        badge->outline = {Color::white(), 0.05f};
        badge->sortingOrder = k_Coin;
        engine::GameObject* label = child(markObject, "Text");
        label->addComponent<TextLabel>(m.text, 0.3f, Color::white())->sortingOrder = k_Coin;
        markObject->setActive(false);
        itemData.push_back({markObject, m.item});
    }

    // The hammer blow: a hammer over the tile and the pieces it bursts into.
    engine::GameObject* hammer = child(host, "Hammer");
    hammer->transform().setLocalPosition({0.35f, 0.35f, 0});
    engine::GameObject* handle = child(hammer, "Handle");
    handle->transform().setLocalPosition({0.25f, -0.25f, 0});
    // Handle and head take the same turn, which keeps the wide head at right angles to the tall
    // handle. Change both angles together, along with the handle's offset.
    handle->transform().setLocalRotation(45.f);
    handle->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.22f, 1.1f}, Color::rgb(0x8B5A2B), 0.08f)->sortingOrder = k_FailScore;
    engine::GameObject* head = child(hammer, "Head");
    head->transform().setLocalRotation(45.f);
    auto* headSprite = head->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.9f, 0.42f}, Color::rgb(0x9AA3B5), 0.1f);
    headSprite->outline = {Color::rgb(0x5C6478), 0.04f};
    headSprite->sortingOrder = k_FailScore + 1;
    hammer->setActive(false);
    engine::GameObject* burst = child(host, "Particles");
    auto* colours = burst->addComponent<VN::Game::Objects::ParticleColorUpdater>();
    for (int i = 0; i < 8; ++i) {
        // Eight directions 45 degrees apart, turned by 0.3 radians (about 17 degrees) so that no
        // piece flies straight along an axis. Piece 0 ends near (1.24, 0.38).
        const float angle = engine::k_Pi * 2.f * static_cast<float>(i) / 8.f + 0.3f;
        engine::GameObject* piece = child(burst, "Piece");
        // The piece's resting place is where it flies to.
        piece->transform().setLocalPosition({std::cos(angle) * 1.3f, std::sin(angle) * 1.3f, 0});
        // The angle is in radians and the rotation takes degrees; 57.3 is roughly 180 / pi. Each
        // piece is thereby turned to its direction of flight.
        piece->transform().setLocalRotation(angle * 57.3f);
        auto* sprite = piece->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.36f, 0.36f}, Color::white(), 0.08f);
        sprite->sortingOrder = k_FailScore;
        // The updater sits on the burst object itself, so it stays with its pieces when the burst
        // is moved out of the cell.
        colours->m_Particles.emplace_back(sprite);
    }
    burst->setActive(false);

    engine::GameObject* failObject = child(host, "FailScore");
    // The starting text equals FailScore() for index 0: 0 * 10 + 10 = 10.
    auto* failScore = failObject->addComponent<TextLabel>("10", art.failScoreSize, Color::rgb(0xFFF4C2));
    failScore->sortingOrder = k_FailScore;
    failObject->setActive(false);

    Cell* cell = host->addComponent<Cell>();
    cell->m_Root = root;
    cell->m_Back = back;
    cell->m_MergeIndexUp = ring;
    cell->m_Front = front;
    cell->m_Rich = richObject;
    cell->m_Crown = crownObject;
    cell->m_RichFromIndex = k_RichFromIndex;
    cell->m_CrownFromIndex = k_CrownFromIndex;
    // Copied from the face, so the outline of the face must be set before this point. It keeps the
    // plain look available after the gold rim has replaced it.
    cell->m_PlainRim = front->outline;
    cell->m_RichRim = {Color::rgb(0xFFD86B), 0.07f};
    cell->m_CoinIcon = coin;
    cell->m_CellText = number;
    cell->m_CellTextShadow = numberShadow;
    cell->m_TextSize = art.numberSize;
    cell->m_FailScoreText = failScore;
    // Half the tile size makes the tap square match the face, including the corners that the
    // rounding cuts off.
    cell->m_ButtonHalfSize = art.size * 0.5f;
    cell->m_Items = itemData;
    cell->m_HammerAnimationData.Hammer = hammer;
    cell->m_HammerAnimationData.ParticleRoot = burst;
    cell->m_HammerAnimationData.ParticleColorUpdater = colours;

    // Only the settings are copied, by value; the tween handles in the cell's structs stay empty.
    // Later changes to the config do not reach a cell that is already built.
    const auto& animations = VarnokSDKSlim::GameConfig::Instance()->CellAnimations;
    cell->m_ClickAnimationData.m_Scale = animations.m_ClickAnimationData.m_Scale;
    cell->m_ClickAnimationData.m_BasicData = animations.m_ClickAnimationData.m_BasicData;
    auto& wrong = cell->m_WrongClickAnimationData;
    const auto& wrongSettings = animations.m_WrongClickAnimationData;
    wrong.m_Distance01 = wrongSettings.m_Distance01;
    wrong.m_Time01 = wrongSettings.m_Time01;
    wrong.m_Ease01 = wrongSettings.m_Ease01;
    wrong.m_Distance02 = wrongSettings.m_Distance02;
    wrong.m_Time02 = wrongSettings.m_Time02;
    wrong.m_Ease02 = wrongSettings.m_Ease02;
    wrong.m_Time03 = wrongSettings.m_Time03;
    wrong.m_Ease03 = wrongSettings.m_Ease03;
    cell->m_MergeIndexUpAnimationData.m_Scale = animations.m_MergeIndexUpAnimationData.m_Scale;
    cell->m_MergeIndexUpAnimationData.m_ScaleData = animations.m_MergeIndexUpAnimationData.m_ScaleData;
    cell->m_MergeIndexUpAnimationData.m_ScaleNormalData = animations.m_MergeIndexUpAnimationData.m_ScaleNormalData;
    cell->m_MergeFinishAnimationData.m_Scale = animations.m_MergeFinishAnimationData.m_Scale;
    cell->m_MergeFinishAnimationData.m_AlphaStart = animations.m_MergeFinishAnimationData.m_AlphaStart;
    cell->m_MergeFinishAnimationData.m_BasicData = animations.m_MergeFinishAnimationData.m_BasicData;
    cell->m_HelpAnimationData.m_Scale = animations.m_HelpAnimationData.m_Scale;
    cell->m_HelpAnimationData.m_BasicData = animations.m_HelpAnimationData.m_BasicData;

    // Must stay after the last assignment, because activation wakes the cell and its references
    // have to be set by then. The cell still has index 0 here; Init takes the real index, coin
    // mark and slot.
    host->setActive(true);
    return cell;
}

}  // namespace VN::Game::Objects
