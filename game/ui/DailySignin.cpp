#include "game/ui/DailySignin.h"

#include "game/frame/GameConfig.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Saturating.h"
#include "game/frame/AdsManager.h"
#include "game/frame/Grant.h"
#include "game/frame/ModalQueue.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"

namespace VN::Game::UI {

using VarnokSDKSlim::PackedDateTime;
using VarnokSDKSlim::StorageManager;
using VarnokSDKSlim::Tamro::PPWrapper;

namespace {
constexpr int64_t k_SecondsPerDay = 24 * 3600;
}  // namespace

// ------------------------------------------------------------------------- ScreenDailySignin

int ScreenDailySignin::SignInDayCount() {
    const auto* config = VarnokSDKSlim::GameConfig::Instance();
    // A calendar of one to a month of days; anything else shows the usual six.
    const int days = config ? config->CashOut.SignInDayCount : 6;
    return days >= 1 && days <= 31 ? days : 6;
}

void ScreenDailySignin::awake() {
    m_CashConnections += PPWrapper::QxInitSuccess.connect([this] { updateCheck(); });
}

void ScreenDailySignin::start() {
    MenuScreenBaseV2::start();
    updateCheck();
}

void ScreenDailySignin::onDestroy() {
    m_CashConnections.clear();
    MenuScreenBaseV2::onDestroy();
}

bool ScreenDailySignin::DayDue() {
    auto* storage = StorageManager::Instance();
    if (!storage) return false;
    const std::string stored = storage->DateSignInV5();
    if (stored == k_UnSet) return true;
    const auto since = PackedDateTime::SecondsSince(stored);
    if (!since) {
        engine::Log::warn("daily sign-in: the stored date does not read as a moment; no advance");
        return false;
    }
    if (*since < -k_SecondsPerDay) {
        // Stored while the clock ran ahead: read as now, so the calendar opens a day from now
        // rather than never.
        engine::Log::warn("daily sign-in: the stored date lies " + std::to_string(-*since / k_SecondsPerDay) + " days ahead; reading it as now");
        storage->SetDateSignInV5(PackedDateTime::NowText());
        return false;
    }
    // Whole days, truncated toward zero: a clock set back gives no advance.
    return *since / k_SecondsPerDay >= 1;
}

void ScreenDailySignin::UseDay() {
    if (!DayDue()) return;
    auto* storage = StorageManager::Instance();
    {
        VarnokSDKSlim::StoreTransaction transaction;
        storage->SetDateSignInV5(PackedDateTime::NowText());
        storage->SetSignInDay(engine::saturatingAdd(storage->SignInDay(), 1));
    }
    SignInDayListeners.raise(storage->SignInDay());
}

void ScreenDailySignin::updateCheck() {
    if (!PPWrapper::IsWork() || IsOpen() || !DayDue()) return;
    if (!m_OpenPending) {
        m_OpenPending = true;
        startRoutine(openWhenVideoLoaded());
    }
}

engine::Routine ScreenDailySignin::openWhenVideoLoaded() {
    auto* ads = VarnokSDKSlim::AdsManager::Instance();
    while (!ads || !ads->IsRewardVideoLoaded()) {
        co_await engine::RealSeconds{k_OpenRetrySeconds};
        ads = VarnokSDKSlim::AdsManager::Instance();
    }
    m_OpenPending = false;
    // The day may have been used meanwhile (another check, another copy of the game's folder).
    if (!DayDue()) co_return;
    engine::Ref<ScreenDailySignin> self(this);
    if (auto* queue = VarnokSDKSlim::ModalQueue::Instance())
        queue->Enqueue(
            ClassName(),
            [self] {
                if (auto* s = self.get()) s->Open();
            },
            [self] {
                auto* s = self.get();
                return s && s->IsOpen();
            });
}

// ----------------------------------------------------------------------- DailySignRowGraphic

std::string DailySignRowGraphic::Day() const { return m_Day ? m_Day->text() : std::string(); }
void DailySignRowGraphic::SetDay(const std::string& i_Text) {
    if (auto* l = m_Day.get()) l->setText(i_Text);
}
std::string DailySignRowGraphic::DayCalendar() const { return m_DayCalendar ? m_DayCalendar->text() : std::string(); }
void DailySignRowGraphic::SetDayCalendar(const std::string& i_Text) {
    if (auto* l = m_DayCalendar.get()) l->setText(i_Text);
}

// ------------------------------------------------------------------------------ DailySignRow

void DailySignRow::Init(eType i_Type, int i_Day, DownClaimEvent i_DownClaim) {
    m_DownClaim = std::move(i_DownClaim);
    m_Type = i_Type;
    const std::pair<DailySignRowGraphic*, eType> looks[] = {
        {m_Claimed.get(), eType::Claimed}, {m_Current.get(), eType::Current}, {m_Next.get(), eType::Next}};
    for (auto [graphic, type] : looks) {
        if (!graphic) continue;
        graphic->gameObject().setActive(type == i_Type);
        graphic->SetDay("Day " + std::to_string(i_Day));
        graphic->SetDayCalendar(std::to_string(i_Day));
    }
}

void DailySignRow::DownClaim() {
    if (m_DownClaim) m_DownClaim();
}

// -------------------------------------------------------------------------- DailySignContent

void DailySignContent::onEnable() {
    m_Claimed = false;
    auto* root = m_Root.get();
    if (!root || !m_TemplatesData.DailySignRow) return;
    const auto& children = root->transform().children();
    for (auto* child : std::vector<engine::GameObject*>(children.begin(), children.end())) engine::destroy(child);
    auto* storage = StorageManager::Instance();
    const int count = ScreenDailySignin::SignInDayCount();
    // The day due is shown as the current one until it is claimed.
    const int reached = storage ? storage->SignInDay() : 0;
    const int a = std::min(ScreenDailySignin::DayDue() ? engine::saturatingAdd(reached, 1) : reached, count);
    const int b = std::max(1, a - 1);
    engine::Ref<engine::RectTransform> rowB;
    float y = 0;
    engine::Ref<DailySignContent> self(this);
    for (int d = 1; d <= count; ++d) {
        DailySignRow* row = m_TemplatesData.DailySignRow(&root->gameObject());
        if (!row) continue;
        const auto type = d < a ? DailySignRow::eType::Claimed : (d == a ? DailySignRow::eType::Current : DailySignRow::eType::Next);
        row->Init(type, d, [self] {
            if (auto* me = self.get()) me->downClaim();
        });
        if (auto* rect = row->Self.get()) {
            const float h = rect->size().y;
            rect->setAnchoredPosition({0, y - h * 0.5f});
            y -= h + m_RowSpacing;
        }
        if (d == b) rowB = row->Self;
    }
    root->setAnchoredPosition({0, 0});
    m_ScrolledDay = 0;
    if (rowB) {
        m_ScrolledDay = b;
        startRoutine(scrollTo(rowB));
    }
}

engine::Routine DailySignContent::scrollTo(engine::Ref<engine::RectTransform> i_Row) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    auto* root = m_Root.get();
    auto* row = i_Row.get();
    if (!root || !row) co_return;
    root->setAnchoredPosition({0, -0.5f * row->size().y - row->anchoredPosition().y - 30.f});
}

void DailySignContent::downClaim() {
    if (m_Claimed) return;
    m_Claimed = true;
    if (auto* screen = m_ScreenDailySignin.get()) screen->CloseTryAnim();
    auto* congratulations = m_CongratulationManager.get();
    if (!congratulations) congratulations = VN::Game::Managers::CongratulationManager::Instance();
    // The day goes with the reward's payment, or with its decline; without an offer at all it
    // is used now.
    const bool offered = congratulations && congratulations->showReward(false, VarnokSDKSlim::Tamro::PPEntries::DailyClaim, &ScreenDailySignin::UseDay,
                                                                        &ScreenDailySignin::UseDay);
    if (!offered) ScreenDailySignin::UseDay();
}

}  // namespace VN::Game::UI
