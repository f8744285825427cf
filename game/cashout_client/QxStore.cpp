/*
 * Keeps the client's named values in one shared settings store and builds the cash balance, the
 * held cash-out and the day count on them. Ordinary writes also list their key in an index string
 * that GetAll walks; private writes, which carry the held request, skip it. A cash-out starts with
 * HoldReview, which reserves value without lowering the balance, then ends in SettleHeldReview,
 * which deducts it, or ReleaseHeldReview, which frees it. Writes that belong together share a
 * Transaction, and listeners are raised after it ends. Without a store, reads give defaults and
 * writes are dropped.
 */
#include "game/cashout_client/QxStore.h"

#include <limits>

#include "engine/core/CivilDate.h"
#include "engine/services/SettingsStore.h"
#include "game/cashout_client/QxLog.h"

namespace QxNS {

namespace {

// Adds in 64 bits and pins the result to the int range, so a full counter stays full instead of
// wrapping: 2147483647 + 5 gives 2147483647.
int clampedSum(int64_t i_A, int64_t i_B) {
    const int64_t sum = i_A + i_B;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

int QxStore::GetInt(const std::string& i_Name, int i_Default) { return s_Store ? s_Store->getInt(k_Prefix + i_Name, i_Default) : i_Default; }

void QxStore::SetInt(const std::string& i_Name, int i_Value) {
    if (!s_Store) return;
    const std::string key = k_Prefix + i_Name;
    s_Store->setInt(key, i_Value);
    registerKey(key, '1');
}

std::string QxStore::GetString(const std::string& i_Name, const std::string& i_Default) {
    return s_Store ? s_Store->getString(k_Prefix + i_Name, i_Default) : i_Default;
}

void QxStore::SetString(const std::string& i_Name, const std::string& i_Value) {
    if (!s_Store) return;
    const std::string key = k_Prefix + i_Name;
    s_Store->setString(key, i_Value);
    registerKey(key, '2');
}

int QxStore::GetPrivateInt(const std::string& i_Name, int i_Default) { return GetInt(i_Name, i_Default); }

// Zero is stored as an absent key, so a later read returns whatever default its caller passes. The
// key is not registered, which keeps it out of GetAll.
void QxStore::SetPrivateInt(const std::string& i_Name, int i_Value) {
    if (!s_Store) return;
    if (i_Value == 0) s_Store->deleteKey(k_Prefix + i_Name);
    else s_Store->setInt(k_Prefix + i_Name, i_Value);
}

std::string QxStore::GetPrivateString(const std::string& i_Name) { return GetString(i_Name, ""); }

void QxStore::SetPrivateString(const std::string& i_Name, const std::string& i_Value) {
    if (!s_Store) return;
    if (i_Value.empty()) s_Store->deleteKey(k_Prefix + i_Name);
    else s_Store->setString(k_Prefix + i_Name, i_Value);
}

// Appends "key-digit," to the index unless it is there already. Callers check s_Store first. A
// name must not contain a comma, because GetAll splits the index on commas.
void QxStore::registerKey(const std::string& i_FullKey, char i_TypeDigit) {
    const std::string entry = i_FullKey + "-" + i_TypeDigit + ",";
    const std::string all = s_Store->getString(k_AllKeys, "");
    // Whole entries only: "QX_SDK_a-1," must not match inside "QX_SDK_ba-1,".
    if (("," + all).find("," + entry) != std::string::npos) return;
    s_Store->setString(k_AllKeys, all + entry);
}

std::map<std::string, std::string> QxStore::GetAll() {
    std::map<std::string, std::string> out;
    if (!s_Store) return out;
    const std::string all = s_Store->getString(k_AllKeys, "");
    size_t begin = 0;
    while (begin < all.size()) {
        size_t end = all.find(',', begin);
        if (end == std::string::npos) end = all.size();
        const std::string entry = all.substr(begin, end - begin);
        begin = end + 1;
        // The last dash separates the type digit, so names may contain dashes themselves. Exactly
        // one character must follow it: in "QX_SDK_a-1" the dash is at 8 and the size is 10. Other
        // entries are skipped.
        const size_t dash = entry.rfind('-');
        if (dash == std::string::npos || dash + 2 != entry.size()) continue;
        const std::string key = entry.substr(0, dash);
        switch (entry.back()) {
            // The result is keyed by the whole entry, digit included, so a name written both as
            // int and as string gives two results.
            case '1': out[entry] = std::to_string(s_Store->getInt(key, 0)); break;
            case '2': out[entry] = s_Store->getString(key, ""); break;
            case '3': out[entry] = std::to_string(s_Store->getFloat(key, 0.f)); break;
            default: break;
        }
    }
    return out;
}

// Remembers the store it began on, so the destructor commits that same one even if s_Store changes
// in between.
QxStore::Transaction::Transaction() : m_Store(s_Store) {
    if (m_Store) m_Store->beginTransaction();
}

QxStore::Transaction::~Transaction() {
    if (m_Store) m_Store->commitTransaction();
}

void QxStore::Save() {
    if (s_Store) s_Store->save();
}

void QxAchievementManager::AddCash(int i_Cents) {
    QxStore::SetInt(CASH_AMOUNT, clampedSum(GetCash(), i_Cents));
    CashChangedListeners.raise(GetCash());
}
void QxAchievementManager::SubCash(int i_Cents) {
    // Widened before the minus, since negating the smallest int would overflow.
    QxStore::SetInt(CASH_AMOUNT, clampedSum(GetCash(), -static_cast<int64_t>(i_Cents)));
    CashChangedListeners.raise(GetCash());
}
// Unlike AddCash, this also counts a collection, for today and in total. Listeners run last, so
// they see the new counters too.
void QxAchievementManager::GrantCash(int i_Cents) {
    QxStore::SetInt(CASH_AMOUNT, clampedSum(GetCash(), i_Cents));
    AddAchievement(TODAY_GET_CASH_NUMBER, 1);
    AddAchievement(GET_CASH_NUMBER, 1);
    CashChangedListeners.raise(GetCash());
}
int QxAchievementManager::GetCash() const {
    const int cash = QxStore::GetInt(CASH_AMOUNT, 0);
    if (cash >= 0) return cash;
    // A balance below 0 was never written by the client: out of range, read as 0, said once.
    static bool s_Reported = false;
    if (!s_Reported) {
        s_Reported = true;
        QxLog::Log("the stored balance " + std::to_string(cash) + " is below 0; it reads as 0");
    }
    return 0;
}
// A negative stored value reads as 0; otherwise it would raise the spendable amount above the
// balance.
int QxAchievementManager::GetHeldCash() const {
    const int held = QxStore::GetPrivateInt(REVIEW_HELD_VALUE, 0);
    return held > 0 ? held : 0;
}

int QxAchievementManager::GetSpendableCash() const {
    // The held value can exceed the balance if SubCash ran during a hold: 300 with 500 held gives
    // 0, not -200.
    const int64_t spendable = static_cast<int64_t>(GetCash()) - GetHeldCash();
    return spendable < 0 ? 0 : static_cast<int>(spendable);
}

std::string QxAchievementManager::HeldReviewBody() const { return QxStore::GetPrivateString(REVIEW_HELD_BODY); }

// Only one request can be held at a time, and its value must be positive and covered: with 500
// spendable, 500 is accepted and 501 refused. Without a store the balance reads 0, so every hold
// is refused.
bool QxAchievementManager::HoldReview(int i_Cents, const std::string& i_Body) {
    if (HasHeldReview() || i_Cents <= 0 || i_Cents > GetSpendableCash()) return false;
    {
        // Body and value go in together, so a held value keeps the exact text to send again.
        QxStore::Transaction transaction;
        QxStore::SetPrivateString(REVIEW_HELD_BODY, i_Body);
        QxStore::SetPrivateInt(REVIEW_HELD_VALUE, i_Cents);
    }
    // The balance itself is unchanged here; listeners are raised because the spendable part has
    // shrunk.
    CashChangedListeners.raise(GetCash());
    return true;
}

void QxAchievementManager::SettleHeldReview(const std::string& i_ReviewId) {
    // Read before the hold is cleared below. With a balance of 1000 and 300 held, the balance
    // becomes 700 and the spendable amount stays 700.
    const int held = GetHeldCash();
    {
        QxStore::Transaction transaction;
        QxStore::SetInt(CASH_AMOUNT, clampedSum(GetCash(), -static_cast<int64_t>(held)));
        QxStore::SetPrivateInt(REVIEW_HELD_VALUE, 0);
        QxStore::SetPrivateString(REVIEW_HELD_BODY, "");
        SaveReviewID(i_ReviewId);
    }
    CashChangedListeners.raise(GetCash());
}

// The balance was never lowered by the hold, so clearing the two keys is enough: with 1000 and 300
// held, spendable goes from 700 back to 1000.
void QxAchievementManager::ReleaseHeldReview() {
    {
        QxStore::Transaction transaction;
        QxStore::SetPrivateInt(REVIEW_HELD_VALUE, 0);
        QxStore::SetPrivateString(REVIEW_HELD_BODY, "");
    }
    CashChangedListeners.raise(GetCash());
}

int QxAchievementManager::GetAchievement(const std::string& i_Name) const { return QxStore::GetInt(i_Name, 0); }
void QxAchievementManager::SetAchievement(const std::string& i_Name, int i_Value) { QxStore::SetInt(i_Name, i_Value); }
void QxAchievementManager::AddAchievement(const std::string& i_Name, int i_Value) {
    QxStore::SetInt(i_Name, clampedSum(GetAchievement(i_Name), i_Value));
}
void QxAchievementManager::SaveReviewID(const std::string& i_Id) { QxStore::SetString(REVIEW_ID, i_Id); }

// Expects seconds already shifted to local time. The zero-padded year-month-day form makes text
// order match date order, which OnClock relies on.
std::string QxAchievementManager::DateText(int64_t i_LocalSeconds) {
    const engine::CivilDate date = engine::civilFromDays(engine::daysFromSeconds(i_LocalSeconds));
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.Year), date.Month, date.Day);
    return text;
}

void QxAchievementManager::OnClock(int64_t i_Milliseconds, int32_t i_LocalOffsetSeconds) {
    // Dates the service cannot mean (before 2020, from 2100 on) would stop the count of days for
    // good once stored; they are not taken.
    constexpr int64_t k_EarliestMs = int64_t{1577836800} * 1000;  // 2020-01-01 UTC
    constexpr int64_t k_LatestMs = int64_t{4102444800} * 1000;    // 2100-01-01 UTC
    if (i_Milliseconds < k_EarliestMs || i_Milliseconds >= k_LatestMs) {
        QxLog::Log("the service's clock " + std::to_string(i_Milliseconds) + " is out of range; the day is not counted");
        QxLog::Trace("QxClock", {{"error", "out of range"}});
        return;
    }
    // The day is the player's local one: 2020-01-01 00:00 UTC with an offset of -3600 gives
    // 2019-12-31.
    const std::string date = DateText(i_Milliseconds / 1000 + i_LocalOffsetSeconds);
    // The default sorts before every accepted date, so a missing date counts as an earlier day.
    const std::string last = QxStore::GetString(LAST_DATE, "0000-00-00");
    {
        QxStore::Transaction transaction;
        // The first accepted clock starts the count at 1 and leaves today's counters alone, so
        // collections made before it still count. Afterwards a stored date of the wrong length, or
        // from 2100 on, is replaced even by an earlier one; otherwise it could block the count.
        if (GetAchievement(ACTIVE_DAY) <= 0) {
            SetAchievement(ACTIVE_DAY, 1);
            QxStore::SetString(LAST_DATE, date);
        } else if (date > last || last.size() != date.size() || last >= "2100-01-01") {
            // Only a later day is a new active day: dates that go back and forth count nothing.
            AddAchievement(ACTIVE_DAY, 1);
            QxStore::SetString(LAST_DATE, date);
            SetAchievement(TODAY_SHOW_AD_NUMBER, 0);
            SetAchievement(TODAY_GET_CASH_NUMBER, 0);
        }
    }
    // Runs after the inner block has closed, so the transaction is committed before the store is
    // saved.
    Save();
    QxLog::Trace("QxClock", {{"activeDay", GetAchievement(ACTIVE_DAY)}, {"date", date}});
}

}  // namespace QxNS
