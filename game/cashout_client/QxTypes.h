#pragma once
// The cash-out client's records: its status, the configuration the service sends, the pop-rule
// records and the result of a decision. Every amount is an integer count of US cents.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QxNS {

enum class QxStatus { NOT_INIT = 0, INITING = 1, QX_OPEN = 2, QX_CLOSE = 3 };
const char* QxStatusName(QxStatus i_Status);

// How the client's own collect panel would present an offer.
enum class PopStyle { levitate = 0, flying = 1, direct = 2 };
// ad: against a rewarded video; direct: free.
enum class PickCondition { ad = 0, direct = 1 };

class CanShowResult {
public:
    CanShowResult() = default;
    // The same as Fail(i_Reason).
    explicit CanShowResult(std::string i_Reason) : reason(std::move(i_Reason)) {}
    static CanShowResult Success(PickCondition i_PickCondition, int i_Value);
    static CanShowResult Fail(std::string i_Reason) { return CanShowResult(std::move(i_Reason)); }

    bool canShow = false;
    std::string reason;
    PickCondition pickCondition = PickCondition::direct;
    int value = 0;
};

struct QxItemCondition {
    std::string name;    // achievement name
    int value = 0;       // target
    std::string textId;
    std::string op;      // comparison word
};

struct QxItem {
    std::string name;    // "g0", "g1", ...
    int value = 0;       // cents
    std::vector<QxItemCondition> conditions;
};

struct PopRule {
    std::string name;    // the rule kind
    PopStyle style = PopStyle::direct;
    PickCondition pickCondition = PickCondition::ad;
    std::string param;   // the kind's number, as text
    std::string eventName;
};

struct CashRule {
    std::string name;
    std::vector<std::string> rules;
};

// Texts the service delivers: text id -> language name -> text.
struct TextMap {
    std::map<std::string, std::map<std::string, std::string>> m;
    // The text in the client's current language, else "$name needs $".
    std::string GetText(const std::string& i_TextId) const;
};

struct QxConfig {
    int64_t code = 0;    // 0: cash-out is open for this device
    std::string configVersion;
    std::vector<QxItem> items;
    std::vector<PopRule> popRules;
    CashRule cashRule;
    TextMap textMap;

    bool IsOK() const { return code == 0; }
    // The item named "g" + i, else the first item; none when there are no items.
    const QxItem* GetQxItemByIndex(int i_Index) const;
};

struct InitInfo {
    std::string gameId, idfa, gameVersion, deviceId, channel;
};

// What the configuration request reports about the device and the app.
struct QxDeviceInfo {
    std::string country = "US";
    std::string language = "English";
    std::string model = "Desktop";
    std::string systemVersion = "1.0";
    std::string packageName;
};

// A moment as the host's clock gives it.
struct QxMoment {
    int64_t utcSeconds = 0;
    int32_t localOffsetSeconds = 0;
};

}  // namespace QxNS
