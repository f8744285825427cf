/*
 * Plays a burst as one routine: copies of an image drift to random points, pause, then drift to
 * the target. m_Copies and m_Velocities are matched by index, and burst fills the velocities
 * before each drift that applies them. m_IsPlaying admits one burst at a time. The natural end and
 * StopAni clear the same state, but only the natural end calls the callback.
 */
#include "game/ui/UICollectAnim.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Uniform point inside the unit circle.
Vec2 insideUnitCircle() {
    // Points in the corners of the square are thrown away, such as (0.9, 0.9) with a squared
    // length of 1.62. Pulling them onto the circle instead would crowd its edge. About 79 percent
    // of the tries are kept.
    while (true) {
        const Vec2 p{engine::Random::range(-1.f, 1.f), engine::Random::range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

void copyRect(const engine::RectTransform& i_From, GameObject& io_To) {
    auto* rect = io_To.addComponent<engine::RectTransform>();
    rect->setPivot(i_From.pivot());
    rect->setAnchors(i_From.anchorMin(), i_From.anchorMax());
    rect->setSizeDelta(i_From.sizeDelta());
    rect->setAnchoredPosition(i_From.anchoredPosition());
}

void copySprite(const engine::Sprite& i_From, GameObject& io_To) {
    // What the constructor does not take is copied field by field, so a new Sprite field that
    // affects drawing needs a line here too.
    auto* sprite = io_To.addComponent<engine::Sprite>(i_From.shape, i_From.size, i_From.color(), i_From.cornerRadius);
    sprite->setTint(i_From.tint());
    sprite->sortingOrder = i_From.sortingOrder;
    sprite->visible = i_From.visible;
    sprite->outline = i_From.outline;
    sprite->shadow = i_From.shadow;
    sprite->ringThickness = i_From.ringThickness;
    sprite->arcStartDegrees = i_From.arcStartDegrees;
    sprite->arcSweepDegrees = i_From.arcSweepDegrees;
    sprite->points = i_From.points;
    sprite->lineWidth = i_From.lineWidth;
    sprite->gradientBottom = i_From.gradientBottom;
}

// A shown copy of an image object and its child images.
GameObject* copyImage(GameObject& i_From, GameObject* i_Parent) {
    GameObject* copy = i_From.scene().createObject(i_From.name, i_Parent);
    copy->transform().setLocalPosition(i_From.transform().localPosition());
    copy->transform().setLocalRotation(i_From.transform().localRotation());
    copy->transform().setLocalScale(i_From.transform().localScale());
    if (auto* rect = i_From.getComponent<engine::RectTransform>()) copyRect(*rect, *copy);
    if (auto* sprite = i_From.getComponent<engine::Sprite>()) copySprite(*sprite, *copy);
    // activeSelf is the child's own flag. The template is hidden by start, so a test of the whole
    // hierarchy would drop every child.
    for (GameObject* child : i_From.transform().children())
        if (child->activeSelf()) copyImage(*child, copy);
    return copy;
}

}  // namespace

void UICollectAnim::start() {
    if (auto* t = copyTemplate.get()) t->setActive(false);
}

void UICollectAnim::onDisable() { StopAni(); }

void UICollectAnim::BoombToCollectCurrency(Vec3 i_From, Vec3 i_To, int i_Count, AnimFinish i_AnimFinish) {
    startPos = i_From;
    if (m_IsPlaying) return;
    GameObject* parent = scene().createObject("parentOfCurrency", &gameObject());
    // All copies hang under this object, so destroying it removes them together.
    parent->transform().setPosition(startPos);
    parentOfCurrency = parent;
    m_Copies.clear();
    if (GameObject* image = copyTemplate.get()) {
        for (int i = 0; i < i_Count; ++i) {
            GameObject* copy = copyImage(*image, parent);
            // copyImage gave the copy the template's local position; the burst needs all of them
            // at its centre.
            copy->transform().setPosition(parent->transform().position());
            copy->setActive(true);
            m_Copies.emplace_back(copy);
        }
    }
    // Set before the routine starts, because its first part already runs inside startRoutine.
    m_IsPlaying = true;
    ani = startRoutine(burst(i_To, std::move(i_AnimFinish)));
}

engine::Routine UICollectAnim::burst(Vec3 i_To, AnimFinish i_AnimFinish) {
    const float boom = timeToBoom > 0 ? timeToBoom : 0.f;
    m_Velocities.clear();
    for (auto& copy : m_Copies) {
        const Vec3 position = copy ? copy->transform().position() : Vec3{};
        const Vec2 offset = insideUnitCircle() * range;
        const Vec3 target = position + Vec3{offset.x, offset.y, 0.f};
        // An offset of 2 units over 0.5 seconds gives 4 units per second. A time of 0 gives no
        // velocity instead of a division by zero.
        m_Velocities.push_back(boom > 0 ? (target - position) * (1.f / boom) : Vec3{});
    }
    co_await drift(boom);
    co_await engine::Seconds{timeToStop};

    const float collect = timeToCollect > 0 ? timeToCollect : 0.f;
    for (size_t i = 0; i < m_Copies.size(); ++i) {
        // Measured from where the copies are now, since drift can carry them past their scatter
        // points. A lost copy still gets an entry, which keeps the indices matched.
        const Vec3 position = m_Copies[i] ? m_Copies[i]->transform().position() : Vec3{};
        m_Velocities[i] = collect > 0 ? (i_To - position) * (1.f / collect) : Vec3{};
    }
    co_await drift(collect);

    engine::destroy(parentOfCurrency.get());
    parentOfCurrency.reset();
    m_Copies.clear();
    // The state is cleared before the callback, so the callback can start the next burst.
    m_IsPlaying = false;
    ani = {};
    if (i_AnimFinish) i_AnimFinish();
}

engine::Routine UICollectAnim::drift(float i_Duration) {
    float elapsed = 0.f;
    while (elapsed < i_Duration) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        // The last frame counts in full: 0.5 seconds at 0.2 per frame moves the copies for 0.6.
        elapsed += dt;
        for (size_t i = 0; i < m_Copies.size(); ++i)
            if (GameObject* copy = m_Copies[i].get()) copy->transform().setPosition(copy->transform().position() + m_Velocities[i] * dt);
    }
}

void UICollectAnim::StopAni() {
    if (!m_IsPlaying) return;
    // The routine is stopped first; left running, it would reach its end and call the callback.
    stopRoutine(ani);
    engine::destroy(parentOfCurrency.get());
    parentOfCurrency.reset();
    m_Copies.clear();
    m_IsPlaying = false;
}

}  // namespace VN::Game::UI
