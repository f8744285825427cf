#pragma once
// Escape on the desktop and Android's Back: they close the top panel or take a choice screen's
// decline, as its own close or decline control would; on the bare game screen they do nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace VN::Game::UI {

class BackKey : public engine::Component {
public:
    // Raised on every Back with the control it pressed, or "" when it pressed nothing.
    static inline engine::Event<std::string> OnBackListeners;

    // The controls Back may press: each panel's close and each choice screen's decline.
    static const std::vector<std::string>& Controls();
    // Presses the one such control that is shown, can be pressed and lies on top (nothing
    // covers it); returns its name, or "" when there is none.
    std::string Back();

protected:
    void update() override;
    // Keys arrive as input, which needs its frame anyway.
    double wakeUpIn() const override { return k_NeverWakes; }
};

}  // namespace VN::Game::UI
