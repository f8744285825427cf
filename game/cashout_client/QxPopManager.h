#pragma once
// The pop rules: at every reward moment they decide whether cash is offered, how much, and
// whether it is free or against a rewarded video. Built from the service's configuration when
// the client opens; all their state is in memory.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/cashout_client/QxTypes.h"

namespace QxNS {

// What the rules read of the client's store.
struct QxPopContext {
    std::function<int()> cashBalance;           // cents
    std::function<int()> todayCollectCount;     // collections through the client's own panel today
    std::function<int(int, int)> randomRange;   // uniform integer in [min, max)
};

class CashRuleManager {
public:
    virtual ~CashRuleManager() = default;
    virtual int GetNextValue() = 0;
};

class LimitPopManager {
public:
    virtual ~LimitPopManager() = default;
    // Empty when allowed, else the reason of the refusal.
    virtual std::string CanShow() = 0;
};

class EventPopManager {
public:
    virtual ~EventPopManager() = default;
    virtual std::string GetEventName() const = 0;
    virtual CanShowResult CanShowAndCount(int i_Value) = 0;
};

struct CostTotalParam {
    int minAmount = 0, randMin = 0, randMax = 0;  // cents
};

class CostTotalCashRule : public CashRuleManager {
public:
    CostTotalCashRule(const CashRule& i_Rule, QxPopContext i_Context);
    int GetNextValue() override;
    // The bracket for a balance: the first whose successor starts above it, else the last.
    const CostTotalParam& PickParam(int i_Balance) const;
    const std::vector<CostTotalParam>& Params() const { return param; }

private:
    std::vector<CostTotalParam> param;
    QxPopContext m_Context;
};

class GlobalDateLimit : public LimitPopManager {
public:
    GlobalDateLimit(PopRule i_Rule, int i_Limit, QxPopContext i_Context) : m_Rule(std::move(i_Rule)), limit(i_Limit), m_Context(std::move(i_Context)) {}
    std::string CanShow() override;

private:
    PopRule m_Rule;
    int limit;
    QxPopContext m_Context;
};

class EventWithInterval : public EventPopManager {
public:
    EventWithInterval(PopRule i_Rule, int i_Interval) : m_Rule(std::move(i_Rule)), interval(i_Interval) {}
    std::string GetEventName() const override { return m_Rule.eventName; }
    CanShowResult CanShowAndCount(int i_Value) override;

private:
    PopRule m_Rule;
    int interval;
    int coolDown = 0;
};

class EventWithRate : public EventPopManager {
public:
    EventWithRate(PopRule i_Rule, int i_Rate, QxPopContext i_Context) : m_Rule(std::move(i_Rule)), rate(i_Rate), m_Context(std::move(i_Context)) {}
    std::string GetEventName() const override { return m_Rule.eventName; }
    CanShowResult CanShowAndCount(int i_Value) override;

private:
    PopRule m_Rule;
    int rate;
    QxPopContext m_Context;
};

class QxPopManager {
public:
    QxPopManager(const QxConfig& i_Config, QxPopContext i_Context);

    // The decision for one reward moment.
    CanShowResult CanShow(const std::string& i_EventName);
    CanShowResult EventCanShow(const std::string& i_EventName, int i_Value);

    // One rule object from a record; none for any other kind.
    std::unique_ptr<CashRuleManager> ParseCashRule(const CashRule& i_Rule) const;
    struct ParsedRule {
        std::unique_ptr<LimitPopManager> limit;
        std::unique_ptr<EventPopManager> event;
    };
    ParsedRule ParsePoprule(const PopRule& i_Rule) const;

private:
    QxConfig qxConfig;
    QxPopContext m_Context;
    std::vector<std::unique_ptr<LimitPopManager>> limitPopManagers;
    std::map<std::string, std::unique_ptr<EventPopManager>> eventPopManagers;
    std::unique_ptr<CashRuleManager> cashRuleManager;
};

}  // namespace QxNS
