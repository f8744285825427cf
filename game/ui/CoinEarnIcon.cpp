/*
 * Moves one reward icon to its parent's origin and settles its amount at most once.
 * ClaimV4Animation and Init fly it there and Land skips the flight, but all three end in arrive,
 * which announces the landing, credits and destroys the object. A reset or an early destruction
 * goes straight to credit, so the amount is settled without a landing being announced. m_Credited
 * is the guard that these paths share.
 */
#include "game/ui/CoinEarnIcon.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/display/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/managers/ScoreManager.h"

namespace VN::Game::UI::CoinEarn {

using engine::Ease;
using engine::Tweener;
using engine::Vec2;
using engine::Vec3;

float CoinEarnIcon::ClaimV4Animation(int i_CoinCost) {
    m_CoinCost = i_CoinCost;
    engine::Transform& t = transform();
    const Vec3 local = t.localPosition();
    t.setLocalPosition({local.x, local.y, 0.f});
    t.setLocalRotation(0.f);
    // The icon starts invisible at scale 0 and the first step of the sequence pops it in.
    t.setLocalScale(0.f);

    engine::RectTransform* rect = RootRect.get();
    if (!rect) {
        engine::Log::error("CoinEarnIcon has no RootRect; crediting it without a flight");
        arrive();
        // A flight of 0 seconds tells the caller that there is nothing to wait for.
        return 0.f;
    }
    VarnokSDKSlim::ClaimAnimationV4Data data;
    if (auto* config = VarnokSDKSlim::GameConfig::Instance()) data = config->Settings.ClaimAnimationV4;

    // Anchored position that puts the icon on its parent's origin.
    const Vec2 start = rect->anchoredPosition();
    // Anchored and local position differ by a fixed offset, so subtracting the local part leaves
    // the anchored position of the parent's origin. Anchored (130, 40) with local (30, 40) gives
    // (100, 0).
    const Vec2 origin = start - t.localPosition().xy();
    const Vec2 risen = start + Vec2{0.f, data.MoveUp};
    float flightTime = 0.f;
    // Speed is fixed and time follows from the distance, measured from the risen point where this
    // leg begins: 600 units at 1200 per second take 0.5 s.
    if (data.VelocityToEarn > 0) flightTime = (origin - risen).length() / data.VelocityToEarn;
    else engine::Log::warn("ClaimAnimationV4.VelocityToEarn is not positive; the icon lands at once");

    // A sequence left from an earlier call would move the same icon and could call arrive as well.
    m_ScaleAndMove.kill();
    m_ScaleAndMove = engine::Tweens::sequence()
                         .setTarget(t)
                         .append(Tweener::scale(t, data.ScaleStart, data.TimeScaleStart).setEase(data.EaseScaleStart))
                         .append(Tweener::anchoredMove(*rect, risen, data.MoveUpTime).setEase(data.EaseMoveUp))
                         .append(Tweener::scale(t, data.ScaleMin, data.TimeScaleMin).setEase(data.EaseScaleMin))
                         .append(Tweener::anchoredMove(*rect, origin, flightTime).setEase(Ease::OutSine))
                         .onComplete([this] { arrive(); });
    // The steps run one after another, so their times add up. ClaimPanel waits this long before it
    // calls back.
    return data.TimeScaleStart + data.MoveUpTime + data.TimeScaleMin + flightTime;
}

// Starts from wherever the icon stands, so the caller must place it first.
void CoinEarnIcon::Init(int i_CoinCost, float i_Time) {
    m_CoinCost = i_CoinCost;
    engine::Transform& t = transform();
    t.setLocalRotation(0.f);
    const Vec3 local = t.localPosition();
    t.setLocalPosition({local.x, local.y, 0.f});
    m_TweenMove.kill();
    m_TweenMove = engine::Tweens::play(Tweener::localMove(t, Vec3{0, 0, 0}, i_Time).setEase(Ease::OutQuad))
                      .setTarget(t)
                      .setUnscaled(true)
                      .onComplete([this] { arrive(); });
}

void CoinEarnIcon::onEnable() {
    // A reset ends every flight; the player already took these rewards, so what is still in the
    // air is credited as the icons go.
    m_Connections += VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.connect([this] {
        // Credits before the removal; the credit call in onDestroy then finds m_Credited set and
        // does nothing.
        credit();
        engine::destroy(&gameObject());
    });
}

void CoinEarnIcon::onDestroy() {
    // The tweens go first, so that none of them completes into arrive on an icon that is going
    // away.
    m_TweenMove.kill();
    m_ScaleAndMove.kill();
    m_ClaimV3Tweens.kill();
    credit();
}

void CoinEarnIcon::Land(int i_CoinCost) {
    m_CoinCost = i_CoinCost;
    arrive();
}

void CoinEarnIcon::arrive() {
    if (isDestroyed()) return;
    // Must come before credit, which sets m_Credited. Presentation icons are announced too, so a
    // counter can follow them although their landing adds nothing to a balance.
    if (!m_Credited && m_CoinCost > 0) LandedListeners.raise(m_CoinCost, m_Type);
    credit();
    engine::destroy(&gameObject());
}

void CoinEarnIcon::credit() {
    if (m_Credited) return;
    // Set before paying, so a call that comes back here during the payment ends at the guard.
    m_Credited = true;
    if (m_CoinCost <= 0 || m_IsPresentation) return;
    if (m_Type == eType::Coins) VN::Game::Managers::CoinManager::Instance().AddCoin(m_CoinCost);
    else if (s_AddCash) s_AddCash(m_CoinCost);
}

}  // namespace VN::Game::UI::CoinEarn

namespace VN::Game::UI {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::Sprite;
using engine::Vec2;

// The parts scale with k_Size: at 64 the ring is 43.52 units wide and the shine sits 12.8 units
// left of and above the centre. The amount stays 0 until a flight or Land sets it, so an icon
// removed before that credits nothing.
CoinEarn::CoinEarnIcon* BuildCoinEarnIcon(GameObject* i_Parent) {
    constexpr float k_Size = 64.f;
    GameObject* root = i_Parent->scene().createObject("CoinEarnIcon", i_Parent);
    auto* rect = root->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{k_Size, k_Size});
    auto* body = root->addComponent<Sprite>(eShape::Circle, Vec2{k_Size, k_Size}, Color::rgb(0xFFC83D));
    body->outline = {Color::rgb(0xB7791F), 5.f};

    GameObject* ring = i_Parent->scene().createObject("Ring", root);
    ring->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{k_Size * 0.68f, k_Size * 0.68f});
    auto* ringSprite = ring->addComponent<Sprite>(eShape::Ring, Vec2{k_Size * 0.68f, k_Size * 0.68f}, Color::rgb(0xE0A526));
    ringSprite->ringThickness = 4.f;

    GameObject* shine = i_Parent->scene().createObject("Shine", root);
    shine->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{-k_Size * 0.2f, k_Size * 0.2f}, Vec2{12, 12});
    shine->addComponent<Sprite>(eShape::Circle, Vec2{12, 12}, Color::rgb(0xFFFFFF, 0.7f));

    auto* icon = root->addComponent<CoinEarn::CoinEarnIcon>();
    icon->RootRect = rect;
    icon->m_Type = CoinEarn::CoinEarnIcon::eType::Coins;
    return icon;
}

}  // namespace VN::Game::UI
