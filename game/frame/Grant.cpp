/*
 * Pays rewards and keeps the latest payments as a ring of text rows in the settings store. Pay
 * turns away bad requests, then opens a StoreTransaction in which it runs the caller's mark,
 * credits the currency, reads the new balance and appends the row; listeners hear of it once that
 * scope has closed. appendLedger and Ledger share the tab-separated field order and one running
 * counter, from which each slot is worked out, so a change to either must be made in both.
 */
#include "game/frame/Grant.h"

#include <cstdio>

#include "engine/core/CivilDate.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/frame/CoinManager.h"

namespace VarnokSDKSlim {

namespace {

// The reason is a placement name from the code; anything that would break a row goes.
std::string cleanReason(const std::string& i_Reason) {
    // Tabs separate the fields of a row, so one left in the reason would give parseRow a sixth
    // field and lose the row. The text is cut to 64 bytes first, and an empty reason becomes a
    // question mark.
    std::string out;
    for (char c : i_Reason.substr(0, 64)) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return out.empty() ? "?" : out;
}

std::string utcText(int64_t i_Seconds) {
    const int64_t days = engine::daysFromSeconds(i_Seconds);
    // The seconds left after the whole days give the clock time: a rest of 3661 prints as
    // 01:01:01.
    const int64_t rest = i_Seconds - days * 86400;
    const engine::CivilDate date = engine::civilFromDays(days);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld UTC", static_cast<long long>(date.Year), date.Month, date.Day,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

// Accepts exactly five fields and requires each number to use up its whole field, so "12x" fails.
// A false result can leave o_Row partly filled, so the caller must drop it.
bool parseRow(const std::string& i_Text, Grant::LedgerRow& o_Row) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = i_Text.find('\t', from)) != std::string::npos; from = at + 1) parts.push_back(i_Text.substr(from, at - from));
    parts.push_back(i_Text.substr(from));
    if (parts.size() != 5) return false;
    try {
        size_t used = 0;
        o_Row.UtcSeconds = std::stoll(parts[0], &used);
        if (used != parts[0].size()) return false;
        o_Row.Reason = parts[1];
        o_Row.Currency = parts[2];
        o_Row.Amount = std::stoi(parts[3], &used);
        if (used != parts[3].size()) return false;
        o_Row.BalanceAfter = std::stoi(parts[4], &used);
        return used == parts[4].size();
    } catch (const std::exception&) {
        // std::stoll and std::stoi throw on text without a number and on values out of range; both
        // count as an unreadable row.
        return false;
    }
}

}  // namespace

const char* GrantCurrencyName(eGrantCurrency i_Currency) { return i_Currency == eGrantCurrency::Cash ? "Cash" : "Coins"; }

// The store is looked up once and kept, so the destructor commits the same store on which the
// transaction was begun.
StoreTransaction::StoreTransaction() : m_Store(PlayerPrefs::Bound()) {
    if (m_Store) m_Store->beginTransaction();
}

StoreTransaction::~StoreTransaction() {
    if (m_Store) m_Store->commitTransaction();
}

bool Grant::Pay(const std::string& i_Reason, eGrantCurrency i_Currency, int i_Amount, const std::function<void()>& i_Mark) {
    using Tamro::PPWrapper;
    const char* currency = GrantCurrencyName(i_Currency);
    if (i_Amount <= 0) {
        engine::Log::warn("reward " + cleanReason(i_Reason) + ": refusing " + currency + " amount " + std::to_string(i_Amount));
        return false;
    }
    if (i_Currency == eGrantCurrency::Cash && !PPWrapper::IsWork()) {
        engine::Log::warn("reward " + cleanReason(i_Reason) + ": cash rewards are off; " + std::to_string(i_Amount) + " not paid");
        return false;
    }
    int balance = 0;
    {
        StoreTransaction transaction;
        // The mark runs inside the transaction and before the credit, so its store writes share
        // the commit with the balance and the row.
        if (i_Mark) i_Mark();
        if (i_Currency == eGrantCurrency::Cash) {
            PPWrapper::GrantCash(i_Amount);
            balance = PPWrapper::GetCashBalance();
        } else {
            auto& coins = VN::Game::Managers::CoinManager::Instance();
            coins.AddCoin(i_Amount);
            balance = coins.CoinCount();
        }
        appendLedger({Clock::Now().UtcSeconds, cleanReason(i_Reason), currency, i_Amount, balance});
    }
    // Raised outside the block above, after this transaction's destructor has run, so listeners do
    // not run inside this scope.
    GrantPaidListeners.raise(cleanReason(i_Reason), currency, i_Amount, balance);
    return true;
}

void Grant::appendLedger(const LedgerRow& i_Row) {
    const int next = PlayerPrefs::GetInt(k_LedgerNextKey, 0);
    const int slot = (next < 0 ? 0 : next) % k_LedgerCapacity;
    PlayerPrefs::SetString(k_LedgerRowPrefix + std::to_string(slot), std::to_string(i_Row.UtcSeconds) + "\t" + i_Row.Reason + "\t" + i_Row.Currency +
                                                                          "\t" + std::to_string(i_Row.Amount) + "\t" +
                                                                          std::to_string(i_Row.BalanceAfter));
    // The count wraps by whole rounds of the ring, so the slots and the order stay right.
    constexpr int k_Wrap = (2'000'000'000 / k_LedgerCapacity) * k_LedgerCapacity;
    // The counter keeps growing past the capacity, and its remainder is the slot. At 1,999,999,999
    // the row goes to slot 199 and the next count of 2,000,000,000 becomes 200: still slot 0 next,
    // and still large enough for Ledger to see a full ring.
    int after = (next < 0 ? 0 : next) + 1;
    if (after >= k_Wrap) after = after - k_Wrap + k_LedgerCapacity;
    PlayerPrefs::SetInt(k_LedgerNextKey, after);
}

std::vector<Grant::LedgerRow> Grant::Ledger(const engine::SettingsStore& i_Store) {
    std::vector<LedgerRow> rows;
    const int next = i_Store.getInt(k_LedgerNextKey, 0);
    if (next <= 0) return rows;
    const int count = next < k_LedgerCapacity ? next : k_LedgerCapacity;
    // Walks the last count values of the counter, oldest first. With next at 205 it runs from 5 to
    // 204, reading slots 5 to 199 and then 0 to 4. Empty or unreadable slots are skipped, so fewer
    // rows may come back.
    for (int i = next - count; i < next; ++i) {
        const std::string text = i_Store.getString(k_LedgerRowPrefix + std::to_string(i % k_LedgerCapacity), "");
        LedgerRow row;
        if (!text.empty() && parseRow(text, row)) rows.push_back(row);
    }
    return rows;
}

std::string Grant::FormatLedger(const std::vector<LedgerRow>& i_Rows) {
    std::string out;
    for (const LedgerRow& r : i_Rows) {
        out += utcText(r.UtcSeconds) + "  " + r.Reason + "  " + r.Currency + "  +" + std::to_string(r.Amount) + "  balance " +
               std::to_string(r.BalanceAfter) + "\n";
    }
    return out;
}

}  // namespace VarnokSDKSlim
