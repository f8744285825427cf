#pragma once
// One number tile of the board: its logical data (Index, slot, coin mark) and every animation a
// tile goes through. While a blocking animation runs the cell reports IsAnimation and the board
// waits for it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/display/Sprite.h"
#include "engine/tween/Tween.h"
#include "game/data/TweenBaseData.h"
#include "game/objects/Field.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace VN::Game::Objects {

class ParticleColorUpdater;

class Cell : public engine::Component {
public:
    struct CellData {
        float MergeVelocity = 0;
        float FallVelocity = 0;
    };
    struct ClickAnimationData {
        float m_Scale = 1;
        VarnokSDKSlim::TweenBaseData m_BasicData;
        engine::TweenHandle m_Tweens;
        void Start(engine::Transform& i_Root);
        void Stop() { m_Tweens.kill(); }
    };
    struct WrongClickAnimationData {
        float m_Distance01 = 0, m_Time01 = 0;
        engine::Ease m_Ease01 = engine::Ease::Linear;
        float m_Distance02 = 0, m_Time02 = 0;
        engine::Ease m_Ease02 = engine::Ease::Linear;
        float m_Time03 = 0;
        engine::Ease m_Ease03 = engine::Ease::Linear;
        engine::TweenHandle m_Tweens;
        void Start(engine::Transform& i_Root);
        void Stop() { m_Tweens.kill(); }
    };
    struct MergeIndexUpAnimationData {
        float m_Scale = 1;
        VarnokSDKSlim::TweenBaseData m_ScaleData;
        VarnokSDKSlim::TweenBaseData m_ScaleNormalData;
        engine::TweenHandle m_Tweens;
        void Stop() { m_Tweens.kill(); }
    };
    struct MergeFinishAnimationData {
        float m_Scale = 1;
        float m_AlphaStart = 1;
        VarnokSDKSlim::TweenBaseData m_BasicData;
        engine::TweenHandle m_ScaleTween;
        engine::TweenHandle m_FadeTween;
        void StartAnimation(engine::Sprite& i_Ring);
        void Stop() {
            m_ScaleTween.kill();
            m_FadeTween.kill();
        }
    };
    struct HelpAnimationData {
        float m_Scale = 1;
        VarnokSDKSlim::TweenBaseData m_BasicData;
        engine::TweenHandle m_Tween;
        void Stop() { m_Tween.kill(); }
    };
    struct HammerAnimationData {
        // Holds the burst pieces; moved out of the cell when the blow ends so they outlive it.
        engine::Ref<engine::GameObject> ParticleRoot;
        engine::Ref<VN::Game::Objects::ParticleColorUpdater> ParticleColorUpdater;
        // The hammer drawn over the cell during the blow.
        engine::Ref<engine::GameObject> Hammer;
    };
    struct ItemData {
        engine::Ref<engine::GameObject> GO;
        VN::Game::Data::eItem Item = VN::Game::Data::eItem::Minus;
    };
    struct findPathHelperData {
        Cell* m_Cell = nullptr;
        int StepBack = -1;  // index of the entry it was reached from, -1 for none
    };

    static inline engine::Event<Cell*> StartClickAnimationListeners;
    static inline engine::Event<Cell*> StartWrongClickAnimationListeners;
    static inline engine::Event<Cell*> StartMergeMoveListeners;
    static inline engine::Event<Cell*> FinishMergeMoveListeners;
    // The fail burst has shown the cell's FailScore, which the score then takes.
    static inline engine::Event<Cell*> FailAnimationCompletedListeners;

    engine::Ref<engine::GameObject> m_Root;
    engine::Ref<engine::Sprite> m_Back;
    engine::Ref<engine::Sprite> m_MergeIndexUp;
    engine::Ref<engine::Sprite> m_Front;
    engine::Ref<engine::Sprite> m_CoinIcon;
    engine::Ref<engine::TextLabel> m_CellText;
    // A soft copy of the number behind it, for contrast on light tiles.
    engine::Ref<engine::TextLabel> m_CellTextShadow;
    // Font size of a one- or two-digit number; longer numbers shrink from it.
    float m_TextSize = 0.8f;
    // The finish of valuable numbers: from m_RichFromIndex the face gets a gold rim and m_Rich
    // (a gloss) shows; from m_CrownFromIndex m_Crown (a star) shows as well.
    engine::Ref<engine::GameObject> m_Rich;
    engine::Ref<engine::GameObject> m_Crown;
    int m_RichFromIndex = 9;
    int m_CrownFromIndex = 14;
    engine::SpriteOutline m_PlainRim;
    engine::SpriteOutline m_RichRim;
    // Half size of the square tap area around the cell's centre, in local units.
    float m_ButtonHalfSize = 0.8f;
    ClickAnimationData m_ClickAnimationData;
    WrongClickAnimationData m_WrongClickAnimationData;
    MergeIndexUpAnimationData m_MergeIndexUpAnimationData;
    MergeFinishAnimationData m_MergeFinishAnimationData;
    HelpAnimationData m_HelpAnimationData;
    engine::Ref<engine::TextLabel> m_FailScoreText;
    std::vector<ItemData> m_Items;
    bool m_IsMergeMoveAnimation = false;
    bool m_IsFallAnimation = false;
    bool m_IsMergeIndexUpAnimation = false;
    bool m_IsFailAnimation = false;
    bool m_IsHammerAnimation = false;
    CellPosition m_Position;
    int m_Index = 0;
    engine::TweenHandle m_MergeMoveTweens;
    HammerAnimationData m_HammerAnimationData;

    CellPosition Position() const { return m_Position; }
    int Index() const { return m_Index; }
    void SetIndex(int i_Index);
    bool IsCoin() const;
    void SetIsCoin(bool i_IsCoin);
    int FailScore() const { return m_Index * 10 + 10; }
    engine::Vec3 SpawnCoinPosition() const;
    bool IsAnimation() const {
        return m_IsFallAnimation || m_IsMergeMoveAnimation || m_IsMergeIndexUpAnimation || m_IsFailAnimation || m_IsHammerAnimation;
    }

    void Init(int i_Index, bool i_IsCoin, CellPosition i_Position);
    // True when the world point lies in the cell's tap area.
    bool IsButtonAt(engine::Vec2 i_World) const;
    void StartClickAnimation();
    void StartWrongClickAnimation();
    void StartHelpAnimation();
    void StopHelpAnimation();
    void StartMergeAnimation(const std::vector<engine::Ref<Cell>>& i_Cells, CellPosition i_TargetPosition);
    void StartMergeIndexUpAnimation();
    void StartFallAnimation(CellPosition i_Position);
    void StartSpawnFallAnimation(CellPosition i_Position);
    void StartFailAnimation();
    // Booster rules: whether the booster can change this cell, and its effect.
    static bool IsItemWorks(VN::Game::Data::eItem i_Item, int i_Index, int i_MaxCellIndex);
    bool IsItemWorks(VN::Game::Data::eItem i_Item, int i_MaxCellIndex) const { return IsItemWorks(i_Item, m_Index, i_MaxCellIndex); }
    void ActivateItemGraphic(VN::Game::Data::eItem i_Item, int i_MaxCellIndex);
    void ActivateItem(VN::Game::Data::eItem i_Item);
    void ClearItems();
    bool IsItemMarked() const { return m_ItemFlag; }
    void StartHammerAnimation();
    void failAnimationCompleted();
    void hammerAnimationCompleted();
    static Cell* getCell(const std::vector<Cell*>& i_Cells, CellPosition i_Position);

    // The shortest path of slots through the group from this cell to the target (both included).
    std::vector<CellPosition> findMergePath(const std::vector<Cell*>& i_Cells, CellPosition i_TargetPosition);

protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void killAllTweens();
    void setItemFlag(bool i_On);
    // Seconds of the fall to i_Position before the tile enters the board from above.
    float spawnFadeDelay(CellPosition i_Position) const;
    bool m_ItemFlag = false;
    engine::TweenHandle m_ItemPulse;
    engine::TweenHandle m_HammerTweens;
    engine::TweenHandle m_FailTweens;
    engine::TweenHandle m_FallTween;
    engine::TweenHandle m_SpawnFadeTweens[5];
};

}  // namespace VN::Game::Objects
