/*
 * Turns the configured rules into objects and asks them, for a named event, whether an amount may
 * be offered. The constructor sorts the rules into one cash rule, a list of limits and a map of
 * event rules by event name. CanShow() then runs limits, amount and event rule in that order and
 * stops at the first refusal. Asking is not free of effects: an interval rule counts its calls, so
 * a reward moment should be asked about once.
 */
#include "game/cashout_client/QxPopManager.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "game/cashout_client/QxLog.h"
#include "game/cashout_client/QxWire.h"

namespace QxNS {

namespace {

// A decimal number of dollars as single precision; none when the text is not one.
std::optional<float> parseDollars(const std::string& i_Text) {
    // Spaces and tabs around the number are dropped; a text with nothing else in it has no value.
    size_t begin = i_Text.find_first_not_of(" \t");
    size_t end = i_Text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const std::string trimmed = i_Text.substr(begin, end - begin + 1);
    char* stop = nullptr;
    const float value = std::strtof(trimmed.c_str(), &stop);
    // strtof() stops at the first character it cannot use, so "5x" is caught by the stop position.
    // It also accepts "inf" and "nan", which the second test turns away.
    if (stop != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
    // Beyond what an int of cents holds.
    if (std::fabs(value) > 2.0e7f) return std::nullopt;
    return value;
}

// Drops any fraction of a cent: 1.5 becomes 150 and 1.999 becomes 199. The bound in parseDollars()
// keeps the product at or below 2,000,000,000, which fits an int.
int toCents(float i_Dollars) { return static_cast<int>(i_Dollars * 100.f); }

}  // namespace

CanShowResult CanShowResult::Success(PickCondition i_PickCondition, int i_Value) {
    CanShowResult r;
    r.canShow = true;
    r.pickCondition = i_PickCondition;
    r.value = i_Value;
    return r;
}

CostTotalCashRule::CostTotalCashRule(const CashRule& i_Rule, QxPopContext i_Context) : m_Context(std::move(i_Context)) {
    // A bracket is written "minimum balance,lowest draw,highest draw" in dollars: "10,0.5,2"
    // becomes 1000, 50 and 200 cents. Entries with fewer than three parts or with a part that is
    // no number are skipped, and parts after the third are ignored.
    for (const std::string& text : i_Rule.rules) {
        std::vector<std::string> parts;
        std::stringstream in(text);
        for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
        if (parts.size() < 3) continue;
        auto a = parseDollars(parts[0]), b = parseDollars(parts[1]), c = parseDollars(parts[2]);
        if (!a || !b || !c) continue;
        const CostTotalParam bracket{toCents(*a), toCents(*b), toCents(*c)};
        // A bracket that draws nothing above 0 could only offer nothing or take money away.
        if (bracket.randMax <= 0 || bracket.randMin < 0) {
            QxLog::Log("cash rule bracket '" + text + "' draws no amount above 0; it is left out");
            continue;
        }
        param.push_back(bracket);
    }
}

// Needs at least one bracket, which ParseCashRule() ensures, and takes them in configured order
// without sorting. With minimums 0, 1000 and 5000, a balance of 1200 gets the second bracket, and
// so does exactly 1000. A balance below the first minimum still gets the first bracket.
const CostTotalParam& CostTotalCashRule::PickParam(int i_Balance) const {
    for (size_t k = 0; k + 1 < param.size(); ++k)
        if (param[k + 1].minAmount > i_Balance) return param[k];
    return param.back();
}

int CostTotalCashRule::GetNextValue() {
    const CostTotalParam& p = PickParam(m_Context.cashBalance());
    QxLog::Log("pick CostTotalCashRule params " + std::to_string(p.randMin) + " " + std::to_string(p.randMax) + " " + std::to_string(p.minAmount));
    // The upper bound is exclusive, so 50 and 200 draw from 50 to 199. When the bounds are equal
    // or reversed, randMin is the amount and no random number is used.
    const int value = p.randMax > p.randMin ? m_Context.randomRange(p.randMin, p.randMax) : p.randMin;
    QxLog::Log("random gold " + std::to_string(p.randMin) + " " + std::to_string(p.randMax) + " " + std::to_string(value));
    return value;
}

std::string GlobalDateLimit::CanShow() {
    const int n = m_Context.todayCollectCount();
    // A limit of 3 lets offers through at counts 0, 1 and 2 and blocks from 3 on.
    if (n < limit) return {};
    return "block by GlobalDateLimit " + std::to_string(n) + " " + std::to_string(limit);
}

CanShowResult EventWithInterval::CanShowAndCount(int i_Value) {
    // With an interval of 2, the first call passes, the next two are blocked and the fourth
    // passes. Blocked calls are what count the cooldown down; time plays no part.
    if (coolDown != 0) {
        CanShowResult r = CanShowResult::Fail("block by interval " + std::to_string(coolDown));
        --coolDown;
        return r;
    }
    coolDown = interval;
    return CanShowResult::Success(m_Rule.pickCondition, i_Value);
}

CanShowResult EventWithRate::CanShowAndCount(int i_Value) {
    // The draw runs from 0 to 99, so rate is a percentage: 30 passes for 0 to 29, 100 or more
    // passes each time, and 0 or less never does.
    const int r = m_Context.randomRange(0, 100);
    if (r < rate) return CanShowResult::Success(m_Rule.pickCondition, i_Value);
    return CanShowResult::Fail("block by rate " + std::to_string(r) + " " + std::to_string(rate));
}

QxPopManager::QxPopManager(const QxConfig& i_Config, QxPopContext i_Context) : qxConfig(i_Config), m_Context(std::move(i_Context)) {
    cashRuleManager = ParseCashRule(qxConfig.cashRule);
    for (const PopRule& rule : qxConfig.popRules) {
        ParsedRule parsed = ParsePoprule(rule);
        if (parsed.limit)
            limitPopManagers.push_back(std::move(parsed.limit));
        else if (parsed.event) {
            const std::string name = parsed.event->GetEventName();
            // One rule per event name: a later rule for the same event replaces the earlier one,
            // while limits add up.
            eventPopManagers[name] = std::move(parsed.event);
        } else
            QxLog::Log("unknown pop rule " + rule.name);
    }
}

std::unique_ptr<CashRuleManager> QxPopManager::ParseCashRule(const CashRule& i_Rule) const {
    if (i_Rule.name != "cost_total") return nullptr;
    auto rule = std::make_unique<CostTotalCashRule>(i_Rule, m_Context);
    // Without a bracket there is no amount to draw: no amount rule, and every offer is refused.
    if (rule->Params().empty()) return nullptr;
    return rule;
}

QxPopManager::ParsedRule QxPopManager::ParsePoprule(const PopRule& i_Rule) const {
    ParsedRule out;
    const auto number = QxWire::ParseDecimalInt(i_Rule.param);
    // A parameter that is not a whole number gives an empty result, which the constructor logs in
    // the same way as an unknown rule name.
    if (!number) return out;
    if (i_Rule.name == "event_with_interval")
        out.event = std::make_unique<EventWithInterval>(i_Rule, *number);
    else if (i_Rule.name == "event_with_rate")
        out.event = std::make_unique<EventWithRate>(i_Rule, *number, m_Context);
    else if (i_Rule.name == "global_date_limit")
        out.limit = std::make_unique<GlobalDateLimit>(i_Rule, *number, m_Context);
    return out;
}

CanShowResult QxPopManager::CanShow(const std::string& i_EventName) {
    // Limits come first because they change nothing: an offer blocked here uses up neither a
    // random draw nor a step of an event's cooldown.
    for (auto& limit : limitPopManagers)
        if (std::string reason = limit->CanShow(); !reason.empty()) return CanShowResult::Fail(reason);
    if (!cashRuleManager) return CanShowResult::Fail("no cash rule to draw an amount");
    const int value = cashRuleManager->GetNextValue();
    CanShowResult result = EventCanShow(i_EventName, value);
    // Whatever the rules drew, an amount of 0 or less is never offered.
    if (result.canShow && result.value <= 0) return CanShowResult::Fail("amount " + std::to_string(result.value) + " is not above 0");
    return result;
}

CanShowResult QxPopManager::EventCanShow(const std::string& i_EventName, int i_Value) {
    // An event without a rule of its own is refused, so new events stay silent until the
    // configuration names them.
    auto it = eventPopManagers.find(i_EventName);
    if (it == eventPopManagers.end()) return CanShowResult::Fail("not found this event pop manager");
    return it->second->CanShowAndCount(i_Value);
}

}  // namespace QxNS
