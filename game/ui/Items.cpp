/*
 * Runs the booster icons and the shop that sells one more when an icon's count is zero. A press
 * either toggles the icon or records its item as the last active one and opens the shop. The shop
 * reads its price and picture from that shared record, so it must be set before the screen opens.
 * A purchase adds the item and announces it, and the matching icon then presses itself, which arms
 * the booster.
 */
#include "game/ui/Items.h"

#include "engine/display/Renderable.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/MenuManager.h"
#include "game/frame/StorageManager.h"
#include "game/managers/HealthManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Field.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::UI {

using VarnokSDKSlim::StorageManager;

namespace {
VN::Game::Data::eItem& lastActiveItem() { return VN::Game::Managers::ItemsManager::Instance()->m_LastActiveItem; }
}  // namespace

// The cancel object's visibility is the only record of the state, so an icon without one never
// counts as active.
bool ItemIcon::IsActive() const { return m_Cancel && m_Cancel->activeSelf(); }

void ItemIcon::SetIsActive(bool i_Active) {
    engine::Sprite* background = m_Background.get();
    // The normal colour is read on the first call, before the line below can overwrite it; read
    // later, it could be the cancel colour.
    if (!m_WasInit && background) {
        m_WasInit = true;
        m_BackgroundDefaultColor = background->color();
    }
    if (auto* cancel = m_Cancel.get()) cancel->setActive(i_Active);
    if (background) background->setColor(i_Active ? m_BackgroundCancel : m_BackgroundDefaultColor);
}

void ItemIcon::Down() {
    ButtonBase::Down();
    if (!m_Field) m_Field = engine::Scene::current().findObjectOfType<VN::Game::Objects::Field>(true);
    auto* field = m_Field.get();
    if (VN::Game::Managers::HealthManager::Instance()->Health() <= 0 || !field || !field->IsInputWorks()) return;
    if (StorageManager::Instance()->GetItemCount(m_Item) <= 0) {
        lastActiveItem() = m_Item;
        if (auto* menu = VarnokSDKSlim::MenuManager::Instance())
            if (auto* shop = menu->GetMenuScreen("ScreenBuyItem")) shop->Open();
    } else {
        SetIsActive(!IsActive());
        if (IsActive()) lastActiveItem() = m_Item;
    }
    // The board arms or disarms the booster before the other icons hear the press.
    if (field->isActiveAndEnabled()) field->itemIconDownCallback(m_Item, IsActive());
    // Also raised when the press opened the shop, so icons of other items switch off then too. A
    // press refused for health or board input returns earlier and leaves them as they are.
    DownListeners.raise(this);
}

void ItemIcon::itemDownCallback(ItemIcon* i_ItemIcon) {
    if (i_ItemIcon && i_ItemIcon->Item() != m_Item) SetIsActive(false);
}

void ItemIcon::itemBuydCallback(VN::Game::Data::eItem i_Item) {
    // The count is already raised when this runs, so the press takes the toggle branch instead of
    // opening the shop again.
    if (i_Item == m_Item) Down();
}

void ItemIcon::itemCountUpdatedCallback() {
    if (auto* text = m_CountText.get()) text->setText(std::to_string(StorageManager::Instance()->GetItemCount(m_Item)));
}

void ItemIcon::onEnable() {
    ButtonBase::onEnable();
    SetIsActive(false);
    itemCountUpdatedCallback();
    m_Connections += VN::Game::Objects::Field::ItemActivatedListeners.connect([this] { fieldItemActivatedCallback(); });
    m_Connections += DownListeners.connect([this](ItemIcon* i) { itemDownCallback(i); });
    m_Connections += BuyItem::ItemBuyedListeners.connect([this](VN::Game::Data::eItem i) { itemBuydCallback(i); });
    m_Connections += StorageManager::ItemCountUpdatedListeners.connect([this] { itemCountUpdatedCallback(); });
}

int BuyItem::Cost() const { return VarnokSDKSlim::GameConfig::Instance()->Settings.Items.GetCost(lastActiveItem()); }

void BuyItem::onEnable() {
    if (auto* text = m_CostText.get()) text->setText(std::to_string(Cost()));
    if (auto* text = m_ShortText.get()) text->gameObject().setActive(false);
    if (auto* button = m_CoinsButton.get()) {
        // Only the look changes; the button still takes a press. At a price of 100 with 70 coins
        // it is dimmed, and DownCoins answers that 30 more are needed.
        const bool shortOfCoins = VN::Game::Managers::CoinManager::Instance().CoinCount() < Cost();
        std::vector<engine::Renderable*> looks;
        button->getComponentsInChildren<engine::Renderable>(looks, true);
        for (auto* r : looks) r->setColor(r->color().withAlpha(shortOfCoins ? 0.45f : 1.f));
    }
    for (auto& d : m_Datas)
        if (auto* go = d.GO.get()) go->setActive(d.Item == lastActiveItem());
}

bool BuyItem::takeChoice() {
    auto* screen = m_ScreenBuyItem.get();
    // Without a screen there is no choice to guard, so the press goes ahead.
    return !screen || screen->TakeChoice();
}

void BuyItem::offerAgain() {
    auto* screen = m_ScreenBuyItem.get();
    if (screen && screen->IsOpen()) screen->ReleaseChoice();
}

void BuyItem::DownCoins() {
    if (!takeChoice()) return;
    auto& coins = VN::Game::Managers::CoinManager::Instance();
    if (coins.CoinCount() < Cost()) {
        if (auto* text = m_ShortText.get()) {
            text->setText("Not enough coins: " + std::to_string(Cost() - coins.CoinCount()) + " more needed");
            text->gameObject().setActive(true);
        }
        // Nothing was bought, so the choice taken above is given back; otherwise the video and
        // close buttons would stay blocked.
        offerAgain();
        return;
    }
    coins.AddCoin(-Cost());
    closeAndActivate();
}

void BuyItem::DownRV() {
    if (!takeChoice()) return;
    // The answer can come after the shop is gone, so it goes through a checked reference.
    engine::Ref<BuyItem> self(this);
    const bool asked = VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo("RV_BuyItem", [self](bool i_IsRewarded) {
        auto* me = self.get();
        if (!me) return;
        if (i_IsRewarded)
            me->closeAndActivate();
        else
            me->offerAgain();
    });
    // Covers a video that was not started, where the choice would otherwise stay taken.
    if (!asked) offerAgain();
}

void BuyItem::DownClose() {
    if (!takeChoice()) return;
    if (auto* screen = m_ScreenBuyItem.get()) screen->CloseTryAnim();
}

void BuyItem::closeAndActivate() {
    const VN::Game::Data::eItem item = lastActiveItem();
    // Must come before the announcement, since the icon's press reads this count.
    StorageManager::Instance()->AddItem(item, +1);
    ItemBuyedListeners.raise(item);
    if (auto* screen = m_ScreenBuyItem.get()) screen->CloseTryAnim();
}

}  // namespace VN::Game::UI
