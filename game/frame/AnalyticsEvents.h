#pragma once
// Notifications of the analytics layer that other managers listen to.
#include "engine/core/Event.h"

namespace VarnokSDKSlim {

struct AnalyticsNotifications {
    // The analytics layer's remote services are initialised.
    static inline engine::Event<> OnFirebaseInitializedEvent;
};

}  // namespace VarnokSDKSlim
