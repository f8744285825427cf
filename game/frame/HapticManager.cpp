/*
 * Passes pattern requests to one shared haptics output once the master switch and the player's
 * preference allow it. The impact overload only translates its kind and then calls the main
 * overload, so both go through the same checks.
 */
#include "game/frame/HapticManager.h"

#include "engine/services/Haptics.h"
#include "game/frame/Managers.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim {

namespace {
// Held without ownership: nothing here deletes it, so the binder must keep it alive or set null
// before it goes.
engine::Haptics* s_Haptics = nullptr;
}

void HapticManager::SetHaptics(engine::Haptics* i_Haptics) { s_Haptics = i_Haptics; }
engine::Haptics* HapticManager::Haptics() { return s_Haptics; }

void HapticManager::Haptic(eHapticTypes i_Type, bool i_DefaultToRegularVibrate, bool i_AllowVibrationOnLegacyDevices) {
    (void)i_DefaultToRegularVibrate;
    (void)i_AllowVibrationOnLegacyDevices;
    if (Managers::IsInstanceNull() || !Managers::Instance()->IsHapticEnabled) return;
    // A missing preference reads as 1, so vibration is on until it is stored otherwise.
    if (PlayerPrefs::GetInt("IsVibrationOn", 1) != 1) return;
    // The enum's number is what reaches the device, so renumbering eHapticTypes would change the
    // patterns played.
    if (s_Haptics) s_Haptics->play(static_cast<int>(i_Type));
}

void HapticManager::Haptic(eImpactHapticTypes i_Type) {
    eHapticTypes type = eHapticTypes::Success;
    switch (i_Type) {
        case eImpactHapticTypes::Selection: type = eHapticTypes::Selection; break;
        case eImpactHapticTypes::Warning: type = eHapticTypes::Warning; break;
        case eImpactHapticTypes::Failure: type = eHapticTypes::Failure; break;
        case eImpactHapticTypes::LightImpact: type = eHapticTypes::LightImpact; break;
        case eImpactHapticTypes::MediumImpact: type = eHapticTypes::MediumImpact; break;
        case eImpactHapticTypes::HeavyImpact: type = eHapticTypes::HeavyImpact; break;
        default: break;
    }
    Haptic(type, false, true);
}

void HapticManager::DummyFunction() {
    if (s_Haptics) s_Haptics->vibrate();
}

}  // namespace VarnokSDKSlim
