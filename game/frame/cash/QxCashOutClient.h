#pragma once
// The bridge's client over the cash-out client library, and the start-up that installs it.
#include <string>

#include "game/cashout_client/QxSdk.h"
#include "game/frame/cash/PPWrapper.h"

namespace engine {
class Scene;
class SettingsStore;
class DataFolder;
}  // namespace engine

namespace VarnokSDKSlim::Tamro {

// ICashOutClient on QxNS::QxSdk. It is also the client's user-interface sink: an offer the pop
// rules grant is written into the lookup result under way.
class QxCashOutClient final : public ICashOutClient, public QxNS::QxUIInterface {
public:
    QxCashOutClient();
    ~QxCashOutClient() override;

    void Init(const InitInfo& i_Info, std::function<void()> i_Success, std::function<void(const std::string&)> i_Fail) override;
    eQxStatus Status() const override;
    bool HasConfig() const override { return QxNS::QxSdk::GetQxConfig() != nullptr; }
    void SetCollectLogDelegate(LogDelegate i_Delegate) override;
    void ShowCollectWithEvent(const std::string& i_EventName, PPResult& o_Result) override;
    void AddCash(int i_Cents) override;
    void GrantCash(int i_Cents) override;
    int GetHeldCash() const override;
    void SubCash(int i_Cents) override;
    int GetCash() const override;
    std::optional<int> CashOutTargetItemValue() const override;

    void OpenQx(const QxNS::QxConfig& i_Config, QxNS::QxCallbackManager& i_Manager) override;
    void ShowCollectPanel(const std::string& i_Name, const QxNS::CanShowResult& i_Result) override;
    void CollectAdFinish(bool) override {}

private:
    PPResult* m_Lookup = nullptr;
    // Changes the client makes by itself (a collect of its own panel, an accepted cash-out) reach
    // the game's balance listeners too; the bridge's own AddCash / SubCash raise them already.
    bool m_InBridgeChange = false;
    engine::Connection m_CashChanged;
};

// Start-up of the cash feature: reads "cashout.json" of the data folder, creates the client's
// object in the scene and hands the bridge its client; the analytics manager's start then calls
// PPWrapper::Init. With i_UsePanels the client's own panels are registered as its interface
// instead of the bridge (development: the panels can then be used).
void InstallCashOutClient(engine::Scene& i_Scene, engine::SettingsStore* i_Store, const std::string& i_DataDir, bool i_UsePanels,
                          bool i_MultiTarget = false);
// Takes the client out again when this scene's start-up installed it (the game is closing).
void RemoveCashOutClient(engine::Scene& i_Scene);

}  // namespace VarnokSDKSlim::Tamro
