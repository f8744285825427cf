/*
 * Builds the claw machine's object tree in code: the machine screen with its physics rig, the
 * prize screen, the ticket offer and the icon button on the game screen. BuildGochaMachine is the
 * entry point; it runs one builder per screen and then links the results through member
 * references. Screens are laid out in canvas units through uiObject, while everything under the
 * rig uses the much smaller rig units of GochaRigLayout and is scaled up once at the rig's root.
 * Input reaches the rig through callbacks that capture the motor and claw, so the rig has to exist
 * before the controls are wired. In the rig, references are assigned first and SetRef is called
 * afterwards.
 */
#include "game/meta/claw/GochaMachineBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/display/LineDrawer.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/managers/GochaManager.h"
#include "game/meta/claw/ClawRig.h"
#include "game/meta/claw/GochaScreens.h"
#include "game/meta/claw/ScreenGochaMachine.h"
#include "game/meta/claw/TicketWidgets.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/CoinEarnIcon.h"
#include "game/ui/ScreenKit.h"

namespace VN::Game::Meta::Gocha {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;
using VN::Game::UI::MenuObject;
using VN::Game::UI::Build::fullScreen;
using VN::Game::UI::Build::button;
using VN::Game::UI::Build::dimmer;
using VN::Game::UI::Build::k_Theme;
using VN::Game::UI::Build::onClick;
using VN::Game::UI::Build::panel;
using VN::Game::UI::Build::popIn;
using VN::Game::UI::Build::screen;
using VN::Game::UI::Build::uiObject;
using VN::Game::UI::Build::uiText;
using L = GochaRigLayout;
using E = VN::Game::UI::MenuScreenBaseV2::eTypeEvent;

namespace {


// A ticket drawn from shapes: a gold stub with a notch and a star.
void ticketArt(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, float i_Size, Color i_Color) {
    // All measures are fractions of i_Size, so one routine serves every ticket from the small icon
    // to the prize. A size of 110 gives a stub of 110 by 68.2.
    GameObject* t = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, {i_Size, i_Size * 0.62f});
    auto* body = t->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size, i_Size * 0.62f}, i_Color, i_Size * 0.1f);
    body->outline = {Color::rgb(0x8A5A00, 0.8f), i_Size * 0.04f};
    GameObject* line = uiObject(t, "Perforation", {0.5f, 0.5f}, {i_Size * 0.22f, 0}, {i_Size * 0.04f, i_Size * 0.46f});
    line->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size * 0.04f, i_Size * 0.46f}, Color::rgb(0x8A5A00, 0.5f), 2.f);
    GameObject* star = uiObject(t, "Star", {0.5f, 0.5f}, {-i_Size * 0.12f, 0}, {i_Size * 0.3f, i_Size * 0.3f});
    auto* s = star->addComponent<Sprite>(eShape::Polygon, Vec2{i_Size * 0.3f, i_Size * 0.3f}, Color::rgb(0xFFFFFF, 0.85f));
    // The five corners lie on a circle of radius r, 72 degrees apart and starting at the top. For
    // a ticket of size 110, r is 16.5.
    const float r = i_Size * 0.15f;
    s->points = {{0, r}, {r * 0.95f, r * 0.31f}, {r * 0.59f, -r * 0.81f}, {-r * 0.59f, -r * 0.81f}, {-r * 0.95f, r * 0.31f}};
}

// Makes one slot with a bright and a greyed ticket at the same place. Both are left active here,
// and the Tickets component receives both groups so that either can be switched as a whole. The
// machine screen passes this function itself to the stash as its slot template, so the signature
// has to match m_TicketTemplate.
Tickets* buildTicketSlot(GameObject* i_Parent) {
    GameObject* g = uiObject(i_Parent, "Tickets", {0.5f, 0.5f}, {0, 0}, {110, 70});
    GameObject* on = uiObject(g, "On", {0.5f, 0.5f}, {0, 0}, {110, 70});
    ticketArt(on, "Icon", {0, 0}, 110.f, k_Theme.ticket);
    GameObject* off = uiObject(g, "Off", {0.5f, 0.5f}, {0, 0}, {110, 70});
    ticketArt(off, "Icon", {0, 0}, 110.f, k_Theme.ticketOff);
    auto* t = g->addComponent<Tickets>();
    t->m_IconOn = on;
    t->m_IconOff = off;
    return t;
}

// ----------------------------------------------------------------------------- rig helpers

GameObject* rigObject(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position) {
    // Rig parts get a plain local position instead of a RectTransform with anchors, so positions
    // and sizes stay in rig units and the root's scale applies to them once.
    GameObject* g = i_Parent->scene().createObject(i_Name, i_Parent);
    g->transform().setLocalPosition({i_Position.x, i_Position.y, 0});
    return g;
}

// A fixed obstacle with its collider centred on i_Center. With i_Visible false it still collides
// but gets no sprite, which suits the side walls, where the glass is already drawn.
engine::RigidBody2D* staticBox(GameObject* i_Rig, const std::string& i_Name, Vec2 i_Center, Vec2 i_Size, Color i_Color, bool i_Visible = true) {
    GameObject* g = rigObject(i_Rig, i_Name, i_Center);
    auto* body = g->addComponent<engine::RigidBody2D>(engine::eBodyType::Static);
    auto* box = g->addComponent<engine::BoxCollider2D>(i_Size);
    box->friction = 0.6f;
    // The corner radius follows the shorter side, so thin boxes stay bars: the floor, 0.2 high,
    // gets a radius of 0.06.
    if (i_Visible) g->addComponent<Sprite>(eShape::RoundedRect, i_Size, i_Color, std::min(i_Size.x, i_Size.y) * 0.3f)->sortingOrder = 3;
    return body;
}

// A bar from a to b of the given thickness, as a convex quad.
std::vector<Vec2> bar(Vec2 a, Vec2 b, float i_Thickness) {
    // The normal n points to the left of the direction from a to b, so the four corners always run
    // counter-clockwise, whichever way the bar points. That keeps the mirrored claw halves at the
    // same winding. From (0, 0) to (0, -1) with thickness 0.1, n is (0.05, 0) and the corners are
    // (-0.05, 0), (-0.05, -1), (0.05, -1), (0.05, 0).
    Vec2 d = b - a;
    const float len = d.length();
    // Equal end points would divide by zero; n then stays zero and all four corners fall on one
    // point, which is no usable collider shape.
    const Vec2 n = len > 0 ? Vec2{-d.y / len, d.x / len} * (i_Thickness * 0.5f) : Vec2{};
    return {a - n, b - n, b + n, a + n};
}

// One half of the claw, its origin on the hinge; i_Side -1 for the left half, 1 for the right.
GameObject* buildClawHalf(GameObject* i_Rig, const std::string& i_Name, Vec2 i_Hinge, float i_Side) {
    // One dynamic body carries three bars placed as children, each with its own convex collider.
    // The bent finger is hollow on the inside and one convex shape could not follow it. The hinge
    // joint is added later by buildRig, once the head's body exists.
    GameObject* g = rigObject(i_Rig, i_Name, i_Hinge);
    auto* body = g->addComponent<engine::RigidBody2D>(engine::eBodyType::Dynamic);
    body->setMass(0.2f);
    body->angularDamping = 2.f;
    // The head uses the same damping setting, so a change to SwingDamping affects the whole
    // hanging assembly.
    body->linearDamping = VarnokSDKSlim::GameConfig::Instance()->GochaData.Grappler.SwingDamping;
    body->gravityScale = 2.f;
    // For the left half i_Side is -1 and s is 1, so the finger runs from the hinge out to (-0.26,
    // -0.28), down to (-0.18, -0.62) and back in to a tip at (-0.06, -0.68). The right half has
    // the same points with x negated. Each bar starts where the previous one ends, so the chain
    // has no gaps.
    const float s = -i_Side;  // mirror: the left half reaches out to -x
    const std::vector<std::pair<Vec2, Vec2>> bars = {
        {{0, 0}, {-0.26f * s, -0.28f}}, {{-0.26f * s, -0.28f}, {-0.18f * s, -0.62f}}, {{-0.18f * s, -0.62f}, {-0.06f * s, -0.68f}}};
    const float thickness[3] = {0.10f, 0.09f, 0.07f};
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto pts = bar(bars[i].first, bars[i].second, thickness[i]);
        GameObject* part = rigObject(g, "Bar", {0, 0});
        // The collider and the sprite below share the same points, so what the player sees
        // touching an egg is also what touches it in the physics.
        auto* collider = part->addComponent<engine::PolygonCollider2D>(pts);
        collider->friction = VarnokSDKSlim::GameConfig::Instance()->GochaData.Grappler.FingerFriction;
        auto* art = part->addComponent<Sprite>(eShape::Polygon, Vec2{1, 1}, i == 0 ? k_Theme.metalDark : k_Theme.metal);
        art->points = pts;
        art->sortingOrder = 12;
    }
    GameObject* knuckle = rigObject(g, "Knuckle", {0, 0});
    knuckle->addComponent<Sprite>(eShape::Circle, Vec2{0.12f, 0.12f}, k_Theme.metalDark)->sortingOrder = 13;
    return g;
}

// An egg: an eight-sided oval with a shine and a band.
GochaEggs* buildEgg(GameObject* i_Rig, int i_Index, Vec2 i_Position) {
    // The body and collider sit on the egg's root and all art hangs under Layout, so the look can
    // be hidden or animated through that one child without changing the collision shape.
    GameObject* g = rigObject(i_Rig, "GochaEggs", i_Position);
    auto* body = g->addComponent<engine::RigidBody2D>(engine::eBodyType::Dynamic);
    const auto& eggs = VarnokSDKSlim::GameConfig::Instance()->GochaData.Eggs;
    body->setMass(eggs.Mass);
    body->angularDamping = 0.6f;
    body->linearDamping = 0.1f;
    std::vector<Vec2> oval;
    for (int k = 0; k < 8; ++k) {
        // The extra half step of 22.5 degrees puts a flat edge at the bottom instead of a corner.
        // Its ends are at about x -0.10 and 0.10, y -0.30, so an egg can stand on it.
        const float a = static_cast<float>(k) * 3.14159265f / 4.f + 3.14159265f / 8.f;
        // A little wider at the bottom, as eggs are.
        const float y = std::sin(a) * L::k_EggRadiusY;
        // Points below the middle are stretched and those above are narrowed. At 22.5 degrees x is
        // about 0.22, and at the mirrored point below it is about 0.25, still inside the nominal
        // radius of 0.26 that the heap spacing counts on.
        const float x = std::cos(a) * L::k_EggRadiusX * (y < 0 ? 1.04f : 0.9f);
        oval.push_back({x, y});
    }
    auto* collider = g->addComponent<engine::PolygonCollider2D>(oval);
    collider->friction = eggs.Friction;
    collider->restitution = 0.05f;
    g->addComponent<engine::Tag>(TagName(eTags::Eggs));
    // The colours repeat after five eggs. i_Index must not be negative, as the remainder would
    // then be negative too.
    const Color c = k_Theme.eggs[i_Index % 5];
    GameObject* layout = rigObject(g, "Layout", {0, 0});
    auto* shell = layout->addComponent<Sprite>(eShape::Circle, Vec2{L::k_EggRadiusX * 2.f, L::k_EggRadiusY * 2.f}, c);
    shell->outline = {Color::rgb(0xFFFFFF, 0.6f), 0.02f};
    shell->sortingOrder = 6;
    GameObject* band = rigObject(layout, "Band", {0, -0.02f});
    band->addComponent<Sprite>(eShape::RoundedRect, Vec2{L::k_EggRadiusX * 1.86f, 0.1f}, Color::rgb(0xFFFFFF, 0.35f), 0.05f)->sortingOrder = 7;
    GameObject* shine = rigObject(layout, "Shine", {-0.1f, 0.15f});
    shine->addComponent<Sprite>(eShape::Circle, Vec2{0.12f, 0.16f}, Color::rgb(0xFFFFFF, 0.7f))->sortingOrder = 7;
    auto* egg = g->addComponent<GochaEggs>();
    egg->Layout = layout;
    egg->Body = body;
    return egg;
}

// Builds the button's face and press effect only. The caller adds the keys, the callbacks and the
// label or arrow to the returned component.
GochaButtons* controlButton(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, Color i_Color) {
    GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, {190, 170});
    auto* face = g->addComponent<Sprite>(eShape::RoundedRect, Vec2{190, 170}, i_Color, 60.f);
    face->outline = {Color::rgb(0xFFFFFF, 0.5f), 6.f};
    face->shadow = {{0, -12}, 0.35f, 14};
    g->addComponent<engine::Button>()->pressedScale = 0.92f;
    return g->addComponent<GochaButtons>();
}

void arrow(GameObject* i_Button, float i_Side) {
    GameObject* a = uiObject(i_Button, "Arrow", {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto* s = a->addComponent<Sprite>(eShape::Polygon, Vec2{90, 90}, Color::white());
    // The tip lies on the side given by i_Side: -1 puts it at x -40 with the base at x 30, so the
    // arrow points left, and 1 points it right.
    s->points = {{40 * i_Side, 0}, {-30 * i_Side, 42}, {-30 * i_Side, -42}};
}

// ------------------------------------------------------------------------------ the machine

struct Rig {
    // Plain pointers to parts living in the scene; the machine screen stores them and its buttons'
    // callbacks capture them.
    MotorController* motor;
    GrapplerController* claw;
    GameObject* root;
};

Rig buildRig(GameObject* i_Parent) {
    // Assembles the physics scene from the back to the front: glass, chute, fixed boxes, eggs,
    // rail and carriage, then the claw. Sorting orders rise the same way, from 2 for the glass
    // through 6 and 7 for the eggs to 15 for the lamp on the head, so a claw reaching into the
    // heap is drawn over the eggs. New art should be fitted into that range.
    GameObject* rig = rigObject(i_Parent, "Rig", {0, 0});
    // The rig hangs from the screen's centre, 250 canvas units up. At a scale of 140 the glass,
    // 6.2 by 5.4 rig units, covers 868 by 756 canvas units and so fits the cabinet's width of
    // 1000.
    rig->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 250}, Vec2{0, 0});
    rig->transform().setLocalScale(L::k_RigScale);
    // The world sits on the rig's root, and every body and collider created below is a descendant
    // of it.
    rig->addComponent<engine::PhysicsWorld2D>();

    const float w = L::k_HalfWidth, h = L::k_HalfHeight;
    GameObject* glass = rigObject(rig, "Glass", {0, 0});
    auto* glassArt = glass->addComponent<Sprite>(eShape::RoundedRect, Vec2{w * 2 + 0.2f, h * 2 + 0.2f}, k_Theme.glass, 0.25f);
    glassArt->outline = {k_Theme.glassEdge, 0.04f};
    glassArt->sortingOrder = 2;
    // Centred between the left wall and the divider: (-3 - 1.25) / 2 is -2.125. With a height of
    // 1.1 and its centre 0.55 above the floor, the art stands exactly on the floor.
    GameObject* chuteArt = rigObject(rig, "ChuteArt", {(-w + L::k_DividerX) * 0.5f, -h + 0.55f});
    auto* chuteSprite = chuteArt->addComponent<Sprite>(eShape::RoundedRect, Vec2{L::k_DividerX + w - 0.05f, 1.1f}, k_Theme.chute, 0.12f);
    chuteSprite->sortingOrder = 3;
    GameObject* chuteLabel = rigObject(chuteArt, "PrizeLabel", {0, -0.05f});
    chuteLabel->addComponent<TextLabel>("PRIZE", 0.26f, k_Theme.ticket)->sortingOrder = 4;

    // The boxes lie just outside the play area, so their inner faces match the half sizes: the
    // floor is centred at -2.7 and 0.2 high, which puts its top at -2.6. It is also wider than the
    // glass by 0.4 and closes the corners below the walls.
    staticBox(rig, "Floor", {0, -h - 0.1f}, {w * 2 + 0.4f, 0.2f}, k_Theme.metalDark);
    staticBox(rig, "WallLeft", {-w - 0.1f, 0}, {0.2f, h * 2}, k_Theme.metalDark, false);
    staticBox(rig, "WallRight", {w + 0.1f, 0}, {0.2f, h * 2}, k_Theme.metalDark, false);
    // The divider runs from the floor at -2.6 up to k_DividerTop at -1.2, a height of 1.4. An egg
    // has to be carried over that edge to reach the chute.
    const float dividerHeight = L::k_DividerTop + h;
    staticBox(rig, "Divider", {L::k_DividerX, -h + dividerHeight * 0.5f}, {0.12f, dividerHeight}, k_Theme.metal);
    GameObject* chute = rigObject(rig, "Chute", {(-w + L::k_DividerX) * 0.5f, -h + 0.45f});
    chute->addComponent<engine::RigidBody2D>(engine::eBodyType::Static);
    // A trigger reports overlap without pushing, so eggs fall through it to the floor. It spans y
    // from -2.5 to -1.8, well below the divider's top at -1.2, so an egg passing over the divider
    // or lying on its edge doesn't touch it. It is also a little narrower than the gap and stays
    // clear of both sides.
    chute->addComponent<engine::BoxCollider2D>(Vec2{L::k_DividerX + w - 0.2f, 0.7f})->isTrigger = true;

    // The heap: a bottom row with small gaps and a loose second row in every other dip, so the
    // claw's fingers find room beside an egg.
    const auto& heap = VarnokSDKSlim::GameConfig::Instance()->GochaData.Eggs;
    // The centre is one nominal radius above the floor. The eight-sided shape reaches only about
    // 0.296 down, so the eggs start a hair above the floor and settle instead of starting inside
    // it.
    const float bottomY = -h + L::k_EggRadiusY;
    // The row fills the floor between the divider and the right wall; what does not fit is left out.
    const float rowLeft = L::k_DividerX + 0.06f + L::k_EggRadiusX + 0.1f;
    // A configured spacing below 0.54 is raised to that value, because closer eggs would start
    // overlapped and be pushed apart by the physics.
    const float spacing = std::max(heap.Spacing, 2.f * L::k_EggRadiusX + 0.02f);
    // The upper limit is the first egg plus as many whole spacings as fit before the right wall.
    // At the smallest spacing that is 1 + int(3.55 / 0.54), or 7 eggs, the last centred at x 2.41.
    // The lower limit keeps at least one egg even when the configured count is zero.
    const int bottom = std::clamp(heap.BottomCount, 1, 1 + static_cast<int>((w - L::k_EggRadiusX - 0.02f - rowLeft) / spacing));
    int index = 0;
    for (int i = 0; i < bottom; ++i) buildEgg(rig, index++, {rowLeft + spacing * static_cast<float>(i), bottomY});
    // A row of n eggs has n - 1 dips, so the second row can't be larger than that. With a single
    // egg below there is no dip and no second row.
    const int top = std::clamp(heap.TopCount, 0, bottom - 1);
    for (int i = 0; i < top; ++i) {
        // Spreads the upper eggs evenly by taking the middle of equal shares of the dips. With 7
        // below and 3 on top the dips are 6 * 1 / 6, 6 * 3 / 6 and 6 * 5 / 6, that is 1, 3 and 5.
        // As top never exceeds the number of dips, no dip is used twice and the result stays at
        // bottom - 2 or less.
        const int dip = (bottom - 1) * (2 * i + 1) / (2 * std::max(1, top));
        // Half a spacing puts the egg between its two neighbours below. A step of 0.5 up is less
        // than an egg's height of 0.64, so it starts nestled in the dip. The running index carries
        // the colour cycle on from the bottom row.
        buildEgg(rig, index++, {rowLeft + spacing * (static_cast<float>(dip) + 0.5f), bottomY + 0.5f});
    }

    // The rail and the carriage.
    GameObject* rail = rigObject(rig, "Rail", {0, L::k_RailY});
    rail->addComponent<Sprite>(eShape::RoundedRect, Vec2{w * 2, 0.1f}, k_Theme.metalDark, 0.05f)->sortingOrder = 8;
    GameObject* motorObject = rigObject(rig, "MotorController", {0, L::k_RailY});
    auto* motor = motorObject->addComponent<MotorController>();
    motor->m_RectSizeDelta = {L::k_TravelWidth, 0};
    // The carriage starts at the left end of its travel, x -2.4, which is above the chute. The
    // claw's start position below uses the same expression, so both have to change together.
    GameObject* base = rigObject(motorObject, "Base", {-L::k_TravelWidth * 0.5f, 0});
    // A kinematic body isn't moved by forces, so the weight of the claw and a caught egg can't
    // drag the carriage along or off the rail.
    auto* carriageBody = base->addComponent<engine::RigidBody2D>(engine::eBodyType::Kinematic);
    auto* carriageArt = base->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.8f, 0.32f}, k_Theme.metal, 0.1f);
    carriageArt->outline = {k_Theme.metalDark, 0.025f};
    carriageArt->sortingOrder = 9;
    GameObject* wheelL = rigObject(base, "Wheel", {-0.25f, 0.12f});
    wheelL->addComponent<Sprite>(eShape::Circle, Vec2{0.16f, 0.16f}, k_Theme.metalDark)->sortingOrder = 10;
    GameObject* wheelR = rigObject(base, "Wheel", {0.25f, 0.12f});
    wheelR->addComponent<Sprite>(eShape::Circle, Vec2{0.16f, 0.16f}, k_Theme.metalDark)->sortingOrder = 10;
    motor->m_MovingTransform = base;

    // The claw: a head on the rope and two hinged halves.
    const Vec2 headAt{-L::k_TravelWidth * 0.5f, L::k_RailY - GrapplerController::k_RopeBelowCarriage - 1.f};
    // The head is a child of the rig and not of the carriage. Only the rope joint ties them
    // together, which lets the claw lag and swing behind the carriage.
    GameObject* head = rigObject(rig, "GrapplerController", headAt);
    auto* headBody = head->addComponent<engine::RigidBody2D>(engine::eBodyType::Dynamic);
    headBody->setMass(1.2f);
    // Without this the head could tip when one finger hits an egg, and the two hinges would no
    // longer be level.
    headBody->fixedRotation = true;
    // Heavy and damped: the claw settles under the carriage instead of swinging for seconds, and
    // still drops fast.
    headBody->linearDamping = VarnokSDKSlim::GameConfig::Instance()->GochaData.Grappler.SwingDamping;
    headBody->gravityScale = 3.f;
    head->addComponent<engine::BoxCollider2D>(Vec2{0.56f, 0.3f})->friction = 0.5f;
    auto* headArt = head->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.56f, 0.3f}, k_Theme.metal, 0.1f);
    headArt->outline = {k_Theme.metalDark, 0.025f};
    headArt->sortingOrder = 14;
    GameObject* lamp = rigObject(head, "Lamp", {0, 0});
    lamp->addComponent<Sprite>(eShape::Circle, Vec2{0.14f, 0.14f}, Color::rgb(0xFF4F79))->sortingOrder = 15;
    auto* rope = head->addComponent<engine::DistanceJoint2D>();
    rope->connectedBody = carriageBody;
    rope->connectedAnchor = {0, -GrapplerController::k_RopeBelowCarriage};
    // Works as a rope and not as a rod: the head can't get further away than the set distance but
    // may come closer, so the rope goes slack when the claw lands on the heap.
    rope->maxDistanceOnly = true;
    rope->setDistance(1.f);

    // The hinges sit at the sides of the head, whose half width is also 0.28. With the fingers
    // open the tips are at x -0.34 and 0.34 from the head's centre, 0.68 apart, so an egg about
    // 0.5 wide fits between them.
    const Vec2 hingeOffset{0.28f, -0.12f};
    GameObject* left = buildClawHalf(rig, "ClawLeft", headAt + Vec2{-hingeOffset.x, hingeOffset.y}, -1.f);
    GameObject* right = buildClawHalf(rig, "ClawRight", headAt + hingeOffset, 1.f);
    auto hinge = [&](GameObject* i_Half, float i_Side) {
        auto* j = i_Half->addComponent<engine::RevoluteJoint2D>();
        j->connectedBody = headBody;
        // The anchor on the head is the same point at which the half was placed, so the joint
        // starts without any error to correct. Changing hingeOffset moves both.
        j->connectedAnchor = {hingeOffset.x * i_Side, hingeOffset.y};
        j->useLimits = true;
        // Open at 0; closing turns the tips inwards.
        const float closed = VarnokSDKSlim::GameConfig::Instance()->GochaData.Grappler.CloseAngle;
        // A positive turn is counter-clockwise and swings the left half's hanging tip towards +x,
        // so the left range is 0 to closed and the right one is its mirror. With a CloseAngle of
        // 20 the limits are 0 to 20 and -20 to 0. This relies on CloseAngle being positive; a
        // negative one would put the lower limit above the upper one.
        j->lowerAngle = i_Side < 0 ? 0.f : -closed;
        j->upperAngle = i_Side < 0 ? closed : 0.f;
        return j;
    };
    GameObject* ropeObject = rigObject(rig, "Rope", {0, 0});
    auto* ropeLine = ropeObject->addComponent<engine::LineDrawer>(k_Theme.rope, 0.05f);

    // Added after the bodies, rope and halves because it only receives references to them. The
    // calls to hinge below also create the two joints, so each must run exactly once.
    auto* claw = head->addComponent<GrapplerController>();
    claw->m_RopeLine = ropeLine;
    claw->m_LeftClaw = left;
    claw->m_RightClaw = right;
    claw->m_DistanceJoint = rope;
    claw->m_LeftHinge = hinge(left, -1.f);
    claw->m_RightHinge = hinge(right, 1.f);
    claw->m_RootBody = headBody;
    claw->m_LeftClawBody = left->getComponent<engine::RigidBody2D>();
    claw->m_RightClawBody = right->getComponent<engine::RigidBody2D>();
    claw->m_CarriageBody = carriageBody;
    // Called after the last reference is assigned, so both controllers find all their parts set.
    claw->SetRef();
    motor->SetRef();

    return {motor, claw, rig};
}

ScreenGochaMachine* buildMachineScreen(GameObject* i_Popups) {
    // Builds the screen from the back to the front: dimmer, cabinet, marquee, rig, controls, then
    // tickets and play buttons. The prize and offer screens are attached later by
    // BuildGochaMachine.
    auto* machine = screen<ScreenGochaMachine>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = machine->m_Root.get();
    dimmer(root, k_Theme.dimMachine);
    GameObject* cabinet = uiObject(root, "Cabinet", {0.5f, 0.5f}, {0, 40}, {1000, 1640});
    auto* cabinetArt = panel(cabinet, {1000, 1640}, k_Theme.cabinet, 70.f);
    cabinetArt->outline = {k_Theme.cabinetEdge, 8.f};
    GameObject* marquee = uiObject(root, "Marquee", {0.5f, 0.5f}, {0, 740}, {760, 130});
    panel(marquee, {760, 130}, Color::rgb(0xFFD23F), 60.f)->outline = {Color::rgb(0xFFFFFF, 0.8f), 6.f};
    uiText(marquee, "Title", {0, 0}, 72.f, Color::rgb(0x7A2140), "CLAW MACHINE");

    Rig rig = buildRig(root);
    machine->m_MotorController = rig.motor;
    machine->m_GrapplerController = rig.claw;

    // Controls under the glass.
    GameObject* controls = uiObject(root, "Controls", {0.5f, 0.5f}, {0, -330}, {900, 200});
    auto* leftControl = controlButton(controls, "MotorController.MoveLeft", {-320, 0}, k_Theme.neutral);
    arrow(&leftControl->gameObject(), -1.f);
    auto* rightControl = controlButton(controls, "MotorController.MoveRight", {-110, 0}, k_Theme.neutral);
    arrow(&rightControl->gameObject(), 1.f);
    auto* catchControl = controlButton(controls, "GrapplerController.TryCatch", {250, 0}, Color::rgb(0xFF4F79));
    // controlButton gave both the rect and the sprite 190 by 170. Each holds its own size, so both
    // are changed here; otherwise the drawn face and the layout rect would differ.
    catchControl->gameObject().getComponent<engine::RectTransform>()->setSizeDelta({300, 170});
    catchControl->gameObject().getComponent<Sprite>()->size = {300, 170};
    uiText(&catchControl->gameObject(), "Label", {0, 0}, 58.f, k_Theme.text, "CATCH");
    MotorController* motor = rig.motor;
    GrapplerController* claw = rig.claw;
    leftControl->m_Keys = {engine::k_KeyLeft};
    rightControl->m_Keys = {engine::k_KeyRight};
    catchControl->m_Keys = {engine::k_KeySpace, engine::k_KeyDown};
    // Moving reacts to OnPress and catching to OnClick. The callbacks hold plain pointers, so the
    // motor and claw must live as long as the buttons; all of them hang under this screen's root.
    leftControl->OnPress.connectForever([motor] { motor->Move(-1); });
    rightControl->OnPress.connectForever([motor] { motor->Move(1); });
    catchControl->OnClick.connectForever([claw] { claw->TryCatch(); });

    // Tickets, countdown, play controls.
    GameObject* stash = uiObject(root, "TicketStashUI", {0.5f, 0.5f}, {0, -500}, {400, 90});
    auto* stashUi = stash->addComponent<TicketStashUI>();
    stashUi->m_Root = stash;
    // The stash gets the builder function and not a finished slot, so it can make slots under a
    // parent of its choice.
    stashUi->m_TicketTemplate = buildTicketSlot;
    auto* countdownText = uiText(root, "HoursMinuteTime", {0, -585}, 40.f, k_Theme.text, "");
    auto* countdown = countdownText->gameObject().addComponent<HoursMinuteTime>();
    countdown->m_Text = countdownText;
    // The ticket and video buttons take the same spot, so they are meant to be shown one at a
    // time. The screen keeps a reference to each.
    GameObject* play = button(root, "ScreenGochaMachine.Play", {0, -700}, {560, 140}, k_Theme.play, "PLAY", 66.f);
    GameObject* playAds = button(root, "ScreenGochaMachine.PlayWithAds", {0, -700}, {560, 140}, k_Theme.video, "", 60.f);
    GameObject* mark = uiObject(playAds, "VideoMark", {0.5f, 0.5f}, {-170, 0}, {60, 60});
    mark->addComponent<Sprite>(eShape::Polygon, Vec2{60, 60}, k_Theme.text)->points = {{-18, -24}, {26, 0}, {-18, 24}};
    uiText(playAds, "Label", {40, 0}, 56.f, k_Theme.text, "PLAY FREE");
    GameObject* close = button(root, "ScreenGochaMachine.CloseGochaMachine", {430, 850}, {110, 110}, k_Theme.neutral, "X", 60.f);
    onClick(play, [machine] { machine->Play(); });
    onClick(playAds, [machine] { machine->PlayWithAds(); });
    onClick(close, [machine] { machine->CloseGochaMachine(); });
    machine->m_PlayWithTicketBtn = play;
    machine->m_PlayWithAdsBtn = playAds;
    machine->m_HoursMinutesTime = countdown;
    machine->SetRef();
    return machine;
}

// The three prizes share one place in the box and are all hidden here; ShowReward later turns on
// the one that was won. The fields filled here are the ones the screen's methods look up, so a
// prize or button left unassigned would simply not appear.
ScreenGochaReward* buildRewardScreen(GameObject* i_Popups, engine::Ref<engine::RectTransform> i_CoinTarget) {
    auto* reward = screen<ScreenGochaReward>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = reward->m_Root.get();
    dimmer(root, k_Theme.dimMachine);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 900});
    panel(box, {860, 900}, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0, 0.3f);
    uiText(box, "Title", {0, 350}, 84.f, Color::rgb(0xFFD23F), "YOU GOT IT!");
    uiText(box, "Subtitle", {0, 270}, 40.f, k_Theme.label, "A prize from the claw machine");

    GameObject* ticketPrize = uiObject(box, "Ticket", {0.5f, 0.5f}, {0, 100}, {300, 240});
    ticketArt(ticketPrize, "Icon", {0, 20}, 240.f, k_Theme.ticket);
    reward->m_TicketRewardText = uiText(ticketPrize, "TicketRewardText", {0, -110}, 70.f, k_Theme.text, "+1");
    GameObject* cashPrize = uiObject(box, "Paypal", {0.5f, 0.5f}, {0, 100}, {300, 240});
    auto* note = cashPrize->addComponent<Sprite>(eShape::RoundedRect, Vec2{280, 160}, Color::rgb(0x3DD68C), 24.f);
    note->outline = {Color::rgb(0x1E7A4C), 6.f};
    uiText(cashPrize, "Dollar", {0, 0}, 90.f, Color::rgb(0x1E7A4C), "$");
    reward->m_PPRewardText = uiText(cashPrize, "PPRewardText", {0, -130}, 70.f, k_Theme.text, "");
    GameObject* skinPrize = uiObject(box, "Skin", {0.5f, 0.5f}, {0, 100}, {240, 240});
    skinPrize->addComponent<Sprite>(eShape::Circle, Vec2{220, 260}, Color::rgb(0xB45CFF))->outline = {Color::white(), 6.f};
    uiText(skinPrize, "Label", {0, 0}, 50.f, k_Theme.text, "NEW LOOK");
    for (GameObject* g : {ticketPrize, cashPrize, skinPrize}) g->setActive(false);
    reward->Ticket = ticketPrize;
    reward->Paypal = cashPrize;
    reward->Skin = skinPrize;

    VN::Game::UI::ClaimPanel* claim = VN::Game::UI::BuildClaimPanel(box, i_CoinTarget);
    // The panel is moved onto the spot of the cash prize, so the notes start from the picture of
    // the prize.
    claim->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({0, 100});
    // The cash prize flies dollar notes, which credit the cash balance.
    claim->m_CoinEarnTemplate = [](GameObject* i_Parent) {
        auto* icon = VN::Game::UI::BuildCoinEarnIcon(i_Parent);
        icon->m_Type = VN::Game::UI::CoinEarn::CoinEarnIcon::eType::PayPal;
        if (auto* s = icon->gameObject().getComponent<Sprite>()) s->setColor(Color::rgb(0x3DD68C));
        return icon;
    };
    reward->m_ClaimPayPal = claim;

    // The video and collect buttons overlap on purpose: ShowReward shows the first for a prize
    // that needs a video and the second for a free one.
    GameObject* video = button(box, "ScreenGochaReward.WatchRVButton", {0, -170}, {560, 140}, k_Theme.video, "", 56.f);
    GameObject* mark = uiObject(video, "VideoMark", {0.5f, 0.5f}, {-150, 0}, {60, 60});
    mark->addComponent<Sprite>(eShape::Polygon, Vec2{60, 60}, k_Theme.text)->points = {{-18, -24}, {26, 0}, {-18, 24}};
    uiText(video, "Label", {40, 0}, 56.f, k_Theme.text, "CLAIM");
    GameObject* collect = button(box, "ScreenGochaReward.DownCollect", {0, -170}, {560, 140}, k_Theme.play, "COLLECT", 60.f);
    GameObject* noThanks = button(box, "ScreenGochaReward.NoThanksButton", {0, -340}, {380, 90}, Color::clear(), "No thanks", 46.f);
    onClick(video, [reward] { reward->WatchRVButton(); });
    onClick(collect, [reward] { reward->DownCollect(); });
    onClick(noThanks, [reward] { reward->NoThanksButton(); });
    reward->m_RVButton = video;
    reward->m_CollectButton = collect;
    reward->m_NoThanksButton = noThanks;
    return reward;
}

// Lays out the offer with its timer. Two rings of equal size and thickness lie on each other: the
// dark one stays whole while the yellow one is shortened by refresh, which uncovers the dark
// track.
ScreenGochaTickerOffer* buildTicketOffer(GameObject* i_Popups) {
    auto* offer = screen<ScreenGochaTickerOffer>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = offer->m_Root.get();
    dimmer(root, k_Theme.dimMachine);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 900});
    panel(box, {860, 900}, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0, 0.3f);
    uiText(box, "Title", {0, 350}, 80.f, k_Theme.text, "ONE MORE TRY?");
    offer->m_OfferText = uiText(box, "OfferText", {0, 270}, 40.f, k_Theme.label, "Watch a video for another ticket");
    GameObject* countdownRoot = uiObject(box, "Countdown", {0.5f, 0.5f}, {0, 60}, {260, 260});
    auto* back = countdownRoot->addComponent<Sprite>(eShape::Ring, Vec2{260, 260}, Color::rgb(0x1B1F4F));
    back->ringThickness = 26.f;
    GameObject* ring = uiObject(countdownRoot, "TimerImage", {0.5f, 0.5f}, {0, 0}, {260, 260});
    auto* fill = ring->addComponent<Sprite>(eShape::Ring, Vec2{260, 260}, Color::rgb(0xFFD23F));
    fill->ringThickness = 26.f;
    // The 5 is only a start value; the screen's Open writes the configured time before the offer
    // is shown.
    offer->m_TimerText = uiText(countdownRoot, "TimerText", {0, -40}, 70.f, k_Theme.text, "5");
    // The ticket on offer stays when the countdown's ring and number go, so no hole is left.
    ticketArt(box, "OfferTicket", {0, 100}, 110.f, k_Theme.ticket);
    offer->m_CountdownRoot = countdownRoot;
    offer->m_TimerImage = fill;
    GameObject* watch = button(box, "ScreenGochaTickerOffer.WatchRV", {0, -180}, {560, 140}, k_Theme.video, "", 56.f);
    GameObject* mark = uiObject(watch, "VideoMark", {0.5f, 0.5f}, {-170, 0}, {60, 60});
    mark->addComponent<Sprite>(eShape::Polygon, Vec2{60, 60}, k_Theme.text)->points = {{-18, -24}, {26, 0}, {-18, 24}};
    uiText(watch, "Label", {40, 0}, 56.f, k_Theme.text, "+1 TICKET");
    // The button sits in a group of its own because the screen reveals it by switching m_CloseRoot
    // after a delay.
    GameObject* closeRoot = uiObject(box, "CloseRoot", {0.5f, 0.5f}, {0, -350}, {420, 90});
    GameObject* noThanks = button(closeRoot, "ScreenGochaTickerOffer.NoThanks", {0, 0}, {380, 90}, Color::clear(), "No thanks", 46.f);
    onClick(watch, [offer] { offer->WatchRV(); });
    onClick(noThanks, [offer] { offer->NoThanks(); });
    offer->m_WatchRVButton = watch;
    offer->m_CloseRoot = closeRoot;
    offer->m_NoThanksButton = noThanks;
    return offer;
}

// The bar is anchored to the top edge of the game screen, so the button keeps its distance from
// the top on taller displays. The plain label and the ticket picture share one place below the
// art, and the icon component receives both.
GameObject* buildIconButton(GameObject* i_GameScreen, GameObject* i_Popups) {
    GameObject* bar = uiObject(i_GameScreen, "GochaBar", {0.5f, 1.f}, {0, 0}, {1080, 10});
    GameObject* g = button(bar, "GochaIconButton", {-400, -270}, {170, 150}, k_Theme.cabinet, "", 56.f);
    // A tiny claw machine: glass, claw and an egg.
    GameObject* art = uiObject(g, "Art", {0.5f, 0.5f}, {0, 8}, {120, 110});
    art->addComponent<Sprite>(eShape::RoundedRect, Vec2{110, 84}, k_Theme.glass, 14.f);
    GameObject* egg = uiObject(art, "Egg", {0.5f, 0.5f}, {14, -20}, {34, 42});
    egg->addComponent<Sprite>(eShape::Circle, Vec2{34, 42}, k_Theme.eggs[0]);
    GameObject* clawArt = uiObject(art, "Claw", {0.5f, 0.5f}, {-16, 14}, {40, 40});
    clawArt->addComponent<Sprite>(eShape::RoundedRect, Vec2{30, 14}, k_Theme.metal, 4.f);
    GameObject* simple = uiObject(g, "SimpleGraphics", {0.5f, 0.5f}, {0, -58}, {150, 40});
    uiText(simple, "Label", {0, 0}, 30.f, k_Theme.text, "CLAW");
    GameObject* have = uiObject(g, "HaveTicketGraphics", {0.5f, 0.5f}, {0, -58}, {150, 40});
    ticketArt(have, "Ticket", {0, 0}, 70.f, k_Theme.ticket);
    auto* icon = g->addComponent<GochaIconButton>();
    icon->m_SimpleGraphics = simple;
    icon->m_HaveTicketGraphics = have;
    icon->m_PopupsRoot = i_Popups;
    onClick(g, [icon] { icon->Down(); });
    GameObject* badge = uiObject(g, "GochaNotif", {0.5f, 0.5f}, {70, 62}, {44, 44});
    badge->addComponent<Sprite>(eShape::Circle, Vec2{44, 44}, Color::rgb(0xFF3D6E))->outline = {Color::white(), 4.f};
    uiText(badge, "Text", {0, 0}, 30.f, k_Theme.text, "!");
    // The component is on the button and not on the badge, so it stays active while the badge is
    // hidden and can show it again.
    auto* notif = g->addComponent<GochaNotif>();
    notif->m_Root = badge;
    badge->setActive(false);
    return g;
}

}  // namespace

GochaMachineObjects BuildGochaMachine(GameObject* i_Popups, GameObject* i_GameScreen, engine::Ref<engine::RectTransform> i_CoinTarget) {
    // i_Popups must not be null, as the scene is taken from it. Every call creates a new manager
    // and a new set of screens; nothing checks for an earlier set.
    engine::Scene& scene = i_Popups->scene();
    auto* manager = scene.createObject("GochaManager")->addComponent<GochaManager>();
    auto* machine = buildMachineScreen(i_Popups);
    machine->m_ScreenGochaReward = buildRewardScreen(i_Popups, i_CoinTarget);
    machine->m_ScreenGochaTicketOffer = buildTicketOffer(i_Popups);
    manager->m_ScreenGochaMachine = machine;
    GochaMachineObjects out;
    out.machine = machine;
    // Without a game screen the machine is still complete and iconButton stays empty, so callers
    // have to check it before use.
    if (i_GameScreen) out.iconButton = buildIconButton(i_GameScreen, i_Popups);
    return out;
}

}  // namespace VN::Game::Meta::Gocha
