#pragma once
// The cash-out client: fetches its configuration from the service (cached, retried), opens or
// closes, keeps the balance and the achievements, decides offers through the pop rules and
// sends cash-out requests for review. One instance per run, a component on an object of its
// own; every call and every callback is on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Json.h"
#include "game/cashout_client/QxPopManager.h"
#include "game/cashout_client/QxStore.h"
#include "game/cashout_client/QxTypes.h"

namespace QxNS {

class QxCallbackManager;
class QxSdk;

// Where the service is: read from "cashout.json" in the data folder, never from the code.
struct QxSettings {
    std::string baseUrl;  // "https://host:port"
    std::string secret;   // 18 lowercase letters
    std::string caFile;   // empty: the system's CA bundle

    static constexpr const char* k_FileName = "cashout.json";
    // The settings are a few lines; anything bigger is refused unread.
    static constexpr size_t k_MaxFileBytes = 64 * 1024;
    // The settings in a text; none with o_Error naming the setting that is wrong. A relative
    // caFile is taken from i_BaseFolder (empty: the current folder).
    static std::optional<QxSettings> Parse(const std::string& i_Text, std::string& o_Error, const std::string& i_BaseFolder = "");
    // From the data folder; a missing or unreadable file is an error too.
    static std::optional<QxSettings> Load(const engine::DataFolder& i_Folder, std::string& o_Error);
    // From a file the build installed (caFile relative to the file's folder); o_Missing tells a
    // missing file from a wrong one.
    static std::optional<QxSettings> LoadFile(const std::string& i_Path, std::string& o_Error, bool& o_Missing);
};

// Where the client sends what it has to show.
class QxUIInterface {
public:
    virtual ~QxUIInterface() = default;
    virtual void OpenQx(const QxConfig& i_Config, QxCallbackManager& i_Manager) = 0;
    virtual void ShowCollectPanel(const std::string& i_Name, const CanShowResult& i_Result) = 0;
    virtual void CollectAdFinish(bool i_IsSuccess) = 0;
};

class QxCallbackManager {
public:
    using ReviewSuccess = std::function<void(const std::string& i_Answer)>;
    using ReviewFail = std::function<void(long i_Code, const std::string& i_Error)>;

    explicit QxCallbackManager(QxSdk& i_Sdk) : qxSdk(&i_Sdk) {}
    // Asks the host to play a rewarded video for an event (nothing when it gave no way to).
    void TryToPlayAd(const std::string& i_EventName);
    // Adds a collected amount and counts the collection.
    void CollectCash(int i_Value);
    // Sends a cash-out request for i_Item; exactly one of the callbacks runs later. A request
    // made while another is under way fails at once. The item's value is held (under review, not
    // spendable) from the moment the request is made: the service's acceptance takes it from the
    // balance, a refusal (an answer with a code other than 0) releases it, and a lost answer
    // keeps it held. While a value is held, a new request sends the held one again unchanged.
    void SendReview(engine::Component* i_Host, const std::string& i_Email, const std::string& i_Account, const QxItem& i_Item,
                    ReviewSuccess i_Success, ReviewFail i_Fail);
    bool IsReviewPending() const { return m_Pending; }
    // Sends the held request again (nothing when none is held or one is under way).
    void ResendHeldReview();

private:
    void sendHeld(const std::string& i_Body);
    QxSdk* qxSdk;
    ReviewSuccess uiSuccess;
    ReviewFail uiFail;
    QxItem reviewItem;
    bool m_Pending = false;
};

class QxConfigManager {
public:
    static constexpr const char* fileName = "qx_config.dat";
    using LoadConfigFinish = std::function<void(std::optional<QxConfig> i_Config, const std::string& i_Why)>;

    QxConfigManager(QxSdk& i_Sdk, LoadConfigFinish i_Finish) : m_Sdk(i_Sdk), loadConfigFinish(std::move(i_Finish)) {}
    // Requests the configuration; the finish callback runs later with it or with none.
    void Start();

    int tryTimes = 3;
    float waitSeconds = 10;

private:
    engine::Routine loadSequence();

    QxSdk& m_Sdk;
    LoadConfigFinish loadConfigFinish;
};

// What the host gives the client before creating it: the settings (or why there are none),
// the data folder for the cached configuration, the host's clock and the device's details.
struct QxHost {
    std::optional<QxSettings> settings;
    std::string settingsError;
    engine::DataFolder dataFolder{""};
    std::function<QxMoment()> clock;
    QxDeviceInfo device;
    std::function<int(int, int)> randomRange;  // uniform integer in [min, max)
};

class QxSdk : public engine::Component {
public:
    static constexpr const char* QX_SDK_VERSION = "v0.0.4";
    static constexpr const char* LEVEL_ACHIEVEMENT = "level_up";
    static constexpr const char* MISSION_COMPLETE = "mission_complete";
    static constexpr const char* k_ConfigPath = "/v1/rule/get";
    static constexpr const char* k_ReviewPath = "/v1/cash/review";
    static constexpr const char* k_ClockPath = "/timestamp";
    static constexpr double k_PostTimeoutSeconds = 15;
    static constexpr double k_GetTimeoutSeconds = 5;
    static constexpr size_t k_MaxAnswerBytes = 256 * 1024;

    using OpenQxSuccess = std::function<void(const QxConfig&)>;
    using OpenQxFail = std::function<void(const std::string&)>;
    using CollectLog = std::function<void(const std::string&, const std::map<std::string, std::string>&)>;

    // Before the client's object is created. Without settings the client closes when it starts,
    // with settingsError as the reason; the host says so in its log.
    static void SetHost(QxHost i_Host);

    // ---- the host's calls
    static void Init(InitInfo i_Info, OpenQxSuccess i_Success, OpenQxFail i_Fail);
    // The interface must stay alive while registered (unregister with nullptr).
    static void SetQxUIInterface(QxUIInterface* i_Interface);
    static void SetShowAdDelegate(std::function<void(const std::string&)> i_Delegate);
    static void SetCollectLogDelegate(CollectLog i_Delegate);
    // While open: runs the pop rules; when they grant, calls the interface's ShowCollectPanel
    // before returning.
    static void ShowCollectWithEvent(const std::string& i_EventName);
    static void CollectAdFinish(bool i_IsSuccess);
    static QxAchievementManager* GetAchievementManager();
    static InitInfo GetInitInfo();
    static const QxConfig* GetQxConfig();
    // The callback object the client hands its interface when it opens; none until then.
    static QxCallbackManager* GetCallbackManager();
    static void UploadLog(const std::string& i_EventName, const std::map<std::string, std::string>& i_Params);
    static void SaveStore();
    static void TryToPlayAd(const std::string& i_EventName);
    static QxStatus Status() { return qxStatus; }
    static QxSdk* Instance() { return instance; }

    // ---- used by the client's parts
    // Sends a signed POST of a body to a path of the service.
    void Post(const std::string& i_Path, const std::string& i_Body, std::function<void(const struct QxAnswer&)> i_Callback);
    bool HasSettings() const { return s_Host.settings.has_value(); }
    const std::string& SettingsError() const { return s_Host.settingsError; }
    std::string Endpoint(const char* i_Path) const;
    const engine::DataFolder& DataFolder() const { return s_Host.dataFolder; }
    QxMoment Now() const;
    const QxDeviceInfo& Device() const { return s_Host.device; }
    const InitInfo& Info() const { return initInfo; }
    const std::string& ConfigVersion() const { return qxConfig ? qxConfig->configVersion : k_NoVersion; }
    QxAchievementManager& Achievements() { return achievementManager; }

    void awake() override;
    void onDestroy() override;

    bool debug = true;

private:
    void LoadConfigFinish(std::optional<QxConfig> i_Config, const std::string& i_Why);
    void close(const std::string& i_Why);
    void requestClock();

    static inline QxSdk* instance = nullptr;
    static inline QxStatus qxStatus = QxStatus::NOT_INIT;
    static inline QxHost s_Host;
    static inline const std::string k_NoVersion;

    InitInfo initInfo;
    std::optional<QxConfig> qxConfig;
    bool hasInit = false;
    std::function<void(const std::string&)> showRewardAdDelegate;
    CollectLog collectLog;
    std::unique_ptr<QxCallbackManager> qxCallbackManager;
    QxAchievementManager achievementManager;
    std::unique_ptr<QxConfigManager> m_ConfigManager;
    std::unique_ptr<QxPopManager> qxPopManager;
    QxUIInterface* qxUIInterface = nullptr;
    OpenQxSuccess openQxSuccess;
    OpenQxFail openQxFail;
    // Cut when the client goes, so no answer reaches it afterwards.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

    friend class QxConfigManager;
    friend class QxCallbackManager;
};

// A finished request as the client's parts see it.
struct QxAnswer {
    long code = 0;
    std::string body;
    std::string error;  // empty on success
};

}  // namespace QxNS
