/*
 * Answers the game's cash questions by passing them to the client kept in the current scene's
 * bridge, and falls back to fixed answers when that client is absent or not open. SetClient comes
 * first, then Init, which opens the client once; IsWork then decides whether lookups and balance
 * changes reach it. The bridge is found again at each step, so its state belongs to the scene and
 * not to the class.
 */
#include "game/frame/cash/PPWrapper.h"

#include <cstdlib>

#include "engine/core/Scene.h"

namespace VarnokSDKSlim::Tamro {

const char* PPEntriesName(PPEntries i_Entry) {
    switch (i_Entry) {
        case PPEntries::PassLevel: return "PassLevel";
        case PPEntries::FreePP: return "FreePP";
        case PPEntries::CountTime: return "CountTime";
        case PPEntries::LevelUp: return "LevelUp";
        case PPEntries::Combo: return "Combo";
        case PPEntries::FlyPP: return "FlyPP";
        case PPEntries::DailyClaim: return "DailyClaim";
        case PPEntries::Gocha: return "Gocha";
        case PPEntries::Progresspp: return "Progresspp";
        case PPEntries::Task: return "Task";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets the
    // compiler warn about an enumerator without a name.
    return "?";
}

const char* QxStatusName(eQxStatus i_Status) {
    switch (i_Status) {
        case eQxStatus::NOT_INIT: return "NOT_INIT";
        case eQxStatus::INITING: return "INITING";
        case eQxStatus::QX_OPEN: return "QX_OPEN";
        case eQxStatus::QX_CLOSE: return "QX_CLOSE";
    }
    return "?";
}

PPWrapper::Bridge& PPWrapper::bridge() {
    // A client handed over while there is no scene waits for the next scene, whose bridge takes it.
    static Bridge s_NoScene;
    if (!engine::Scene::hasCurrent()) return s_NoScene;
    engine::Scene& scene = engine::Scene::current();
    if (Bridge* b = scene.findService<Bridge>()) return *b;
    Bridge& b = scene.emplaceService<Bridge>();
    // Only the client moves over; the new bridge's flags and amounts keep their defaults. The
    // waiting slot is then empty, so a later scene does not get the same client.
    b.m_Client = std::move(s_NoScene.m_Client);
    return b;
}

void PPWrapper::SetClient(std::unique_ptr<ICashOutClient> i_Client) {
    bridge().m_Client = std::move(i_Client);
    bridge().m_IsInit = false;
    bridge().m_IsListening = false;
    bridge().m_CashBalance = 0;
    bridge().m_CashOutTargetAmount = k_CashOutTragetAmountDefault;
    bridge().m_PPResult.Reset();
}

ICashOutClient* PPWrapper::Client() { return bridge().m_Client.get(); }

void PPWrapper::Init(const ICashOutClient::InitInfo& i_Info) {
    if (bridge().m_IsInit || !bridge().m_Client) return;
    // Set before the client is called, so a callback that calls Init again returns early. A failed
    // opening leaves it set, and only SetClient clears it.
    bridge().m_IsInit = true;
    bridge().m_Client->Init(
        i_Info, [] { QxInitSuccess.raise(); }, [](const std::string& i_Message) { QxInitFail.raise(i_Message); });
}

bool PPWrapper::IsInit() { return bridge().m_IsInit; }

bool PPWrapper::IsWork() { return bridge().m_Client && bridge().m_Client->HasConfig() && bridge().m_Client->Status() == eQxStatus::QX_OPEN; }

const PPResult& PPWrapper::GetCashCollectValue(PPEntries i_Entry) {
    // The client leaves the result alone when its rules refuse, so without this an earlier 250
    // would be offered again.
    bridge().m_PPResult.Reset();
    if (IsWork()) bridge().m_Client->ShowCollectWithEvent(PPEntriesName(i_Entry), bridge().m_PPResult);
    return bridge().m_PPResult;
}

void PPWrapper::AddCash(int i_Cents) {
    if (!IsWork()) return;
    bridge().m_Client->AddCash(i_Cents);
    OnBalanceChange.raise();
}

void PPWrapper::GrantCash(int i_Cents) {
    if (!IsWork() || i_Cents <= 0) return;
    bridge().m_Client->GrantCash(i_Cents);
    OnBalanceChange.raise();
}

void PPWrapper::SubCash(int i_Cents) {
    if (!IsWork()) return;
    bridge().m_Client->SubCash(i_Cents);
    OnBalanceChange.raise();
}

int PPWrapper::GetCashBalance() {
    bridge().m_CashBalance = IsWork() ? bridge().m_Client->GetCash() : 0;
    return bridge().m_CashBalance;
}

int PPWrapper::GetCashUnderReview() { return IsWork() ? bridge().m_Client->GetHeldCash() : 0; }

int PPWrapper::GetCashOutAmount() {
    bridge().m_CashOutTargetAmount = k_CashOutTragetAmountDefault;
    if (IsWork())
        if (auto value = bridge().m_Client->CashOutTargetItemValue()) bridge().m_CashOutTargetAmount = *value;
    return bridge().m_CashOutTargetAmount;
}

eQxStatus PPWrapper::GetQxStatus() { return bridge().m_Client ? bridge().m_Client->Status() : eQxStatus::NOT_INIT; }

std::string PPExtension::CashFormattedString(int i_Cents) { return "$" + CashFormattedStringWithoutDollar(i_Cents); }

std::string PPExtension::CashFormattedStringWithoutDollar(int i_Cents) {
    const long long cents = i_Cents;
    const long long whole = cents / 100;
    const long long part = std::llabs(cents % 100);
    // Integer division loses the sign of amounts from -99 to -1, so it is put back here: -50 gives
    // whole 0 and part 50, hence "-0.50". 1205 gives 12 and 5, and the padding zero makes "12.05".
    std::string text = (cents < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + ".";
    if (part < 10) text += "0";
    return text + std::to_string(part);
}

std::string PPExtension::CashNoCentsFormattedString(int i_Cents) { return "$" + std::to_string(i_Cents / 100); }

}  // namespace VarnokSDKSlim::Tamro
