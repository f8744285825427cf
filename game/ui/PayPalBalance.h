#pragma once
// The cash balance displays: the badge on the main screen, balance and target labels, the
// balance window with its cash-out button and tip, and the rules pages. All of them read through
// the cash bridge and show nothing cash while the cash feature is inactive.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class TextLabel;
}  // namespace engine

namespace VN::Game::UI {

class ButtonOnOff;

// Slides its rectangle from a start to an end anchored position.
class AnchorMover : public engine::Component {
public:
    engine::Ref<engine::RectTransform> m_Rect;
    engine::Vec2 m_From;
    engine::Vec2 m_To;
    float m_Time = 0.35f;
    engine::Ease m_Ease = engine::Ease::OutBack;

    void StartAnimation();

protected:
    void onDestroy() override { m_Tween.kill(); }

private:
    engine::TweenHandle m_Tween;
};

}  // namespace VN::Game::UI

// The balance badge on the main screen ("$12.34 USD").
class PP_UI_Main : public engine::Component {
public:
    engine::Ref<engine::TextLabel> PPAmountText;
    engine::Ref<engine::GameObject> m_Root;  // shown only while the cash feature is active
    engine::Ref<VN::Game::UI::AnchorMover> m_AnchorMover;
    int m_CashBalance = 0;

    std::string Status() const;
    bool PPIsWork() const;
    void Refresh();

protected:
    void awake() override;
    void start() override;
    void onEnable() override { Refresh(); }
    void onDestroy() override { m_Lifetime.clear(); }

private:
    engine::ConnectionList m_Lifetime;  // kept from waking to destruction
};

namespace VN::Game::UI {

class PayPalBalanceText : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Text;  // its own label when not set
    // Optional: says how much a cash-out request under review holds (empty when none).
    engine::Ref<engine::TextLabel> m_UnderReviewText;

    void Refresh();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override { m_Lifetime.clear(); }

private:
    engine::ConnectionList m_Lifetime;
};

// A bar filled by the share of the cash-out target the balance has reached.
class PayPalBalanceProgress : public engine::Component {
public:
    engine::Ref<engine::RectTransform> m_Fill;  // anchored and pivoted at the bar's left edge
    float m_FullWidth = 0;

    void Refresh();
    float Fraction() const { return m_Fraction; }

protected:
    void onEnable() override;

private:
    float m_Fraction = 0;
};

class CashOutAmountText : public engine::Component {
public:
    engine::Ref<engine::TextLabel> m_Text;  // its own label when not set
    std::string m_TextFormat;               // "{0}" takes the target; empty: the label's first text

    void Refresh();

protected:
    void onEnable() override;
};

class PayPalBalanceMainWindow : public engine::Component {
public:
    // Opens the cash-out request form, where a player at the target asks for the cash-out. Set
    // by the level that builds the form; without it the button only logs that it is missing.
    std::function<void()> m_OpenCashOutForm;

    engine::Ref<ButtonOnOff> m_ButtonTip;

    // Below the target: toggles the tip. At or above it: the account form.
    void DownCashOut();
};

class PayPalBalanceMainWindowRules : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> m_Pages;

    void ShowPage(int i_Index);
    void NextPage() { ShowPage(m_Page + 1); }
    void PreviousPage() { ShowPage(m_Page - 1); }
    int Page() const { return m_Page; }

protected:
    void onEnable() override { ShowPage(0); }

private:
    int m_Page = 0;
};

}  // namespace VN::Game::UI
