#pragma once
// Gates every vibration request: a pattern plays only when Managers exists, its
// IsHapticEnabled is set and the player has vibration on.
#include "engine/core/Component.h"

namespace engine {
class Haptics;
}

namespace VarnokSDKSlim {

// Pattern kinds of the haptic library.
enum class eHapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// The second, smaller set of kinds (same numbering).
enum class eImpactHapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

class HapticManager : public engine::Component {
public:
    // The device output every manager plays through (the app binds it; none: nothing plays).
    static void SetHaptics(engine::Haptics* i_Haptics);
    static engine::Haptics* Haptics();

    // Plays the pattern when the gates allow it.
    void Haptic(eHapticTypes i_Type, bool i_DefaultToRegularVibrate, bool i_AllowVibrationOnLegacyDevices);
    // Maps to the same-named pattern (anything else to Success) and plays it with false, true.
    void Haptic(eImpactHapticTypes i_Type);
    // One plain vibration of the device.
    void DummyFunction();
};

}  // namespace VarnokSDKSlim
