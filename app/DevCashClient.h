#pragma once
// A development stand-in for the cash-out client, for runs through the binary before (or without)
// the real service: it opens or refuses at once and grants every lookup a set amount. Never part
// of a build for players; the runner installs it only when asked (--dev-cash).
#include <optional>
#include <string>
#include <vector>

#include "game/frame/cash/PPWrapper.h"

namespace app {

struct DevCashSettings {
    bool open = true;
    int amount = 150;   // cents granted per lookup; 0 or less: every lookup is refused
    bool free = false;  // granted without a video
};

// "open", "open:CENTS", "open:CENTS:free", "open:CENTS:video" or "closed". nullopt with o_Error
// set for anything else.
std::optional<DevCashSettings> parseDevCash(const std::string& i_Text, std::string& o_Error);

class DevCashOutClient : public VarnokSDKSlim::Tamro::ICashOutClient {
public:
    static constexpr const char* k_BalanceKey = "QX_SDK_cash_amount";

    explicit DevCashOutClient(DevCashSettings i_Settings) : m_Settings(i_Settings) {}

    DevCashSettings& settings() { return m_Settings; }

    void Init(const InitInfo& i_Info, std::function<void()> i_Success, std::function<void(const std::string&)> i_Fail) override;
    VarnokSDKSlim::Tamro::eQxStatus Status() const override { return m_Status; }
    bool HasConfig() const override { return m_HasConfig; }
    void SetCollectLogDelegate(LogDelegate i_Delegate) override { m_Log = std::move(i_Delegate); }
    void ShowCollectWithEvent(const std::string& i_EventName, VarnokSDKSlim::Tamro::PPResult& o_Result) override;
    void AddCash(int i_Cents) override;
    void SubCash(int i_Cents) override { AddCash(-i_Cents); }
    int GetCash() const override;
    std::optional<int> CashOutTargetItemValue() const override { return 20000; }

private:
    DevCashSettings m_Settings;
    VarnokSDKSlim::Tamro::eQxStatus m_Status = VarnokSDKSlim::Tamro::eQxStatus::NOT_INIT;
    bool m_HasConfig = false;
    LogDelegate m_Log;
};

// Installs a development client with these settings into the cash bridge and opens it.
DevCashOutClient* InstallDevCashClient(const DevCashSettings& i_Settings);

// "devcash offer CENTS free|video" or "devcash refuse": changes what the installed development
// client grants from now on. False with o_Error set when the line is malformed or none is installed.
bool ApplyDevCashScriptCommand(const std::vector<std::string>& i_Words, std::string& o_Error);

}  // namespace app
