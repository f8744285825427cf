#pragma once
// The booster icons below the board and the booster shop.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/data/Items.h"
#include "game/frame/Singleton.h"
#include "game/ui/Buttons.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace VN::Game::Objects {
class Field;
}

namespace VarnokSDKSlim::GameConstants {
using VN::Game::Data::eItem;
}

namespace VN::Game::UI {

class ScreenBuyItem;

class ItemIcon : public ButtonBase {
public:
    static inline engine::Event<ItemIcon*> DownListeners;

    VN::Game::Data::eItem m_Item = VN::Game::Data::eItem::Minus;
    engine::Ref<engine::Sprite> m_Background;
    engine::Ref<engine::GameObject> m_Cancel;
    engine::Ref<engine::TextLabel> m_CountText;
    engine::Color m_BackgroundCancel = engine::Color::rgb(0xFF5A7A);
    engine::Ref<VN::Game::Objects::Field> m_Field;
    engine::Color m_BackgroundDefaultColor;
    bool m_WasInit = false;

    VN::Game::Data::eItem Item() const { return m_Item; }
    bool IsActive() const;
    void SetIsActive(bool i_Active);
    void Down() override;

    void fieldItemActivatedCallback() { SetIsActive(false); }
    void itemDownCallback(ItemIcon* i_ItemIcon);
    void itemBuydCallback(VN::Game::Data::eItem i_Item);
    void itemCountUpdatedCallback();

protected:
    void onEnable() override;
};

class BuyItem : public engine::Component {
public:
    struct ItemData {
        engine::Ref<engine::GameObject> GO;
        VN::Game::Data::eItem Item = VN::Game::Data::eItem::Minus;
    };
    static inline engine::Event<VN::Game::Data::eItem> ItemBuyedListeners;

    engine::Ref<ScreenBuyItem> m_ScreenBuyItem;
    engine::Ref<engine::TextLabel> m_CostText;
    std::vector<ItemData> m_Datas;
    // The buy-with-coins control, dimmed while the coins fall short, and the line that says so
    // when it is pressed then.
    engine::Ref<engine::GameObject> m_CoinsButton;
    engine::Ref<engine::TextLabel> m_ShortText;

    int Cost() const;
    void DownClose();
    void DownRV();
    void DownCoins();

protected:
    void onEnable() override;

private:
    void closeAndActivate();
    // The shop's one choice (see MenuScreenBase); offerAgain gives it back when nothing was bought.
    bool takeChoice();
    void offerAgain();
};

}  // namespace VN::Game::UI

namespace VN::Game::Managers {
class ItemsManager : public VarnokSDKSlim::Singleton<ItemsManager> {
public:
    // The booster last pressed, which the shop sells when none is left.
    VN::Game::Data::eItem m_LastActiveItem = VN::Game::Data::eItem::Minus;
};
}  // namespace VN::Game::Managers
