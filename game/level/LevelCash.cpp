/*
 * Builds the cash part of the level's interface out of shapes and text labels: the balance badge,
 * the win progression row, the flying gift, the cash offer screen, the balance window, its rules
 * and the cash-out form. Each builder makes the objects, adds the components that run them and
 * hands those components references to the parts they control. BuildCashInterface calls the
 * builders in the order their references need, and ConnectCash then ties the result to the rewards
 * manager and the earn icons. Most roots start inactive and wait for a component or a toggle
 * button to show them.
 */
#include "game/level/LevelCash.h"

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/level/LevelInterface.h"
#include "game/managers/CongratulationManager.h"
#include "game/cashout_client/QxLanguage.h"
#include "game/cashout_client/QxUIImpl.h"
#include "game/ui/Buttons.h"
#include "game/ui/CashOutForm.h"
#include "game/ui/FlightLayer.h"
#include "game/ui/CoinEarnIcon.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/CongratulationPayPal.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/PPFlyGift.h"
#include "game/ui/PPProgression.h"
#include "game/ui/PayPalBalance.h"
#include "game/ui/ScreenKit.h"

namespace VN::Game::Level {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;
using VN::Game::UI::MenuObject;
using VN::Game::UI::Build::fullScreen;
using VN::Game::UI::Build::button;
using VN::Game::UI::Build::dimmer;
using VN::Game::UI::Build::k_Theme;
using VN::Game::UI::Build::onClick;
using VN::Game::UI::Build::panel;
using VN::Game::UI::Build::popIn;
using VN::Game::UI::Build::uiObject;
using VN::Game::UI::Build::uiText;
using E = VN::Game::UI::MenuScreenBaseV2::eTypeEvent;

namespace {

// Canvas units: a 1080 x 1920 reference, y up. Top-bar places are from the top centre.
struct CashLayout {
    // Between the highest number (moved left for it) and the task button; wide enough for
    // "$9,999.99 USD".
    Vec2 badge{112.f, -230.f};
    // The width drives more than the pill. The badge slides in from one full width to the right,
    // and the cash icon sits 50 in from the left edge, at -220 + 50 = -170. The amount label has
    // its own fixed place and width (36 and 340), so check it by hand after a change here.
    Vec2 badgeSize{440.f, 84.f};
    Vec2 progression{0.f, -520.f};
    Vec2 progressionSize{860.f, 100.f};
    // Five of these steps take 600 of the row's 860 units, which leaves 260 for the gaps between
    // them. Check that sum when changing the step width or the button count.
    Vec2 stepSize{120.f, 84.f};
    Vec2 giftArea{0.f, 300.f};  // from the centre, over the top of the board
    Vec2 giftAreaSize{860.f, 240.f};
    Vec2 bigButton{560.f, 150.f};
    Vec2 smallButton{420.f, 110.f};
};

// Const with no initialiser of its own, so the defaults written in the struct are the values used.
// A new field needs a default there as well.
const CashLayout k_Layout;

// A dollar note drawn from shapes.
void cashNote(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, float i_Width) {
    // Every measure comes from the width, so a note keeps its look at any size. A width of 260
    // gives a height of 145.6, a border of 10.4 and a disc about 102 across.
    const Vec2 size{i_Width, i_Width * 0.56f};
    GameObject* note = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, size);
    auto* body = note->addComponent<Sprite>(eShape::RoundedRect, size, k_Theme.cash, i_Width * 0.08f);
    body->outline = {k_Theme.cashDark, i_Width * 0.04f};
    body->shadow = {{0, -10}, 0.3f, 12};
    GameObject* inner = uiObject(note, "Inner", {0.5f, 0.5f}, {0, 0}, size * 0.8f);
    auto* frame = inner->addComponent<Sprite>(eShape::RoundedRect, size * 0.8f, Color::clear(), i_Width * 0.05f);
    frame->outline = {k_Theme.cashLight, i_Width * 0.02f};
    GameObject* disc = uiObject(note, "Disc", {0.5f, 0.5f}, {0, 0}, {size.y * 0.7f, size.y * 0.7f});
    disc->addComponent<Sprite>(eShape::Circle, Vec2{size.y * 0.7f, size.y * 0.7f}, k_Theme.cashLight);
    uiText(note, "Dollar", {0, 0}, size.y * 0.55f, k_Theme.cashDark, "$");
}

// A wrapped present drawn from shapes.
void giftArt(GameObject* i_Parent, float i_Size) {
    // All parts scale from one size and are placed around the parent's centre. At 110 the box is
    // 110 by 82.5 with its centre 11 below the middle, which leaves room for the bow on top.
    GameObject* box = uiObject(i_Parent, "Box", {0.5f, 0.5f}, {0, -i_Size * 0.1f}, {i_Size, i_Size * 0.75f});
    auto* body = box->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size, i_Size * 0.75f}, k_Theme.gift, i_Size * 0.1f);
    body->outline = {Color::rgb(0xFFFFFF, 0.7f), i_Size * 0.04f};
    body->shadow = {{0, -8}, 0.35f, 10};
    GameObject* ribbon = uiObject(i_Parent, "Ribbon", {0.5f, 0.5f}, {0, -i_Size * 0.1f}, {i_Size * 0.2f, i_Size * 0.75f});
    ribbon->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size * 0.2f, i_Size * 0.75f}, k_Theme.gold);
    GameObject* band = uiObject(i_Parent, "Band", {0.5f, 0.5f}, {0, i_Size * 0.08f}, {i_Size * 1.06f, i_Size * 0.18f});
    band->addComponent<Sprite>(eShape::RoundedRect, Vec2{i_Size * 1.06f, i_Size * 0.18f}, k_Theme.gold, i_Size * 0.05f);
    for (float side : {-1.f, 1.f}) {
        // The offset is half the loop's width, so the two loops just touch in the middle: at size
        // 110 each is 37.4 wide and stands 18.7 to its side.
        GameObject* bow = uiObject(i_Parent, side < 0 ? "BowLeft" : "BowRight", {0.5f, 0.5f}, {side * i_Size * 0.17f, i_Size * 0.36f},
                                   {i_Size * 0.34f, i_Size * 0.24f});
        auto* loop = bow->addComponent<Sprite>(eShape::Circle, Vec2{i_Size * 0.34f, i_Size * 0.24f}, k_Theme.gold);
        loop->outline = {Color::rgb(0xB8860B), i_Size * 0.03f};
    }
    uiText(i_Parent, "Dollar", {0, -i_Size * 0.16f}, i_Size * 0.32f, k_Theme.text, "$");
}

// ------------------------------------------------------------------------------- the badge

engine::Ref<RectTransform> buildBadge(GameObject* i_Top, GameObject* i_Window) {
    // The badge component and its mover sit on the host, which stays active, while everything
    // visible hangs under a root that starts hidden. Keep that split: a component placed on the
    // root would be switched off together with what it has to show.
    GameObject* host = uiObject(i_Top, "PPBalance", {0.5f, 0.5f}, k_Layout.badge, k_Layout.badgeSize);
    auto* badge = host->addComponent<PP_UI_Main>();
    GameObject* root = uiObject(host, "PP_UI_Main", {0.5f, 0.5f}, {0, 0}, k_Layout.badgeSize);
    auto* back = root->addComponent<Sprite>(eShape::RoundedRect, k_Layout.badgeSize, k_Theme.pill, k_Layout.badgeSize.y * 0.5f);
    back->outline = {k_Theme.cash, 4.f};
    back->raycastTarget = true;
    GameObject* icon = uiObject(root, "CashIcon", {0.5f, 0.5f}, {-k_Layout.badgeSize.x * 0.5f + 50, 0}, {70, 40});
    auto* iconSprite = icon->addComponent<Sprite>(eShape::RoundedRect, Vec2{70, 40}, k_Theme.cash, 7.f);
    iconSprite->outline = {k_Theme.cashDark, 3.f};
    uiText(icon, "Dollar", {0, 0}, 30.f, k_Theme.cashDark, "$");
    auto* amount = uiText(root, "PPAmountText", {36, 0}, 34.f, k_Theme.text, "$0.00 USD", 340.f);
    root->addComponent<engine::Button>()->pressedScale = 0.95f;
    // The toggle keeps a reference to the balance window, so the window has to be built before the
    // badge.
    root->addComponent<VN::Game::UI::ButtonOnOff>()->ToggledObjects = {i_Window};
    auto* mover = host->addComponent<VN::Game::UI::AnchorMover>();
    mover->m_Rect = root->getComponent<RectTransform>();
    // Both ends are positions of the root inside its host. The resting place is therefore {0, 0}
    // as built, and moving the badge in the layout needs no change here.
    mover->m_From = {k_Layout.badgeSize.x, 0};  // in from the right edge
    mover->m_To = {0, 0};
    badge->PPAmountText = amount;
    badge->m_Root = root;
    badge->m_AnchorMover = mover;
    root->setActive(false);
    // The icon's rectangle is the landing point for the cash icons that fly from the offer screen.
    return icon->getComponent<RectTransform>();
}

// ---------------------------------------------------------------------- the win progression

VN::Game::UI::PPProgressionButton* buildStepButton(GameObject* i_Parent) {
    // Factory for one step of the row, handed to PPProgression in place of a ready-made template
    // object. The three faces lie on top of each other at the same size and are all left active
    // here; the component receives each of them so that it can pick the one that matches the
    // step's state.
    const Vec2 size = k_Layout.stepSize;
    GameObject* g = uiObject(i_Parent, "PPProgressionButton", {0.f, 0.5f}, {0, 0}, size);
    auto* button = g->addComponent<VN::Game::UI::PPProgressionButton>();
    button->Self = g->getComponent<RectTransform>();
    auto face = [&](const char* i_Name, Color i_Color, Color i_Edge) {
        GameObject* f = uiObject(g, i_Name, {0.5f, 0.5f}, {0, 0}, size);
        auto* s = f->addComponent<Sprite>(eShape::RoundedRect, size, i_Color, 24.f);
        s->outline = {i_Edge, 4.f};
        return f;
    };
    GameObject* old = face("Old", k_Theme.old, Color::rgb(0xFFFFFF, 0.25f));
    GameObject* current = face("Current", k_Theme.gold, Color::white());
    current->getComponent<Sprite>()->shadow = {{0, -6}, 0.35f, 10};
    // A child of the current face, so the caption shows and hides with it. At -56 it stands below
    // the step, whose lower edge is at -42.
    uiText(current, "Claim", {0, -56}, 24.f, k_Theme.gold, "CLAIM", 140.f);
    GameObject* next = face("Next", k_Theme.next, Color::rgb(0x6F78FF, 0.8f));
    button->m_OldGraphic = old;
    button->m_CurrentGraphic = current;
    button->m_NextGraphic = next;
    button->m_TextLevel.push_back(uiText(g, "TextLevel", {0, 4}, 46.f, k_Theme.text, "1", size.x));
    // An invisible sprite on the step's own object takes the taps. The faces are not made touch
    // targets, so the touch area stays the same whichever of them is showing.
    g->addComponent<Sprite>(eShape::RoundedRect, size, Color::clear())->raycastTarget = true;
    g->addComponent<engine::Button>()->pressedScale = 0.92f;
    onClick(g, [button] { button->downClaim(); });
    return button;
}

void buildProgression(GameObject* i_Top) {
    // As with the badge, the component lives on a host that stays active and only the root below
    // it is hidden at the start.
    GameObject* host = uiObject(i_Top, "PPProgression", {0.5f, 0.5f}, k_Layout.progression, k_Layout.progressionSize);
    auto* progression = host->addComponent<VN::Game::UI::PPProgression>();
    GameObject* root = uiObject(host, "Root", {0.5f, 0.5f}, {0, 0}, k_Layout.progressionSize);
    GameObject* track = uiObject(root, "Track", {0.5f, 0.5f}, {0, 0}, {k_Layout.progressionSize.x, 18});
    track->addComponent<Sprite>(eShape::RoundedRect, Vec2{k_Layout.progressionSize.x, 18}, k_Theme.next, 9.f)->outline = {
        Color::rgb(0x6F78FF, 0.6f), 3.f};
    GameObject* fill = uiObject(track, "Fill", {0.f, 0.5f}, {0, 0}, {k_Layout.progressionSize.x, 18});
    auto* fillRect = fill->getComponent<RectTransform>();
    // Anchor and pivot are both on the left edge, so a change of width moves only the right end. A
    // fill set to 430 would cover the left half of the 860 track.
    fillRect->setPivot({0.f, 0.5f});
    fill->addComponent<Sprite>(eShape::RoundedRect, Vec2{k_Layout.progressionSize.x, 18}, k_Theme.cash, 9.f);
    GameObject* buttons = uiObject(root, "Buttons", {0.5f, 0.5f}, {0, 0}, {k_Layout.progressionSize.x, k_Layout.stepSize.y});
    // A child of the track with a left anchor, so its x counts from the same edge as the fill. The
    // tip points down to 62 - 14 = 48, which is 6 above the top of an 84 high step centred on the
    // track.
    GameObject* arrow = uiObject(track, "Arrow", {0.f, 0.5f}, {0, 62}, {40, 30});
    auto* mark = arrow->addComponent<Sprite>(eShape::Polygon, Vec2{40, 30}, Color::white());
    mark->points = {{-18, 12}, {18, 12}, {0, -14}};
    mark->sortingOrder = 2;
    progression->m_ButtonCount = 5;
    progression->m_Root = root;
    progression->m_ButtonParent = buttons->getComponent<RectTransform>();
    progression->m_ProgressionData = {track->getComponent<RectTransform>(), arrow->getComponent<RectTransform>(), fillRect};
    // Stored as a function, not called here: the steps are made by the progression component when
    // it needs them, under the parent it passes in.
    progression->m_TemplatesData.PPProgressionButton = buildStepButton;
    root->setActive(false);
}

// --------------------------------------------------------------------------- the flying gift

VN::Game::UI::PPFlyGift* buildFlyGift(GameObject* i_Game) {
    // The area is the fixed frame and carries the component, while the gift inside it is the part
    // that is shown, moved and tapped. Hiding the gift therefore leaves the component's own object
    // active.
    GameObject* area = uiObject(i_Game, "PPFlyGiftArea", {0.5f, 0.5f}, k_Layout.giftArea, k_Layout.giftAreaSize);
    GameObject* gift = uiObject(area, "PPFlyGift.DownToGift", {0.5f, 0.5f}, {0, 0}, {130, 130});
    // The pale disc is both a halo and the touch target. At 150 it is wider than the 110 present
    // drawn on it, which makes a moving gift easier to hit.
    auto* hit = gift->addComponent<Sprite>(eShape::Circle, Vec2{150, 150}, Color::rgb(0xFFF3B0, 0.35f));
    hit->raycastTarget = true;
    giftArt(gift, 110.f);
    gift->addComponent<engine::Button>()->pressedScale = 0.9f;
    auto* fly = area->addComponent<VN::Game::UI::PPFlyGift>();
    fly->m_Gift = gift->getComponent<RectTransform>();
    fly->m_Self = area->getComponent<RectTransform>();
    onClick(gift, [fly] { fly->DownToGift(); });
    gift->setActive(false);
    return fly;
}

// ------------------------------------------------------------------------ the cash offer screen

VN::Game::UI::ScreenCongratulationPayPal* buildOfferScreen(GameObject* i_Popups, engine::Ref<RectTransform> i_CashTarget) {
    using VN::Game::UI::ScreenCongratulationPayPal;
    auto* screen = VN::Game::UI::Build::screen<ScreenCongratulationPayPal>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = screen->m_Root.get();
    // After a tap sequence the combo text has its moment before the offer.
    screen->m_DelayToOpen = 0.4f;

    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 900});
    panel(box, {860, 900}, k_Theme.panel, 60.f)->outline = {k_Theme.cash, 6.f};
    popIn(box, 0);
    // The combo and gift headings share one place and size, so only one may be visible at a time.
    // The combo heading is the starting state, and the screen gets both so that ShowGift can
    // switch them.
    GameObject* combo = uiObject(box, "Combo", {0.5f, 0.5f}, {0, 355}, {860, 200});
    uiText(combo, "Title", {0, 0}, 84.f, k_Theme.gold, "AWESOME!");
    uiText(combo, "Subtitle", {0, -86}, 40.f, k_Theme.label, "You earned a cash reward");
    GameObject* gift = uiObject(box, "Gift", {0.5f, 0.5f}, {0, 355}, {860, 200});
    uiText(gift, "Title", {0, 0}, 84.f, k_Theme.gold, "A GIFT!");
    uiText(gift, "Subtitle", {0, -86}, 40.f, k_Theme.label, "You caught the flying gift");
    gift->setActive(false);
    cashNote(box, "Note", {0, 110}, 260.f);
    // cashNote returns nothing, so the note is fetched by the name given on the line above; the
    // two strings must stay equal. Its delay of 0.1 makes it appear just after the box.
    popIn(box->find("Note"), 0.1f);
    VN::Game::UI::ClaimPanel* claim = VN::Game::UI::BuildClaimPanel(box, i_CashTarget);
    claim->gameObject().getComponent<RectTransform>()->setAnchoredPosition({0, 30});
    // The claim panel is shared with other rewards, so its flying icon is replaced by the cash one
    // and its amount is recoloured for this screen.
    claim->m_CoinEarnTemplate = VN::Game::UI::BuildCashEarnIcon;
    if (auto* amount = claim->m_Text.get()) amount->setColor(k_Theme.cashLight);

    // Made with an empty caption because the label is added separately, shifted 35 to the right to
    // balance the triangle at -175. This button and the free one below stand at the same place, so
    // the controller, which receives both, has to leave just one of them visible.
    GameObject* rv = button(box, "CongratulationPaypalController.DownCollectRV", {0, -235}, k_Layout.bigButton, k_Theme.video, "", 60.f);
    GameObject* play = uiObject(rv, "VideoMark", {0.5f, 0.5f}, {-175, 0}, {60, 60});
    play->addComponent<Sprite>(eShape::Polygon, Vec2{60, 60}, k_Theme.text)->points = {{-18, -24}, {26, 0}, {-18, 24}};
    uiText(rv, "Label", {35, 0}, 60.f, k_Theme.text, "COLLECT");
    GameObject* free = button(box, "CongratulationPaypalController.DownCollectFree", {0, -235}, k_Layout.bigButton, k_Theme.cash, "COLLECT", 64.f);
    // The controller is given this holder and not the button inside it, so hiding or delaying the
    // refusal acts on the whole group.
    GameObject* noThanks = uiObject(box, "NoThanks", {0.5f, 0.5f}, {0, -375}, {420, 90});
    GameObject* decline = button(noThanks, "CongratulationPaypalController.DownNoThanks", {0, 0}, {380, 90}, Color::clear(), "No thanks", 46.f);

    auto* controller = box->addComponent<VN::Game::UI::CongratulationPaypalController>();
    controller->m_Claim = claim;
    controller->m_NoThanks = noThanks;
    controller->m_CollectButtonRV = rv;
    controller->m_CollectButtonFree = free;
    controller->m_ScreenCongratulationPayPal = screen;
    onClick(rv, [controller] { controller->DownCollectRV(); });
    onClick(free, [controller] { controller->DownCollectFree(); });
    onClick(decline, [controller] { controller->DownNoThanks(); });
    screen->m_Gift = gift;
    screen->m_Combo = combo;
    return screen;
}

// ----------------------------------------------------------------- the balance window and rules

GameObject* buildRules(GameObject* i_Canvas) {
    GameObject* rules = fullScreen(i_Canvas, "PayPalBalanceMainWindowRules");
    dimmer(rules);
    GameObject* box = uiObject(rules, "Box", {0.5f, 0.5f}, {0, 40}, {860, 900});
    panel(box, {860, 900}, k_Theme.panel, 60.f)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 360}, 72.f, k_Theme.text, "HOW IT WORKS");
    // One page of the rules. The count of three lines is fixed here and again in the loop that
    // writes them, so change both together.
    struct Page {
        const char* name;
        const char* lines[3];
    };
    const Page pages[] = {
        {"Page1", {"Merge numbers, make combos", "and reach new highest numbers", "to win cash rewards."}},
        {"Page2", {"Every reward adds to", "your balance, shown at the top", "of the screen in US dollars."}},
        {"Page3", {"When your balance reaches", "the cash-out target, press", "CASH OUT to ask for it."}},
    };
    auto* component = rules->addComponent<VN::Game::UI::PayPalBalanceMainWindowRules>();
    int number = 0;
    for (const Page& p : pages) {
        // The pages are stacked at the same place, and none is hidden here. The order in which
        // they are pushed into m_Pages is the order that the previous and next buttons walk
        // through.
        GameObject* page = uiObject(box, p.name, {0.5f, 0.5f}, {0, 60}, {800, 500});
        cashNote(page, "Note", {0, 150}, 180.f);
        // Lines run downwards 60 apart: 10, -50 and -110 from the page's centre.
        for (int i = 0; i < 3; ++i) uiText(page, "Line" + std::to_string(i), {0, 10.f - 60.f * i}, 44.f, k_Theme.text, p.lines[i], 800.f);
        // The total is written as a literal 3, so adding or removing a page means changing this
        // text too.
        uiText(page, "Number", {0, -190}, 36.f, k_Theme.label, std::to_string(++number) + " / 3");
        component->m_Pages.push_back(page);
    }
    GameObject* previous = button(box, "PayPalBalanceMainWindowRules.PreviousPage", {-250, -300}, {200, 110}, k_Theme.neutral, "<", 60.f);
    GameObject* next = button(box, "PayPalBalanceMainWindowRules.NextPage", {250, -300}, {200, 110}, k_Theme.neutral, ">", 60.f);
    GameObject* close = button(box, "PayPalBalanceMainWindowRules.Close", {0, -300}, {240, 110}, k_Theme.cash, "OK", 56.f);
    onClick(previous, [component] { component->PreviousPage(); });
    onClick(next, [component] { component->NextPage(); });
    close->addComponent<VN::Game::UI::ButtonOnOff>()->ToggledObjects = {rules};
    rules->setActive(false);
    return rules;
}


// ------------------------------------------------------------------------------ the cash-out form

// A field the player types into; the name is the client's, so one script drives either form.
engine::InputField* formField(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, const std::string& i_PlaceholderId,
                              VN::Game::UI::CashOutFormItem* i_Item) {
    const Vec2 size{760, 104};
    GameObject* g = uiObject(i_Parent, i_Name, {0.5f, 0.5f}, i_Position, size);
    auto* face = g->addComponent<Sprite>(eShape::RoundedRect, size, Color::rgb(0x171A45), 28.f);
    face->outline = {k_Theme.panelEdge, 4.f};
    face->raycastTarget = true;
    auto* field = g->addComponent<engine::InputField>();
    TextLabel* hint = uiText(g, "Placeholder", {0, 0}, 38.f, Color::rgb(0x8088C8), "", size.x - 60);
    // Both labels are 700 wide in the 760 field, a margin of 30 on each side. The field shows one
    // or the other, so they share the same place.
    TextLabel* value = uiText(g, "Text", {0, 0}, 38.f, k_Theme.text, "", size.x - 60);
    hint->bold = false;
    field->placeholder = hint;
    field->textComponent = value;
    field->characterLimit = 64;
    // The hint is created empty. Pairing the label with a text id lets the form item fill it in
    // the client's language, which is why each field needs the item as well as its parent.
    i_Item->m_Texts.push_back({hint, i_PlaceholderId});
    return field;
}

// A panel over its own dimming, with the texts the client writes into as direct children.
GameObject* formLayer(GameObject* i_Parent, const std::string& i_Name, Vec2 i_BoxSize, Color i_Edge) {
    // Returns the layer and not the box, so that hiding the result hides the dimming too. A caller
    // that wants to place something inside the box looks it up by the name "Box".
    GameObject* layer = fullScreen(i_Parent, i_Name);
    dimmer(layer);
    GameObject* box = uiObject(layer, "Box", {0.5f, 0.5f}, {0, 40}, i_BoxSize);
    panel(box, i_BoxSize, k_Theme.panel, 60.f)->outline = {i_Edge, 6.f};
    popIn(box, 0);
    return layer;
}

// The form the balance window opens at the target: the item, its checks, the account and e-mail
// fields, then the client's wait, success and fail panels. Returns what opens it. The fields and
// buttons stand far enough apart that each keeps a whole fingertip's touch area on a small phone.
std::function<void()> buildCashOutForm(GameObject* i_Canvas) {
    GameObject* center = fullScreen(i_Canvas, "QxCenterCanvas");
    auto* canvas = center->addComponent<QxNS::QxCenterCanvas>();

    GameObject* form = formLayer(center, "QxPanel", {900, 1460}, k_Theme.cash);
    GameObject* box = form->find("Box");
    GameObject* variant = uiObject(box, "CashOutFormItem", {0.5f, 0.5f}, {0, 0}, {900, 1460});
    auto* item = variant->addComponent<VN::Game::UI::CashOutFormItem>();
    item->m_Texts.push_back({uiText(box, "Title", {0, 530}, 68.f, k_Theme.text, "", 760.f), "CenterCanvas_QxPanel_Title"});
    cashNote(box, "Note", {-250, 400}, 170.f);
    item->m_ItemText = uiText(box, "ItemValue", {70, 410}, 92.f, k_Theme.cashLight, "$0.00", 460.f);
    uiText(box, "ItemTo", {70, 338}, 34.f, k_Theme.label, "to your PayPal account", 460.f)->bold = false;
    GameObject* checks = uiObject(box, "Checks", {0.5f, 0.5f}, {0, 112}, {820, 390});
    checks->addComponent<Sprite>(eShape::RoundedRect, Vec2{820, 390}, Color::rgb(0x171A45, 0.7f), 30.f);
    uiText(checks, "Title", {0, 160}, 30.f, k_Theme.label, "To cash out", 760.f)->bold = false;
    // The bound is inclusive, so there is one row more than k_MaxConditions. Rows are 56 high and
    // 62 apart, starting at 100. The fifth ends at 100 - 248 - 28 = -176, inside the backing's
    // edge at -195; a sixth would fall outside it, so raising the limit past 4 needs a taller
    // backing.
    for (int i = 0; i <= VN::Game::UI::CashOutFormItem::k_MaxConditions; ++i) {
        GameObject* row = uiObject(checks, "Check" + std::to_string(i), {0.5f, 0.5f}, {0, 100.f - 62.f * static_cast<float>(i)}, {780, 56});
        GameObject* mark = uiObject(row, "Mark", {0.5f, 0.5f}, {-360, 0}, {48, 48});
        VN::Game::UI::CashOutFormItem::CheckRow r;
        // The row's parts are kept as separate references so that the item can write the texts and
        // set the mark for each condition, and hide rows it has no condition for through Root.
        r.Root = row;
        r.Mark = mark->addComponent<Sprite>(eShape::Circle, Vec2{48, 48}, k_Theme.cash);
        r.Tick = uiText(mark, "Tick", {0, 0}, 32.f, k_Theme.text, "", 48.f);
        r.Head = uiText(row, "Head", {-95, 0}, 30.f, k_Theme.text, "", 460.f);
        r.Head->alignment = engine::TextAlign::Left;
        r.Head->bold = false;
        r.Tail = uiText(row, "Tail", {260, 0}, 30.f, k_Theme.label, "", 260.f);
        r.Tail->alignment = engine::TextAlign::Right;
        item->m_Checks.push_back(r);
    }
    GameObject* hint = uiObject(box, "Hint", {0.5f, 0.5f}, {0, -120}, {800, 50});
    item->m_Texts.push_back({uiText(hint, "Text", {0, 0}, 30.f, k_Theme.label, "", 800.f), "CenterCanvas_QxPanel_Text"});
    // Occupies the same place as the hint above. The item gets both, because only one of the two
    // messages can be readable at a time.
    GameObject* blocked = uiObject(box, "Blocked", {0.5f, 0.5f}, {0, -120}, {800, 50});
    uiText(blocked, "Text", {0, 0}, 32.f, Color::rgb(0xFF8A8A), "Meet every check above to cash out", 800.f);
    item->m_Blocked = blocked;
    item->m_Hint = hint;
    // Each input is known to two owners: the canvas reads what was typed, and the item sets the
    // placeholder. Fields are 104 high and 136 apart, which leaves 32 between them; the submit
    // button follows after 30.
    canvas->accountInput = formField(box, "QxCenterCanvas.AccountInput", {0, -200}, "CenterCanvas_QxPanel_Account_Placeholder", item);
    canvas->emailInput = formField(box, "QxCenterCanvas.EmailInput", {0, -336}, "CenterCanvas_QxPanel_Email_Placeholder", item);
    GameObject* submit = button(box, "QxCenterCanvas.SubmitInfo", {0, -478}, {520, 120}, k_Theme.cash, "", 58.f);
    item->m_Texts.push_back({uiText(submit, "Label", {0, 0}, 58.f, k_Theme.text, "", 480.f), "CenterCanvas_QxPanel_SubmitButton"});
    item->m_Submit = submit->getComponent<engine::Button>();
    onClick(submit, [canvas, item] {
        // The checks are asked again at the moment of the tap, so a form opened earlier cannot be
        // sent on the strength of an old result. When one fails, the tap does nothing and the form
        // stays open.
        if (item->AllPassed()) canvas->SubmitInfo();
    });
    GameObject* close = button(box, "QxCenterCanvas.CloseCenter", {0, -618}, {300, 110}, k_Theme.neutral, "CLOSE", 42.f);
    onClick(close, [canvas] { canvas->CloseCenter(); });
    canvas->qxPanel = form;

    GameObject* wait = formLayer(center, "WaitPanel", {620, 360}, k_Theme.panelEdge);
    GameObject* spin = uiObject(wait->find("Box"), "Spin", {0.5f, 0.5f}, {0, 50}, {110, 110});
    // A long bar and not a circle, so that its turning can be seen.
    auto* ring = spin->addComponent<Sprite>(eShape::RoundedRect, Vec2{110, 26}, k_Theme.cash, 13.f);
    ring->outline = {k_Theme.cashLight, 3.f};
    spin->addComponent<QxNS::QxUISpin>();
    uiText(wait->find("Box"), "Text", {0, -80}, 40.f, k_Theme.text, "Sending your request...", 560.f);
    canvas->waitPanel = wait;

    GameObject* success = formLayer(center, "SuccessPanel", {860, 720}, k_Theme.cash);
    // These texts are children of the layer, so their places count from the layer's centre, not
    // from the box, which sits 40 higher. The 720 high box spans -320 to 400, which puts the title
    // 100 below its top edge.
    TextLabel* successTitle = uiText(success, "Title", {0, 300}, 72.f, k_Theme.gold, "", 760.f);
    TextLabel* successText = uiText(success, "Text", {0, 200}, 36.f, k_Theme.text, "", 780.f);
    cashNote(success, "Note", {0, 75}, 150.f);
    uiText(success, "ReviewLabel", {0, -30}, 32.f, k_Theme.label, "Review number", 600.f)->bold = false;
    uiText(success, "ReviewId", {0, -90}, 52.f, k_Theme.cashLight, "", 600.f);
    GameObject* successOk = button(success, "QxCenterCanvas.CloseParent.Success", {0, -215}, {300, 110}, k_Theme.cash, "OK", 56.f);
    onClick(successOk, [canvas] { canvas->CloseCenter(); });
    canvas->successPanel = success;

    GameObject* fail = formLayer(center, "FailPanel", {860, 600}, Color::rgb(0xF25A5A));
    uiText(fail, "Title", {0, 230}, 64.f, Color::rgb(0xFF8A8A), "", 760.f);
    TextLabel* failText = uiText(fail, "Text", {0, 90}, 32.f, k_Theme.text, "", 760.f);
    failText->bold = false;
    // The reason for a failure can be long, so it may wrap up to three lines before the button's
    // area.
    failText->maxLines = 3;
    GameObject* failOk = button(fail, "QxCenterCanvas.CloseParent.Fail", {0, -150}, {300, 110}, k_Theme.neutral, "OK", 56.f);
    // Back to the form, still filled; with no form to go back to, the whole centre closes.
    onClick(failOk, [canvas, fail] {
        // The fail panel is hidden first, as every path below leaves it closed. What follows
        // decides only what is shown in its place.
        fail->setActive(false);
        if (!canvas->HasVariant()) {
            canvas->CloseCenter();
            return;
        }
        if (GameObject* f = canvas->qxPanel.get(); f && !f->activeSelf()) {
            // With the wait panel still up a request is in progress, so the form stays hidden and
            // the player cannot send it again from here.
            if (GameObject* w = canvas->waitPanel.get(); w && w->activeSelf()) return;
            f->setActive(true);
        }
    });
    canvas->failPanel = fail;

    // The texts of the success panel follow the client's language when it opens.
    item->m_Texts.push_back({successTitle, "CenterCanvas_SuccessPanel_Title"});
    item->m_Texts.push_back({successText, "CenterCanvas_SuccessPanel_Text"});
    // Everything is switched off only after the wiring is complete. The layers and the centre are
    // separate switches: showing the centre alone reveals none of its panels.
    for (GameObject* g : {form, wait, success, fail}) g->setActive(false);
    center->setActive(false);
    // The opener is stored in another window's component, so it holds Refs and checks both when
    // called; if either object is gone, it does nothing. The config and the callback manager are
    // also fetched at that time, so the form opens with the values of the moment and not those
    // from when the level was built.
    return [canvasRef = engine::Ref<QxNS::QxCenterCanvas>(canvas), itemRef = engine::Ref<VN::Game::UI::CashOutFormItem>(item)] {
        QxNS::QxCenterCanvas* c = canvasRef.get();
        VN::Game::UI::CashOutFormItem* i = itemRef.get();
        if (c && i) c->ShowForm(*i, QxNS::QxSdk::GetQxConfig(), QxNS::QxSdk::GetCallbackManager());
    };
}

// Builds the balance window and, with it, the rules and the cash-out form that are opened from it.
// All three hang directly under the canvas and not inside one another, so each can be shown and
// hidden without changing the others.
GameObject* buildWindow(GameObject* i_Canvas) {
    GameObject* window = fullScreen(i_Canvas, "PayPalBalanceMainWindow");
    dimmer(window);
    GameObject* box = uiObject(window, "Box", {0.5f, 0.5f}, {0, 40}, {860, 1000});
    panel(box, {860, 1000}, k_Theme.panel, 60.f)->outline = {k_Theme.cash, 6.f};
    popIn(box, 0);
    uiText(box, "Title", {0, 410}, 72.f, k_Theme.text, "MY BALANCE");
    cashNote(box, "Note", {0, 250}, 200.f);
    auto* balance = uiText(box, "PayPalBalanceText", {0, 95}, 110.f, k_Theme.cashLight, "$0.00");
    auto* balanceText = balance->gameObject().addComponent<VN::Game::UI::PayPalBalanceText>();
    auto* underReview = uiText(box, "UnderReviewText", {0, 160}, 36.f, Color::rgb(0xFFF06A), "", 760.f);
    balanceText->m_UnderReviewText = underReview;
    // The {0} marks where the amount goes; the component added to the same label needs it in the
    // text. The tip below works the same way.
    auto* target = uiText(box, "CashOutAmountText", {0, 5}, 42.f, k_Theme.label, "Cash out from {0}");
    target->gameObject().addComponent<VN::Game::UI::CashOutAmountText>();
    const Vec2 barSize{640, 26};
    GameObject* bar = uiObject(box, "BalanceBar", {0.5f, 0.5f}, {0, -50}, barSize);
    bar->addComponent<Sprite>(eShape::RoundedRect, barSize, k_Theme.next, 13.f)->outline = {Color::rgb(0x6F78FF, 0.6f), 3.f};
    GameObject* barFill = uiObject(bar, "Fill", {0.f, 0.5f}, {0, 0}, barSize);
    // The left pivot keeps the start of the bar fixed while its width follows the balance. The
    // full width handed over below must equal the bar's own: at 640, half of the target is a fill
    // of 320.
    barFill->getComponent<RectTransform>()->setPivot({0.f, 0.5f});
    barFill->addComponent<Sprite>(eShape::RoundedRect, barSize, k_Theme.cash, 13.f);
    auto* progress = bar->addComponent<VN::Game::UI::PayPalBalanceProgress>();
    progress->m_Fill = barFill->getComponent<RectTransform>();
    progress->m_FullWidth = barSize.x;
    GameObject* tip = uiObject(box, "Tip", {0.5f, 0.5f}, {0, -112}, {760, 66});
    tip->addComponent<Sprite>(eShape::RoundedRect, Vec2{760, 66}, Color::rgb(0xFFF06A), 30.f)->outline = {Color::rgb(0x8A5A00), 3.f};
    auto* tipText = uiText(tip, "Text", {0, 0}, 36.f, Color::rgb(0x4A3000), "Reach {0} to cash out", 740.f);
    tipText->gameObject().addComponent<VN::Game::UI::CashOutAmountText>();
    tip->setActive(false);

    GameObject* cashOut = button(box, "PayPalBalanceMainWindow.DownCashOut", {0, -252}, k_Layout.bigButton, k_Theme.cash, "CASH OUT", 64.f);
    GameObject* rulesButton = button(box, "PayPalBalanceMainWindow.Rules", {-200, -395}, {300, 100}, k_Theme.neutral, "RULES", 48.f);
    GameObject* close = button(box, "PayPalBalanceMainWindow.Close", {200, -395}, {300, 100}, k_Theme.neutral, "CLOSE", 48.f);
    auto* component = window->addComponent<VN::Game::UI::PayPalBalanceMainWindow>();
    // A toggle on a bare object with no button of its own. The window component holds it and
    // triggers it from code, so the tip has no tap area of its own to open it.
    auto* tipToggle = box->scene().createObject("TipToggle", box)->addComponent<VN::Game::UI::ButtonOnOff>();
    tipToggle->ToggledObjects = {tip};
    component->m_ButtonTip = tipToggle;
    onClick(cashOut, [component] { component->DownCashOut(); });
    // The rules must exist before the RULES button's toggle takes a reference to them. For the
    // form only its opener is kept, so the window knows nothing about the form's parts.
    GameObject* rules = buildRules(i_Canvas);
    component->m_OpenCashOutForm = buildCashOutForm(i_Canvas);
    rulesButton->addComponent<VN::Game::UI::ButtonOnOff>()->ToggledObjects = {rules};
    close->addComponent<VN::Game::UI::ButtonOnOff>()->ToggledObjects = {window};
    window->setActive(false);
    return window;
}

}  // namespace

// Order matters here. The window comes first because the badge toggles it, and the badge comes
// before the offer screen because the flight target is made from the badge's note. The window,
// badge and progression row are not returned, as they are already wired to what they need; only
// the gift and the offer screen have links left for the caller to make.
CashInterfaceObjects BuildCashInterface(GameObject* i_Top, GameObject* i_Game, GameObject* i_Popups, GameObject* i_Canvas, GameObject* i_Flights) {
    CashInterfaceObjects out;
    GameObject* window = buildWindow(i_Canvas);
    engine::Ref<RectTransform> note = buildBadge(i_Top, window);
    // On the top bar: the row keeps counting failures while the game screen is closed.
    buildProgression(i_Top);
    out.flyGift = buildFlyGift(i_Game);
    // Cash icons fly above the offer screen's dimming into the badge's note.
    out.congratulationPayPal = buildOfferScreen(i_Popups, VN::Game::UI::BuildFlightTarget(i_Flights, note));
    // The gift is built before the screen it opens, so this link can only be made once both exist.
    if (auto* fly = out.flyGift.get()) fly->m_ScreenCongratulationPayPal = out.congratulationPayPal;
    return out;
}

// Joins the finished interface to the rewards manager, which must not be null. The manager gets a
// function in place of the screen itself, and its result tells whether an offer was really opened:
// false means the screen no longer exists.
void ConnectCash(const InterfaceObjects& i_Interface, VN::Game::Managers::CongratulationManager* i_Rewards) {
    i_Rewards->m_OpenCashScreen = [screen = i_Interface.congratulationPayPal](VN::Game::Managers::CashOffer i_Offer, bool i_IsGift, bool i_DefaultDelay) {
        auto* cash = screen.get();
        if (!cash) return false;
        // The heading and the delay are set before Open, so that the screen starts with the right
        // values. Both are set on every call, because the same screen is reused and would
        // otherwise keep the choice made for the previous offer.
        cash->ShowGift(i_IsGift);
        if (i_DefaultDelay)
            cash->SetDelayToDefault();
        else
            cash->ClearDelayToOpen();
        cash->Open(std::move(i_Offer));
        return true;
    };
    if (auto* fly = i_Interface.flyGift.get()) fly->m_CongratulationManager = i_Rewards;
    // A static hook shared by all earn icons, so setting it again replaces the earlier one. It
    // captures nothing and therefore does not depend on the level's objects staying alive. Amounts
    // are passed in whole cents: 250 means $2.50.
    VN::Game::UI::CoinEarn::CoinEarnIcon::s_AddCash = [](int i_Cents) { VarnokSDKSlim::Tamro::PPWrapper::AddCash(i_Cents); };
}

}  // namespace VN::Game::Level
