#include "game/frame/cash/PPWrapper.h"

#include <cstdlib>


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

void PPWrapper::SetClient(std::unique_ptr<ICashOutClient> i_Client) {
    s_Client = std::move(i_Client);
    m_IsInit = false;
    s_IsListening = false;
    m_CashBalance = 0;
    m_CashOutTargetAmount = k_CashOutTragetAmountDefault;
    m_PPResult.Reset();
}

ICashOutClient* PPWrapper::Client() { return s_Client.get(); }

void PPWrapper::Init(const ICashOutClient::InitInfo& i_Info) {
    if (m_IsInit || !s_Client) return;
    m_IsInit = true;
    s_Client->Init(
        i_Info, [] { QxInitSuccess.raise(); }, [](const std::string& i_Message) { QxInitFail.raise(i_Message); });
}

bool PPWrapper::IsInit() { return m_IsInit; }

bool PPWrapper::IsWork() { return s_Client && s_Client->HasConfig() && s_Client->Status() == eQxStatus::QX_OPEN; }

const PPResult& PPWrapper::GetCashCollectValue(PPEntries i_Entry) {
    m_PPResult.Reset();
    if (IsWork()) s_Client->ShowCollectWithEvent(PPEntriesName(i_Entry), m_PPResult);
    return m_PPResult;
}

void PPWrapper::AddCash(int i_Cents) {
    if (!IsWork()) return;
    s_Client->AddCash(i_Cents);
    OnBalanceChange.raise();
}

void PPWrapper::GrantCash(int i_Cents) {
    if (!IsWork() || i_Cents <= 0) return;
    s_Client->GrantCash(i_Cents);
    OnBalanceChange.raise();
}

void PPWrapper::SubCash(int i_Cents) {
    if (!IsWork()) return;
    s_Client->SubCash(i_Cents);
    OnBalanceChange.raise();
}

int PPWrapper::GetCashBalance() {
    m_CashBalance = IsWork() ? s_Client->GetCash() : 0;
    return m_CashBalance;
}

int PPWrapper::GetCashUnderReview() { return IsWork() ? s_Client->GetHeldCash() : 0; }

int PPWrapper::GetCashOutAmount() {
    m_CashOutTargetAmount = k_CashOutTragetAmountDefault;
    if (IsWork())
        if (auto value = s_Client->CashOutTargetItemValue()) m_CashOutTargetAmount = *value;
    return m_CashOutTargetAmount;
}

eQxStatus PPWrapper::GetQxStatus() { return s_Client ? s_Client->Status() : eQxStatus::NOT_INIT; }

std::string PPExtension::CashFormattedString(int i_Cents) { return "$" + CashFormattedStringWithoutDollar(i_Cents); }

std::string PPExtension::CashFormattedStringWithoutDollar(int i_Cents) {
    const long long cents = i_Cents;
    const long long whole = cents / 100;
    const long long part = std::llabs(cents % 100);
    std::string text = (cents < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + ".";
    if (part < 10) text += "0";
    return text + std::to_string(part);
}

std::string PPExtension::CashNoCentsFormattedString(int i_Cents) { return "$" + std::to_string(i_Cents / 100); }

}  // namespace VarnokSDKSlim::Tamro
