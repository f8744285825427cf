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

    // Raised with the new balance after every change of it.
    static inline engine::Event<int> CashChangedListeners;

    // Read, add, write. Sums that would leave the int range stop at its ends.
    void AddCash(int i_Cents);
    void SubCash(int i_Cents);
    // A collected amount: added, and counted with today's and all collections (what the daily
    // limit reads), whichever screen paid it.
    void GrantCash(int i_Cents);
    int GetCash() const;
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
