#pragma once
// Every reward the player is given is paid here, exactly once: the amount, the marks that say it
// was paid (task done, day used, step claimed, video counted) and a ledger row go to the
// settings store in one transaction at the moment the reward is decided. Flying icons and
// counting numbers only show what is already stored.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {
class SettingsStore;
}

namespace VarnokSDKSlim {

enum class eGrantCurrency { Coins = 0, Cash = 1 };
const char* GrantCurrencyName(eGrantCurrency i_Currency);

// Joins every store write made while it lives into one commit (nested scopes join the outer).
// Without a bound store (some unit tests) it does nothing.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

private:
    engine::SettingsStore* m_Store;
};

class Grant {
public:
    // Rows kept in the ledger; the oldest go first.
    static constexpr int k_LedgerCapacity = 200;
    static constexpr const char* k_LedgerNextKey = "GrantLedger.Next";
    static constexpr const char* k_LedgerRowPrefix = "GrantLedger.";

    struct LedgerRow {
        int64_t UtcSeconds = 0;
        std::string Reason;    // the placement or reason ("RV_Task", "DailyClaim", ...)
        std::string Currency;  // "Coins" or "Cash"
        int Amount = 0;
        int BalanceAfter = 0;
    };

    // (reason, currency, amount, balance after) after every paid grant.
    static inline engine::Event<std::string, std::string, int, int> GrantPaidListeners;

    // Pays i_Amount for i_Reason together with the writes i_Mark makes, in one transaction.
    // Refused (logged, nothing written, i_Mark not run) when the amount is 0 or less, or for cash
    // while the cash feature is off. Returns true when paid.
    static bool Pay(const std::string& i_Reason, eGrantCurrency i_Currency, int i_Amount, const std::function<void()>& i_Mark = {});

    // The ledger in a store, oldest row first.
    static std::vector<LedgerRow> Ledger(const engine::SettingsStore& i_Store);
    // One line per row: "2026-12-25 21:09:20 UTC  RV_Task  Coins  +100  balance 350".
    static std::string FormatLedger(const std::vector<LedgerRow>& i_Rows);

private:
    static void appendLedger(const LedgerRow& i_Row);
};

}  // namespace VarnokSDKSlim
