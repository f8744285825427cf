#pragma once
// The claw machine's manager: applies the machine's events to the stored ticket count, asks for
// rewarded videos, and draws the prize of a catch.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/frame/Singleton.h"
#include "game/managers/GochaMachineScreen.h"

namespace VN::Game::Meta::Gocha {

class GochaManager : public VarnokSDKSlim::Singleton<GochaManager> {
public:
    using RewardType = IScreenGochaMachine::RewardType;
    // The machine's screen (a ScreenGochaMachine), set by the machine's builder.
    engine::Ref<engine::Component> m_ScreenGochaMachine;
    int m_PPCounter = 0;
    int m_SkinCounter = 0;

    static inline engine::Event<> OnSkinAcquiredRewardListener;

    // The prize choice of a catch (public for tests and the study).
    void onCatchSuccess();

protected:
    void OnAwakeEvent() override;
    void onDestroy() override;

private:
    IScreenGochaMachine* machineScreen() const { return dynamic_cast<IScreenGochaMachine*>(m_ScreenGochaMachine.get()); }
    void onOpen();
    void onPlayStart();
    void attempRestart();
    void onWatchAds(const std::string& i_EventName, const std::function<void()>& i_Success, const std::function<void()>& i_Failed);
    void onClaimReward(RewardType i_Reward);
    void onSecondChance();
    engine::ConnectionList m_CreatedConnections;
};

}  // namespace VN::Game::Meta::Gocha
