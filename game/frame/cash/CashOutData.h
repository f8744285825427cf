#pragma once
// The cash section of the game's configuration record ("CashOut" in GameConfig.json).
#include <string>
#include <vector>

namespace engine {
class JsonReader;
}

namespace VarnokSDKSlim::Tamro {

struct CashRewardData {
    struct LevelData {
        int Level = 0;
        float Percent = 0;
    };
    struct NextStepsData {
        int LevelStart = 36;
        int LevelStep = 5;
        float PercentStep = 0.025f;
    };
    int CashoutTargetAmount = 20000;  // cents
    std::vector<LevelData> m_Levels{{0, 3.5f}, {5, 3.3f}, {12, 3.2f}, {20, 3.1f}, {30, 3.0f}};
    NextStepsData m_NextSteps;
    float m_MinPercent = 1.6f;

    // What a percentage schedule would pay at a level, in cents (a preview; no game flow uses it).
    int GetSimulatedRewardAmount(float i_CashOutAmount, int i_Level) const;
    float GetSimulatedRewardAmountDollar(float i_CashOutAmountDollar, int i_Level) const;
};

struct CountdownData {
    static constexpr const char* k_LastTimeStoreKey = "VN.Game.Data.CashOutData.LastTime01";
    bool m_IsWork = false;
    int Time = 300;             // seconds
    float NoThanksDelay = 1.0f;  // seconds
};

struct CashOutDataBase {
    // Development overrides. This build has no design mode and ships no override of the amount or
    // of IsWork: they are read from the file but change nothing.
    int ForceCashCollectValue = -1;
    bool IsPPWorkOnDeviceDebug = false;
    CashRewardData CashReward;
    CountdownData Countdown;
    // Development: the cash-out client's own panels are registered instead of the game's bridge.
    bool IsQxPanelsDebug = false;

    bool IsCashOutEditorEnabled() const { return ForceCashCollectValue == -1; }
    bool PPWrapperIsWork() const;
    std::string Status() const;
};

struct CashOutData : CashOutDataBase {
    int PPFreeCount = 3;
    int SignInDayCount = 6;
};

void readJson(engine::JsonReader& r, CashRewardData::LevelData& o);
void readJson(engine::JsonReader& r, CashRewardData::NextStepsData& o);
void readJson(engine::JsonReader& r, CashRewardData& o);
void readJson(engine::JsonReader& r, CountdownData& o);
void readJson(engine::JsonReader& r, CashOutData& o);

}  // namespace VarnokSDKSlim::Tamro
