/*
 * Finds out whether a sign-in day is due, opens the calendar, builds its rows and books the day
 * when it is claimed. The check runs at start and again when the cash wrapper reports success; it
 * waits for a loaded rewarded video, then hands the screen to the modal queue. The content, when
 * enabled, derives each row's look from the stored day number and a bit mask of collected rows. A
 * claim closes the calendar and gives the reward offer two callbacks, both ending in UseDay, which
 * alone advances the day. DayDue is asked again at each stage because the stored date can change
 * in between.
 */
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
    // Each row owns one bit of an int mask, so the limit of 31 also keeps the highest bit, 1 <<
    // 30, clear of the sign bit.
    return days >= 1 && days <= 31 ? days : 6;
}

void ScreenDailySignin::awake() {
    // The cash feature can become ready after start has checked and found it off, so its signal
    // repeats the check.
    m_CashConnections += PPWrapper::QxInitSuccess.connect([this] { updateCheck(); });
}

void ScreenDailySignin::start() {
    MenuScreenBaseV2::start();
    updateCheck();
}

void ScreenDailySignin::onDestroy() {
    // The handler holds a raw this, so it must be disconnected before the screen goes away.
    m_CashConnections.clear();
    MenuScreenBaseV2::onDestroy();
}

// Besides answering, this can write: a stored date more than a day ahead is replaced. Without
// storage, or with an unreadable date, the answer is no.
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
    // A date up to one day ahead is left alone and only delays the next day: stored 2 hours ahead,
    // it falls due in 26 hours. One 3 days ahead is rewritten and falls due in 24.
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

int ScreenDailySignin::RowOfDay(int i_Day) { return std::clamp(i_Day, 1, SignInDayCount()); }

void ScreenDailySignin::UseDay(bool i_Collected) {
    // A repeated call does nothing, because the first one stored now as the date. This also covers
    // missing storage, for which DayDue is false, so the pointer below needs no check.
    if (!DayDue()) return;
    auto* storage = StorageManager::Instance();
    // The day number itself runs on past the last row; only the row derived from it is clamped.
    const int day = engine::saturatingAdd(storage->SignInDay(), 1);
    {
        VarnokSDKSlim::StoreTransaction transaction;
        storage->SetDateSignInV5(PackedDateTime::NowText());
        storage->SetSignInDay(day);
        // With six rows, day 3 gives bit value 4, and day 8 stays on row 6 and gives 32. Days past
        // the end share that last bit, so a decline there clears a mark left by an earlier day.
        const int bit = 1 << (RowOfDay(day) - 1);
        const int rows = storage->SignInCollectedRows();
        storage->SetSignInCollectedRows(i_Collected ? (rows | bit) : (rows & ~bit));
    }
    SignInDayListeners.raise(storage->SignInDay(), i_Collected);
}

void ScreenDailySignin::updateCheck() {
    if (!PPWrapper::IsWork() || IsOpen() || !DayDue()) return;
    // The wait for a video has no time limit, so this flag keeps later checks from starting a
    // second one.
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
    // Cleared before the early return below, so that a later check can start a new wait.
    m_OpenPending = false;
    // The day may have been used meanwhile (another check, another copy of the game's folder).
    if (!DayDue()) co_return;
    // The queue may call these later, so they go through a checked reference: a destroyed screen
    // is neither opened nor reported as open.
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

const char* DailySignRow::TypeName(eType i_Type) {
    switch (i_Type) {
        case eType::Claimed: return "Claimed";
        case eType::Current: return "Current";
        case eType::Next: return "Next";
        case eType::Missed: return "Missed";
    }
    return "Next";
}

void DailySignRow::Init(eType i_Type, int i_Day, DownClaimEvent i_DownClaim) {
    m_DownClaim = std::move(i_DownClaim);
    m_Type = i_Type;
    const std::pair<DailySignRowGraphic*, eType> looks[] = {
        {m_Claimed.get(), eType::Claimed}, {m_Current.get(), eType::Current}, {m_Next.get(), eType::Next}, {m_Missed.get(), eType::Missed}};
    // Hidden looks get the day texts too, but only the one matching the type is shown. A look that
    // is not set is skipped, so its type shows nothing.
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
    m_Chosen = false;
    auto* root = m_Root.get();
    if (!root || !m_TemplatesData.DailySignRow) return;
    const auto& children = root->transform().children();
    // Walks a copy, since destroying a child may change the list it is read from.
    for (auto* child : std::vector<engine::GameObject*>(children.begin(), children.end())) engine::destroy(child);
    auto* storage = StorageManager::Instance();
    const int count = ScreenDailySignin::SignInDayCount();
    // The day due is shown as the current one until it is claimed; with none due the last day
    // used shows as past, without a claim.
    const bool due = ScreenDailySignin::DayDue();
    const int reached = storage ? storage->SignInDay() : 0;
    // a is the row in focus and b the one before it, which is scrolled to. With 3 days used, six
    // rows and a day due, a is 4 and b is 3; with none due, a is 3 and b is 2.
    const int a = std::min(due ? engine::saturatingAdd(reached, 1) : reached, count);
    const int b = std::max(1, a - 1);
    const int collected = storage ? storage->SignInCollectedRows() : 0;
    engine::Ref<engine::RectTransform> rowB;
    float y = 0;
    engine::Ref<DailySignContent> self(this);
    std::vector<std::string> looks;
    for (int d = 1; d <= count; ++d) {
        DailySignRow* row = m_TemplatesData.DailySignRow(&root->gameObject());
        if (!row) continue;
        using T = DailySignRow::eType;
        // Bit 0 belongs to day 1: a mask of 5 shows days 1 and 3 as claimed and day 2 as missed.
        const T past = (collected >> (d - 1)) & 1 ? T::Claimed : T::Missed;
        const T type = d < a ? past : (d == a ? (due ? T::Current : past) : T::Next);
        looks.emplace_back(DailySignRow::TypeName(type));
        row->Init(type, d, [self] {
            if (auto* me = self.get()) me->downClaim();
        });
        if (auto* rect = row->Self.get()) {
            const float h = rect->size().y;
            // y is the running top edge and goes downward, and a row is placed by its middle. With
            // rows 100 high and a spacing of 16, the first two stand at -50 and -166.
            rect->setAnchoredPosition({0, y - h * 0.5f});
            y -= h + m_RowSpacing;
        }
        if (d == b) rowB = row->Self;
    }
    root->setAnchoredPosition({0, 0});
    ScreenDailySignin::SignInCalendarListeners.raise(looks);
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
    // Puts the row's top edge 30 units below the list's resting top. For a row 100 high at -166
    // the list moves to 86, which brings the row's top from -116 to -30.
    root->setAnchoredPosition({0, -0.5f * row->size().y - row->anchoredPosition().y - 30.f});
}

void DailySignContent::downClaim() {
    // A claim only while a day is due: the calendar may stay up past the moment another copy of
    // the game used it.
    if (m_Chosen || !ScreenDailySignin::DayDue()) return;
    // Shared with Close, so one opening takes either a claim or a close. A claim refused above
    // leaves it unset, and the calendar can still be closed.
    m_Chosen = true;
    // Closing starts before the offer is made. The offer's callbacks capture nothing from this
    // object, so they do not depend on the calendar still existing.
    if (auto* screen = m_ScreenDailySignin.get()) screen->CloseTryAnim();
    auto* congratulations = m_CongratulationManager.get();
    if (!congratulations) congratulations = VN::Game::Managers::CongratulationManager::Instance();
    // The day goes with the reward's payment (collected), or with its decline; without an offer
    // at all it is used now, with nothing collected.
    const bool offered = congratulations && congratulations->showReward(
                                                false, VarnokSDKSlim::Tamro::PPEntries::DailyClaim, [] { ScreenDailySignin::UseDay(true); },
                                                [] { ScreenDailySignin::UseDay(false); });
    if (!offered) ScreenDailySignin::UseDay(false);
}

void DailySignContent::Close() {
    if (m_Chosen) return;
    m_Chosen = true;
    if (auto* screen = m_ScreenDailySignin.get()) screen->CloseTryAnim();
}

}  // namespace VN::Game::UI
