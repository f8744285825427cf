#pragma once
// The cash-out request form of the balance window, in the game's look: the item the player asks
// for, the checks it needs (the balance and the item's conditions) and the account and e-mail
// fields. It is the centre variant that the cash-out client's QxCenterCanvas drives, so submit,
// wait, success and failure behave as in the client's own panels.
#include <vector>

#include "engine/core/Component.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Button.h"
#include "game/cashout_client/QxUIImpl.h"

namespace VN::Game::UI {

class CashOutFormItem : public engine::Component, public QxNS::QxCenterCanvasInterface {
public:
    // One check: a mark that turns green when it passes, the text and "current / target".
    struct CheckRow {
        engine::Ref<engine::GameObject> Root;
        engine::Ref<engine::Sprite> Mark;
        engine::Ref<engine::TextLabel> Tick;
        engine::Ref<engine::TextLabel> Head;
        engine::Ref<engine::TextLabel> Tail;
    };
    static constexpr int k_MaxConditions = 4;

    engine::Ref<engine::TextLabel> m_ItemText;   // "$200.00"
    std::vector<CheckRow> m_Checks;              // row 0: the balance; then the item's conditions
    engine::Ref<engine::Button> m_Submit;        // pressable only when every check passes
    engine::Ref<engine::GameObject> m_Hint;      // what to type, shown while every check passes
    engine::Ref<engine::GameObject> m_Blocked;   // shown in its place while a check fails
    std::vector<std::pair<engine::Ref<engine::TextLabel>, std::string>> m_Texts;  // labels and their text ids

    // The item "g0" of the configuration (the cash-out target); checks are filled at once.
    void Init(QxNS::QxCenterCanvas& i_Canvas, const QxNS::QxConfig& i_Config) override;
    void BeforeShowQxPanel() override {}
    QxNS::QxItem GetSubmitItem() override { return m_Item; }
    void UpdateAmount() override;
    bool AllPassed() const { return m_AllPassed; }

private:
    void fillRow(size_t i_Row, const std::string& i_Head, const std::string& i_Current, const std::string& i_Target, bool i_Passed);

    QxNS::QxItem m_Item;
    QxNS::QxConfig m_Config;
    bool m_AllPassed = false;
};

}  // namespace VN::Game::UI
