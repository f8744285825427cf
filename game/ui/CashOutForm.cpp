/*
 * Fills the cash-out form from a configuration and the live values of the achievement manager.
 * Init copies the configuration and its first item, sets the fixed labels and ends in
 * UpdateAmount, which judges the balance and each condition, writes them through fillRow and
 * switches the submit button and its two notes on the joint verdict. UpdateAmount reads only the
 * stored copies and the manager, so it can be repeated alone whenever the balance or an
 * achievement changes.
 */
#include "game/ui/CashOutForm.h"

#include <string>

#include "game/cashout_client/QxLanguage.h"

namespace VN::Game::UI {

namespace {

const engine::Color k_Passed = engine::Color::rgb(0x3DBE6E);
const engine::Color k_Failed = engine::Color::rgb(0xF25A5A);

// Without an achievement manager the balance counts as 0, so a priced item fails its check.
int balance() {
    QxNS::QxAchievementManager* a = QxNS::QxSdk::GetAchievementManager();
    return a ? a->GetSpendableCash() : 0;
}

}  // namespace

void CashOutFormItem::Init(QxNS::QxCenterCanvas&, const QxNS::QxConfig& i_Config) {
    m_Config = i_Config;
    const QxNS::QxItem* item = m_Config.GetQxItemByIndex(0);
    m_Item = item ? *item : QxNS::QxItem{};
    for (auto& [label, id] : m_Texts)
        if (engine::TextLabel* l = label.get()) l->setText(QxNS::QxLanguage::GetText(id));
    UpdateAmount();
}

void CashOutFormItem::UpdateAmount() {
    if (engine::TextLabel* t = m_ItemText.get()) t->setText("$" + QxNS::CentToString(m_Item.value));
    const int cash = balance();
    // An item without a value (no items at all) can never be asked for.
    m_AllPassed = m_Item.value > 0 && cash >= m_Item.value;
    fillRow(0, QxNS::QxLanguage::GetText("CenterCanvas_ConditionText_Amount"), QxNS::CentToString(cash), QxNS::CentToString(m_Item.value),
            cash >= m_Item.value);
    QxNS::QxAchievementManager* a = QxNS::QxSdk::GetAchievementManager();
    // Row 0 belongs to the balance, so row r shows condition r - 1. With 5 rows and 2 conditions,
    // rows 1 and 2 are filled and rows 3 and 4 are hidden.
    for (size_t row = 1; row < m_Checks.size(); ++row) {
        const size_t k = row - 1;
        if (k >= m_Item.conditions.size()) {
            if (engine::GameObject* g = m_Checks[row].Root.get()) g->setActive(false);
            continue;
        }
        const QxNS::QxItemCondition& c = m_Item.conditions[k];
        const int current = a ? a->GetAchievement(c.name) : 0;
        const bool passed = QxNS::JudgeOp(current, c.op, c.value);
        m_AllPassed = m_AllPassed && passed;
        std::string head = m_Config.textMap.GetText(c.textId);
        for (size_t at; (at = head.find("$name")) != std::string::npos;) head.replace(at, 5, c.name);
        fillRow(row, head, std::to_string(current), std::to_string(c.value), passed);
    }
    // More conditions than rows: the hidden ones still decide.
    for (size_t k = m_Checks.empty() ? 0 : m_Checks.size() - 1; k < m_Item.conditions.size(); ++k) {
        // With 5 rows the loop starts at k = 4, the first condition that has no row; with no rows
        // it starts at 0 and judges them all.
        const QxNS::QxItemCondition& c = m_Item.conditions[k];
        m_AllPassed = m_AllPassed && QxNS::JudgeOp(a ? a->GetAchievement(c.name) : 0, c.op, c.value);
    }
    if (engine::Button* b = m_Submit.get()) b->setInteractable(m_AllPassed);
    if (engine::GameObject* g = m_Blocked.get()) g->setActive(!m_AllPassed);
    if (engine::GameObject* g = m_Hint.get()) g->setActive(m_AllPassed);
}

void CashOutFormItem::fillRow(size_t i_Row, const std::string& i_Head, const std::string& i_Current, const std::string& i_Target,
                              bool i_Passed) {
    // Lets UpdateAmount fill row 0 without asking first whether the form has rows.
    if (i_Row >= m_Checks.size()) return;
    CheckRow& row = m_Checks[i_Row];
    // A row hidden by an earlier pass has to come back when the item now has a condition for it.
    if (engine::GameObject* g = row.Root.get()) g->setActive(true);
    if (engine::Sprite* mark = row.Mark.get()) mark->setColor(i_Passed ? k_Passed : k_Failed);
    if (engine::TextLabel* tick = row.Tick.get()) tick->setText(i_Passed ? "\u2713" : "\u2717");
    if (engine::TextLabel* head = row.Head.get()) head->setText(QxNS::QxLanguage::Fill(i_Head, i_Target));
    if (engine::TextLabel* tail = row.Tail.get()) tail->setText(i_Current + " / " + i_Target);
}

}  // namespace VN::Game::UI
