/*
 * Builds what surrounds the core game: the tasks list with its button, the daily bonus calendar,
 * the cross-promotion panel and the rate-us prompt, along with the modal queue and the tasks
 * manager. BuildMetaInterface, at the end, creates the two managers and calls one builder for each
 * part. Both lists work alike: a content component gets a scrolling root and a function that makes
 * a row, and a row is built with one graphic for each state, from which the row component can
 * pick. Claim buttons call back to their row through a checked ref.
 */
#include "game/level/MetaInterface.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/display/ClipRegion.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/display/VideoSurface.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/Assets.h"
#include "game/frame/CrossPromoVid.h"
#include "game/frame/ModalQueue.h"
#include "game/frame/RateUsPopUp.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/TasksManager.h"
#include "game/objects/Field.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/CoinEarnIcon.h"
#include "game/ui/DailySignin.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/ScrollList.h"
#include "game/ui/Tasks.h"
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
using VN::Game::UI::Build::dimmer;
using VN::Game::UI::Build::eShadow;
using VN::Game::UI::Build::k_Theme;
using VN::Game::UI::Build::panel;
using VN::Game::UI::Build::popIn;
using VN::Game::UI::Build::screen;
using VN::Game::UI::Build::uiObject;
using VN::Game::UI::Build::uiText;
using E = VN::Game::UI::MenuScreenBaseV2::eTypeEvent;

namespace {


// The lists' and prompts' buttons are slim: a thinner edge, the label inside the face.
engine::Button* button(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, Vec2 i_Size, Color i_Color, const std::string& i_Label,
                       float i_TextSize) {
    // Gives back the Button component instead of the object, since the callers mostly need
    // onClick. It has the same name as the shared helper, which is why that one is missing from
    // the using list and is called here by its full name.
    return VN::Game::UI::Build::button(i_Parent, i_Name, i_Position, i_Size, i_Color, i_Label, i_TextSize, VN::Game::UI::Build::k_SlimButton)
        ->getComponent<engine::Button>();
}

// i_Position.x is the left edge of the text, not its centre: half the width is added because
// objects are placed by their middle. For x -220 and width 300 the label is centred at -70. The
// text starts empty and is set by the caller or by the component that receives the label.
TextLabel* leftText(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Position, float i_Size, Color i_Color, float i_Width) {
    auto* t = uiText(i_Parent, i_Name, {i_Position.x + i_Width * 0.5f, i_Position.y}, i_Size, i_Color, "", i_Width);
    t->alignment = engine::TextAlign::Left;
    return t;
}

// Rim and mark scale with the size: at 40 the rim is 3.2 thick and the inner mark 18 wide.
void coinIcon(GameObject* i_Parent, Vec2 i_Position, float i_Size) {
    GameObject* c = uiObject(i_Parent, "CoinIcon", {0.5f, 0.5f}, i_Position, {i_Size, i_Size});
    c->addComponent<Sprite>(eShape::Circle, Vec2{i_Size, i_Size}, k_Theme.coin)->outline = {Color::rgb(0xB7791F), i_Size * 0.08f};
    uiObject(c, "Mark", {0.5f, 0.5f}, {0, 0}, {i_Size * 0.45f, i_Size * 0.45f})
        ->addComponent<Sprite>(eShape::Circle, Vec2{i_Size * 0.45f, i_Size * 0.45f}, Color::rgb(0xFFE08A));
}

void videoMark(GameObject* i_Parent, Vec2 i_Position, float i_Size) {
    GameObject* play = uiObject(i_Parent, "VideoMark", {0.5f, 0.5f}, i_Position, {i_Size, i_Size});
    auto* mark = play->addComponent<Sprite>(eShape::Polygon, Vec2{i_Size, i_Size}, k_Theme.text);
    // A triangle pointing right. At size 44 the upright edge is at x -13.2, from -17.6 to 17.6,
    // and the tip at 18.48.
    mark->points = {{-i_Size * 0.3f, -i_Size * 0.4f}, {i_Size * 0.42f, 0}, {-i_Size * 0.3f, i_Size * 0.4f}};
}

// A scrolling list: a clipped viewport and the content root anchored at its top.
RectTransform* viewport(GameObject* i_Parent, Vec2 i_Position, Vec2 i_Size) {
    GameObject* view = uiObject(i_Parent, "Viewport", {0.5f, 0.5f}, i_Position, i_Size);
    // The rectangle is given by its lower left corner and its size, around the viewport's own
    // centre. A viewport of 860 by 1060 starts at -430, -530.
    view->addComponent<engine::ClipRegion>()->localRect = {-i_Size.x * 0.5f, -i_Size.y * 0.5f, i_Size.x, i_Size.y};
    auto* hit = view->addComponent<Sprite>(eShape::RoundedRect, i_Size, Color::clear());
    hit->visible = false;
    // Not drawn, but it takes touches across the whole viewport, so a drag that starts in the gap
    // between two rows still lands on the list.
    hit->raycastTarget = true;
    // Anchored to the top edge so that rows run downwards from there; the height of 10 is only a
    // starting value. This content transform, not the viewport, is what the caller gets to put
    // rows under.
    GameObject* content = uiObject(view, "Content", {0.5f, 1.f}, {0, 0}, {i_Size.x, 10});
    auto* scroll = view->addComponent<VN::Game::UI::ScrollList>();
    scroll->m_Viewport = view->getComponent<RectTransform>();
    scroll->m_Content = content->getComponent<RectTransform>();
    return content->getComponent<RectTransform>();
}

// ----------------------------------------------------------------------------------- tasks

constexpr Vec2 k_TaskRowSize{820, 146};

// Builds the look of a task row for one of its states. The states differ in colours and in the
// right-hand side: a DONE mark, a claim button, or just the reward. Labels are left empty and
// handed over in the graphic's fields. i_Owner is the row that a claim press goes to.
VN::Game::UI::TaskRowGraphic* taskGraphic(GameObject* i_Row, VN::Game::UI::TaskRowGraphic::eTypeGraphic i_Type, VN::Game::UI::TaskRow* i_Owner) {
    using T = VN::Game::UI::TaskRowGraphic::eTypeGraphic;
    const bool done = i_Type == T::Done;
    // The flags overlap: CompletedPayPal sets both completed and cash, CompletedCoins only
    // completed, and ProgressCoins neither of them.
    const bool completed = i_Type == T::CompletedCoins || i_Type == T::CompletedPayPal;
    const bool cash = i_Type == T::CompletedPayPal || i_Type == T::ProgressPayPal;
    GameObject* g = uiObject(i_Row, "Graphic", {0.5f, 0.5f}, {0, 0}, k_TaskRowSize);
    auto* back = panel(g, k_TaskRowSize, done ? k_Theme.rowDone : (completed ? k_Theme.rowCurrent : k_Theme.row), 34.f, eShadow::Soft);
    back->outline = {completed ? Color::rgb(0xFFD23F) : Color::rgb(0xFFFFFF, 0.18f), completed ? 6.f : 3.f};
    auto* graphic = g->addComponent<VN::Game::UI::TaskRowGraphic>();
    graphic->TypeGraphic = i_Type;
    graphic->m_Description = leftText(g, "Description", {-380, 32}, 42.f, done ? k_Theme.label : k_Theme.text, 470);
    // Progress bar with the count on it.
    GameObject* bar = uiObject(g, "Bar", {0.5f, 0.5f}, {-145, -32}, {470, 44});
    bar->addComponent<Sprite>(eShape::RoundedRect, Vec2{470, 44}, k_Theme.bar, 22.f);
    GameObject* fill = uiObject(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {470, 44});
    fill->addComponent<Sprite>(eShape::RoundedRect, Vec2{470, 44}, done ? k_Theme.neutral : (cash ? k_Theme.listCash : k_Theme.coin), 22.f);
    graphic->m_ProgressFill = fill->getComponent<RectTransform>();
    // Repeats the width of the bar and the fill, so all of them have to be changed together.
    graphic->m_ProgressFillWidth = 470;
    graphic->m_Progress = uiText(bar, "Progress", {0, 0}, 30.f, k_Theme.text, "", 470);
    // A done row returns early and leaves m_Reward unset, since it shows a mark in place of a
    // reward. Code that fills in the graphic has to allow for that.
    if (done) {
        GameObject* mark = uiObject(g, "DoneMark", {0.5f, 0.5f}, {300, 0}, {170, 80});
        mark->addComponent<Sprite>(eShape::RoundedRect, Vec2{170, 80}, k_Theme.done, 40.f);
        uiText(mark, "Text", {0, 0}, 38.f, k_Theme.text, "DONE", 170);
        return graphic;
    }
    if (completed) {
        engine::Button* claim = button(g, "TaskRow.DownClaim", {290, 0}, {210, 96}, k_Theme.claim, "", 40.f);
        videoMark(&claim->gameObject(), {-70, 0}, 44);
        if (!cash) coinIcon(&claim->gameObject(), {-20, 0}, 40);
        // A cash reward has no coin picture beside it, so its text moves from 50 to 20 to close
        // the gap. The unclaimed rows below do the same with 325 and 300.
        graphic->m_Reward = uiText(&claim->gameObject(), "Reward", {cash ? 20.f : 50.f, 0}, 40.f, k_Theme.text, "", 140);
        // The handler stays connected for good, so it holds a ref and looks at it on each press:
        // if the row is gone, the press does nothing.
        engine::Ref<VN::Game::UI::TaskRow> owner(i_Owner);
        claim->onClick.connectForever([owner] {
            if (auto* row = owner.get()) row->DownClaim();
        });
        return graphic;
    }
    if (!cash) coinIcon(g, {232, 0}, 56);
    graphic->m_Reward = uiText(g, "Reward", {cash ? 300.f : 325.f, 0}, 44.f, cash ? k_Theme.listCash : k_Theme.coin, "", 160);
    return graphic;
}

// Cash icons are the coin icons in green, crediting the cash balance.
VN::Game::UI::CoinEarn::CoinEarnIcon* cashIcon(GameObject* i_Parent) {
    auto* icon = VN::Game::UI::BuildCoinEarnIcon(i_Parent);
    // The type is what makes the icon count as cash; the recolouring below changes only its looks.
    icon->m_Type = VN::Game::UI::CoinEarn::CoinEarnIcon::eType::PayPal;
    std::vector<Sprite*> parts;
    icon->gameObject().getComponentsInChildren(parts, true);
    for (auto* s : parts) s->setColor(k_Theme.listCash);
    return icon;
}

// A task row whose claims fly coins and cash into the given targets.
VN::Game::UI::TaskRow* buildTaskRow(GameObject* i_Parent, const engine::Ref<RectTransform>& i_CoinTarget, const engine::Ref<RectTransform>& i_CashTarget) {
    using T = VN::Game::UI::TaskRowGraphic::eTypeGraphic;
    GameObject* g = uiObject(i_Parent, "TaskRow", {0.5f, 1.f}, {0, 0}, k_TaskRowSize);
    auto* row = g->addComponent<VN::Game::UI::TaskRow>();
    // The row keeps its own transform here, anchored to the top of the content, so that the list
    // can place it.
    row->Self = g->getComponent<RectTransform>();
    // All five looks are made up front at the same place and none is hidden here. Each carries its
    // TypeGraphic, by which the row can tell them apart.
    for (T t : {T::Done, T::CompletedCoins, T::CompletedPayPal, T::ProgressCoins, T::ProgressPayPal}) row->m_Graphics.push_back(taskGraphic(g, t, row));
    // Two claim panels share one spot near the claim button, one for coins and one for cash. They
    // differ in the target they fly to and in the icon they make.
    auto* coins = VN::Game::UI::BuildClaimPanel(g, i_CoinTarget);
    coins->gameObject().getComponent<RectTransform>()->setAnchoredPosition({300, 0});
    row->m_CoinsClaim = coins;
    auto* cash = VN::Game::UI::BuildClaimPanel(g, i_CashTarget);
    cash->gameObject().getComponent<RectTransform>()->setAnchoredPosition({300, 0});
    // Replaces only this panel's icon factory; the coin panel keeps the one that BuildClaimPanel
    // gave it.
    cash->m_CoinEarnTemplate = cashIcon;
    row->m_PayPalClaim = cash;
    return row;
}

// Builds two things in two places: the tasks pop-up under i_Popups and the button that opens it
// under i_Hud. The pop-up comes first because the button needs the screen. No event opens the
// pop-up, though a restart closes it.
void buildTasks(GameObject* i_Hud, GameObject* i_Popups, engine::Ref<RectTransform> i_CoinTarget) {
    auto* tasks = screen<VN::Game::UI::ScreenTasks>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = tasks->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 20}, {900, 1360});
    panel(box, {900, 1360}, k_Theme.panel, 60.f, eShadow::Soft)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box);
    uiText(box, "Title", {0, 590}, 80.f, k_Theme.text, "TASKS");
    uiText(box, "Subtitle", {0, 515}, 34.f, k_Theme.label, "Reach a goal, then watch a video to claim it", 820.f)->bold = false;
    auto* content = box->addComponent<VN::Game::UI::TaskContent>();
    // The list covers y -580 to 480 of the box, which leaves the title and the subtitle at 515
    // free above it.
    content->m_Root = viewport(box, {0, -50}, {860, 1060});
    content->m_ClaimCoinsTarget = i_CoinTarget;
    content->m_ClaimPayPalTarget = i_CoinTarget;
    // The content keeps this function and calls it after buildTasks has returned, so the target is
    // captured by value; a reference to the parameter would dangle.
    content->m_TemplatesData.TaskRow = [i_CoinTarget](GameObject* i_Parent) { return buildTaskRow(i_Parent, i_CoinTarget, i_CoinTarget); };
    // The list's scroll leaves 30 units above the row it brings up: nothing of the row before.
    content->m_RowSpacing = 30;
    engine::Button* close = button(box, "ScreenTasks.Close", {400, 630}, {96, 96}, k_Theme.neutral, "X", 56.f);
    engine::Ref<VN::Game::UI::ScreenTasks> screenRef(tasks);
    engine::Ref<VN::Game::UI::TaskContent> contentRef(content);
    // The list stays up until a claim's coins have all flown, so none is lost on the way.
    close->onClick.connectForever([screenRef, contentRef] {
        // Such a press is dropped, not remembered: the player has to press again once the claim is
        // over.
        if (auto* c = contentRef.get(); c && c->IsClaiming()) return;
        if (auto* s = screenRef.get()) s->CloseTryAnim();
    });

    // The task button under the settings button, with its badge.
    engine::Button* open = button(i_Hud, "TaskButtonRoot", {420, -250}, {150, 110}, k_Theme.pill, "", 30.f);
    for (int i = 0; i < 3; ++i) {
        GameObject* line = uiObject(&open->gameObject(), "Line", {0.5f, 0.5f}, {12, 26.f - 26.f * i}, {60, 12});
        line->addComponent<Sprite>(eShape::RoundedRect, Vec2{60, 12}, k_Theme.text, 6.f);
        GameObject* tick = uiObject(&open->gameObject(), "Tick", {0.5f, 0.5f}, {-34, 26.f - 26.f * i}, {14, 14});
        tick->addComponent<Sprite>(eShape::Circle, Vec2{14, 14}, k_Theme.coin);
    }
    // The badge reaches 62 + 25 = 87 to the side and 67 upwards, 12 past the button's edges on
    // both, so it overhangs the corner.
    GameObject* badge = uiObject(&open->gameObject(), "Attention", {0.5f, 0.5f}, {62, 42}, {50, 50});
    badge->addComponent<Sprite>(eShape::Circle, Vec2{50, 50}, k_Theme.badge)->outline = {Color::white(), 4.f};
    uiText(badge, "Text", {0, 0}, 36.f, k_Theme.text, "!", 50);
    auto* taskButton = open->gameObject().addComponent<VN::Game::UI::TaskButtonRoot>();
    taskButton->m_Attention = badge;
    taskButton->m_ScreenTasks = tasks;
    // A plain pointer is enough because the component sits on the same object as the button that
    // calls it.
    open->onClick.connectForever([taskButton] { taskButton->OpenScreen(); });
}

// --------------------------------------------------------------------------------- sign-in

constexpr Vec2 k_SignRowSize{760, 140};

// Builds the look of a calendar row for one state: claimed, missed, current or next. The first two
// count as past and are dimmed. Only the current day gets a claim button, so i_Owner is used for
// that state alone.
VN::Game::UI::DailySignRowGraphic* signGraphic(GameObject* i_Row, VN::Game::UI::DailySignRow::eType i_Type, VN::Game::UI::DailySignRow* i_Owner) {
    using T = VN::Game::UI::DailySignRow::eType;
    const bool past = i_Type == T::Claimed || i_Type == T::Missed;
    GameObject* g = uiObject(i_Row, VN::Game::UI::DailySignRow::TypeName(i_Type), {0.5f, 0.5f}, {0, 0}, k_SignRowSize);
    const Color back = past ? k_Theme.rowDone : (i_Type == T::Current ? k_Theme.rowCurrent : k_Theme.row);
    panel(g, k_SignRowSize, back, 32.f, eShadow::Soft)->outline = {i_Type == T::Current ? Color::rgb(0xFFD23F) : Color::rgb(0xFFFFFF, 0.18f), i_Type == T::Current ? 6.f : 3.f};
    auto* graphic = g->addComponent<VN::Game::UI::DailySignRowGraphic>();
    // A calendar leaf with the day's number; a missed day's leaf is greyed.
    GameObject* leaf = uiObject(g, "Calendar", {0.5f, 0.5f}, {-300, 0}, {104, 104});
    panel(leaf, {104, 104}, i_Type == T::Missed ? Color::rgb(0xA9ADC8) : Color::white(), 20.f, eShadow::Soft);
    // The band is 28 high and centred at 38, so its upper edge is at 52, flush with the top of the
    // 104 high leaf.
    uiObject(leaf, "Top", {0.5f, 0.5f}, {0, 38}, {104, 28})
        ->addComponent<Sprite>(eShape::RoundedRect, Vec2{104, 28}, i_Type == T::Missed ? k_Theme.off : k_Theme.badge, 12.f);
    // The day labels stay empty here and are handed over in the fields, while the state line below
    // is fixed for each graphic and needs no field.
    graphic->m_DayCalendar = uiText(leaf, "DayCalendar", {0, -12}, 56.f, Color::rgb(0x2E3378), "", 110);
    graphic->m_Day = leftText(g, "Day", {-220, 20}, 46.f, past ? k_Theme.label : k_Theme.text, 300);
    // The last text is for Next, the only other state that buildSignRow asks for. A state added to
    // the enum would fall through to it as well.
    const char* state = i_Type == T::Claimed   ? "Collected"
                        : i_Type == T::Missed  ? "Not collected"
                        : i_Type == T::Current ? "Today's cash bonus"
                                               : "Come back tomorrow";
    leftText(g, "State", {-220, -30}, 32.f, k_Theme.label, 320)->setText(state);
    if (past) {
        const bool claimed = i_Type == T::Claimed;
        GameObject* mark = uiObject(g, claimed ? "DoneMark" : "MissedMark", {0.5f, 0.5f}, {270, 0}, {160, 76});
        mark->addComponent<Sprite>(eShape::RoundedRect, Vec2{160, 76}, claimed ? k_Theme.done : k_Theme.off, 38.f);
        uiText(mark, "Text", {0, 0}, 34.f, claimed ? k_Theme.text : Color::rgb(0xD5D8EE), claimed ? "DONE" : "MISSED", 160);
    } else if (i_Type == T::Current) {
        // Next gets neither a mark nor a button, so the right side of its row stays empty.
        engine::Button* claim = button(g, "DailySignRow.DownClaim", {270, 0}, {200, 100}, k_Theme.claim, "", 40.f);
        videoMark(&claim->gameObject(), {-62, 0}, 36);
        uiText(&claim->gameObject(), "Label", {22, 0}, 36.f, k_Theme.text, "CLAIM", 130);
        engine::Ref<VN::Game::UI::DailySignRow> owner(i_Owner);
        claim->onClick.connectForever([owner] {
            if (auto* row = owner.get()) row->DownClaim();
        });
    }
    return graphic;
}

// Makes one calendar row with its four looks stacked on one spot. Unlike the task row, which keeps
// a list, this row has a named field for each state, so a new state needs a new field as well.
VN::Game::UI::DailySignRow* buildSignRow(GameObject* i_Parent) {
    using T = VN::Game::UI::DailySignRow::eType;
    GameObject* g = uiObject(i_Parent, "DailySignRow", {0.5f, 1.f}, {0, 0}, k_SignRowSize);
    auto* row = g->addComponent<VN::Game::UI::DailySignRow>();
    row->Self = g->getComponent<RectTransform>();
    row->m_Claimed = signGraphic(g, T::Claimed, row);
    row->m_Current = signGraphic(g, T::Current, row);
    row->m_Next = signGraphic(g, T::Next, row);
    row->m_Missed = signGraphic(g, T::Missed, row);
    return row;
}

// Builds the calendar pop-up. As with the tasks, no event opens it and a restart closes it; the
// content receives the screen and can work it itself.
void buildDailySignin(GameObject* i_Popups) {
    auto* signin = screen<VN::Game::UI::ScreenDailySignin>(i_Popups, {}, {E::Restart}, true);
    GameObject* root = signin->m_Root.get();
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 20}, {840, 1180});
    panel(box, {840, 1180}, k_Theme.panel, 60.f, eShadow::Soft)->outline = {k_Theme.panelEdge, 6.f};
    popIn(box);
    uiText(box, "Title", {0, 500}, 76.f, k_Theme.text, "DAILY BONUS");
    uiText(box, "Subtitle", {0, 430}, 38.f, k_Theme.label, "Sign in every day for a cash reward");
    auto* content = box->addComponent<VN::Game::UI::DailySignContent>();
    content->m_ScreenDailySignin = signin;
    content->m_Root = viewport(box, {0, -90}, {800, 960});
    content->m_Self = box->getComponent<RectTransform>();
    // The row builder needs nothing but its parent, so the plain function is stored, where the
    // task list needs a capture for its targets.
    content->m_TemplatesData.DailySignRow = buildSignRow;
    content->m_RowSpacing = 30;
    // Without a manager at this moment the field is simply left as it was, and nothing here tries
    // again. The manager therefore has to exist before BuildMetaInterface is called.
    if (auto* rewards = VN::Game::Managers::CongratulationManager::Instance()) content->m_CongratulationManager = rewards;
    // The close leaves the day due: the calendar comes back at the next start.
    engine::Button* close = button(box, "DailySignContent.Close", {370, 540}, {96, 96}, k_Theme.neutral, "X", 56.f);
    engine::Ref<VN::Game::UI::DailySignContent> contentRef(content);
    close->onClick.connectForever([contentRef] {
        // Goes through the content and not straight to the screen, so whatever the content does on
        // closing is not skipped.
        if (auto* c = contentRef.get()) c->Close();
    });
}

// --------------------------------------------------------------------------------- rate-us

// A five-pointed star: a pentagon core and five points, each a convex shape.
Sprite* star(GameObject* i_Parent, float i_Radius) {
    const float pi = 3.14159265f;
    // Turns an angle and a radius into a point. Angles run counter-clockwise from the right, so 90
    // degrees is straight up.
    auto at = [&](float i_Degrees, float i_R) { return Vec2{i_R * std::cos(i_Degrees * pi / 180.f), i_R * std::sin(i_Degrees * pi / 180.f)}; };
    // The radius of the notches between the tips: 26.88 for the stars of radius 64 in the prompt.
    const float inner = i_Radius * 0.42f;
    GameObject* g = uiObject(i_Parent, "Star", {0.5f, 0.5f}, {0, 0}, {i_Radius * 2, i_Radius * 2});
    auto* core = g->addComponent<Sprite>(eShape::Polygon, Vec2{i_Radius * 2, i_Radius * 2}, Color::white());
    // The corners fall at 126, 198, 270, 342 and 414 degrees, halfway between the tips, which
    // start at 90 and follow every 72.
    for (int k = 0; k < 5; ++k) core->points.push_back(at(126.f + 72.f * k, inner));
    for (int k = 0; k < 5; ++k) {
        GameObject* point = uiObject(g, "Point", {0.5f, 0.5f}, {0, 0}, {i_Radius * 2, i_Radius * 2});
        auto* p = point->addComponent<Sprite>(eShape::Polygon, Vec2{i_Radius * 2, i_Radius * 2}, Color::white());
        // The first point runs from 54 over the tip at 90 to 126 degrees. Its two base corners are
        // corners of the pentagon, so the shapes meet without a gap; an angle or radius changed in
        // one place only would open one.
        p->points = {at(90.f + 72.f * k - 36.f, inner), at(90.f + 72.f * k, i_Radius), at(90.f + 72.f * k + 36.f, inner)};
    }
    // The core stands for the whole star; the five points are separate sprites below it and have
    // to be reached through its object.
    return core;
}

// Builds the rate-us prompt. The component sits on the host, while everything visible hangs under
// CanvasRoot, so hiding the prompt leaves the component's own object active.
void buildRateUs(GameObject* i_Canvas) {
    GameObject* host = fullScreen(i_Canvas, "RateUsPopUp");
    GameObject* root = fullScreen(host, "CanvasRoot");
    dimmer(root);
    GameObject* box = uiObject(root, "Box", {0.5f, 0.5f}, {0, 40}, {860, 820});
    auto* back = panel(box, {860, 820}, k_Theme.panel, 60.f, eShadow::Soft);
    back->outline = {k_Theme.panelEdge, 6.f};
    popIn(box);
    GameObject* titleBg = uiObject(box, "TitleBg", {0.5f, 0.5f}, {0, 300}, {700, 130});
    auto* titleBack = panel(titleBg, {700, 130}, Color::white(), 50.f, eShadow::Soft);
    auto* title = uiText(titleBg, "TitleText", {0, 0}, 50.f, k_Theme.text, "ENJOYING THE GAME?", 620);
    uiText(box, "Question", {0, 170}, 40.f, k_Theme.label, "Tap a star to rate us");
    GameObject* starsRow = uiObject(box, "Stars", {0.5f, 0.5f}, {0, 40}, {760, 150});
    auto* prompt = host->addComponent<VarnokSDKSlim::RateUsPopUp>();
    for (int i = 0; i < 5; ++i) {
        // Centres run from -300 to 300 in steps of 150, which leaves 10 between areas 140 wide.
        // The names count from 1, while the lists below count from 0.
        GameObject* b = uiObject(starsRow, "RateUsPopUp.StarButtonOnClick" + std::to_string(i + 1), {0.5f, 0.5f}, {-300.f + 150.f * i, 0}, {140, 140});
        auto* hit = b->addComponent<Sprite>(eShape::Circle, Vec2{140, 140}, Color::clear());
        hit->visible = false;
        // Stars and StarsButtons are filled in the same pass, so one index means the same star in
        // both. Keep the two additions together.
        prompt->Stars.push_back(star(b, 64.f));
        auto* button = b->addComponent<engine::Button>();
        // Set by hand to the unseen circle on the button's own object, since the visible star is a
        // child object.
        button->targetGraphic = hit;
        button->pressedScale = 0.9f;
        prompt->StarsButtons.push_back(button);
    }
    engine::Button* yes = button(box, "RateUsPopUp.ButtonYesOnClick", {0, -140}, {520, 130}, Color::white(), "", 60.f);
    // The button is made with an empty label and the text added separately, because the prompt
    // needs a pointer to it.
    auto* yesText = uiText(&yes->gameObject(), "Label", {0, 0}, 60.f, k_Theme.text, "RATE", 500);
    engine::Button* later = button(box, "RateUsPopUp.ButtonLaterOnClick", {-170, -300}, {300, 100}, k_Theme.neutral, "Later", 44.f);
    engine::Button* no = button(box, "RateUsPopUp.ButtonNoOnClick", {170, -300}, {300, 100}, k_Theme.neutral, "No, thanks", 40.f);
    prompt->ButtonYes = yes;
    prompt->ButtonLater = later;
    prompt->ButtonNo = no;
    prompt->CanvasRoot = root;
    prompt->PanelBg = back;
    prompt->TitleBg = titleBack;
    prompt->TitleText = title;
    prompt->YesButtonBg = yes->gameObject().getComponent<Sprite>();
    prompt->YesButtonTextColor = yesText;
    // Hidden only after all parts are wired, and it is the root that goes, not the host.
    root->setActive(false);
}

// -------------------------------------------------------------------------- cross-promotion

std::string readAsset(const std::string& i_Relative) {
    // Opened as binary so that the bytes come through unchanged on every platform.
    std::ifstream in(VarnokSDKSlim::Assets::Path(i_Relative), std::ios::binary);
    // A missing asset is not fatal: it leaves a warning in the log and gives an empty string,
    // which the caller passes on as it is.
    if (!in) {
        engine::Log::warn("the asset '" + i_Relative + "' cannot be read");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the sliding promotion panel with its clip, texts and two buttons. Two components share
// the host: one runs the panel, the other gets the encoded clip, and both are given the same video
// surface.
void buildCrossPromo(GameObject* i_Canvas) {
    GameObject* host = fullScreen(i_Canvas, "CrossPromoVid");
    // Rests at the bottom centre; slides in from the left.
    GameObject* slide = uiObject(host, "Panel", {0.f, 0.f}, {540, 200}, {1000, 290});
    auto* backing = panel(slide, {1000, 290}, Color::rgb(0x1E2257, 0.96f), 40.f, eShadow::Soft);
    backing->outline = {Color::rgb(0xFFD23F, 0.9f), 5.f};
    // It lies over the booster row: a press on the panel stays on the panel.
    backing->raycastTarget = true;
    GameObject* videoObject = uiObject(slide, "CrossPromoVid.Video", {0.5f, 0.5f}, {-290, 0}, {384, 216});
    // A black backing behind the picture, so the frame is not empty while there is no video to
    // show.
    videoObject->addComponent<Sprite>(eShape::RoundedRect, Vec2{384, 216}, Color::rgb(0x000000), 12.f);
    GameObject* screenObject = uiObject(videoObject, "Screen", {0.5f, 0.5f}, {0, 0}, {384, 216});
    auto* video = screenObject->addComponent<engine::VideoSurface>();
    videoObject->addComponent<engine::Button>()->pressedScale = 0.97f;
    uiText(slide, "AdLabel", {-440, 120}, 24.f, Color::rgb(0xFFD23F), "AD", 60);
    uiText(slide, "AppName", {185, 80}, 48.f, Color::white(), "NUMBER TILES", 480);
    auto* promo = uiText(slide, "Promotext", {210, 12}, 28.f, k_Theme.label, "", 540);
    promo->bold = false;
    promo->maxLines = 2;
    engine::Button* play = button(slide, "CrossPromoVid.onPlay", {210, -75}, {300, 100}, Color::rgb(0x3DD68C), "PLAY", 52.f);
    engine::Button* close = button(slide, "CrossPromoVid.closeWindow", {455, 100}, {70, 70}, k_Theme.neutral, "X", 40.f);

    auto* cross = host->addComponent<VarnokSDKSlim::CrossPromoVid>();
    cross->m_PlayBtn = play;
    cross->m_CloseBtn = close;
    cross->m_Parent = slide->getComponent<RectTransform>();
    cross->m_Promotext = promo;
    cross->m_VideoPlayer = video;
    cross->m_PromoTexts = {"Slide, match and climb to 2048!", "A calm number puzzle for every day", "Can you fill the board?"};
    // The file name comes from VideoAdPlayerChunks and is not repeated as text, so the panel's
    // entry and the clip's name stay in step.
    cross->m_AdConfigs = {{false, "", true, "com.varnok.numbertiles", VarnokSDKSlim::VideoAdPlayerChunks::k_FileName}};
    // The clip is written at launch, before the panel first shows.
    auto* chunks = host->addComponent<VarnokSDKSlim::VideoAdPlayerChunks>();
    chunks->VideoPlayer = video;
    // The whole text is read into memory here, while the interface is being built, so a larger
    // clip makes this step longer.
    chunks->base64video = readAsset("promo/number-tiles.b64");
    // Only the sliding panel is switched off. The host stays active, and with it the object that
    // carries both components.
    slide->setActive(false);
}

}  // namespace

// Sets up the two managers and then the four parts. The tasks button goes into i_Hud, the two
// lists into i_Popups, and the promotion panel and the rate-us prompt straight onto i_Canvas, the
// prompt last and so above the panel. i_CoinTarget is where the coins of claimed tasks fly.
void BuildMetaInterface(GameObject* i_Canvas, GameObject* i_Hud, GameObject* i_Popups, engine::Ref<RectTransform> i_CoinTarget) {
    auto* prompts = i_Canvas->scene().createObject("ModalQueue")->addComponent<VarnokSDKSlim::ModalQueue>();
    // Asked every frame: the board is looked up once (then again only if it goes), not by a
    // walk over every component.
    prompts->m_IsBoardBusy = [board = engine::Ref<VN::Game::Objects::Field>()]() mutable {
        // The ref starts empty and is part of the lambda's own state; mutable is what lets a call
        // store the board it finds for the calls that follow.
        if (!board) board = engine::Scene::current().findObjectOfType<VN::Game::Objects::Field>(true);
        VN::Game::Objects::Field* field = board.get();
        // The board counts as busy only if it exists, is active and is not taking input, as in the
        // middle of a move. With no board, or an inactive one, the answer is false and the queue
        // is not held back.
        return field && field->gameObject().activeInHierarchy() && !field->IsInputWorks();
    };
    // Created ahead of the tasks list, so the manager's object is already in the scene when the
    // list and its button are built.
    i_Canvas->scene().createObject("TasksManager")->addComponent<VN::Game::Managers::TasksManager>();
    buildTasks(i_Hud, i_Popups, i_CoinTarget);
    buildDailySignin(i_Popups);
    buildCrossPromo(i_Canvas);
    buildRateUs(i_Canvas);
}

}  // namespace VN::Game::Level
