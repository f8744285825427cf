// The bridge's start-up: it hears the advertising kit's attribution and opens the client. Kept
// apart from the bridge's lookups, which need neither the kit nor the client's panels.
#include "game/cashout_client/QxLanguage.h"
#include "game/frame/cash/PPWrapper.h"

namespace VarnokSDKSlim::Tamro {

void PPWrapper::Init() {
    if (bridge().m_IsListening || !bridge().m_Client) return;
    bridge().m_IsListening = true;
    bridge().m_Client->SetCollectLogDelegate([](const std::string& i_Name, const std::map<std::string, std::string>& i_Params) {
        engine::sdk::BasaltSDK::instance().Log(i_Name, i_Params);
    });
    engine::sdk::BasaltSDK::instance().SetAttributionInfoListener([](const engine::sdk::AttributionInfo& i_Info) { GetAttribution(i_Info); });
}

void PPWrapper::GetAttribution(const engine::sdk::AttributionInfo& i_Info) {
    const engine::sdk::StaticInfo info = engine::sdk::BasaltSDK::instance().GetStaticInfo();
    Init(ICashOutClient::InitInfo{info.gameName, info.idfa, "gameversion", info.deviceid, i_Info.network});
    QxNS::QxLanguage::SetLanguage(QxNS::QX_LANGUAGE::en);
}

}  // namespace VarnokSDKSlim::Tamro
