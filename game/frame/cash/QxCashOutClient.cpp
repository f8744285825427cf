/*
 * Connects the cash bridge to the cash-out library: calls go down to the library's static
 * interface, and offers and balance changes come back up. InstallCashOutClient gathers settings,
 * clock, device data and store for the library, creates its scene object, then hands a client to
 * PPWrapper; RemoveCashOutClient takes out only a client installed that way. A lookup and its
 * answer meet in m_Lookup, and m_InBridgeChange separates changes the bridge asked for from those
 * the library makes itself.
 */
#include "game/frame/cash/QxCashOutClient.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/services/DataFolder.h"
#include "game/cashout_client/QxStore.h"
#include "game/cashout_client/QxUIImpl.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/Assets.h"
#include "game/frame/PackedDateTime.h"

namespace VarnokSDKSlim::Tamro {

namespace {
constexpr const char* k_PackageName = "com.varnok.mergeboard";
// The scene's mark that this start-up installed the client (and so takes it out again).
struct InstalledCashOutClient {};

// The data folder's cashout.json (development: the stand-in service writes it) wins over the one
// a release build installs beside its assets.
std::optional<QxNS::QxSettings> loadSettings(const engine::DataFolder& i_Folder, std::string& o_Error) {
    // The overload with an error code does not throw; a file-system error counts as no file, and
    // the shipped settings are tried.
    std::error_code error;
    const auto own = i_Folder.path(QxNS::QxSettings::k_FileName);
    // A file that exists here but cannot be loaded ends the search with its own error instead of
    // giving way to the shipped one.
    if (own && std::filesystem::exists(*own, error)) return QxNS::QxSettings::Load(i_Folder, o_Error);
    bool missing = false;
    auto shipped = QxNS::QxSettings::LoadFile(Assets::Beside(QxNS::QxSettings::k_FileName), o_Error, missing);
    // Only absence gets this message; a shipped file that is there but fails to load keeps the
    // error from LoadFile.
    if (!shipped && missing) o_Error = "no cash-out settings (cashout.json) in the data folder or beside the assets";
    return shipped;
}

}  // namespace

QxCashOutClient::QxCashOutClient() {
    QxNS::QxSdk::SetQxUIInterface(this);
    m_CashChanged = QxNS::QxAchievementManager::CashChangedListeners.connect([this](int) {
        if (!m_InBridgeChange) PPWrapper::OnBalanceChange.raise();
    });
}

QxCashOutClient::~QxCashOutClient() {
    if (QxNS::QxSdk::Instance()) QxNS::QxSdk::SetQxUIInterface(nullptr);
}

void QxCashOutClient::Init(const InitInfo& i_Info, std::function<void()> i_Success, std::function<void(const std::string&)> i_Fail) {
    QxNS::QxSdk::Init({i_Info.gameId, i_Info.idfa, i_Info.gameVersion, i_Info.deviceId, i_Info.channel},
                      [success = std::move(i_Success)](const QxNS::QxConfig&) {
                          if (success) success();
                      },
                      std::move(i_Fail));
}

// The cast needs both enumerations to number their states alike; inserting a state in one of them
// shifts what the bridge reports.
eQxStatus QxCashOutClient::Status() const { return static_cast<eQxStatus>(static_cast<int>(QxNS::QxSdk::Status())); }

void QxCashOutClient::SetCollectLogDelegate(LogDelegate i_Delegate) { QxNS::QxSdk::SetCollectLogDelegate(std::move(i_Delegate)); }

void QxCashOutClient::ShowCollectWithEvent(const std::string& i_EventName, PPResult& o_Result) {
    // The library answers through ShowCollectPanel during the call below, which writes here.
    // Clearing the pointer afterwards keeps a later offer from writing into the result of a
    // finished lookup.
    m_Lookup = &o_Result;
    QxNS::QxSdk::ShowCollectWithEvent(i_EventName);
    m_Lookup = nullptr;
}

void QxCashOutClient::AddCash(int i_Cents) {
    // The constructor's listener stays quiet about a change announced while this is set, because
    // PPWrapper::AddCash raises OnBalanceChange itself. Without the flag, adding 50 cents would
    // notify the game twice.
    m_InBridgeChange = true;
    if (auto* a = QxNS::QxSdk::GetAchievementManager()) a->AddCash(i_Cents);
    m_InBridgeChange = false;
}

void QxCashOutClient::GrantCash(int i_Cents) {
    m_InBridgeChange = true;
    if (auto* a = QxNS::QxSdk::GetAchievementManager()) a->GrantCash(i_Cents);
    m_InBridgeChange = false;
}

void QxCashOutClient::SubCash(int i_Cents) {
    m_InBridgeChange = true;
    if (auto* a = QxNS::QxSdk::GetAchievementManager()) a->SubCash(i_Cents);
    m_InBridgeChange = false;
}

int QxCashOutClient::GetCash() const {
    auto* a = QxNS::QxSdk::GetAchievementManager();
    return a ? a->GetSpendableCash() : 0;
}

int QxCashOutClient::GetHeldCash() const {
    auto* a = QxNS::QxSdk::GetAchievementManager();
    return a ? a->GetHeldCash() : 0;
}

std::optional<int> QxCashOutClient::CashOutTargetItemValue() const {
    const QxNS::QxConfig* config = QxNS::QxSdk::GetQxConfig();
    const QxNS::QxItem* item = config ? config->GetQxItemByIndex(0) : nullptr;
    // A missing configuration or item gives no value, so GetCashOutAmount keeps its default of
    // 20000 cents.
    if (!item) return std::nullopt;
    return item->value;
}

// The bridge reads the configuration from the client itself.
void QxCashOutClient::OpenQx(const QxNS::QxConfig&, QxNS::QxCallbackManager&) {}

void QxCashOutClient::ShowCollectPanel(const std::string&, const QxNS::CanShowResult& i_Result) {
    if (!m_Lookup) return;
    m_Lookup->CashCollectAmount = i_Result.value;
    m_Lookup->IsFree = i_Result.pickCondition == QxNS::PickCondition::direct;
}

void InstallCashOutClient(engine::Scene& i_Scene, engine::SettingsStore* i_Store, const std::string& i_DataDir, bool i_UsePanels,
                          bool i_MultiTarget) {
    // A client the host set up already (a development stand-in) stays in charge.
    if (PPWrapper::Client()) return;
    // The mark is set past the early return, so a client the host supplied carries none and
    // RemoveCashOutClient leaves it in place.
    i_Scene.ownedService<InstalledCashOutClient>();
    const engine::DataFolder folder(i_DataDir);
    QxNS::QxHost host;
    host.settings = loadSettings(folder, host.settingsError);
    if (!host.settings) engine::Log::info("Cash rewards are off, the game plays with coins only: " + host.settingsError);
    host.dataFolder = folder;
    host.clock = [] {
        const Clock::Moment now = Clock::Now();
        return QxNS::QxMoment{now.UtcSeconds, now.LocalOffsetSeconds};
    };
    const auto& device = engine::sdk::BasaltSDK::instance().deviceInfo();
    host.device.model = device.model;
    host.device.systemVersion = device.osVersion;
    host.device.language = device.language == "zh" ? "Chinese" : "English";
    host.device.packageName = k_PackageName;
    host.randomRange = [](int i_Min, int i_Max) { return engine::Random::range(i_Min, i_Max); };
    QxNS::QxStore::Bind(i_Store);
    QxNS::QxSdk::SetHost(std::move(host));
    engine::sdk::BasaltSDK::instance().setDataFolder(folder);

    i_Scene.createObject("QxSdk")->addComponent<QxNS::QxSdk>();
    // Made before the panels: the constructor registers the client as the library's interface, and
    // made later it would take that place from them.
    auto client = std::make_unique<QxCashOutClient>();
    if (i_UsePanels) {
        if (engine::GameObject* canvas = i_Scene.find("Canvas")) QxNS::BuildQxUIImpl(canvas, i_MultiTarget ? QxNS::CenterCanvasType::MulitTarget : QxNS::CenterCanvasType::AmountTarget);
        // The panels' collect offers play their videos through the game's adverts.
        QxNS::QxSdk::SetShowAdDelegate([](const std::string& i_Event) {
            auto* ads = VN::Game::Managers::AdsHelperManager::Instance();
            if (!ads || !ads->IsRewardVideoLoaded()) {
                // With no video ready the offer is finished at once as not rewarded, since no
                // advert callback would come to end it.
                QxNS::QxSdk::CollectAdFinish(false);
                return;
            }
            ads->ShowRewardVideo(i_Event, [](bool i_IsRewarded) { QxNS::QxSdk::CollectAdFinish(i_IsRewarded); });
        });
    }
    PPWrapper::SetClient(std::move(client));
    // The hook is set once the bridge has its client, since PPWrapper::Init returns at once
    // without one.
    AnalyticsManagerBase::CashSdkInit = [] { PPWrapper::Init(); };
}

void RemoveCashOutClient(engine::Scene& i_Scene) {
    auto* installed = i_Scene.findService<InstalledCashOutClient>();
    if (!installed) return;
    i_Scene.removeService(installed);
    AnalyticsManagerBase::CashSdkInit = nullptr;
    // Destroys the client while the store is still bound; unbinding comes last.
    PPWrapper::SetClient(nullptr);
    QxNS::QxStore::Bind(nullptr);
}

}  // namespace VarnokSDKSlim::Tamro
