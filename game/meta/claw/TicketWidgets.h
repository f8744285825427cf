#pragma once
// The widgets that show tickets: the stash slots, the countdown to the next free ticket, the
// machine's button on the game screen and its badge.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
class TextLabel;
}

namespace VN::Game::Meta::Gocha {

// One slot of the stash: filled or empty.
class Tickets : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_IconOn;
    engine::Ref<engine::GameObject> m_IconOff;
    void TurnOn();
    void TurnOff();
    bool IsOn() const;
};

class TicketStashUI : public engine::Component {
public:
    engine::Template<Tickets> m_TicketTemplate;
    engine::Ref<engine::GameObject> m_Root;
    std::vector<engine::Ref<Tickets>> m_TicketsList;
    int m_CurrentIndex = 0;
    // Gap between slot centres, canvas units.
    float m_Spacing = 120.f;

    void Refresh();

protected:
    void onEnable() override;
    void onDisable() override;
};

class HoursMinuteTime : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Text;
    bool m_UseText = true;
    void SetSeconds(int i_Seconds);
    void SetText(const std::string& i_String);
    // "Next Ticket: 6h:00m" and the other forms.
    static std::string Format(int i_Seconds, bool i_UseText);
};

// The machine's button on the game screen; opens the machine when the game allows it.
class GochaIconButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_SimpleGraphics;
    engine::Ref<engine::GameObject> m_HaveTicketGraphics;
    // Pop-ups that, while open, keep the machine closed.
    engine::Ref<engine::GameObject> m_PopupsRoot;
    void Down();
    // Why the machine cannot open now ("" when it can).
    std::string RefusalReason() const;

protected:
    void onEnable() override;

private:
    void updateGraphics();
};

class GochaNotif : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Root;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void newTicketAvailableCallback();
    engine::ConnectionList m_CreatedConnections;
};

}  // namespace VN::Game::Meta::Gocha
