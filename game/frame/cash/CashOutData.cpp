/*
 * Computes the previewed cash reward from a percentage schedule, reports the live state of the
 * cash-out wrapper, and fills the configuration structs from JSON. The dollar preview goes through
 * the cent one, and the outer JSON readers name nested structs that have readers of their own.
 */
#include "game/frame/cash/CashOutData.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Json.h"
#include "game/frame/cash/PPWrapper.h"

namespace VarnokSDKSlim::Tamro {

int CashRewardData::GetSimulatedRewardAmount(float i_CashOutAmount, int i_Level) const {
    float percent = 1.f;
    if (i_Level < m_NextSteps.LevelStart) {
        // Searches from the back for the highest entry reached, so m_Levels must be ascending.
        // With the defaults, level 14 takes the entry for 12, or 3.2 percent: 640 of 20000 cents.
        for (auto it = m_Levels.rbegin(); it != m_Levels.rend(); ++it)
            if (it->Level <= i_Level) {
                percent = it->Percent;
                break;
            }
    } else if (!m_Levels.empty()) {
        // A step below 1 would divide by zero or reverse the schedule. With the defaults, level 46
        // is 1 + 10 / 5 = 3 steps down, 3.0 - 0.075 = 2.925 percent, or 585 of 20000 cents.
        const int step = std::max(1, m_NextSteps.LevelStep);
        percent = m_Levels.back().Percent - m_NextSteps.PercentStep * static_cast<float>(1 + (i_Level - m_NextSteps.LevelStart) / step);
    }
    // The minimum also covers a level with no matching entry and an empty list, where percent is
    // still 1.
    return static_cast<int>(std::nearbyint(std::max(percent, m_MinPercent) * i_CashOutAmount / 100.f));
}

float CashRewardData::GetSimulatedRewardAmountDollar(float i_CashOutAmountDollar, int i_Level) const {
    // Converts to cents first, so the result is rounded to whole cents: 200 dollars at level 14
    // gives 6.40.
    return static_cast<float>(GetSimulatedRewardAmount(i_CashOutAmountDollar * 100.f, i_Level)) / 100.f;
}

bool CashOutDataBase::PPWrapperIsWork() const { return PPWrapper::IsWork(); }
std::string CashOutDataBase::Status() const { return QxStatusName(PPWrapper::GetQxStatus()); }

void readJson(engine::JsonReader& r, CashRewardData::LevelData& o) {
    r.field("Level", o.Level);
    r.field("Percent", o.Percent);
}
void readJson(engine::JsonReader& r, CashRewardData::NextStepsData& o) {
    r.field("LevelStart", o.LevelStart);
    r.field("LevelStep", o.LevelStep);
    r.field("PercentStep", o.PercentStep);
}
void readJson(engine::JsonReader& r, CashRewardData& o) {
    r.field("CashoutTargetAmount", o.CashoutTargetAmount);
    r.field("m_Levels", o.m_Levels);
    r.field("m_NextSteps", o.m_NextSteps);
    r.field("m_MinPercent", o.m_MinPercent);
}
void readJson(engine::JsonReader& r, CountdownData& o) {
    r.field("m_IsWork", o.m_IsWork);
    r.field("Time", o.Time);
    r.field("NoThanksDelay", o.NoThanksDelay);
}
// Base and derived members are read from the same JSON object.
void readJson(engine::JsonReader& r, CashOutData& o) {
    r.field("ForceCashCollectValue", o.ForceCashCollectValue);
    r.field("IsPPWorkOnDeviceDebug", o.IsPPWorkOnDeviceDebug);
    r.field("CashReward", o.CashReward);
    r.field("Countdown", o.Countdown);
    r.field("IsQxPanelsDebug", o.IsQxPanelsDebug);
    r.field("PPFreeCount", o.PPFreeCount);
    r.field("SignInDayCount", o.SignInDayCount);
}

}  // namespace VarnokSDKSlim::Tamro
