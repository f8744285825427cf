#pragma once
// The daily sign-in calendar: a check that finds a new day due at most once per 24 hours while
// the cash feature is active, the calendar screen with one row per day, and its claim, which
// closes the calendar and offers the daily cash reward. The day is used when it is claimed (with
// the reward's payment, or when the offer is declined or there is none), not when the calendar
// shows, so a calendar closed or quit without a claim comes back.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace VN::Game::Managers {
class CongratulationManager;
}

namespace VN::Game::UI {

class ScreenDailySignin : public MenuScreenBaseV2 {
public:
    static constexpr const char* k_UnSet = "UnSet";
    static constexpr float k_OpenRetrySeconds = 0.75f;
    // Raised with the new day every time a day is used.
    static inline engine::Event<int> SignInDayListeners;
    // Whether a new day is due: never signed in, or at least 24 hours since the last day used.
    static bool DayDue();
    // Uses the due day: SignInDay + 1 and DateSignInV5 = now. Nothing when no day is due.
    static void UseDay();

    std::string ClassName() const override { return "ScreenDailySignin"; }
    // A calendar: its claim and its close guard themselves.
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return VarnokSDKSlim::eScreenKind::Flow; }
    // Rows in the calendar.
    static int SignInDayCount();
    // The daily check: when a day is due, starts the opening.
    void updateCheck();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine openWhenVideoLoaded();
    bool m_OpenPending = false;
    engine::ConnectionList m_CashConnections;
};

class DailySignRowGraphic : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Day;
    engine::Ref<engine::TextLabel> m_DayCalendar;

    std::string Day() const;
    void SetDay(const std::string& i_Text);
    std::string DayCalendar() const;
    void SetDayCalendar(const std::string& i_Text);
};

class DailySignRow : public engine::Component {
public:
    enum class eType { Claimed = 0, Current = 1, Next = 2 };
    using DownClaimEvent = std::function<void()>;

    engine::Ref<engine::RectTransform> Self;
    engine::Ref<DailySignRowGraphic> m_Claimed;
    engine::Ref<DailySignRowGraphic> m_Current;
    engine::Ref<DailySignRowGraphic> m_Next;
    DownClaimEvent m_DownClaim;

    void Init(eType i_Type, int i_Day, DownClaimEvent i_DownClaim);
    void DownClaim();
    eType Type() const { return m_Type; }

private:
    eType m_Type = eType::Next;
};

class DailySignContent : public engine::Component {
public:
    struct TemplatesData {
        engine::Template<::VN::Game::UI::DailySignRow> DailySignRow;
    };
    engine::Ref<ScreenDailySignin> m_ScreenDailySignin;
    engine::Ref<VN::Game::Managers::CongratulationManager> m_CongratulationManager;
    engine::Ref<engine::RectTransform> m_Root;
    engine::Ref<engine::RectTransform> m_Self;
    TemplatesData m_TemplatesData;
    float m_RowSpacing = 16;
    // The day whose row the last build scrolled to (0: none).
    int m_ScrolledDay = 0;

    void downClaim();

protected:
    void onEnable() override;

private:
    engine::Routine scrollTo(engine::Ref<engine::RectTransform> i_Row);
    // One claim per opening of the calendar.
    bool m_Claimed = false;
};

}  // namespace VN::Game::UI
