#pragma once
// The game's single bridge to the cash-out client: whether the cash feature is active, the amount
// offered at a reward moment, the balance in cents and the cash-out target.
//
// The bridge talks to the client through ICashOutClient. Until a client is set (and has opened)
// the cash feature is inactive: IsWork() is false, lookups give no amount, AddCash does nothing and
// the balance reads 0, so every cash screen and offer is skipped by its caller.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/sdk/BasaltSDK.h"

namespace VarnokSDKSlim::Tamro {

// Reward moments; the name is the event the client's pop rules are looked up under.
enum class PPEntries { PassLevel = 0, FreePP = 1, CountTime = 2, LevelUp = 3, Combo = 4, FlyPP = 5, DailyClaim = 6, Gocha = 7, Progresspp = 8, Task = 9 };
const char* PPEntriesName(PPEntries i_Entry);

class PPResult {
public:
    PPResult() = default;
    PPResult(int i_CashCollectAmount, bool i_IsFree) : CashCollectAmount(i_CashCollectAmount), IsFree(i_IsFree) {}
    void Reset() {
        CashCollectAmount = -1;
        IsFree = false;
    }
    int CashCollectAmount = -1;  // cents; -1: no amount
    bool IsFree = false;         // true: taken without a video
};

// The client's status as the bridge reports it.
enum class eQxStatus { NOT_INIT = 0, INITING = 1, QX_OPEN = 2, QX_CLOSE = 3 };
const char* QxStatusName(eQxStatus i_Status);

// What the bridge needs of the cash-out client. The client library provides the real one; tests
// provide their own. Every call is on the main thread.
class ICashOutClient {
public:
    struct InitInfo {
        std::string gameId, idfa, gameVersion, deviceId, channel;
    };
    using LogDelegate = std::function<void(const std::string& i_Name, const std::map<std::string, std::string>& i_Params)>;

    virtual ~ICashOutClient() = default;
    // Opens the client; exactly one of the callbacks runs later (on the main thread). On success the
    // status is already QX_OPEN when i_Success runs.
    virtual void Init(const InitInfo& i_Info, std::function<void()> i_Success, std::function<void(const std::string&)> i_Fail) = 0;
    virtual eQxStatus Status() const = 0;
    // Whether the client has delivered a configuration (it opened).
    virtual bool HasConfig() const = 0;
    virtual void SetCollectLogDelegate(LogDelegate i_Delegate) = 0;
    // Runs the pop rules for an event; when they let it through, writes the amount and whether it
    // is free into o_Result. Otherwise o_Result is left as it is.
    virtual void ShowCollectWithEvent(const std::string& i_EventName, PPResult& o_Result) = 0;
    // The stored balance in cents.
    virtual void AddCash(int i_Cents) = 0;
    virtual void SubCash(int i_Cents) = 0;
    // A reward paid by the game's own screens: added to the balance and counted with the day's
    // collections (the figures the daily limits read).
    virtual void GrantCash(int i_Cents) { AddCash(i_Cents); }
    // The spendable balance: cents held by a cash-out request under review are not in it.
    virtual int GetCash() const = 0;
    // Cents held by a cash-out request whose outcome is not known yet.
    virtual int GetHeldCash() const { return 0; }
    // The value of the configuration item "g0" (the first item when none has that name); none
    // when there are no items.
    virtual std::optional<int> CashOutTargetItemValue() const = 0;
};

class PPWrapper {
public:
    static constexpr int k_CashOutTragetAmountDefault = 20000;

    // Raised on the main thread when the client has opened (IsWork already true) or refused.
    static inline engine::Event<> QxInitSuccess;
    static inline engine::Event<std::string> QxInitFail;
    // Raised after every change of the balance.
    static inline engine::Event<> OnBalanceChange;

    // Hands the bridge its client (nullptr: none, the feature stays inactive). Resets the bridge.
    static void SetClient(std::unique_ptr<ICashOutClient> i_Client);
    static ICashOutClient* Client();

    // Starts the cash feature: forwards the client's log events to the advertising kit's Log and
    // waits for the kit's attribution answer, which starts the client (GetAttribution). Once per
    // client; later calls do nothing.
    static void Init();
    // Starts the client with the kit's identifiers and the install's network.
    static void GetAttribution(const engine::sdk::AttributionInfo& i_Info);
    // Starts the client with the identifiers the advertising kit reports; later calls do nothing.
    static void Init(const ICashOutClient::InitInfo& i_Info);
    static bool IsInit();
    // Whether the cash feature is active.
    static bool IsWork();
    // The amount offered at a reward moment: CashCollectAmount -1 when there is none. Callers copy
    // both fields at once; the returned object is shared and overwritten by the next lookup.
    static const PPResult& GetCashCollectValue(PPEntries i_Entry);
    // Only while the feature is active; raise OnBalanceChange.
    static void AddCash(int i_Cents);
    static void SubCash(int i_Cents);
    // A reward paid by the game: AddCash that also counts toward the day's collections. Grant::Pay
    // is the caller; it holds the transaction that makes the payment and its marks one write.
    static void GrantCash(int i_Cents);
    // 0 while the feature is inactive, even when a balance is stored.
    static int GetCashBalance();
    // Cents under review (held by a cash-out request whose answer is not known); 0 while the
    // feature is inactive.
    static int GetCashUnderReview();
    // The cash-out target in cents.
    static int GetCashOutAmount();
    static eQxStatus GetQxStatus();
    // Accept an amount and do nothing.
    static void WidthrawCash(int) {}
    static void CollectCash(int) {}

private:
    // The bridge of one scene: its client and what the bridge knows of it.
    struct Bridge {
        std::unique_ptr<ICashOutClient> m_Client;
        bool m_IsInit = false;
        bool m_IsListening = false;
        int m_CashBalance = 0;
        int m_CashOutTargetAmount = k_CashOutTragetAmountDefault;
        PPResult m_PPResult;
    };
    // The current scene's bridge; with no scene, the one whose client the next scene takes.
    static Bridge& bridge();
};

// Text forms of an amount in cents.
class PPExtension {
public:
    // 1234 -> "$12.34"
    static std::string CashFormattedString(int i_Cents);
    // 1234 -> "12.34"
    static std::string CashFormattedStringWithoutDollar(int i_Cents);
    // 1234 -> "$12"
    static std::string CashNoCentsFormattedString(int i_Cents);
};

}  // namespace VarnokSDKSlim::Tamro
