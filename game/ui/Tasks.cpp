/*
 * Builds the list of task rows and carries a claim from the press to the paid reward. TaskContent
 * makes one row per configured task when it is enabled, and a row finds its task by index in the
 * shared configuration, which holds the state the row only displays. A claim passes from the press
 * through a rewarded video to one grant that pays and marks the task done, then to the flight of
 * the icons and a refresh. m_IsInputWorks is off for that whole path, and IsClaiming reads it.
 */
#include "game/ui/Tasks.h"

#include <algorithm>

#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/Grant.h"
#include "game/frame/KeptOffer.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/TasksManager.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::UI {

using VarnokSDKSlim::eTypeReward;
using VarnokSDKSlim::eTypeTarget;
using VarnokSDKSlim::TaskData;
using VarnokSDKSlim::Tamro::PPExtension;
using VN::Game::Managers::TasksManager;

namespace {
const VarnokSDKSlim::SettingsData::TasksData& tasksData() { return VarnokSDKSlim::GameConfig::Instance()->Settings.Tasks; }
// Both must hold: a PayPal task whose availability check fails is drawn with the coin graphics and
// a plain number.
bool paysCash(const TaskData& i_Task) { return i_Task.IsPayPalAvailible() && i_Task.m_TypeReward == eTypeReward::PayPal; }
}  // namespace

// ------------------------------------------------------------------------------ TaskRowGraphic

void TaskRowGraphic::SetDescription(const std::string& i_Text) {
    if (auto* l = m_Description.get()) l->setText(i_Text);
}
void TaskRowGraphic::SetProgress(const std::string& i_Text) {
    if (auto* l = m_Progress.get()) l->setText(i_Text);
}
void TaskRowGraphic::SetReward(const std::string& i_Text) {
    if (auto* l = m_Reward.get()) l->setText(i_Text);
}
// For a full width of 400 and a height of 30, a fraction of 0.02 gives 8, which is raised to 30. A
// fraction of 0 stays at width 0 and hides the bar.
void TaskRowGraphic::SetFill(float i_Fraction) {
    auto* fill = m_ProgressFill.get();
    if (!fill) return;
    float width = m_ProgressFillWidth * std::clamp(i_Fraction, 0.f, 1.f);
    // A rounded bar is never narrower than it is high.
    if (width > 0) width = std::max(width, std::min(fill->sizeDelta().y, m_ProgressFillWidth));
    fill->setSizeDelta({width, fill->sizeDelta().y});
    // Moving the centre with the width keeps the left end in place: at 100 of 400 the centre is
    // -150, so a bar with a centred pivot spans -200 to -100.
    fill->setAnchoredPosition({-m_ProgressFillWidth * 0.5f + width * 0.5f, fill->anchoredPosition().y});
    fill->gameObject().setActive(width > 0.5f);
}

// ------------------------------------------------------------------------------------ TaskRow

TaskData* TaskRow::m_TaskData() const {
    // The task is looked up on each call, and an index outside the present list gives null, so
    // callers test the result.
    auto& list = VarnokSDKSlim::GameConfig::Instance()->Settings.Tasks.Tasks;
    if (m_TaskIndex < 0 || m_TaskIndex >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(m_TaskIndex)];
}

void TaskRow::Init(int i_TaskIndex, engine::Ref<engine::RectTransform> i_CoinsClaimTarget, engine::Ref<engine::RectTransform> i_PayPalClaimTarget) {
    m_TaskIndex = i_TaskIndex;
    m_IsInputWorks = true;
    if (auto* coins = m_CoinsClaim.get()) coins->m_CoinEarnTargetPosition = i_CoinsClaimTarget;
    if (auto* cash = m_PayPalClaim.get()) cash->m_CoinEarnTargetPosition = i_PayPalClaimTarget;
    refresh();
}

void TaskRow::refresh() {
    const TaskData* task = m_TaskData();
    if (!task) return;
    const std::string description = tasksData().Describe(*task);
    const int value = task->Value();
    const std::string progress = std::to_string(value) + "/" + std::to_string(task->Target);
    const bool cash = paysCash(*task);
    const std::string reward = cash ? PPExtension::CashFormattedString(task->Reward()) : std::to_string(task->Reward());
    // Done is tested first, because a claimed task can still have its value at the target and
    // would otherwise show as claimable again.
    if (task->IsDone())
        m_Type = eType::Done;
    else if (value >= task->Target)
        m_Type = cash ? eType::CompletedPaypal : eType::CompletedCoins;
    else
        m_Type = cash ? eType::ProgressPaypal : eType::ProgressCoins;
    // A target of 0 counts as a full bar and avoids the division. A value past the target gives
    // more than 1, which SetFill clamps.
    const float fill = task->Target > 0 ? static_cast<float>(value) / static_cast<float>(task->Target) : 1.f;
    for (auto& ref : m_Graphics) {
        auto* g = ref.get();
        if (!g) continue;
        g->SetDescription(description);
        g->SetProgress(progress);
        g->SetReward(reward);
        g->SetFill(fill);
        // The two enums are compared by number, so their values must stay in step: the
        // cash-completed state is 2 in both. The graphics of the other states are hidden.
        g->gameObject().setActive(static_cast<int>(g->TypeGraphic) == static_cast<int>(m_Type));
    }
}

void TaskRow::DownClaim() {
    if (!m_IsInputWorks) return;
    TaskData* task = m_TaskData();
    if (!task) return;
    auto* ads = VN::Game::Managers::AdsHelperManager::Instance();
    const bool videoLoaded = ads && ads->IsRewardVideoLoaded();
    int amount = task->Reward();
    if (paysCash(*task)) {
        // The amount the list showed stands until it is claimed or the day ends.
        if (auto kept = VarnokSDKSlim::KeptOffer::Read(VarnokSDKSlim::KeptOffer::k_Task, 0)) {
            amount = kept->Amount;
        } else {
            // Without a manager the amount is -1, which ends the claim at the check below. A drawn
            // amount is stored before the video starts, so a press after an unfinished video reads
            // the same offer back.
            auto* congratulations = VN::Game::Managers::CongratulationManager::Instance();
            amount = congratulations ? congratulations->InitTask() : -1;
            VarnokSDKSlim::KeptOffer::Write(VarnokSDKSlim::KeptOffer::k_Task, 0, amount, false);
        }
    }
    // The row is not locked yet, so it can be pressed again later. A loaded video also implies
    // that ads is not null, which the call below relies on.
    if (!videoLoaded || amount <= 0) return;
    // One claim at a time: a second press while the video is up or the reward flies is ignored.
    m_IsInputWorks = false;
    // The video can outlast the row, since onEnable destroys the old rows when it rebuilds the
    // list. The callback therefore goes through a reference it can test, not through this.
    engine::Ref<TaskRow> self(this);
    ads->ShowRewardVideo("RV_Task", [self, amount](bool i_IsRewarded) {
        TaskRow* me = self.get();
        if (!me) return;
        TaskData* t = me->m_TaskData();
        if (!i_IsRewarded || !t) {
            me->m_IsInputWorks = true;
            return;
        }
        const bool cash = t->TypeReward() == eTypeReward::PayPal;
        // The reward and the mark that it was claimed are one store commit; the icons only show it.
        const bool paid = VarnokSDKSlim::Grant::Pay("RV_Task", cash ? VarnokSDKSlim::eGrantCurrency::Cash : VarnokSDKSlim::eGrantCurrency::Coins,
                                                    amount, [t, cash] {
                                                        // Marking the task outside the payment would let an
                                                        // interruption between the two leave a paid task
                                                        // open to a second claim.
                                                        t->SetIsDone(true);
                                                        if (cash) VarnokSDKSlim::KeptOffer::Clear(VarnokSDKSlim::KeptOffer::k_Task);
                                                    });
        // A payment that fails raises no claim event and plays no animation; the row just accepts
        // input again.
        if (!paid) {
            me->m_IsInputWorks = true;
            return;
        }
        TasksManager::TaskClaimedListeners.raise(me->m_TaskIndex, cash ? "PayPal" : "Coins", amount);
        ClaimPanel* panel = cash ? me->m_PayPalClaim.get() : me->m_CoinsClaim.get();
        // Input returns only after the flight, and the refresh then switches the row to its Done
        // graphic.
        auto finished = [self] {
            if (TaskRow* row = self.get()) {
                row->m_IsInputWorks = true;
                row->refresh();
            }
        };
        // Without an active panel the end step runs directly; otherwise the row would stay locked.
        if (panel && panel->gameObject().activeInHierarchy())
            panel->StartEarnAnimation(amount, finished);
        else
            finished();
    });
}

// -------------------------------------------------------------------------------- TaskContent

void TaskContent::onEnable() {
    auto* root = m_Root.get();
    if (!root || !m_TemplatesData.TaskRow) return;
    const auto& children = root->transform().children();
    // The loop walks a copy of the child list, since destroying a child may change the list
    // itself.
    for (auto* child : std::vector<engine::GameObject*>(children.begin(), children.end())) engine::destroy(child);
    const auto& list = tasksData().Tasks;
    std::vector<engine::Ref<engine::RectTransform>> rows;
    int last = -1;
    float y = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        TaskRow* row = m_TemplatesData.TaskRow(&root->gameObject());
        if (!row) continue;
        row->Init(static_cast<int>(i), m_ClaimCoinsTarget, m_ClaimPayPalTarget);
        if (auto* rect = row->Self.get()) {
            const float h = rect->size().y;
            // y is the top edge of the next row and runs downward. Rows 100 high with a spacing of
            // 20 get their centres at -50, -170 and -290.
            rect->setAnchoredPosition({0, y - h * 0.5f});
            y -= h + m_RowSpacing;
        }
        rows.push_back(row->Self);
        if (list[i].IsCompleted() && !list[i].IsDone()) last = static_cast<int>(i);
    }
    root->setAnchoredPosition({0, 0});
    m_ScrolledRow = -1;
    if (last >= 0 && !rows.empty()) {
        // The target is two rows above the last claimable one, so that some rows before it stay in
        // view: 5 scrolls to row 3, and 1 is clamped to row 0.
        m_ScrolledRow = std::clamp(last - 2, 0, static_cast<int>(rows.size()) - 1);
        startRoutine(scrollTo(rows[static_cast<size_t>(m_ScrolledRow)]));
    }
}

bool TaskContent::IsClaiming() const {
    auto* root = m_Root.get();
    if (!root) return false;
    std::vector<TaskRow*> rows;
    root->gameObject().getComponentsInChildren(rows, false);
    return std::any_of(rows.begin(), rows.end(), [](TaskRow* r) { return !r->m_IsInputWorks; });
}

engine::Routine TaskContent::scrollTo(engine::Ref<engine::RectTransform> i_Row) {
    // The rows are placed by the next layout pass.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    auto* root = m_Root.get();
    auto* row = i_Row.get();
    // Either object may have been destroyed during the two frames of waiting.
    if (!root || !row) co_return;
    // Puts the top edge of the row 30 units below the content's starting top. A row 100 high
    // centred at -410 has its top at -360, and the content moves to 330.
    root->setAnchoredPosition({0, -0.5f * row->size().y - row->anchoredPosition().y - 30.f});
}

// ----------------------------------------------------------------------------- TaskButtonRoot

void TaskButtonRoot::onEnable() {
    // The badge starts from the present state, and the listener below covers tasks completed
    // later.
    if (auto* a = m_Attention.get()) a->setActive(TasksManager::HasUnclaimed());
    m_Connections += TasksManager::NewCompletedListeners.connect([this] {
        if (auto* a = m_Attention.get()) a->setActive(true);
    });
    m_Connections += VarnokSDKSlim::Tamro::PPWrapper::QxInitSuccess.connect([] {});
    m_Connections += VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.connect([] {});
}

void TaskButtonRoot::OpenScreen() {
    // Opening the screen hides the badge even if rewards are left; the next enable checks for them
    // again.
    if (auto* a = m_Attention.get()) a->setActive(false);
    TasksManager::InitPayPal();
    if (auto* screen = m_ScreenTasks.get()) screen->Open();
}

}  // namespace VN::Game::UI
