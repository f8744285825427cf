#pragma once
// Keeps a stretched element inside the screen's safe area (clear of a notch, rounded corners and
// the home bar): its insets follow the canvas's safe rectangle whenever that changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SafeAreaFitter : public Component {
public:
    // Applies the current safe area at once.
    void Fit();

protected:
    void onEnable() override { Fit(); }
    void update() override { Fit(); }
    double wakeUpIn() const override;

private:
    Rect m_Applied{-1, -1, -1, -1};
    Rect m_AppliedFull{-1, -1, -1, -1};
};

}  // namespace engine
