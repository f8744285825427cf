#pragma once
// The daily sign-in calendar: a check that finds a new day due at most once per 24 hours while
// the cash feature is active, the calendar screen with one row per day, and its claim, which
// closes the calendar and offers the daily cash reward. The day is used when it is claimed (with
// the reward's payment, or when the offer is declined or there is none), not when the calendar
// shows, so a calendar closed or quit without a claim comes back. Each used day's row remembers
// whether its cash was collected, and past rows show it.
#include <functional>
#include <string>
#include <vector>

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
    // Raised with the new day and whether its cash was collected every time a day is used.
    static inline engine::Event<int, bool> SignInDayListeners;
    // Raised each time the calendar builds its rows, with each row's look in order.
    static inline engine::Event<const std::vector<std::string>&> SignInCalendarListeners;
    // Whether a new day is due: never signed in, or at least 24 hours since the last day used.
    static bool DayDue();
    // Uses the due day in one write: SignInDay + 1, DateSignInV5 = now, and its row marked
    // collected or not. Nothing when no day is due. Called inside the payment's transaction
    // when the day's cash is paid.
    static void UseDay(bool i_Collected);
    // The calendar row a sign-in day stands on: days past the last row stay on the last row.
    static int RowOfDay(int i_Day);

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
    // Missed: a past day whose cash was not collected (declined, or none was offered).
    enum class eType { Claimed = 0, Current = 1, Next = 2, Missed = 3 };
    static const char* TypeName(eType i_Type);
    using DownClaimEvent = std::function<void()>;

    engine::Ref<engine::RectTransform> Self;
    engine::Ref<DailySignRowGraphic> m_Claimed;
    engine::Ref<DailySignRowGraphic> m_Current;
    engine::Ref<DailySignRowGraphic> m_Next;
    engine::Ref<DailySignRowGraphic> m_Missed;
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
    // The calendar's close: the day stays due and the calendar comes back at the next start.
    void Close();

protected:
    void onEnable() override;

private:
    engine::Routine scrollTo(engine::Ref<engine::RectTransform> i_Row);
    // One claim or close per opening of the calendar.
    bool m_Chosen = false;
};

}  // namespace VN::Game::UI
