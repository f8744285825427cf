/*
 * Turns the cash-out service's answers into checked values and builds, signs and masks the bodies
 * sent to it. Answer texts pass through ParseObject, which refuses excess nesting and malformed
 * JSON; the small helpers then test each member's type before reading it. ParseConfig reads the
 * state code first and hands each section to its own parser; one malformed section refuses the
 * whole configuration. Nothing is kept between calls, so results depend on the arguments alone.
 * Request bodies use ordered_json, whose members stay in the order they are assigned, so moving an
 * assignment changes the dumped text and its signature.
 */
#include "game/cashout_client/QxWire.h"

#include "game/cashout_client/QxLog.h"

#include <charconv>

#include "engine/services/Md5.h"

namespace QxNS {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Deepest nesting of brackets outside strings; stops counting once past the limit.
int nestingDepth(const std::string& i_Text, int i_Limit) {
    // Scans the raw text without building a tree. {"a":[1]} gives 2. Closers without openers can
    // push depth below zero, but such text is not JSON and the parser refuses it afterwards.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : i_Text) {
        if (inString) {
            // An escape covers exactly one character: in \" the quote does not end the string,
            // while in \\" the second backslash is the escaped one and the quote does. Without
            // this, brackets inside strings would be counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            // With a limit of 32, the 33rd open bracket makes deepest 33 and ends the scan, so the
            // result tells only that the limit was passed, not the true depth.
            deepest = std::max(deepest, ++depth);
            if (deepest > i_Limit) return deepest;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return deepest;
}

// The pointer refers into i_Object and is valid only while that object lives unchanged. A value
// that is not an object gives null too, so lookups can be chained without testing the type at each
// level.
const json* member(const json& i_Object, const char* i_Name) {
    if (!i_Object.is_object()) return nullptr;
    auto it = i_Object.find(i_Name);
    return it == i_Object.end() ? nullptr : &*it;
}

// o_Value is written only on success; a missing member and one of another type both give false.
bool text(const json& i_Object, const char* i_Name, std::string& o_Value) {
    const json* m = member(i_Object, i_Name);
    if (!m || !m->is_string()) return false;
    o_Value = m->get<std::string>();
    return true;
}

// A JSON integer that fits an int, or a decimal text of one.
std::optional<int> wholeNumber(const json& i_Value) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is compared in its own type before narrowing. 3000000000 exceeds 2147483647 and gives
    // none instead of wrapping. 300.0 is a floating-point value and gives none, while the text
    // "300" gives 300.
    if (i_Value.is_number_integer()) {
        if (i_Value.is_number_unsigned()) {
            const auto v = i_Value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(v);
        }
        const auto v = i_Value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (i_Value.is_string()) return QxWire::ParseDecimalInt(i_Value.get_ref<const std::string&>());
    return std::nullopt;
}

bool ruleNeedsNumber(const std::string& i_Kind) {
    return i_Kind == "event_with_interval" || i_Kind == "event_with_rate" || i_Kind == "global_date_limit";
}

// One malformed entry refuses the whole list, even when that entry's value would have had it left
// out, since its conditions are checked first. The value must be a decimal text; a JSON number is
// refused here, although a condition's param may be either.
bool parseItems(const json& i_Items, QxConfig& o_Config) {
    if (!i_Items.is_array()) return false;
    for (const json& entry : i_Items) {
        QxItem item;
        std::string value;
        if (!text(entry, "name", item.name) || !text(entry, "value", value)) return false;
        auto cents = QxWire::ParseDecimalInt(value);
        if (!cents) return false;
        item.value = *cents;
        // Conditions are optional: without the member the item has an empty list. If it is
        // present, it must be an array, so null is refused.
        if (const json* conditions = member(entry, "item_conditions")) {
            if (!conditions->is_array()) return false;
            for (const json& c : *conditions) {
                QxItemCondition condition;
                const json* param = member(c, "param");
                if (!text(c, "name", condition.name) || !param || !text(c, "text_id", condition.textId) || !text(c, "op", condition.op))
                    return false;
                auto target = wholeNumber(*param);
                if (!target) return false;
                condition.value = *target;
                item.conditions.push_back(std::move(condition));
            }
        }
        // An item worth nothing or less can never be cashed out (a review of it would raise the
        // balance); it is left out.
        if (item.value <= 0) {
            QxLog::Log("item " + item.name + " has the value " + std::to_string(item.value) + "; it is left out");
            continue;
        }
        o_Config.items.push_back(std::move(item));
    }
    return true;
}

bool parsePopRules(const json& i_Rules, QxConfig& o_Config) {
    if (!i_Rules.is_array()) return false;
    for (const json& entry : i_Rules) {
        PopRule rule;
        std::string style, pick;
        if (!text(entry, "name", rule.name) || !text(entry, "style", style) || !text(entry, "pick_condition", pick) ||
            !text(entry, "param", rule.param))
            return false;
        // The event is optional, but one that is present and not a string refuses the
        // configuration.
        if (const json* event = member(entry, "event")) {
            if (!event->is_string()) return false;
            rule.eventName = event->get<std::string>();
        }
        // These kinds need a numeric param, so it is checked here, yet it stays stored as text.
        // Other kinds keep whatever text they carry.
        if (ruleNeedsNumber(rule.name) && !QxWire::ParseDecimalInt(rule.param)) return false;
        // An unknown style falls back to direct and an unknown pick condition to ad, so new words
        // from the service do not refuse the configuration.
        rule.style = style == "levitate" ? PopStyle::levitate : style == "flying" ? PopStyle::flying : PopStyle::direct;
        rule.pickCondition = pick == "direct" ? PickCondition::direct : PickCondition::ad;
        o_Config.popRules.push_back(std::move(rule));
    }
    return true;
}

bool parseCashRule(const json& i_Rule, QxConfig& o_Config) {
    const json* params = member(i_Rule, "params");
    if (!text(i_Rule, "name", o_Config.cashRule.name) || !params || !params->is_array()) return false;
    for (const json& p : *params) {
        if (!p.is_string()) return false;
        o_Config.cashRule.rules.push_back(p.get<std::string>());
    }
    return true;
}

bool parseTextMap(const json& i_Map, QxConfig& o_Config) {
    if (!i_Map.is_object()) return false;
    for (auto it = i_Map.begin(); it != i_Map.end(); ++it) {
        if (!it.value().is_object()) return false;
        auto& languages = o_Config.textMap.m[it.key()];
        for (auto l = it.value().begin(); l != it.value().end(); ++l) {
            if (!l.value().is_string()) return false;
            languages[l.key()] = l.value().get<std::string>();
        }
    }
    return true;
}

}  // namespace

std::optional<int> QxWire::ParseDecimalInt(std::string_view i_Text) {
    // The longest int, "-2147483648", has 11 characters, so the length limit turns away no plain
    // number.
    if (i_Text.empty() || i_Text.size() > 12) return std::nullopt;
    int value = 0;
    const char* first = i_Text.data();
    const char* last = first + i_Text.size();
    if (*first == '-' && i_Text.size() == 1) return std::nullopt;
    if (*first == '+') return std::nullopt;
    // from_chars takes no leading blanks and reports overflow as an error. It stops at the first
    // character that is not a digit, so "12.5" leaves end before last and is refused.
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<json> QxWire::ParseObject(const std::string& i_Text) {
    // Depth is tested on the text before the parser builds anything from it.
    if (nestingDepth(i_Text, k_MaxDepth) > k_MaxDepth) return std::nullopt;
    // The false turns exceptions off: bad input comes back as a discarded value, which the next
    // line tests.
    json parsed = json::parse(i_Text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string QxWire::WhyNotAnObject(const std::string& i_Text) {
    if (nestingDepth(i_Text, k_MaxDepth) > k_MaxDepth) return "is nested deeper than " + std::to_string(k_MaxDepth) + " levels";
    // Parses again with exceptions on, because the discarded value of ParseObject carries no
    // reason. A text that ParseObject accepts gives an empty string.
    try {
        const json parsed = json::parse(i_Text);
        return parsed.is_object() ? "" : "is not a JSON object";
    } catch (const json::out_of_range&) {
        return "holds a number out of range";
    } catch (const json::parse_error& e) {
        return "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
    } catch (const json::exception&) {
        return "is not valid JSON";
    }
}

std::optional<int64_t> QxWire::ParseStateCode(const json& i_Answer) {
    const json* state = member(i_Answer, "state");
    const json* code = state ? member(*state, "code") : nullptr;
    if (!code || !code->is_number_integer()) return std::nullopt;
    // A code above the int64_t maximum would wrap to a negative number in the conversion below.
    if (code->is_number_unsigned() && code->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return code->get<int64_t>();
}

std::optional<QxConfig> QxWire::ParseConfig(const std::string& i_Text) {
    auto answer = ParseObject(i_Text);
    if (!answer) return std::nullopt;
    auto code = ParseStateCode(*answer);
    if (!code) return std::nullopt;
    QxConfig config;
    config.code = *code;
    // A non-zero code is a valid result with empty lists, so callers must look at code before
    // using the rest.
    if (*code != 0) return config;
    const json* data = member(*answer, "data");
    if (!data || !data->is_object()) return std::nullopt;
    const json* items = member(*data, "items");
    const json* popRules = member(*data, "pop_rules");
    const json* cashRule = member(*data, "cash_rule");
    const json* global = member(*data, "global_config");
    // These four sections are required, while text_map may be absent. Failures return none rather
    // than the partly filled config.
    if (!items || !popRules || !cashRule || !global) return std::nullopt;
    if (!parseItems(*items, config) || !parsePopRules(*popRules, config) || !parseCashRule(*cashRule, config)) return std::nullopt;
    if (!text(*global, "config_version", config.configVersion)) return std::nullopt;
    if (const json* textMap = member(*data, "text_map"); textMap && !parseTextMap(*textMap, config)) return std::nullopt;
    return config;
}

std::optional<int64_t> QxWire::ParseTimestamp(const std::string& i_Text) {
    auto answer = ParseObject(i_Text);
    if (!answer) return std::nullopt;
    const json* stamp = member(*answer, "timestamp");
    if (!stamp || !stamp->is_number_integer()) return std::nullopt;
    // Up to the end of the year 9999.
    constexpr int64_t k_Max = 253402300799999;
    // The unsigned branch compares before converting, so a huge value cannot wrap into the range;
    // the signed branch turns away negatives.
    if (stamp->is_number_unsigned() ? stamp->get<uint64_t>() > static_cast<uint64_t>(k_Max) : (stamp->get<int64_t>() < 0 || stamp->get<int64_t>() > k_Max))
        return std::nullopt;
    return stamp->get<int64_t>();
}

// The secret follows the body with no separator. Any changed byte gives another hash, so the body
// signed must be the very text that is sent.
std::string QxWire::Sign(std::string_view i_Body, std::string_view i_Secret) {
    std::string signed_;
    signed_.reserve(i_Body.size() + i_Secret.size());
    signed_.append(i_Body).append(i_Secret);
    return engine::Md5Hex(signed_);
}

// The -1 gives compact text on one line, and the false leaves non-ASCII characters as UTF-8. The
// default error handler would throw on invalid UTF-8.
std::string QxWire::Dump(const ordered_json& i_Body) { return i_Body.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string QxWire::TimezoneText(int32_t i_LocalOffsetSeconds) {
    // Division drops the part of an hour toward zero: 19800 seconds gives "+5", -12600 gives "-3"
    // and -1800 gives "+0".
    const int hours = i_LocalOffsetSeconds / 3600;
    return (hours < 0 ? "-" : "+") + std::to_string(hours < 0 ? -hours : hours);
}

ordered_json QxWire::ConfigRequest(const InitInfo& i_Info, const QxDeviceInfo& i_Device, const QxMoment& i_Now, const std::string& i_SdkVersion) {
    ordered_json body;
    body["device_id"] = i_Info.deviceId;
    body["idfa"] = i_Info.idfa;
    body["isVPN"] = "false";
    body["timezone"] = TimezoneText(i_Now.localOffsetSeconds);
    body["channel"] = i_Info.channel;
    ordered_json device;
    device["country"] = i_Device.country;
    device["language"] = i_Device.language;
    device["brand"] = "";
    device["model"] = i_Device.model;
    device["system"] = "android";
    device["system_ver"] = i_Device.systemVersion;
    body["device_info"] = device;
    ordered_json package;
    package["pn"] = i_Device.packageName;
    package["game_version"] = i_Info.gameVersion;
    package["game_id"] = i_Info.gameId;
    body["package_info"] = package;
    body["sdk_version"] = i_SdkVersion;
    // Seconds become milliseconds, sent as text rather than as a number: 1700000000 gives
    // "1700000000000".
    body["timestamp"] = std::to_string(i_Now.utcSeconds * 1000);
    return body;
}

ordered_json QxWire::ReviewRequest(const InitInfo& i_Info, const QxDeviceInfo& i_Device, int i_Balance, const std::string& i_Account,
                                   const std::string& i_Email, const QxItem& i_Item, const std::string& i_ConfigVersion,
                                   const std::map<std::string, std::string>& i_Achievements) {
    ordered_json body;
    body["game_id"] = i_Info.gameId;
    body["pn"] = i_Device.packageName;
    body["device_id"] = i_Info.deviceId;
    ordered_json cash;
    cash["amount"] = i_Balance;
    cash["paypal_account"] = i_Account;
    cash["email"] = i_Email;
    cash["item_name"] = i_Item.name;
    cash["item_value"] = i_Item.value;
    body["cash_info"] = cash;
    ordered_json condition;
    condition["config_version"] = i_ConfigVersion;
    // Starting from an explicit object makes an empty map dump as {}; a default value would dump
    // as null. The map is walked in key order, so equal achievements give equal text.
    ordered_json achievement = ordered_json::object();
    for (const auto& [key, value] : i_Achievements) achievement[key] = value;
    condition["achievement"] = achievement;
    body["condition_info"] = condition;
    return body;
}

// Takes the body by value, so masking leaves the caller's copy, the one to send, unchanged.
ordered_json QxWire::MaskedReview(ordered_json i_Body) {
    // The contains tests matter because operator[] would add a missing member.
    if (i_Body.contains("device_id")) i_Body["device_id"] = "***";
    if (i_Body.contains("cash_info") && i_Body["cash_info"].is_object()) {
        i_Body["cash_info"]["paypal_account"] = "***";
        i_Body["cash_info"]["email"] = "***";
    }
    return i_Body;
}

}  // namespace QxNS
