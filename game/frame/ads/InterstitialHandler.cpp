/*
 * Counts down calls per kind and turns a finished count into a request to the ads manager, or into
 * a pending flag when the request has to wait. The switch and the minimum level are tested first,
 * then time-based calls branch off, and a pending request is dealt with before a counter moves.
 * Failed and completed levels have their own counters but share the one pending flag.
 */
#include "game/frame/ads/InterstitialHandler.h"

#include "game/frame/AdsManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"

namespace VarnokSDKSlim {

namespace {
const FirebaseRemoteConfig& remote() { return RemoteSettingsManager::Instance()->FirebaseRemoteConfig; }
}  // namespace

int InterstitialHandler::CurrentLevel() {
    // Falls back to the stored level while the analytics manager does not exist.
    if (AnalyticsManager::IsInstanceNull()) return StorageManager::Instance()->CurrentLevel();
    return AnalyticsManager::Instance()->CurrentLevel();
}

bool InterstitialHandler::IsCoolDownSatisfied() { return StorageManager::Instance()->InterstitialCoolDownCounter <= 0; }

int& InterstitialHandler::counter(InterstitialType i_Type) {
    return i_Type == InterstitialType::LevelFailed ? m_InterstitialLevelFailedCounter : m_InterstitialLevelCompleteCounter;
}

int InterstitialHandler::Counter(InterstitialType i_Type) const {
    return i_Type == InterstitialType::LevelFailed ? m_InterstitialLevelFailedCounter : m_InterstitialLevelCompleteCounter;
}

int InterstitialHandler::remoteCount(InterstitialType i_Type) {
    return i_Type == InterstitialType::LevelFailed ? remote().InterstitialLevelFailedCounter.Value()
                                                   : remote().InterstitialLevelCompleteCounter.Value();
}

int InterstitialHandler::readCounter(InterstitialType i_Type) {
    int& value = counter(i_Type);
    if (value < 0) value = remoteCount(i_Type);
    return value;
}

void InterstitialHandler::requestInterstitial() { m_Manager.ShowInterstitial(nullptr, k_PlacementNone, nullptr, nullptr, nullptr); }

void InterstitialHandler::TryShowInterstitial(InterstitialType i_Type, int i_Level) {
    if (!remote().IsInterstitialEnabled.Value()) return;
    if (i_Level < remote().InterstitialMinLevel.Value()) return;

    if (i_Type == InterstitialType::TimeBased) {
        if (IsCoolDownSatisfied()) requestInterstitial();
        return;
    }

    if (m_IsInterstitialPendingToShow) {
        if (IsCoolDownSatisfied() && m_Manager.IsInterstitialLoaded()) {
            requestInterstitial();
            m_IsInterstitialPendingToShow = false;
        }
        return;
    }
    // A remote count of 0 or less turns this kind off. Without this exit a count of 0 would be
    // reloaded as 0 after the decrement and pass the test below on every call.
    if (remoteCount(i_Type) <= 0) return;

    // With a remote count of 3 and a counter of -1, three calls leave 2, 1 and 0, and the third
    // goes on.
    counter(i_Type) = readCounter(i_Type) - 1;
    if (readCounter(i_Type) != 0) return;

    if (!IsCoolDownSatisfied()) {
        // Re-armed here because the pending branch above shows the advert without touching the
        // counters.
        counter(i_Type) = -1;
        m_IsInterstitialPendingToShow = true;
        return;
    }
    if (m_Manager.IsInterstitialLoaded()) {
        requestInterstitial();
        counter(i_Type) = -1;
        return;
    }
    m_IsInterstitialPendingToShow = true;
}

}  // namespace VarnokSDKSlim
