#pragma once
// The client's values in the platform's settings store, under the key prefix "QX_SDK_", with a
// registry of every key written ("QX_SDK_all_keys") so that all of them can be reported.
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class SettingsStore;
}

namespace QxNS {

class QxStore {
public:
    static constexpr const char* k_Prefix = "QX_SDK_";
    static constexpr const char* k_AllKeys = "QX_SDK_all_keys";

    // The store the values live in (null: none, reads give defaults and writes are dropped).
    static void Bind(engine::SettingsStore* i_Store) { s_Store = i_Store; }
    static bool IsBound() { return s_Store != nullptr; }

    static int GetInt(const std::string& i_Name, int i_Default = 0);
    static void SetInt(const std::string& i_Name, int i_Value);
    static std::string GetString(const std::string& i_Name, const std::string& i_Default = "");
    static void SetString(const std::string& i_Name, const std::string& i_Value);
    // Values of the client's own bookkeeping: stored under the prefix but not in the registry, so
    // they are never reported with the achievements (a held request carries personal data).
    static int GetPrivateInt(const std::string& i_Name, int i_Default = 0);
    static void SetPrivateInt(const std::string& i_Name, int i_Value);
    static std::string GetPrivateString(const std::string& i_Name);
    static void SetPrivateString(const std::string& i_Name, const std::string& i_Value);
    // Full key with its type digit ("QX_SDK_cash_amount-1") -> current value as text.
    static std::map<std::string, std::string> GetAll();
    static void Save();

    // Joins the client's writes made while it lives into one store commit.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        engine::SettingsStore* m_Store;
    };

private:
    static void registerKey(const std::string& i_FullKey, char i_TypeDigit);
    static inline engine::SettingsStore* s_Store = nullptr;
};

class QxAchievementManager {
public:
    static constexpr const char* ACTIVE_DAY = "active_day";
    static constexpr const char* LAST_DATE = "last_date";
    static constexpr const char* CASH_AMOUNT = "cash_amount";
    static constexpr const char* SHOW_AD_NUMBER = "show_ad_number";
    static constexpr const char* GET_CASH_NUMBER = "get_cash_number";
    static constexpr const char* TODAY_SHOW_AD_NUMBER = "today_show_ad_number";
    static constexpr const char* TODAY_GET_CASH_NUMBER = "today_get_cash_number";
    static constexpr const char* REVIEW_ID = "review_ids";
    // A cash-out request whose outcome is not known yet (its answer was lost): the amount it
    // asked for is held, under review and not spendable, until the service's answer to that same
    // request is known. The request's body is kept to be sent again unchanged.
    static constexpr const char* REVIEW_HELD_VALUE = "review_held_value";
    static constexpr const char* REVIEW_HELD_BODY = "review_held_body";

    // Raised with the new balance after every change of it.
    static inline engine::Event<int> CashChangedListeners;

    // Read, add, write. Sums that would leave the int range stop at its ends.
    void AddCash(int i_Cents);
    void SubCash(int i_Cents);
    // A collected amount: added, and counted with today's and all collections (what the daily
    // limit reads), whichever screen paid it.
    void GrantCash(int i_Cents);
    int GetCash() const;
    // Cents held by a request under review (0 when none) and the balance that may be spent.
    int GetHeldCash() const;
    int GetSpendableCash() const;
    bool HasHeldReview() const { return GetHeldCash() > 0; }
    std::string HeldReviewBody() const;
    // Holds i_Cents for the request i_Body (one commit). Refused (false) when a hold exists, the
    // amount is 0 or less, or more than the spendable balance.
    bool HoldReview(int i_Cents, const std::string& i_Body);
    // The held request was accepted: its amount leaves the balance and the id is kept, in one
    // commit with the hold's release.
    void SettleHeldReview(const std::string& i_ReviewId);
    // The held request was refused: the amount is spendable again.
    void ReleaseHeldReview();
    int GetAchievement(const std::string& i_Name) const;
    void SetAchievement(const std::string& i_Name, int i_Value);
    void AddAchievement(const std::string& i_Name, int i_Value);
    void SaveReviewID(const std::string& i_Id);
    std::map<std::string, std::string> GetAllAchievement() const { return QxStore::GetAll(); }
    void Save() { QxStore::Save(); }

    // Counts the active days from a clock answer (milliseconds since 1970 UTC) read in local time.
    void OnClock(int64_t i_Milliseconds, int32_t i_LocalOffsetSeconds);
    // "yyyy-MM-dd" of a local moment.
    static std::string DateText(int64_t i_LocalSeconds);
};

}  // namespace QxNS
