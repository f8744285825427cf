/*
 * Runs one numbered tile of the board: its look, its hit test, its moves and its booster effects.
 * Moves across the board and the help pulse act on the cell's own transform, while the click,
 * level-up, fail and hammer clips act on m_Root, so a tile can travel and play a clip at once. The
 * longer animations raise a flag at the start and drop it in their completion callback, and some
 * announce themselves through listeners as well. Tween handles are kept so that a restart replaces
 * the running clip and killAllTweens() can end them when the cell is disabled or destroyed.
 */
#include "game/objects/Cell.h"

#include "game/objects/MergeRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/display/Renderable.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "game/frame/GameConfig.h"
#include "game/objects/CellTemplate.h"
#include "game/objects/Field.h"
#include "game/objects/ParticleColorUpdater.h"

namespace VN::Game::Objects {

using engine::Ease;
using engine::Tweener;
using engine::Tweens;
using engine::Vec3;

namespace {
const VarnokSDKSlim::SettingsData& settings() { return VarnokSDKSlim::GameConfig::Instance()->Settings; }
constexpr float k_SpawnFadeTime = 0.125f;
}  // namespace

// ----------------------------------------------------------------------- animation settings

void Cell::ClickAnimationData::Start(engine::Transform& i_Root) {
    // A quick second click would otherwise leave two sequences fighting over the same scale. The
    // new clip starts from whatever scale is there and ends at 1, taking twice the configured time
    // in all.
    m_Tweens.kill();
    m_Tweens = Tweens::sequence()
                   .append(Tweener::scale(i_Root, m_Scale, m_BasicData.Time).setEase(m_BasicData.Ease))
                   .append(Tweener::scale(i_Root, 1.f, m_BasicData.Time).setEase(m_BasicData.Ease))
                   .setTarget(i_Root);
}

void Cell::WrongClickAnimationData::Start(engine::Transform& i_Root) {
    m_Tweens.kill();
    // A random direction for the shake. Sine and cosine of one angle form a vector of length 1, so
    // the configured distances apply exactly; 90 degrees gives (1, 0).
    const float theta = engine::Random::range(0.f, 360.f) * engine::k_Pi / 180.f;
    const Vec3 direction{std::sin(theta), std::cos(theta), 0};
    // Two offsets along the same line, then back to the origin: the root has to rest at local
    // zero, as the last leg ends there whatever the start was.
    m_Tweens = Tweens::sequence()
                   .append(Tweener::localMove(i_Root, direction * m_Distance01, m_Time01).setEase(m_Ease01))
                   .append(Tweener::localMove(i_Root, direction * m_Distance02, m_Time02).setEase(m_Ease02))
                   .append(Tweener::localMove(i_Root, Vec3{0, 0, 0}, m_Time03).setEase(m_Ease03))
                   .setTarget(i_Root);
}

void Cell::MergeFinishAnimationData::StartAnimation(engine::Sprite& i_Ring) {
    Stop();
    // Scale and alpha are both put back first, since the previous run left the ring enlarged and
    // transparent. Only the alpha is replaced, so the colour given by SetIndex() stays.
    i_Ring.transform().setLocalScale(1.f);
    m_ScaleTween = Tweens::scale(i_Ring.transform(), m_Scale, m_BasicData.Time).setEase(m_BasicData.Ease);
    i_Ring.setColor(i_Ring.color().withAlpha(m_AlphaStart));
    m_FadeTween = Tweens::fade(i_Ring, 0.f, m_BasicData.Time).setEase(Ease::Linear);
}

// ----------------------------------------------------------------------------------- the cell

void Cell::awake() {
    // The ring stays invisible until the level-up clip hands it to MergeFinishAnimationData, which
    // raises its alpha.
    if (auto* ring = m_MergeIndexUp.get()) ring->setColor(ring->color().withAlpha(0));
}

// The one place where the number and everything derived from it change together: colour, rim, rich
// and crown decorations, label and font size.
void Cell::SetIndex(int i_Index) {
    m_Index = i_Index;
    const engine::Color front = settings().CellColors.GetColor(m_Index);
    const bool rich = m_Index >= m_RichFromIndex;
    if (auto* f = m_Front.get()) {
        f->setColor(front);
        f->outline = rich ? m_RichRim : m_PlainRim;
    }
    if (auto* g = m_Rich.get()) g->setActive(rich);
    if (auto* g = m_Crown.get()) g->setActive(m_Index >= m_CrownFromIndex);
    // Takes the new colour but keeps the ring's present alpha, so a hidden ring stays hidden and a
    // fading one does not jump.
    if (auto* ring = m_MergeIndexUp.get()) ring->setColor(front.withAlpha(ring->color().a));
    if (auto* text = m_CellText.get()) {
        // The label is one above the index: index 0 shows "1", and index 99 shows "100", the first
        // label to use the 0.78 size.
        const std::string shown = std::to_string(m_Index + 1);
        text->setText(shown);
        // Longer numbers shrink so that they stay inside the tile.
        text->fontSize = m_TextSize * (shown.size() <= 2 ? 1.f : (shown.size() == 3 ? 0.78f : 0.62f));
        if (auto* shadow = m_CellTextShadow.get()) {
            shadow->setText(shown);
            // The shadow has to follow the shrunken size, or its digits would no longer lie under
            // those of the label.
            shadow->fontSize = text->fontSize;
        }
    }
}

// The icon's active state is the only record of being a coin, so a cell built without the icon
// never reports one.
bool Cell::IsCoin() const {
    auto* coin = m_CoinIcon.get();
    return coin && coin->gameObject().activeSelf();
}

void Cell::SetIsCoin(bool i_IsCoin) {
    if (auto* coin = m_CoinIcon.get()) coin->gameObject().setActive(i_IsCoin);
}

Vec3 Cell::SpawnCoinPosition() const {
    if (auto* coin = m_CoinIcon.get()) return coin->transform().position();
    return transform().position();
}

void Cell::Init(int i_Index, bool i_IsCoin, CellPosition i_Position) {
    SetIndex(i_Index);
    SetIsCoin(i_IsCoin);
    // Only the grid position is recorded; the transform stays where it is until a fall animation
    // moves or snaps it.
    m_Position = i_Position;
}

bool Cell::IsButtonAt(engine::Vec2 i_World) const {
    // Testing in the cell's own space lets the hit area follow its movement and scale: while the
    // help pulse has the cell at 1.1, the area is 1.1 times as wide. Scaling of m_Root does not
    // affect it.
    const engine::Vec2 local = transform().inverseTransformPoint(i_World);
    return std::fabs(local.x) <= m_ButtonHalfSize && std::fabs(local.y) <= m_ButtonHalfSize;
}

void Cell::StartClickAnimation() {
    if (auto* root = m_Root.get()) m_ClickAnimationData.Start(root->transform());
    m_HelpAnimationData.Stop();
    StartClickAnimationListeners.raise(this);
}

void Cell::StartWrongClickAnimation() {
    if (auto* root = m_Root.get()) m_WrongClickAnimationData.Start(root->transform());
    StopHelpAnimation();
    StartWrongClickAnimationListeners.raise(this);
}

void Cell::StartHelpAnimation() {
    // Goes back to scale 1 before pulsing; a second call in mid-pulse would otherwise swing
    // between the current scale and the target instead of between 1 and the target.
    StopHelpAnimation();
    m_HelpAnimationData.m_Tween = Tweens::scale(transform(), m_HelpAnimationData.m_Scale, m_HelpAnimationData.m_BasicData.Time)
                                      .setEase(m_HelpAnimationData.m_BasicData.Ease)
                                      .setLoops(-1, engine::eLoopType::Yoyo);
}

void Cell::StopHelpAnimation() {
    m_HelpAnimationData.Stop();
    // The pulse loops without end and can be stopped at any point of its swing, so the normal
    // scale has to be restored by hand.
    transform().setLocalScale(1.f);
}

Cell* Cell::getCell(const std::vector<Cell*>& i_Cells, CellPosition i_Position) {
    for (Cell* c : i_Cells)
        if (c && c->Position() == i_Position) return c;
    return nullptr;
}

std::vector<CellPosition> Cell::findMergePath(const std::vector<Cell*>& i_Cells, CellPosition i_TargetPosition) {
    std::vector<CellPosition> group;
    for (Cell* c : i_Cells)
        if (c) group.push_back(c->Position());
    return FindMergePath(group, m_Position, i_TargetPosition);
}

void Cell::StartMergeAnimation(const std::vector<engine::Ref<Cell>>& i_Cells, CellPosition i_TargetPosition) {
    // References whose cell is already gone are dropped here, so the path search works on living
    // cells only.
    std::vector<Cell*> cells;
    for (auto& r : i_Cells)
        if (Cell* c = r.get()) cells.push_back(c);
    std::vector<CellPosition> path = findMergePath(cells, i_TargetPosition);
    // Without a route through the group the tile slides straight to the target.
    if (path.empty()) path = {m_Position, i_TargetPosition};

    // The move is purely visual: m_Position is not changed here and still names the starting place
    // when the tile arrives.
    m_IsMergeMoveAnimation = true;
    StartMergeMoveListeners.raise(this);
    m_MergeMoveTweens.kill();
    // The lower bound keeps the divisions below finite when the configured speed is zero or
    // negative.
    const float velocity = std::max(0.001f, settings().Cell.MergeVelocity);
    auto sequence = Tweens::sequence().setTarget(transform());
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec3 from = Field::GetPosition(path[i]);
        const Vec3 to = Field::GetPosition(path[i + 1]);
        // Each leg's time comes from its length, and linear easing keeps the speed even round
        // corners: at a velocity of 10, a leg of length 1 takes 0.1 s.
        sequence.append(Tweener::localMove(transform(), to, (to - from).length() / velocity).setEase(Ease::Linear));
    }
    m_MergeMoveTweens = sequence.onComplete([this] {
        // Raised before the flag drops, so listeners still see the cell as merging during the
        // call.
        FinishMergeMoveListeners.raise(this);
        m_IsMergeMoveAnimation = false;
    });
}

void Cell::StartMergeIndexUpAnimation() {
    // The click clip scales the same root and would fight with the level-up.
    m_ClickAnimationData.Stop();
    m_IsMergeIndexUpAnimation = true;
    auto& data = m_MergeIndexUpAnimationData;
    data.Stop();
    engine::GameObject* root = m_Root.get();
    // With nothing to animate, the number still has to rise, so the change is made at once and the
    // flag is dropped within the call.
    if (!root) {
        SetIndex(m_Index + 1);
        m_IsMergeIndexUpAnimation = false;
        return;
    }
    // The number and colour switch between the two scale steps, when the tile has reached m_Scale,
    // so the swap is hidden in the pop. The flag falls once the root is back at 1; the ring's
    // finish clip plays on beyond that.
    data.m_Tweens = Tweens::sequence()
                        .setTarget(root->transform())
                        .append(Tweener::scale(root->transform(), data.m_Scale, data.m_ScaleData.Time).setEase(data.m_ScaleData.Ease))
                        .appendCallback([this] { SetIndex(m_Index + 1); })
                        .append(Tweener::scale(root->transform(), 1.f, data.m_ScaleNormalData.Time).setEase(data.m_ScaleNormalData.Ease))
                        .appendCallback([this] {
                            if (auto* ring = m_MergeIndexUp.get()) m_MergeFinishAnimationData.StartAnimation(*ring);
                            m_IsMergeIndexUpAnimation = false;
                        });
}

void Cell::StartFallAnimation(CellPosition i_Position) {
    // Already in its place: the tile is only snapped to the exact spot, and the fall flag is not
    // raised.
    if (i_Position == m_Position) {
        transform().setLocalPosition(Field::GetPosition(m_Position));
        return;
    }
    // Taken over at the start of the fall, so a search by position finds the tile at its
    // destination while it is still in the air.
    m_Position = i_Position;
    m_IsFallAnimation = true;
    const Vec3 to = Field::GetPosition(i_Position);
    const float velocity = std::max(0.001f, settings().Cell.FallVelocity);
    // The time grows with the distance, giving long and short falls the same average speed: 3
    // units at a velocity of 6 take 0.5 s.
    const float time = (to - transform().localPosition()).length() / velocity;
    m_FallTween.kill();
    m_FallTween = Tweens::localMove(transform(), to, time).setEase(Ease::InSine).onComplete([this] { m_IsFallAnimation = false; });
}

// The fall eases in (InSine); the fade waits until the whole tile is below the top row's upper
// edge, so a new tile is never seen faint above the board before it drops in.
float Cell::spawnFadeDelay(CellPosition i_Position) const {
    const float from = transform().localPosition().y;
    const float to = Field::GetPosition(i_Position).y;
    const float boardTop = Field::GetPosition(0, Field::k_FieldSize - 1).y + k_TileSize * 0.5f;
    const float distance = from - to;
    // How far the tile's upper edge still stands above the board. For tiles of size 1, a top row
    // at y 4 puts the board's edge at 4.5; a tile starting at 6 has 2 units to go.
    const float outside = from + k_TileSize * 0.5f - boardTop;
    // A tile that does not move down, or starts inside the board, can fade in right away.
    if (distance <= 0 || outside <= 0) return 0.f;
    const float velocity = std::max(0.001f, settings().Cell.FallVelocity);
    // For a target in the top row the two lengths are equal, so the fraction is 1 and the fade
    // starts as the tile lands. The bound keeps the delay within the fall time.
    const float fraction = std::min(1.f, outside / distance);
    // Inverts the InSine curve, where progress is 1 - cos(t * pi / 2). Falling 3 units with 2
    // outside gives a fraction of 2/3 and t of about 0.78; at a velocity of 6 the fall lasts 0.5
    // s, so the delay is about 0.39 s.
    return std::acos(1.f - fraction) * 2.f / engine::k_Pi * (distance / velocity);
}

void Cell::StartSpawnFallAnimation(CellPosition i_Position) {
    // Must be worked out before StartFallAnimation(), as it reads the spawn height from the
    // transform, which that call may snap to the target.
    const float delay = spawnFadeDelay(i_Position);
    engine::Sprite* sprites[3] = {m_CoinIcon.get(), m_Back.get(), m_Front.get()};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* s = sprites[i];
        if (!s) continue;
        // Remembered so that each sprite fades back to its own alpha and a translucent one stays
        // translucent.
        const float alpha = s->color().a;
        s->setColor(s->color().withAlpha(0));
        m_SpawnFadeTweens[i] = Tweens::fade(*s, alpha, k_SpawnFadeTime).setEase(Ease::Linear).setDelay(delay);
    }
    if (auto* text = m_CellText.get()) {
        text->setColor(text->color().withAlpha(0));
        m_SpawnFadeTweens[3] = Tweens::fade(*text, 1.f, k_SpawnFadeTime).setEase(Ease::Linear).setDelay(delay);
    }
    // Rims, the coin's mark and everything else on the tile wait with it: bare rims read as a grey
    // ghost of the tile above the board.
    if (engine::GameObject* root = m_Root.get()) {
        auto* group = root->getComponent<engine::Group>();
        // Added on first use and found again by later spawns on the same root.
        if (!group) group = root->addComponent<engine::Group>();
        group->setAlpha(0);
        // The callback holds a reference instead of the bare pointer, so it does nothing if the
        // group is gone by then.
        engine::Ref<engine::Group> hold(group);
        m_SpawnFadeTweens[4] = Tweens::value(0.f, 1.f, k_SpawnFadeTime, [hold](float i_Alpha) {
                                   if (auto* g = hold.get()) g->setAlpha(i_Alpha);
                               }).setEase(Ease::Linear).setDelay(delay).setTarget(group);
    }
    if (auto* shadow = m_CellTextShadow.get()) {
        const float alpha = shadow->color().a;
        shadow->setColor(shadow->color().withAlpha(0));
        Tweens::fade(*shadow, alpha, k_SpawnFadeTime).setEase(Ease::Linear).setDelay(delay);
    }
    StartFallAnimation(i_Position);
}

void Cell::StartFailAnimation() {
    m_IsFailAnimation = true;
    auto* scoreText = m_FailScoreText.get();
    if (scoreText) scoreText->setText(std::to_string(FailScore()));
    engine::GameObject* root = m_Root.get();
    // Without the parts for the clip the end is reported immediately, so whoever listens for it is
    // not left waiting.
    if (!root || !scoreText) {
        failAnimationCompleted();
        return;
    }
    // The fail clip: the tile pops and shrinks away while its score rises and fades.
    engine::GameObject& label = scoreText->gameObject();
    label.setActive(true);
    // A finished clip leaves the label raised, transparent and switched off; all of that is put
    // back before the next run.
    label.transform().setLocalPosition({0, 0, 0});
    label.transform().setLocalScale(0.6f);
    scoreText->setColor(scoreText->color().withAlpha(1));
    m_FailTweens.kill();
    // The label's rise and fade take 0.42 s against 0.16 s for the tile's shrinking, so the score
    // outlasts the tile, and completion waits for the longer part.
    m_FailTweens = Tweens::sequence()
                       .setTarget(transform())
                       .append(Tweener::scale(root->transform(), 1.15f, 0.08f).setEase(Ease::OutQuad))
                       .join(Tweener::scale(label.transform(), 1.f, 0.12f).setEase(Ease::OutBack))
                       .append(Tweener::scale(root->transform(), 0.f, 0.16f).setEase(Ease::InBack))
                       .join(Tweener::localMove(label.transform(), Vec3{0, 0.6f, 0}, 0.42f).setEase(Ease::OutQuad))
                       .join(Tweener::fade(*scoreText, 0.f, 0.42f).setEase(Ease::InQuad))
                       .onComplete([this] {
                           if (auto* t = m_FailScoreText.get()) t->gameObject().setActive(false);
                           failAnimationCompleted();
                       });
}

void Cell::failAnimationCompleted() {
    // As with the merge move, listeners run while the flag is still set.
    FailAnimationCompletedListeners.raise(this);
    m_IsFailAnimation = false;
}

void Cell::hammerAnimationCompleted() {
    if (auto* burst = m_HammerAnimationData.ParticleRoot.get()) {
        // Moved up beside the cell, because as its child the burst would vanish together with it.
        burst->setParent(gameObject().parent(), true);
        // The pieces finish flying after the cell is gone, then clear themselves away.
        engine::Ref<engine::GameObject> pieces(burst);
        // An empty tween used as a timer, with the burst as its target. The pieces fly for 0.45 s
        // from the hammer's impact, so 0.5 s counted from the end of the clip is enough for them.
        Tweens::value(0.f, 1.f, 0.5f, [](float) {}).setTarget(burst).onComplete([pieces] {
            if (auto* p = pieces.get()) engine::destroy(p);
        });
    }
    m_IsHammerAnimation = false;
}

void Cell::killAllTweens() {
    // Ends tweens by target first and by stored handle below; the handles also cover those with
    // other targets, such as the label's and the group's fades.
    Tweens::killByTarget(transform());
    if (auto* root = m_Root.get()) Tweens::killByTarget(root->transform());
    for (engine::Sprite* s : {m_Back.get(), m_MergeIndexUp.get(), m_Front.get(), m_CoinIcon.get()})
        if (s) {
            Tweens::killByTarget(s);
            Tweens::killByTarget(s->transform());
        }
    m_ClickAnimationData.Stop();
    m_WrongClickAnimationData.Stop();
    m_MergeIndexUpAnimationData.Stop();
    m_MergeFinishAnimationData.Stop();
    m_HelpAnimationData.Stop();
    m_MergeMoveTweens.kill();
    m_FallTween.kill();
    m_FailTweens.kill();
    m_ItemPulse.kill();
    m_HammerTweens.kill();
    for (auto& t : m_SpawnFadeTweens) t.kill();
    // A spawn fade cut short would leave the group partly or wholly transparent, hiding the root's
    // contents the next time the cell is shown.
    if (engine::GameObject* root = m_Root.get())
        if (auto* group = root->getComponent<engine::Group>()) group->setAlpha(1);
}

// Several tween callbacks capture this cell, so their tweens must not outlive it.
void Cell::onDisable() { killAllTweens(); }
void Cell::onDestroy() { killAllTweens(); }

}  // namespace VN::Game::Objects

// -------------------------------------------------------------------------------- boosters

namespace VN::Game::Objects {

using VN::Game::Data::eItem;

bool Cell::IsItemWorks(eItem i_Item, int i_Index, int i_MaxCellIndex) {
    switch (i_Item) {
        // The lowest tile, index 0, has nothing below it.
        case eItem::Minus: return i_Index > 0;
        // Adding raises a tile by two, and the result may not pass the given maximum: with a
        // maximum of 7, index 5 qualifies and index 6 does not.
        case eItem::Add: return i_MaxCellIndex >= i_Index + 2;
        case eItem::Remove: return true;
    }
    return false;
}

void Cell::setItemFlag(bool i_On) {
    // Changing from one booster to another leaves the flag on, so the pulse runs on without a jerk
    // and only the markers change.
    if (m_ItemFlag == i_On) return;
    m_ItemFlag = i_On;
    m_ItemPulse.kill();
    if (auto* root = m_Root.get()) {
        // The stopped pulse can leave the root anywhere between 0.92 and 1.
        root->transform().setLocalScale(1.f);
        // The "Item" state: the marked tile breathes while the booster is armed.
        if (i_On)
            m_ItemPulse = Tweens::scale(root->transform(), 0.92f, 0.35f).setEase(Ease::InOutSine).setLoops(-1, engine::eLoopType::Yoyo);
    }
}

void Cell::ActivateItemGraphic(eItem i_Item, int i_MaxCellIndex) {
    if (!IsItemWorks(i_Item, i_MaxCellIndex)) {
        // A tile the booster cannot be used on also loses the mark of a previously armed one.
        ClearItems();
        return;
    }
    setItemFlag(true);
    for (auto& marker : m_Items)
        if (auto* go = marker.GO.get()) go->setActive(marker.Item == i_Item);
}

void Cell::ClearItems() {
    setItemFlag(false);
    for (auto& marker : m_Items)
        if (auto* go = marker.GO.get()) go->setActive(false);
}

// Applies the effect without testing it, so IsItemWorks() has to hold beforehand: Minus on index 0
// would set the index to -1.
void Cell::ActivateItem(eItem i_Item) {
    switch (i_Item) {
        case eItem::Minus:
            SetIndex(m_Index - 1);
            StartClickAnimation();
            break;
        case eItem::Add:
            SetIndex(m_Index + 2);
            StartClickAnimation();
            break;
        case eItem::Remove: StartHammerAnimation(); break;
    }
}

void Cell::StartHammerAnimation() {
    // The pieces take the colour of the tile's index at the moment of the blow.
    if (auto* colours = m_HammerAnimationData.ParticleColorUpdater.get()) colours->SetColor(settings().CellColors.GetColor(m_Index));
    m_IsHammerAnimation = true;
    engine::GameObject* root = m_Root.get();
    engine::GameObject* hammer = m_HammerAnimationData.Hammer.get();
    engine::GameObject* burst = m_HammerAnimationData.ParticleRoot.get();
    // Lacking a part of the clip, the effect finishes within this call, and the flag is down again
    // on return.
    if (!root || !hammer || !burst) {
        hammerAnimationCompleted();
        return;
    }
    // The hammer clip: a swing onto the tile, the tile bursts into pieces and is gone.
    hammer->setActive(true);
    hammer->transform().setLocalRotation(50.f);
    m_HammerTweens.kill();
    auto clip = Tweens::sequence().setTarget(transform());
    clip.append(Tweener::rotate(hammer->transform(), -25.f, 0.16f).setEase(Ease::InQuad));
    clip.appendCallback([this, burst] {
        burst->setActive(true);
        for (engine::GameObject* piece : burst->transform().children()) {
            // Each piece's resting offset doubles as its flight path: it is read, the piece is put
            // at the centre, and then it flies back out to that offset. A piece placed at (0.3,
            // 0.2) ends there after 0.45 s.
            const Vec3 direction = piece->transform().localPosition();
            piece->transform().setLocalPosition({0, 0, 0});
            auto* sprite = piece->getComponent<engine::Sprite>();
            Tweens::localMove(piece->transform(), direction, 0.45f).setEase(Ease::OutCubic);
            if (sprite) Tweens::fade(*sprite, 0.f, 0.45f).setEase(Ease::InQuad);
        }
    });
    clip.append(Tweener::scale(root->transform(), 0.f, 0.14f).setEase(Ease::InBack));
    // Shrinks the hammer beside the tile, so both are gone when the clip completes.
    clip.join(Tweener::scale(hammer->transform(), 0.f, 0.14f).setEase(Ease::InQuad));
    m_HammerTweens = clip.onComplete([this] { hammerAnimationCompleted(); });
}

}  // namespace VN::Game::Objects
