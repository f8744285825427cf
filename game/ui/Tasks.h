#pragma once
// The task screen: one row per task with its progress and reward, claimed by watching a video,
// and the task button with its badge for a completed, unclaimed task.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace VarnokSDKSlim {
struct TaskData;
}

namespace VN::Game::UI {

class ClaimPanel;
class ScreenTasks;

class TaskRowGraphic : public engine::Component {
public:
    enum class eTypeGraphic { Done = 0, CompletedCoins = 1, CompletedPayPal = 2, ProgressCoins = 3, ProgressPayPal = 4 };
    eTypeGraphic TypeGraphic = eTypeGraphic::Done;
    engine::Ref<engine::TextLabel> m_Description;
    engine::Ref<engine::TextLabel> m_Progress;
    engine::Ref<engine::TextLabel> m_Reward;
    // Fill of the progress bar (optional): its width follows Value / Target.
    engine::Ref<engine::RectTransform> m_ProgressFill;
    float m_ProgressFillWidth = 0;

    void SetDescription(const std::string& i_Text);
    void SetProgress(const std::string& i_Text);
    void SetReward(const std::string& i_Text);
    void SetFill(float i_Fraction);
};

class TaskRow : public engine::Component {
public:
    enum class eType { Done = 0, CompletedCoins = 1, CompletedPaypal = 2, ProgressCoins = 3, ProgressPaypal = 4 };

    engine::Ref<engine::RectTransform> Self;
    std::vector<engine::Ref<TaskRowGraphic>> m_Graphics;
    engine::Ref<ClaimPanel> m_CoinsClaim;
    engine::Ref<ClaimPanel> m_PayPalClaim;
    // Index in the configured list (for the trace); the task itself lives in the configuration.
    int m_TaskIndex = -1;
    bool m_IsInputWorks = true;

    VarnokSDKSlim::TaskData* m_TaskData() const;
    void Init(int i_TaskIndex, engine::Ref<engine::RectTransform> i_CoinsClaimTarget, engine::Ref<engine::RectTransform> i_PayPalClaimTarget);
    void DownClaim();
    eType Type() const { return m_Type; }

private:
    void refresh();
    eType m_Type = eType::ProgressCoins;
};

class TaskContent : public engine::Component {
public:
    struct TemplatesData {
        engine::Template<::VN::Game::UI::TaskRow> TaskRow;
    };
    engine::Ref<engine::RectTransform> m_ClaimCoinsTarget;
    engine::Ref<engine::RectTransform> m_ClaimPayPalTarget;
    engine::Ref<engine::RectTransform> m_Root;
    TemplatesData m_TemplatesData;
    float m_RowSpacing = 20;
    // The row scrolled to by the last build (-1: none); kept for tests and the trace.
    int m_ScrolledRow = -1;

    // A row's claim is under way (its video is up or its reward flies).
    bool IsClaiming() const;

protected:
    void onEnable() override;

private:
    engine::Routine scrollTo(engine::Ref<engine::RectTransform> i_Row);
};

class TaskButtonRoot : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Attention;
    engine::Ref<ScreenTasks> m_ScreenTasks;

    void OpenScreen();

protected:
    void onEnable() override;
};

}  // namespace VN::Game::UI
