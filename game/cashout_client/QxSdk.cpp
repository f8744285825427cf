/*
 * Runs the cash-out client from start to payout request. awake() claims the single instance and
 * asks for the service's time, and Init() starts QxConfigManager, whose result reaches
 * LoadConfigFinish() and either opens or closes the client. Once open, reward events go through
 * the pop rules to the panel, and QxCallbackManager adds collected cash and sends payout requests.
 * A payout amount is held in the store before its request leaves and is released or settled by a
 * clear answer, so at most one request is under way. Most entry points are static and do nothing
 * without an instance.
 */
#include "game/cashout_client/QxSdk.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/services/WebRequests.h"
#include "game/cashout_client/QxLanguage.h"
#include "game/cashout_client/QxLog.h"
#include "game/cashout_client/QxWire.h"

namespace QxNS {

using nlohmann::ordered_json;

namespace {

constexpr const char* k_NotPassed = "did not pass the rule";

// Limits shared by the requests of this client: the time allowed and the largest answer accepted.
// The certificate file is not set here, so each caller adds it from the settings.
engine::WebRequest baseRequest(const QxSdk& i_Sdk, const std::string& i_Path, double i_Timeout) {
    engine::WebRequest r;
    r.url = i_Sdk.Endpoint(i_Path.c_str());
    r.timeoutSeconds = i_Timeout;
    r.maxResponseBytes = QxSdk::k_MaxAnswerBytes;
    return r;
}

QxAnswer toAnswer(const engine::WebResponse& i_Response) { return {i_Response.code, i_Response.body, i_Response.error}; }

bool isSecret(const std::string& s) {
    if (s.size() != 18) return false;
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

// ------------------------------------------------------------------------------ types

const char* QxStatusName(QxStatus i_Status) {
    switch (i_Status) {
        case QxStatus::NOT_INIT: return "NOT_INIT";
        case QxStatus::INITING: return "INITING";
        case QxStatus::QX_OPEN: return "QX_OPEN";
        case QxStatus::QX_CLOSE: return "QX_CLOSE";
    }
    return "?";
}

// Looks up the id and then the current language. There is no step to English as in
// QxLanguage::GetText(); a missing id or language gives the general pattern, whose "$" marks are
// places for an amount.
std::string TextMap::GetText(const std::string& i_TextId) const {
    auto it = m.find(i_TextId);
    if (it != m.end()) {
        auto l = it->second.find(QxLanguage::GetLanguage());
        if (l != it->second.end()) return l->second;
    }
    return "$name needs $";
}

// Items are found by name, so index 2 looks for "g2" wherever it stands in the list. Without a
// match the first item is used, and null comes back just for an empty list. The pointer refers
// into this configuration and must not outlive it.
const QxItem* QxConfig::GetQxItemByIndex(int i_Index) const {
    const std::string name = "g" + std::to_string(i_Index);
    for (const QxItem& item : items)
        if (item.name == name) return &item;
    return items.empty() ? nullptr : &items.front();
}

// ------------------------------------------------------------------------------ settings

std::optional<QxSettings> QxSettings::Parse(const std::string& i_Text, std::string& o_Error, const std::string& i_BaseFolder) {
    // Checks the fields in turn and stops at the first problem, leaving its reason in o_Error. No
    // partly filled settings are returned.
    auto root = QxWire::ParseObject(i_Text);
    if (!root) {
        o_Error = "cashout.json " + QxWire::WhyNotAnObject(i_Text);
        return std::nullopt;
    }
    QxSettings s;
    auto base = root->find("baseUrl");
    if (base == root->end() || !base->is_string()) {
        o_Error = "cashout.json: baseUrl is missing";
        return std::nullopt;
    }
    // Endpoint() joins address and path as they are, so trailing slashes are removed here to avoid
    // doubled ones.
    s.baseUrl = base->get<std::string>();
    while (!s.baseUrl.empty() && s.baseUrl.back() == '/') s.baseUrl.pop_back();
    if (engine::WebRequests::refuseUrl(s.baseUrl + "/")) {
        o_Error = "cashout.json: baseUrl is not an https address";
        return std::nullopt;
    }
    auto secret = root->find("secret");
    if (secret == root->end() || !secret->is_string() || !isSecret(secret->get<std::string>())) {
        o_Error = "cashout.json: secret is not 18 lowercase letters";
        return std::nullopt;
    }
    s.secret = secret->get<std::string>();
    auto ca = root->find("caFile");
    // The field may be left out, but once present it must name an existing file; a value that is
    // not a string ends as an empty path and is refused. A relative name is resolved against
    // i_BaseFolder when one is given: "ca.pem" is then looked for beside the settings file that
    // LoadFile() read.
    if (ca != root->end()) {
        std::error_code error;
        std::filesystem::path file = ca->is_string() ? std::filesystem::path(ca->get<std::string>()) : std::filesystem::path();
        if (!file.empty() && file.is_relative() && !i_BaseFolder.empty()) file = std::filesystem::path(i_BaseFolder) / file;
        if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
            o_Error = "cashout.json: caFile is not a readable file";
            return std::nullopt;
        }
        s.caFile = file.string();
    }
    return s;
}

std::optional<QxSettings> QxSettings::Load(const engine::DataFolder& i_Folder, std::string& o_Error) {
    std::string why;
    auto text = i_Folder.readText(k_FileName, k_MaxFileBytes, &why);
    if (!text) {
        o_Error = "cashout.json in the data folder " + why;
        return std::nullopt;
    }
    return Parse(*text, o_Error);
}

// o_Missing tells the caller whether there was no file at all or one that could not be used. A
// path that cannot be examined counts as missing, because exists() returns false on an error.
std::optional<QxSettings> QxSettings::LoadFile(const std::string& i_Path, std::string& o_Error, bool& o_Missing) {
    std::error_code error;
    o_Missing = !std::filesystem::exists(i_Path, error);
    if (o_Missing) {
        o_Error = "cashout.json is missing";
        return std::nullopt;
    }
    const engine::FileRead read = engine::readRegularFile(i_Path, k_MaxFileBytes);
    if (read.result != engine::FileRead::eResult::Ok) {
        // Set a second time because the file can disappear between the check above and the read.
        o_Missing = read.result == engine::FileRead::eResult::Missing;
        o_Error = "the shipped cashout.json " + (o_Missing ? std::string("is missing") : read.why);
        return std::nullopt;
    }
    auto settings = Parse(read.text, o_Error, std::filesystem::path(i_Path).parent_path().string());
    if (!settings) o_Error = "the shipped " + o_Error;
    return settings;
}

// ------------------------------------------------------------------------------ QxSdk

void QxSdk::SetHost(QxHost i_Host) { s_Host = std::move(i_Host); }

void QxSdk::awake() {
    // The first instance stays. A later one removes its own game object and touches no shared
    // state; onDestroy() makes the matching test, so its end does not shut down the first.
    if (instance && instance != this) {
        scene().destroy(&gameObject());
        return;
    }
    instance = this;
    qxStatus = QxStatus::NOT_INIT;
    QxLog::SetEnabled(debug);
    qxCallbackManager = std::make_unique<QxCallbackManager>(*this);
    // Asked for once, here, and skipped when there are no settings, so SetHost() has to run before
    // this component wakes.
    requestClock();
}

void QxSdk::onDestroy() {
    // Clearing the flag below makes answers that are still on their way get dropped instead of
    // reaching an object that is going away.
    if (instance != this) return;
    *m_Alive = false;
    instance = nullptr;
    qxStatus = QxStatus::NOT_INIT;
}

std::string QxSdk::Endpoint(const char* i_Path) const { return s_Host.settings ? s_Host.settings->baseUrl + i_Path : std::string(); }

QxMoment QxSdk::Now() const { return s_Host.clock ? s_Host.clock() : QxMoment{}; }

void QxSdk::Post(const std::string& i_Path, const std::string& i_Body, std::function<void(const QxAnswer&)> i_Callback) {
    engine::WebRequest r = baseRequest(*this, i_Path, k_PostTimeoutSeconds);
    r.method = engine::WebRequest::eMethod::Post;
    r.body = i_Body;
    // The signature covers the exact bytes of i_Body, which are also the bytes sent. Any
    // reformatting of the body between the two would make them disagree.
    r.headers = {{"Content-Type", "application/json;charset=utf-8"}, {"sign", QxWire::Sign(i_Body, s_Host.settings ? s_Host.settings->secret : "")}};
    if (s_Host.settings) r.caFile = s_Host.settings->caFile;
    // The answer may come after this component has ended. A failed lock() means the object is
    // gone, and a false flag means onDestroy() has run though the memory may remain. In both cases
    // the callback is not called, which lets callbacks hold plain pointers to objects this
    // component owns.
    std::weak_ptr<bool> alive = m_Alive;
    engine::WebRequests::instance().send(std::move(r), [alive, callback = std::move(i_Callback)](const engine::WebResponse& i_Response) {
        if (auto a = alive.lock(); a && *a) callback(toAnswer(i_Response));
    });
}

void QxSdk::requestClock() {
    if (!s_Host.settings) return;
    engine::WebRequest r = baseRequest(*this, k_ClockPath, k_GetTimeoutSeconds);
    r.caFile = s_Host.settings->caFile;
    std::weak_ptr<bool> alive = m_Alive;
    engine::WebRequests::instance().send(std::move(r), [this, alive](const engine::WebResponse& i_Response) {
        if (auto a = alive.lock(); !a || !*a) return;
        // A successful reply still has to parse as a timestamp. On failure OnClock() is not called
        // and the request is not repeated.
        std::optional<int64_t> ms = i_Response.ok() ? QxWire::ParseTimestamp(i_Response.body) : std::nullopt;
        if (!ms) {
            const std::string error = i_Response.ok() ? "the answer is not a timestamp" : i_Response.error;
            QxLog::Log("cal timestamp error " + std::to_string(i_Response.code) + " " + error);
            QxLog::Trace("QxClock", {{"error", error}});
            return;
        }
        achievementManager.OnClock(*ms, Now().localOffsetSeconds);
    });
}

// Without an instance this returns silently and neither callback will be called.
void QxSdk::Init(InitInfo i_Info, OpenQxSuccess i_Success, OpenQxFail i_Fail) {
    QxSdk* sdk = instance;
    if (!sdk) return;
    // The callbacks are replaced before the repeat check, so a second call made while the
    // configuration is loading receives the outcome in place of the first. Made after that, it
    // starts nothing and reports nothing. The info of the first call is the one kept.
    sdk->openQxSuccess = std::move(i_Success);
    sdk->openQxFail = std::move(i_Fail);
    if (sdk->hasInit) return;
    sdk->initInfo = std::move(i_Info);
    sdk->hasInit = true;
    qxStatus = QxStatus::INITING;
    QxLog::Trace("QxStatus", {{"status", "INITING"}});
    sdk->m_ConfigManager = std::make_unique<QxConfigManager>(
        *sdk, [sdk](std::optional<QxConfig> i_Config, const std::string& i_Why) { sdk->LoadConfigFinish(std::move(i_Config), i_Why); });
    sdk->m_ConfigManager->Start();
}

void QxSdk::close(const std::string& i_Why) {
    qxStatus = QxStatus::QX_CLOSE;
    const std::string reason = i_Why.empty() ? std::string(k_NotPassed) : std::string(k_NotPassed) + ": " + i_Why;
    QxLog::Log("closed, " + reason);
    QxLog::Trace("QxStatus", {{"status", "QX_CLOSE"}, {"reason", reason}});
    // The caller gets a fixed phrase; the detailed reason goes to the log and the trace.
    if (openQxFail) openQxFail(k_NotPassed);
}

// The single end of loading, reached with a configuration or with none. A missing one and one with
// a bad status code both lead to close(), and the order of the steps after that matters.
void QxSdk::LoadConfigFinish(std::optional<QxConfig> i_Config, const std::string& i_Why) {
    if (!i_Config) {
        close(i_Why);
        return;
    }
    qxConfig = std::move(i_Config);
    // Reported before the status check, so configurations that keep the client closed are counted
    // too, with is_open "0".
    UploadLog("qx_open", {{"qx_sdk_version", QX_SDK_VERSION}, {"is_open", qxConfig->IsOK() ? "1" : "0"}});
    if (!qxConfig->IsOK()) {
        close("the service answered code " + std::to_string(qxConfig->code));
        return;
    }
    // The interface is set up while the status is still INITING. During this call
    // GetCallbackManager() returns null and ShowCollectWithEvent() does nothing, which is why the
    // callback manager is passed in directly.
    if (qxUIInterface) qxUIInterface->OpenQx(*qxConfig, *qxCallbackManager);
    QxPopContext context;
    // The rules get functions, not numbers, so they read the balance and today's count as they
    // stand at each decision.
    context.cashBalance = [this] { return achievementManager.GetCash(); };
    context.todayCollectCount = [this] { return achievementManager.GetAchievement(QxAchievementManager::TODAY_GET_CASH_NUMBER); };
    // Without a random source the lowest value is used: amounts fall on the bottom of their
    // bracket, and a rate rule passes for any rate above 0, since its draw is then 0.
    context.randomRange = s_Host.randomRange ? s_Host.randomRange : [](int i_Min, int) { return i_Min; };
    qxPopManager = std::make_unique<QxPopManager>(*qxConfig, std::move(context));
    qxStatus = QxStatus::QX_OPEN;
    QxLog::Trace("QxStatus", {{"status", "QX_OPEN"}});
    // A request whose answer was lost in an earlier run is asked again; its answer settles it.
    qxCallbackManager->ResendHeldReview();
    // Called after the status, the pop rules and the held request are dealt with, so the callback
    // can already use the client in full.
    if (openQxSuccess) openQxSuccess(*qxConfig);
    const auto all = achievementManager.GetAllAchievement();
    // The achievements travel as one JSON text inside a single parameter. With none recorded the
    // parameter stays empty instead of holding "{}".
    std::string archieves;
    if (!all.empty()) {
        ordered_json j = ordered_json::object();
        for (const auto& [k, v] : all) j[k] = v;
        archieves = QxWire::Dump(j);
    }
    UploadLog("qx_status", {{"archieves", archieves}});
}

void QxSdk::SetQxUIInterface(QxUIInterface* i_Interface) {
    // Ignored when there is no instance yet. It also has to come before the configuration arrives,
    // because OpenQx() is called once, in LoadConfigFinish().
    if (instance) instance->qxUIInterface = i_Interface;
}

void QxSdk::SetShowAdDelegate(std::function<void(const std::string&)> i_Delegate) {
    if (instance) instance->showRewardAdDelegate = std::move(i_Delegate);
}

void QxSdk::SetCollectLogDelegate(CollectLog i_Delegate) {
    if (instance) instance->collectLog = std::move(i_Delegate);
}

void QxSdk::ShowCollectWithEvent(const std::string& i_EventName) {
    QxSdk* sdk = instance;
    // Events before the client opens, or after it has closed, are dropped and not queued for
    // later.
    if (!sdk || qxStatus != QxStatus::QX_OPEN || !sdk->qxPopManager) return;
    // This call can use up a step of the event's cooldown, so call once per reward moment and not
    // to test whether an offer is possible.
    const CanShowResult result = sdk->qxPopManager->CanShow(i_EventName);
    if (result.canShow) {
        QxLog::Trace("QxPop", {{"event", i_EventName}, {"granted", true}, {"value", result.value},
                               {"pick", result.pickCondition == PickCondition::ad ? "ad" : "direct"}});
        if (sdk->qxUIInterface) sdk->qxUIInterface->ShowCollectPanel(i_EventName, result);
    } else {
        QxLog::Trace("QxPop", {{"event", i_EventName}, {"granted", false}, {"reason", result.reason}});
        QxLog::Log("event " + i_EventName + " can't show as the poprule block.besause " + result.reason);
    }
}

void QxSdk::CollectAdFinish(bool i_IsSuccess) {
    QxSdk* sdk = instance;
    if (!sdk || qxStatus != QxStatus::QX_OPEN) return;
    // A failed or abandoned video changes no counter, but the interface is told of it below so
    // that it can react.
    if (i_IsSuccess) {
        sdk->achievementManager.AddAchievement(QxAchievementManager::SHOW_AD_NUMBER, 1);
        sdk->achievementManager.AddAchievement(QxAchievementManager::TODAY_SHOW_AD_NUMBER, 1);
        sdk->achievementManager.Save();
    }
    if (sdk->qxUIInterface) sdk->qxUIInterface->CollectAdFinish(i_IsSuccess);
}

QxAchievementManager* QxSdk::GetAchievementManager() { return instance ? &instance->achievementManager : nullptr; }
InitInfo QxSdk::GetInitInfo() { return instance ? instance->initInfo : InitInfo{}; }
const QxConfig* QxSdk::GetQxConfig() { return instance && instance->qxConfig ? &*instance->qxConfig : nullptr; }
QxCallbackManager* QxSdk::GetCallbackManager() {
    // Handed out just while the client is open, so holding no pointer is the sign for callers that
    // payouts are not available.
    return instance && qxStatus == QxStatus::QX_OPEN ? instance->qxCallbackManager.get() : nullptr;
}

void QxSdk::UploadLog(const std::string& i_EventName, const std::map<std::string, std::string>& i_Params) {
    QxSdk* sdk = instance;
    if (!sdk) return;
    // The log text is built in debug mode alone; the delegate gets the event either way.
    if (sdk->debug) {
        ordered_json j = ordered_json::object();
        for (const auto& [k, v] : i_Params) j[k] = v;
        QxLog::Log("upload log:" + i_EventName + " " + QxWire::Dump(j));
    }
    if (sdk->collectLog) sdk->collectLog(i_EventName, i_Params);
}

void QxSdk::SaveStore() { QxStore::Save(); }

void QxSdk::TryToPlayAd(const std::string& i_EventName) {
    // Without a delegate no video is started and nothing is reported back, so CollectAdFinish()
    // will not follow from this call.
    if (instance && instance->showRewardAdDelegate) instance->showRewardAdDelegate(i_EventName);
}

// ------------------------------------------------------------------------------ configuration

void QxConfigManager::Start() { m_Sdk.startRoutine(loadSequence()); }

// A routine spread over frames: it sends the request, waits for the answer, falls back to the
// cached copy, and otherwise waits and tries again. Each way out calls loadConfigFinish() once
// before it returns.
engine::Routine QxConfigManager::loadSequence() {
    // Without settings there is no address to ask, and the cache is not consulted either: the
    // outcome is a failure with the reason the settings gave.
    if (!m_Sdk.HasSettings()) {
        // The answer comes later, as it would from the service.
        co_await engine::NextFrame{};
        loadConfigFinish(std::nullopt, m_Sdk.SettingsError());
        co_return;
    }
    int attempt = 0;
    while (true) {
        ++attempt;
        // Built anew for each attempt, so the time inside it is that of the attempt and not of the
        // first try.
        const std::string body = QxWire::Dump(QxWire::ConfigRequest(m_Sdk.Info(), m_Sdk.Device(), m_Sdk.Now(), QxSdk::QX_SDK_VERSION));
        // Shared by the routine and the callback, so the place for the answer still exists if the
        // routine ends before the answer comes.
        auto answer = std::make_shared<std::optional<QxAnswer>>();
        QxLog::Trace("QxConfig", {{"step", "requested"}, {"attempt", attempt}});
        m_Sdk.Post(QxSdk::k_ConfigPath, body, [answer](const QxAnswer& i_Answer) { *answer = i_Answer; });
        while (!answer->has_value()) co_await engine::NextFrame{};
        std::string why;
        if ((*answer)->error.empty()) {
            if (auto config = QxWire::ParseConfig((*answer)->body)) {
                // The service's own text is stored, not a rewritten one, and a failed write does
                // not stop the opening; it shows up in the trace. The status code is not looked at
                // here: LoadConfigFinish() judges it, for cached copies as well.
                const bool cached = m_Sdk.DataFolder().writeTextAtomic(fileName, (*answer)->body);
                QxLog::Trace("QxConfig", {{"step", "received"}, {"code", config->code}, {"cached", cached}});
                loadConfigFinish(std::move(config), {});
                co_return;
            }
            why = "the answer is not a configuration";
        } else {
            why = "network error: " + (*answer)->error;
        }
        QxLog::Log("configuration request failed: " + why);
        QxLog::Trace("QxConfig", {{"step", "failed"}, {"reason", why}});
        // The cache is tried after each failed attempt, so a usable copy opens the client after
        // the first failure and the waits below happen just without one.
        if (auto text = m_Sdk.DataFolder().readText(fileName, QxSdk::k_MaxAnswerBytes)) {
            if (auto config = QxWire::ParseConfig(*text)) {
                QxLog::Trace("QxConfig", {{"step", "fromCache"}, {"code", config->code}});
                loadConfigFinish(std::move(config), {});
                co_return;
            }
            QxLog::Log("the cached configuration does not parse; it is not used");
        }
        // Counted down after the cache has been tried. Starting from 3, three requests go out with
        // two waits between them, and the last failure ends the routine without another wait.
        --tryTimes;
        if (tryTimes <= 0) {
            loadConfigFinish(std::nullopt, why + ", no usable cache after " + std::to_string(attempt) + " attempts");
            co_return;
        }
        QxLog::Trace("QxConfig", {{"step", "retry"}, {"inSeconds", waitSeconds}, {"triesLeft", tryTimes}});
        co_await engine::RealSeconds{waitSeconds};
    }
}

// ------------------------------------------------------------------------------ callbacks

void QxCallbackManager::TryToPlayAd(const std::string& i_EventName) { QxSdk::TryToPlayAd(i_EventName); }

void QxCallbackManager::CollectCash(int i_Value) {
    // Zero would change nothing and a negative amount would take cash away, so both are refused
    // before the store is touched.
    if (i_Value <= 0) {
        QxLog::Log("refusing to collect " + std::to_string(i_Value));
        return;
    }
    auto& a = qxSdk->Achievements();
    {
        // The inner braces end the transaction before Save() runs, so the grant is complete when
        // the store is written.
        QxStore::Transaction transaction;
        a.GrantCash(i_Value);
    }
    a.Save();
}

// Starts a payout request, or repeats one that is still unsettled. Refusals made here call i_Fail
// with code 0, as no answer from the service exists. The callbacks run later, when the answer
// arrives.
void QxCallbackManager::SendReview(engine::Component*, const std::string& i_Email, const std::string& i_Account, const QxItem& i_Item,
                                   ReviewSuccess i_Success, ReviewFail i_Fail) {
    // The callbacks are kept in single fields, so a second request now would overwrite those of
    // the first.
    if (m_Pending) {
        if (i_Fail) i_Fail(0, "a request is already under way");
        return;
    }
    auto& a = qxSdk->Achievements();
    std::string body;
    // The held body is sent as it was stored, so the e-mail, account and item of this call are not
    // in it. The new callbacks still hear how the held request ends.
    if (a.HasHeldReview()) {
        // An earlier request's answer never came: that request goes again, unchanged, and its
        // answer settles the held amount. No second request is made for the same balance.
        body = a.HeldReviewBody();
        QxLog::Trace("QxReview", {{"step", "resent"}, {"held", a.GetHeldCash()}});
    } else {
        if (i_Item.value <= 0) {
            QxLog::Trace("QxReview", {{"step", "refused"}, {"reason", "the item has no value"}});
            if (i_Fail) i_Fail(0, "the item has no value");
            return;
        }
        // Compared with the spendable cash, not the whole balance. An item worth exactly that
        // amount is allowed: 5000 against 5000 passes, 5001 does not.
        if (i_Item.value > a.GetSpendableCash()) {
            QxLog::Trace("QxReview", {{"step", "refused"}, {"reason", "the balance is below the item"}});
            if (i_Fail) i_Fail(0, "the balance is below the item's value");
            return;
        }
        // Written before the amount is held, and this same text is what HoldReview() stores, so a
        // later resend repeats it exactly.
        body = QxWire::Dump(QxWire::ReviewRequest(qxSdk->Info(), qxSdk->Device(), a.GetCash(), i_Account, i_Email, i_Item, qxSdk->ConfigVersion(),
                                                  a.GetAllAchievement()));
        // Held before it leaves: whatever becomes of the answer, the amount is not spent twice.
        a.HoldReview(i_Item.value, body);
        a.Save();
        QxLog::Trace("QxReview", {{"step", "sent"}, {"item", i_Item.name}, {"value", i_Item.value}});
    }
    // Stored after the last refusal, so a refused call leaves no callbacks behind for another
    // request to trigger.
    uiSuccess = std::move(i_Success);
    uiFail = std::move(i_Fail);
    reviewItem = i_Item;
    sendHeld(body);
}

void QxCallbackManager::ResendHeldReview() {
    auto& a = qxSdk->Achievements();
    // Called when the client opens. Nothing happens if a request is already out or no amount is
    // held.
    if (m_Pending || !a.HasHeldReview()) return;
    QxLog::Trace("QxReview", {{"step", "resent"}, {"held", a.GetHeldCash()}});
    // No panel is waiting for this request, so its answer changes the store and the trace and
    // calls nobody.
    uiSuccess = nullptr;
    uiFail = nullptr;
    sendHeld(a.HeldReviewBody());
}

void QxCallbackManager::sendHeld(const std::string& i_Body) {
    // Set before Post(), so that the answer handler is what clears it, however soon it runs.
    m_Pending = true;
    // The logged copy goes through MaskedReview() and the original text is what is sent. A body
    // that does not parse is left out of the log but still goes out.
    if (auto parsed = QxWire::ParseObject(i_Body)) {
        QxLog::Log(qxSdk->Endpoint(QxSdk::k_ReviewPath) + " : " + QxWire::Dump(QxWire::MaskedReview(nlohmann::ordered_json(*parsed))));
    }
    qxSdk->Post(QxSdk::k_ReviewPath, i_Body, [this](const QxAnswer& i_Answer) {
        // The flag is cleared and the callbacks are moved out before either is called, so a
        // callback may start a new request without being refused or having its own callbacks
        // overwritten.
        m_Pending = false;
        ReviewSuccess success = std::move(uiSuccess);
        ReviewFail fail = std::move(uiFail);
        auto& a = qxSdk->Achievements();
        if (!i_Answer.error.empty()) {
            // Lost on the way or after the service took it: the outcome is unknown, the hold stays.
            QxLog::Trace("QxReview", {{"step", "unknown"}, {"reason", i_Answer.error}, {"held", a.GetHeldCash()}});
            if (fail) fail(i_Answer.code, i_Answer.error);
            return;
        }
        auto answer = QxWire::ParseObject(i_Answer.body);
        // Three outcomes follow: a code other than 0 is a refusal, code 0 with a review id is an
        // acceptance, and anything else leaves the outcome unknown.
        auto code = answer ? QxWire::ParseStateCode(*answer) : std::nullopt;
        std::string reviewId;
        if (code && *code == 0) {
            auto data = answer->find("data");
            if (data != answer->end() && data->is_object()) {
                auto id = data->find("review_id");
                if (id != data->end() && id->is_string()) reviewId = id->get<std::string>();
            }
        }
        // A definite refusal is the one case that gives the held amount back, as the service has
        // said it will not pay. Releasing it on an unclear answer could let the same cash be spent
        // twice.
        if (code && *code != 0) {
            a.ReleaseHeldReview();
            a.Save();
            QxLog::Trace("QxReview", {{"step", "refused"}, {"reason", "the service answered code " + std::to_string(*code)}});
            if (fail) fail(i_Answer.code, "review is not pass right now.");
            return;
        }
        // Unreadable answers and code 0 without an id are not proof either way. The hold stays,
        // and the same request goes out again at the next opening or the next SendReview(). The
        // panel sees the same message as for a refusal; the trace tells them apart.
        if (!code || reviewId.empty()) {
            QxLog::Trace("QxReview", {{"step", "unknown"}, {"reason", "the answer is not a review answer"}, {"held", a.GetHeldCash()}});
            if (fail) fail(i_Answer.code, "review is not pass right now.");
            return;
        }
        // Settled and saved before the success callback runs, so a panel that reads the balance
        // there sees the amount already dealt with.
        a.SettleHeldReview(reviewId);
        a.Save();
        QxLog::Trace("QxReview", {{"step", "accepted"}, {"reviewId", reviewId}, {"cash", a.GetCash()}});
        if (success) success(i_Answer.body);
    });
}

}  // namespace QxNS
