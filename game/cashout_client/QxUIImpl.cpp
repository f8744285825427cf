/*
 * Builds the cash-out screens from scene objects and runs them: the balance icon, the centre with
 * its two target variants, the account form with its wait, success and fail panels, and the
 * collect panel. A press on the icon opens the centre, whose current variant decides the item to
 * submit; the form then goes through the callback manager, and the answer picks the success or
 * fail panel. Balances shown come from the achievement manager's spendable cash. OpenQx has to
 * hand over the configuration and callback manager before the icon can open anything, and
 * BuildQxUIImpl wires the tree by object names that later lookups rely on.
 */
#include "game/cashout_client/QxUIImpl.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "game/cashout_client/QxLanguage.h"
#include "game/cashout_client/QxLog.h"
#include "game/cashout_client/QxWire.h"

namespace QxNS {

using engine::Color;
using engine::GameObject;
using engine::TextLabel;
using engine::Vec2;

// ------------------------------------------------------------------------------ helpers

std::string CentToString(int i_Cent) {
    // The sign is added by hand only when the whole part is zero, because integer division drops
    // it there: -5 gives "-0.05", while -250 already gets its minus from -2 and gives "-2.50". The
    // remainder is made positive and padded, so 1205 gives "12.05".
    const long long cents = i_Cent;
    const long long part = std::llabs(cents % 100);
    std::string text = (cents < 0 && cents / 100 == 0 ? "-" : "") + std::to_string(cents / 100) + ".";
    if (part < 10) text += "0";
    return text + std::to_string(part);
}

// The longer words include equality and the shorter ones do not: 5 against 5 passes "lessThan" and
// "moreThan" but fails "less" and "more". A word outside these five gives false, so a condition
// using one is never met.
bool JudgeOp(int i_Ori, const std::string& i_Op, int i_Value) {
    if (i_Op == "lessThan") return i_Ori <= i_Value;
    if (i_Op == "moreThan") return i_Ori >= i_Value;
    if (i_Op == "less") return i_Ori < i_Value;
    if (i_Op == "more") return i_Ori > i_Value;
    if (i_Op == "equal") return i_Ori == i_Value;
    return false;
}

bool CheckEmail(const std::string& i_Text) {
    // Bounded input keeps the match cheap.
    if (i_Text.size() > 254) return false;
    // Built once, on the first call, since compiling a regex costs far more than a short match.
    // The whole text must match: the domain's last part is two to four letters or one to three
    // digits, and an empty string fails because a character is needed before the "@".
    static const std::regex k_Address(
        R"(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    return std::regex_match(i_Text, k_Address);
}

namespace {

constexpr Color k_Dim = {0.f, 0.f, 0.f, 0.6f};
const Color k_Panel = Color::rgb(0xFFF7E6);
const Color k_Ink = Color::rgb(0x3B2A1A);
const Color k_Green = Color::rgb(0x2EB872);
const Color k_Blue = Color::rgb(0x2F80ED);
const Color k_Orange = Color::rgb(0xF2994A);
const Color k_Grey = Color::rgb(0xB8B0A4);
const Color k_Field = Color::rgb(0xFFFFFF);

// Base of the helpers below: makes an object in the parent's scene and gives it a RectTransform,
// centred on the parent unless another anchor is passed. The parent is used unchecked, so it must
// not be null.
GameObject* node(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, Vec2 i_Size, Vec2 i_Anchor = {0.5f, 0.5f}) {
    GameObject* g = i_Parent->scene().createObject(i_Name, i_Parent);
    g->addComponent<engine::RectTransform>(i_Anchor, i_Pos, i_Size);
    return g;
}

GameObject* box(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, Vec2 i_Size, Color i_Color, float i_Corner = 36.f) {
    GameObject* g = node(i_Parent, i_Name, i_Pos, i_Size);
    g->addComponent<engine::Sprite>(engine::eShape::RoundedRect, i_Size, i_Color, i_Corner);
    return g;
}

// A dimmed layer over the whole screen that takes every press under the panels.
GameObject* layer(GameObject* i_Parent, const std::string& i_Name) {
    // The zero size is only a start value; stretch() makes the layer follow its parent. Panels are
    // added to the returned object, so hiding it takes the dimming and the panel away together.
    GameObject* g = node(i_Parent, i_Name, {0, 0}, {0, 0});
    g->getComponent<engine::RectTransform>()->stretch();
    GameObject* dim = node(g, "Dim", {0, 0}, {0, 0});
    dim->getComponent<engine::RectTransform>()->stretch();
    auto* s = dim->addComponent<engine::Sprite>(engine::eShape::RoundedRect, Vec2{4000, 4000}, k_Dim, 0.f);
    s->raycastTarget = true;
    return g;
}

TextLabel* text(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, float i_Size, Color i_Color, const std::string& i_Text,
                float i_Width = 800.f) {
    // The label's box is 1.4 times the font size high, so a 50-point text gets a height of 70.
    GameObject* g = node(i_Parent, i_Name, i_Pos, {i_Width, i_Size * 1.4f});
    auto* label = g->addComponent<TextLabel>(i_Text, i_Size, i_Color);
    return label;
}

TextLabel* langText(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, float i_Size, Color i_Color, const std::string& i_TextId,
                    float i_Width = 800.f) {
    TextLabel* label = text(i_Parent, i_Name, i_Pos, i_Size, i_Color, QxLanguage::GetText(i_TextId), i_Width);
    // The id is set after the component is added, so awake may have run with an empty one;
    // LanguageText::start registers the label in that case. The text itself is already right, as
    // it was looked up when the label was made.
    label->gameObject().addComponent<LanguageText>()->textId = i_TextId;
    return label;
}

engine::Button* button(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, Vec2 i_Size, Color i_Color, const std::string& i_TextId,
                       std::function<void()> i_OnClick, bool i_Translated = true) {
    // A corner radius of half the height gives fully rounded ends: a button 130 high gets a radius
    // of 65.
    GameObject* g = box(i_Parent, i_Name, i_Pos, i_Size, i_Color, i_Size.y * 0.5f);
    auto* b = g->addComponent<engine::Button>();
    // When i_Translated is false, i_TextId is the caption itself, such as "X" or "OK", and the
    // label is not tied to a language entry.
    if (i_Translated)
        langText(g, "Text", {0, 0}, 46.f, Color::white(), i_TextId, i_Size.x);
    else
        text(g, "Text", {0, 0}, 46.f, Color::white(), i_TextId, i_Size.x);
    // No connection handle is kept, so whatever i_OnClick captures has to stay valid for as long
    // as the button can be pressed.
    b->onClick.connectForever(std::move(i_OnClick));
    return b;
}

// Looks at direct children only and returns the first with the name. A null parent gives null, so
// lookups can be nested without a check between them.
GameObject* child(GameObject* i_Parent, const std::string& i_Name) {
    if (!i_Parent) return nullptr;
    for (GameObject* c : i_Parent->transform().children())
        if (c->name == i_Name) return c;
    return nullptr;
}

TextLabel* childText(GameObject* i_Parent, const std::string& i_Name) {
    GameObject* c = child(i_Parent, i_Name);
    return c ? c->getComponent<TextLabel>() : nullptr;
}

// Does nothing when the parent, the child or its label is missing, so a layout may leave out a
// label without breaking its caller.
void setText(GameObject* i_Parent, const std::string& i_Name, const std::string& i_Text) {
    if (TextLabel* l = childText(i_Parent, i_Name)) l->setText(i_Text);
}

// Cents that may be spent, which leaves out an amount held by a request under review. Without an
// achievement manager the balance reads as 0.
int balance() {
    QxAchievementManager* a = QxSdk::GetAchievementManager();
    return a ? a->GetSpendableCash() : 0;
}

// Returns a copy, so the result does not depend on the configuration staying alive. An index with
// no item of its own gets the first item, and an empty list gives an item with value 0 and no
// conditions.
QxItem itemAt(const QxConfig& i_Config, int i_Index) {
    const QxItem* item = i_Config.GetQxItemByIndex(i_Index);
    return item ? *item : QxItem{};
}

}  // namespace

// ------------------------------------------------------------------------------ small parts

void LanguageText::awake() {
    // Registers only when an id is already present; an id given later is picked up in start.
    if (auto* label = getComponent<TextLabel>(); label && !textId.empty()) QxLanguage::AddText(textId, label);
}

void LanguageText::start() {
    auto* label = getComponent<TextLabel>();
    if (!label) return;
    // The id may have been given after the component woke.
    QxLanguage::AddText(textId, label);
    // Looked up again here, so the label shows the language that is current when it starts, not
    // the one current when it was built.
    label->setText(QxLanguage::GetText(textId));
    QxLog::Log("set language with " + textId + " " + label->text());
}

void QxCenterIcon::update() {
    // Read on each update, so the icon follows grants, holds and settlements without listening for
    // balance changes.
    if (TextLabel* l = amount.get()) l->setText("$" + CentToString(balance()));
}

// Uses unscaled time, so the spinner keeps turning when game time is slowed or stopped.
void QxUISpin::update() { transform().setLocalRotation(transform().localRotation() - rotateSpeed * engine::Time::unscaledDeltaTime()); }

// ------------------------------------------------------------------------------ amount target

void QxAmountTargetImpl::Init(QxCenterCanvas& i_Canvas, const QxConfig& i_Config) {
    qxCenterCanvas = &i_Canvas;
    qxConfig = i_Config;
    gameObject().setActive(true);
    // Affordability is judged here once and kept in canCash, which the buttons and ClickCashOut
    // read. After the balance changes, Init has to run again for them to follow, as SubmitSuccess
    // does.
    const int cash = balance();
    const int target = itemAt(qxConfig, 0).value;
    canCash = cash >= target;
    for (engine::Button* b : {paypalCashOutButton.get(), awsCashOutButton.get()})
        if (b) b->setInteractable(canCash);
    // The tips name the shortfall and the target: with a target of 5000 cents and a balance of
    // 4200, the middle tip is filled with "8.00" and the lower one with "50.00". Once the target
    // is reached, the middle tip is hidden and the lower one changes to its success text.
    if (!canCash) {
        if (TextLabel* tips = middleTips.get()) {
            tips->gameObject().setActive(true);
            tips->setText(QxLanguage::Fill(QxLanguage::GetText("CenterCanvas_TargetAmount_MiddleTips"), CentToString(target - cash)));
        }
        if (TextLabel* t = tipsAmountText.get())
            t->setText(QxLanguage::Fill(QxLanguage::GetText("CenterCanvas_TargetAmount_TipsAmount"), CentToString(target)));
    } else {
        if (TextLabel* tips = middleTips.get()) tips->gameObject().setActive(false);
        if (TextLabel* t = tipsAmountText.get()) t->setText(QxLanguage::GetText("CenterCanvas_TargetAmount_TipsAmount_Success"));
    }
}

void QxAmountTargetImpl::ClickCashOut() {
    // Repeats the check behind the disabled buttons, so a call that does not come from them cannot
    // open the form below the target either.
    if (canCash && qxCenterCanvas) qxCenterCanvas->ShowQxPanel();
}

void QxAmountTargetImpl::UpdateAmount() {
    if (TextLabel* t = amountText.get()) t->setText(CentToString(balance()));
}

// The same first item that Init measured the balance against, so the amount submitted is the one
// that was shown as the target.
QxItem QxAmountTargetImpl::GetSubmitItem() { return itemAt(qxConfig, 0); }

void QxAmountTargetImpl::OpenRule() {
    if (GameObject* r = rulePanel.get()) r->setActive(true);
}

void QxAmountTargetImpl::CloseRule() {
    if (GameObject* r = rulePanel.get()) r->setActive(false);
}

// ------------------------------------------------------------------------------ multi target

void QxMulitTargetImpl::Init(QxCenterCanvas&, const QxConfig& i_Config) {
    qxConfig = i_Config;
    gameObject().setActive(true);
    // Prices are matched to buttons by name, "g0" to "g5", which are the names the builder gives
    // them. A button whose item is missing from the configuration shows the first item's price.
    for (int i = 0; i <= 5; ++i) setText(child(buttons.get(), "g" + std::to_string(i)), "Text", "$" + CentToString(itemAt(qxConfig, i).value));
    if (GameObject* d = itemDetailPanel.get()) d->setActive(false);
}

void QxMulitTargetImpl::UpdateAmount() {
    if (TextLabel* t = amountText.get()) t->setText("$" + CentToString(balance()));
}

void QxMulitTargetImpl::ClickDH(const std::string& i_ButtonName) {
    QxLog::Log("click button " + i_ButtonName);
    // The item index is the number after the first character: "g3" gives 3. A name of one
    // character, or one whose rest is not a number, falls back to 0.
    const auto index = i_ButtonName.size() > 1 ? QxWire::ParseDecimalInt(std::string_view(i_ButtonName).substr(1)) : std::nullopt;
    // Kept after the detail closes, because GetSubmitItem reads it when the form is sent.
    currentClickIndex = index.value_or(0);
    showDetail();
}

void QxMulitTargetImpl::showDetail() {
    GameObject* detail = itemDetailPanel.get();
    if (!detail) return;
    // The item is copied and its rows are judged anew on each press, so the detail reflects the
    // balance and achievements of that moment.
    const QxItem item = itemAt(qxConfig, currentClickIndex);
    setText(detail, "TopIconAmount", "$" + CentToString(item.value));
    GameObject* rows = child(detail, "ConditionCenter");
    auto fill = [&](GameObject* i_Row, const std::string& i_Text, const std::string& i_Name, const std::string& i_Current,
                    const std::string& i_Target, bool i_Passed) {
        std::string head = i_Text;
        // Names go in before Fill handles the target. With the fallback text "$name needs $" and
        // the name "active_day", Fill receives "active_day needs $".
        for (size_t at; (at = head.find("$name")) != std::string::npos;) head.replace(at, 5, i_Name);
        setText(i_Row, "Head", QxLanguage::Fill(head, i_Target));
        // Builds a coloured progress text, green when passed and red when not: 3 out of 5 becomes
        // "(<color=#F70707FF>3</color>/5)".
        setText(i_Row, "Tail", "(<color=" + std::string(i_Passed ? "#00FF01FF" : "#F70707FF") + ">" + i_Current + "</color>/" + i_Target + ")");
    };
    const int cash = balance();
    // Starts from the balance check and is then narrowed by each condition row, so a single
    // failure is enough to keep the cash-out button hidden.
    bool all = cash >= item.value;
    if (GameObject* row = child(rows, "Condition0")) {
        row->setActive(true);
        fill(row, QxLanguage::GetText("CenterCanvas_ConditionText_Amount"), "cash", CentToString(cash), CentToString(item.value),
             cash >= item.value);
    }
    QxAchievementManager* a = QxSdk::GetAchievementManager();
    for (int i = 1; i <= 4; ++i) {
        GameObject* row = child(rows, "Condition" + std::to_string(i));
        if (!row) continue;
        // Row 0 is the balance, so row i shows condition i - 1: "Condition1" takes conditions[0].
        // Rows beyond the item's list are hidden, as they may still hold texts from an item opened
        // earlier.
        const size_t k = static_cast<size_t>(i - 1);
        if (k >= item.conditions.size()) {
            row->setActive(false);
            continue;
        }
        const QxItemCondition& c = item.conditions[k];
        // Without a manager the progress counts as 0 and is still judged by the condition's own
        // comparison word.
        const int current = a ? a->GetAchievement(c.name) : 0;
        const bool passed = JudgeOp(current, c.op, c.value);
        all = all && passed;
        row->setActive(true);
        fill(row, qxConfig.textMap.GetText(c.textId), c.name, std::to_string(current), std::to_string(c.value), passed);
    }
    // The live button and its grey double sit at the same place, so exactly one of them must be
    // active.
    if (GameObject* b = child(detail, "QxCenterCanvas.ShowQxPanel")) b->setActive(all);
    if (GameObject* b = child(detail, "UnClickButton")) b->setActive(!all);
    detail->setActive(true);
}

void QxMulitTargetImpl::BeforeShowQxPanel() {
    // Takes the detail away before the form appears; the chosen index stays, so the form still
    // submits the item that was open.
    if (GameObject* d = itemDetailPanel.get()) d->setActive(false);
}

QxItem QxMulitTargetImpl::GetSubmitItem() { return itemAt(qxConfig, currentClickIndex); }

// ------------------------------------------------------------------------------ centre

void QxCenterCanvas::ShowCenter(CenterCanvasType i_Type, const QxConfig& i_Config, QxCallbackManager& i_Manager) {
    // Clears both variants and the four panels first, so nothing from an earlier visit, such as an
    // old fail message, shows through.
    for (GameObject* g : {amountTarget ? &amountTarget->gameObject() : nullptr, mulitTarget ? &mulitTarget->gameObject() : nullptr,
                          qxPanel.get(), waitPanel.get(), successPanel.get(), failPanel.get()})
        if (g) g->setActive(false);
    qxConfig = i_Config;
    qxCallbackManager = &i_Manager;
    // Types other than MulitTarget use the amount variant. If the chosen variant was never set,
    // the method returns before the centre is made visible.
    if (i_Type == CenterCanvasType::MulitTarget)
        currentInterface = mulitTarget.get();
    else
        currentInterface = amountTarget.get();
    if (!currentInterface) return;
    // Init comes first because it stores the configuration and activates the variant; the amount
    // is filled in next, and the centre is shown once both are done.
    currentInterface->Init(*this, qxConfig);
    currentInterface->UpdateAmount();
    gameObject().setActive(true);
}

void QxCenterCanvas::ShowForm(QxCenterCanvasInterface& i_Variant, const QxConfig* i_Config, QxCallbackManager* i_Manager) {
    for (GameObject* g : {amountTarget ? &amountTarget->gameObject() : nullptr, mulitTarget ? &mulitTarget->gameObject() : nullptr,
                          qxPanel.get(), waitPanel.get(), successPanel.get(), failPanel.get()})
        if (g) g->setActive(false);
    // Activated before the arguments are checked, because the fail panel is a child of this object
    // and has to be visible in the error case too.
    gameObject().setActive(true);
    if (!i_Config || !i_Manager) {
        // Clearing both pointers makes SubmitInfo return at once, so a form left from an earlier
        // visit cannot send through an old manager.
        currentInterface = nullptr;
        qxCallbackManager = nullptr;
        QxLog::Log("the cash-out form needs the client to be open");
        ShowFailWithTextID("CenterCanvas_FailPanel_SubmitError_Title", "CenterCanvas_FailPanel_ServerNoResponse");
        return;
    }
    qxConfig = *i_Config;
    qxCallbackManager = i_Manager;
    // Only the address is kept, so the variant must outlive its use by the form. SubmitInfo asks
    // it for the item and SubmitSuccess refreshes its amount.
    currentInterface = &i_Variant;
    currentInterface->Init(*this, qxConfig);
    currentInterface->UpdateAmount();
    ShowQxPanel();
    QxLog::Trace("QxPanel", {{"panel", "form"}});
}

// Hides the centre without cancelling a request under way; its answer still reaches SubmitSuccess
// or SubmitFail.
void QxCenterCanvas::CloseCenter() { gameObject().setActive(false); }

void QxCenterCanvas::ShowQxPanel() {
    // Lets the variant tidy up first: the multi-target one closes its detail panel here.
    if (currentInterface) currentInterface->BeforeShowQxPanel();
    if (GameObject* p = qxPanel.get()) p->setActive(true);
}

void QxCenterCanvas::CloseParent(GameObject* i_Pressed) {
    // Hides the pressed object's parent. The close buttons sit directly under their layer, so the
    // whole panel goes with its dimming; a button nested one level deeper would hide only its own
    // container.
    if (i_Pressed && i_Pressed->transform().parent()) i_Pressed->transform().parent()->gameObject().setActive(false);
}

void QxCenterCanvas::SubmitInfo() {
    if (!currentInterface || !qxCallbackManager) return;
    // One request at a time: the form is hidden while it is under way.
    if (qxCallbackManager->IsReviewPending()) return;
    const QxItem item = currentInterface->GetSubmitItem();
    // A missing input field reads as empty, which CheckEmail refuses, so it leads to the format
    // message and not to a request.
    const std::string email = emailInput ? emailInput->text() : "";
    const std::string account = accountInput ? accountInput->text() : "";
    // The e-mail is checked before the account, so when both are wrong the player sees only the
    // e-mail message. The form stays open behind it with the typed text kept.
    if (!CheckEmail(email)) {
        ShowFailWithTextID("CenterCanvas_FailPanel_InputError", "CenterCanvas_FailPanel_EmailFormatError");
        return;
    }
    if (!CheckEmail(account)) {
        ShowFailWithTextID("CenterCanvas_FailPanel_InputError", "CenterCanvas_FailPanel_PayPalFormatError");
        return;
    }
    // The answer may come after this canvas is gone. The callbacks hold a weak reference and touch
    // the canvas only while the flag exists and is true; capturing just "this" would leave them
    // with a dangling pointer.
    std::weak_ptr<bool> alive = m_Alive;
    qxCallbackManager->SendReview(
        this, email, account, item,
        [this, alive](const std::string& i_Result) {
            if (auto a = alive.lock(); a && *a) SubmitSuccess(i_Result);
        },
        [this, alive](long i_Code, const std::string& i_Error) {
            if (auto a = alive.lock(); a && *a) SubmitFail(i_Code, i_Error);
        });
    // The form gives way to the wait panel while the request runs; SubmitSuccess and SubmitFail
    // each take the wait panel down.
    if (GameObject* p = qxPanel.get()) p->setActive(false);
    if (GameObject* w = waitPanel.get()) w->setActive(true);
}

void QxCenterCanvas::SubmitSuccess(const std::string& i_Result) {
    if (GameObject* w = waitPanel.get()) w->setActive(false);
    auto answer = QxWire::ParseObject(i_Result);
    auto code = answer ? QxWire::ParseStateCode(*answer) : std::nullopt;
    std::string reviewId;
    // The tests run in this order because each one guards the next: the data must exist, be an
    // object and contain a string before it is read. A reply with state code 0 and "data":
    // {"review_id": "R7"} gives "R7".
    if (code && *code == 0 && answer->contains("data") && (*answer)["data"].is_object() && (*answer)["data"].contains("review_id") &&
        (*answer)["data"]["review_id"].is_string())
        reviewId = (*answer)["data"]["review_id"].get<std::string>();
    // An unreadable reply, a state code other than 0 and a missing or empty id all end here, so
    // the success panel is never shown without an id.
    if (reviewId.empty()) {
        ShowFailWithTextID("CenterCanvas_FailPanel_SubmitError_Title", "CenterCanvas_FailPanel_ServerNoResponse");
        return;
    }
    // The id is stored and saved before the success panel shows it.
    if (QxAchievementManager* a = QxSdk::GetAchievementManager()) {
        a->SaveReviewID(reviewId);
        a->Save();
    }
    setText(successPanel.get(), "ReviewId", reviewId);
    QxLog::Trace("QxPanel", {{"panel", "success"}, {"reviewId", reviewId}});
    if (currentInterface) currentInterface->UpdateAmount();
    // Runs Init again so the buttons and tips follow the new balance: with a target of 5000, a
    // balance that fell from 6000 to 1000 disables them. The multi-target variant does not need
    // this, since it judges its conditions whenever a detail is opened.
    if (amountTarget && currentInterface == amountTarget.get()) amountTarget->Init(*this, qxConfig);
    if (GameObject* s = successPanel.get()) s->setActive(true);
}

void QxCenterCanvas::SubmitFail(long i_Code, const std::string& i_ErrorMsg) {
    if (GameObject* w = waitPanel.get()) w->setActive(false);
    // The code and message go to the log only; the player gets the same general text whatever the
    // cause.
    QxLog::Log("submit faile " + std::to_string(i_Code) + " " + i_ErrorMsg);
    ShowFailWithTextID("CenterCanvas_FailPanel_SubmitError_Title", "CenterCanvas_FailPanel_ServerNoResponse");
}

void QxCenterCanvas::ShowFailWithTextID(const std::string& i_Title, const std::string& i_Text) {
    GameObject* fail = failPanel.get();
    if (!fail) return;
    // Takes text ids and looks them up at the moment of showing, so the message is in the current
    // language. "Title" and "Text" must be direct children of the fail panel.
    setText(fail, "Title", QxLanguage::GetText(i_Title));
    setText(fail, "Text", QxLanguage::GetText(i_Text));
    QxLog::Trace("QxPanel", {{"panel", "fail"}, {"title", i_Title}, {"text", i_Text}});
    fail->setActive(true);
}

// ------------------------------------------------------------------------------ collect panel

void QxCollectPanel::start() {
    // Remembers the button's place as the origin of the burst's path, which update uses for every
    // frame of it.
    if (engine::Button* b = collectButton.get()) worldFromPos = b->transform().position().xy();
}

void QxCollectPanel::ShowCollectPanel(const std::string& i_Event, const CanShowResult& i_Result) {
    // Resetting the flag opens the offer for one collection; ShowCollectAnim sets it again when
    // the amount is paid.
    hasCollect = false;
    canShowResult = i_Result;
    currentEvent = i_Event;
    if (GameObject* p = panel.get()) p->setActive(true);
    if (TextLabel* t = amountText.get()) t->setText("$" + CentToString(i_Result.value));
    QxLog::Trace("QxPanel", {{"panel", "collect"}, {"event", i_Event}, {"value", i_Result.value}});
    if (GameObject* ad = adImage.get()) ad->setActive(i_Result.pickCondition == PickCondition::ad);
}

void QxCollectPanel::ClickButton() {
    // After collection the panel stays visible while the burst plays, so presses in that time are
    // ignored.
    if (hasCollect) return;
    if (canShowResult.pickCondition == PickCondition::direct)
        ShowCollectAnim();
    else
        ShowAd();
}

void QxCollectPanel::ShowAd() {
    // Only asks for the ad. Nothing is paid and hasCollect stays false until a successful finish
    // is reported, so an ad that fails leaves the offer open for another try.
    if (qxCallbackManager) qxCallbackManager->TryToPlayAd(currentEvent);
}

void QxCollectPanel::CollectAdFinish(bool i_IsSuccess) {
    if (i_IsSuccess) ShowCollectAnim();
}

void QxCollectPanel::ShowCollectAnim() {
    if (hasCollect) return;
    // Set before the payment, so a second finish report or press cannot pay the same offer again.
    hasCollect = true;
    // Paid before the animation starts, so the amount does not depend on the burst playing to its
    // end.
    if (qxCallbackManager) qxCallbackManager->CollectCash(canShowResult.value);
    QxLog::Trace("QxPanel", {{"panel", "collected"}, {"event", currentEvent}, {"value", canShowResult.value}});
    // A burst of 20 icons from the button to the top of the screen, then the panel closes.
    GameObject* root = panel.get();
    if (!root) return;
    for (int i = 0; i < 20; ++i) {
        GameObject* icon = node(root, "CollectIcon", {0, 0}, {56, 56});
        icon->addComponent<engine::Sprite>(engine::eShape::Circle, Vec2{56, 56}, k_Green);
        if (engine::Button* b = collectButton.get()) icon->transform().setPosition(b->transform().position());
        m_Burst.push_back(icon);
    }
    // Zero starts the burst in update, while a negative time means none is running.
    m_BurstTime = 0;
}

void QxCollectPanel::update() {
    if (m_BurstTime < 0) return;
    m_BurstTime += engine::Time::unscaledDeltaTime();
    constexpr float k_Duration = 0.8f;
    const float t = std::min(1.f, m_BurstTime / k_Duration);
    const Vec2 from = worldFromPos;
    const Vec2 to{from.x, from.y + 1200.f};
    for (size_t i = 0; i < m_Burst.size(); ++i) {
        GameObject* icon = m_Burst[i].get();
        if (!icon) continue;
        // Fans the icons out and back: the sine is zero at both ends and 1 halfway. At that point
        // icon 0 is 9.5 * 28 = 266 units to the left and icon 19 is 266 to the right.
        const float spread = (static_cast<float>(i) - 9.5f) * 28.f * std::sin(t * 3.14159f);
        // Each icon starts a little after the one before it. Icon 19 waits until 1.4t passes 0.38,
        // at about t = 0.27, and the factor 1.4 still brings it to 1 by the end.
        const float k = std::clamp(t * 1.4f - static_cast<float>(i) * 0.02f, 0.f, 1.f);
        // Squaring k makes the rise start slowly: at k = 0.5 an icon has climbed 300 of the 1200
        // units. The x target equals the start, so sideways movement comes from the spread alone.
        icon->transform().setPosition({from.x + spread + (to.x - from.x) * k, from.y + (to.y - from.y) * k * k, 0});
    }
    if (t >= 1.f) CloseCollectPanel();
}

void QxCollectPanel::CloseCollectPanel() {
    // Icons are held through handles that may have gone empty, so each is checked before it is
    // destroyed. Emptying the list and resetting the time lets the next offer start its own burst.
    for (auto& icon : m_Burst)
        if (GameObject* g = icon.get()) scene().destroy(g);
    m_Burst.clear();
    m_BurstTime = -1;
    if (GameObject* p = panel.get()) p->setActive(false);
}

void QxCollectPanel::ClickNoThink() {
    QxLog::Log(std::string("click no think") + (hasCollect ? "true" : "false"));
    // Once the amount is collected, the burst closes the panel itself; closing here would cut it
    // short.
    if (hasCollect) return;
    QxLog::Log(std::string("click no think and CloseCollectPanel ") + (hasCollect ? "true" : "false"));
    CloseCollectPanel();
}

// ------------------------------------------------------------------------------ QxUIImpl

void QxUIImpl::awake() {
    // The references may still be empty when this runs, since BuildQxUIImpl sets them after adding
    // the component. In that case nothing happens here and the builder hides the objects at its
    // end.
    if (GameObject* icon = qxEnterIcon.get()) icon->setActive(false);
    if (QxCenterCanvas* c = qxCenterCanvas.get()) c->gameObject().setActive(false);
    if (QxCollectPanel* p = qxCollectPanel.get())
        if (GameObject* g = p->panel.get()) g->setActive(false);
}

void QxUIImpl::onDestroy() {
    // Withdraws the interface so the client does not keep a pointer to a destroyed object.
    if (QxSdk::Instance()) QxSdk::SetQxUIInterface(nullptr);
}

void QxUIImpl::OpenQx(const QxConfig& i_Config, QxCallbackManager& i_Manager) {
    // Only a pointer to the manager is kept, so it must outlive its use here, while the
    // configuration is copied. Until this call the pointer guards OpenCenter, which does nothing
    // without it.
    qxCallbackManager = &i_Manager;
    qxConfig = i_Config;
    if (GameObject* icon = qxEnterIcon.get()) icon->setActive(true);
    // The collect panel needs the manager both to play ads and to pay the amount, so it is handed
    // over before an offer is shown.
    if (QxCollectPanel* p = qxCollectPanel.get()) p->SetCallbackManager(&i_Manager);
}

void QxUIImpl::OpenCenter() {
    if (QxCenterCanvas* c = qxCenterCanvas.get(); c && qxCallbackManager) c->ShowCenter(centerCanvasType, qxConfig, *qxCallbackManager);
}

void QxUIImpl::ShowCollectPanel(const std::string& i_Name, const CanShowResult& i_Result) {
    if (QxCollectPanel* p = qxCollectPanel.get()) p->ShowCollectPanel(i_Name, i_Result);
}

void QxUIImpl::CollectAdFinish(bool i_IsSuccess) {
    // A failed ad leaves the panel as it is, so the player can press again or decline.
    // ShowCollectAnim guards against paying twice.
    if (!i_IsSuccess) return;
    if (QxCollectPanel* p = qxCollectPanel.get()) p->ShowCollectAnim();
}

// ------------------------------------------------------------------------------ building

namespace {

engine::InputField* inputField(GameObject* i_Parent, const std::string& i_Name, Vec2 i_Pos, const std::string& i_PlaceholderId) {
    GameObject* g = box(i_Parent, i_Name, i_Pos, {760, 110}, k_Field, 20.f);
    auto* field = g->addComponent<engine::InputField>();
    TextLabel* hint = langText(g, "Placeholder", {0, 0}, 40.f, k_Grey, i_PlaceholderId, 720);
    TextLabel* value = text(g, "Text", {0, 0}, 40.f, k_Ink, "", 720);
    field->placeholder = hint;
    field->textComponent = value;
    // Typing stops at 64 characters, so for plain ASCII this limit is reached well before the 254
    // that CheckEmail allows.
    field->characterLimit = 64;
    return field;
}

GameObject* messagePanel(GameObject* i_Parent, const std::string& i_Name) {
    // Returns the dimmed layer and not the inner box, so labels and buttons added by the caller
    // are direct children of it. Both setText and CloseParent rely on that.
    GameObject* g = layer(i_Parent, i_Name);
    box(g, "Panel", {0, 0}, {900, 700}, k_Panel);
    return g;
}

}  // namespace

// Builds the whole tree under i_Canvas, which must not be null, and returns a component that
// belongs to the scene. Callbacks capture raw pointers to components of this same tree. Object
// names matter here: Init, showDetail and the message panels find their labels by them.
QxUIImpl* BuildQxUIImpl(GameObject* i_Canvas, CenterCanvasType i_Type) {
    GameObject* root = node(i_Canvas, "QxUIImpl", {0, 0}, {0, 0});
    root->getComponent<engine::RectTransform>()->stretch();
    auto* ui = root->addComponent<QxUIImpl>();
    ui->centerCanvasType = i_Type;

    // Entry icon: the balance, top left.
    GameObject* icon = node(root, "QxCenterIcon", {190, -330}, {300, 110}, {0.f, 1.f});
    icon->addComponent<engine::Sprite>(engine::eShape::RoundedRect, Vec2{300, 110}, k_Green, 55.f);
    auto* iconButton = icon->addComponent<engine::Button>();
    auto* iconComponent = icon->addComponent<QxCenterIcon>();
    iconComponent->amount = text(icon, "Amount", {0, 0}, 50.f, Color::white(), "$0.00", 280);
    // Pressing the icon has an effect only after OpenQx has supplied the callback manager.
    iconButton->onClick.connectForever([ui] { ui->OpenCenter(); });
    ui->qxEnterIcon = icon;

    // Centre.
    GameObject* center = layer(root, "QxCenterCanvas");
    auto* canvas = center->addComponent<QxCenterCanvas>();
    ui->qxCenterCanvas = canvas;

    // Amount-target variant.
    GameObject* amount = box(center, "AmountTarget", {0, 0}, {960, 1300}, k_Panel);
    auto* amountImpl = amount->addComponent<QxAmountTargetImpl>();
    langText(amount, "TopTitle", {0, 540}, 64.f, k_Ink, "CenterCanvas_TargetAmount_TopTitle");
    amountImpl->amountText = text(amount, "AmountText", {0, 380}, 120.f, k_Green, "0.00");
    amountImpl->middleTips = text(amount, "MiddleTips", {0, 220}, 46.f, k_Orange, "");
    amountImpl->tipsAmountText = text(amount, "TipsAmountText", {0, 120}, 34.f, k_Ink, "", 900);
    // Both cash-out buttons run the same action, and Init enables or disables them together.
    amountImpl->paypalCashOutButton =
        button(amount, "QxAmountTargetImpl.ClickCashOut", {0, -80}, {640, 130}, k_Blue, "PayPal", [amountImpl] { amountImpl->ClickCashOut(); }, false);
    amountImpl->awsCashOutButton = button(amount, "QxAmountTargetImpl.ClickCashOut.Aws", {0, -240}, {640, 130}, k_Orange, "Amazon",
                                          [amountImpl] { amountImpl->ClickCashOut(); }, false);
    button(amount, "QxAmountTargetImpl.OpenRule", {0, -400}, {360, 100}, k_Grey, "CenterCanvas_TargetAmount_RuleTitle",
           [amountImpl] { amountImpl->OpenRule(); });
    button(amount, "QxCenterCanvas.CloseCenter", {0, -560}, {360, 100}, k_Grey, "X", [canvas] { canvas->CloseCenter(); }, false);
    GameObject* rule = box(amount, "RulePanel", {0, 0}, {940, 1280}, k_Panel);
    langText(rule, "Title", {0, 560}, 60.f, k_Ink, "CenterCanvas_TargetAmount_RuleTitle");
    {
        // The rule text is one line per label.
        const std::string content = QxLanguage::GetText("CenterCanvas_TargetAmount_RuleContent");
        float y = 440;
        size_t begin = 0;
        // The bound includes the end of the text, so a closing line break still gives its empty
        // last line. The loop ends because begin moves past the size: for "ab", end is 2 and begin
        // becomes 3.
        while (begin <= content.size()) {
            size_t end = content.find('\n', begin);
            if (end == std::string::npos) end = content.size();
            std::string line = content.substr(begin, end - begin);
            // Long paragraphs wrap at spaces, about 40 characters a line.
            while (line.size() > 44) {
                // Finds the last space at or before index 44, so a piece is at most 44 characters
                // long. With no space there, or only one at the very start, the line is cut at 44,
                // which avoids an empty piece.
                size_t cut = line.rfind(' ', 44);
                if (cut == std::string::npos || cut == 0) cut = 44;
                auto* l = text(rule, "Line", {0, y}, 30.f, k_Ink, line.substr(0, cut), 900);
                l->alignment = engine::TextAlign::Left;
                l->bold = false;
                y -= 44;
                // Drops the space the line was cut at, so the next piece does not begin with an
                // indent.
                line = line.substr(cut + (cut < line.size() && line[cut] == ' ' ? 1 : 0));
            }
            // Holds the rest of a wrapped paragraph or a line that was short already. An empty
            // line also takes its 44 units, which keeps the gaps between paragraphs.
            auto* l = text(rule, "Line", {0, y}, 30.f, k_Ink, line, 900);
            l->alignment = engine::TextAlign::Left;
            l->bold = false;
            y -= 44;
            begin = end + 1;
        }
    }
    button(rule, "QxAmountTargetImpl.CloseRule", {0, -560}, {360, 100}, k_Grey, "OK", [amountImpl] { amountImpl->CloseRule(); }, false);
    amountImpl->rulePanel = rule;
    // The rule panel is a child of the amount variant, so it starts hidden and OpenRule and
    // CloseRule switch it over the variant's own content.
    rule->setActive(false);
    canvas->amountTarget = amountImpl;

    // Multi-target variant.
    GameObject* multi = box(center, "MulitTarget", {0, 0}, {960, 1300}, k_Panel);
    auto* multiImpl = multi->addComponent<QxMulitTargetImpl>();
    GameObject* top = node(multi, "Top", {0, 560}, {960, 140});
    multiImpl->amountText = text(top, "AmountText", {0, 0}, 90.f, k_Green, "$0.00");
    button(top, "QxCenterCanvas.CloseCenter.Multi", {-380, 0}, {140, 100}, k_Grey, "<", [canvas] { canvas->CloseCenter(); }, false);
    GameObject* targets = node(multi, "Buttons", {0, 60}, {900, 700});
    for (int i = 0; i <= 5; ++i) {
        const std::string name = "g" + std::to_string(i);
        // Two columns and three rows: even numbers go left and odd ones right, and each pair moves
        // down by 230. Button 3 lands at (220, 0) and button 4 at (-220, -230).
        const Vec2 at{(i % 2 == 0) ? -220.f : 220.f, 230.f - 230.f * static_cast<float>(i / 2)};
        // The name is captured by value because it lives for one pass of the loop only; ClickDH
        // reads the item index from it.
        button(targets, name, at, {400, 180}, k_Blue, "$0.00", [multiImpl, name] { multiImpl->ClickDH(name); }, false);
    }
    multiImpl->buttons = targets;
    GameObject* detail = box(multi, "ItemDetailPanel", {0, 0}, {940, 1280}, k_Panel);
    langText(detail, "TopText", {0, 560}, 44.f, k_Ink, "CenterCanvas_ItemDetail_TopText");
    text(detail, "TopIconAmount", {0, 420}, 110.f, k_Green, "$0.00");
    GameObject* rows = node(detail, "ConditionCenter", {0, 80}, {900, 560});
    for (int i = 0; i <= 4; ++i) {
        // Five rows spaced 110 apart, from y = 220 down to -220. Names and child labels must match
        // what showDetail looks up: row 0 for the balance, rows 1 to 4 for conditions.
        GameObject* row = node(rows, "Condition" + std::to_string(i), {0, 220.f - 110.f * static_cast<float>(i)}, {900, 100});
        auto* head = text(row, "Head", {-120, 0}, 36.f, k_Ink, "", 620);
        head->alignment = engine::TextAlign::Left;
        head->bold = false;
        text(row, "Tail", {330, 0}, 36.f, k_Ink, "", 240);
    }
    button(detail, "QxCenterCanvas.ShowQxPanel", {0, -360}, {560, 130}, k_Green, "CenterCanvas_ItemDetail_ClickButton",
           [canvas] { canvas->ShowQxPanel(); });
    // A plain box without a Button component, so pressing it does nothing. showDetail puts it in
    // the live button's place while a condition is unmet.
    box(detail, "UnClickButton", {0, -360}, {560, 130}, k_Grey, 65.f);
    langText(child(detail, "UnClickButton"), "Text", {0, 0}, 46.f, Color::white(), "CenterCanvas_ItemDetail_ClickButton", 560);
    button(detail, "QxMulitTargetImpl.CloseDetail", {0, -540}, {300, 100}, k_Grey, "X", [detail] { detail->setActive(false); }, false);
    multiImpl->itemDetailPanel = detail;
    canvas->mulitTarget = multiImpl;

    // The account form.
    GameObject* form = layer(center, "QxPanel");
    box(form, "Panel", {0, 0}, {940, 900}, k_Panel);
    langText(form, "Title", {0, 340}, 64.f, k_Ink, "CenterCanvas_QxPanel_Title");
    langText(form, "Text", {0, 230}, 28.f, k_Ink, "CenterCanvas_QxPanel_Text", 900);
    canvas->accountInput = inputField(form, "QxCenterCanvas.AccountInput", {0, 100}, "CenterCanvas_QxPanel_Account_Placeholder");
    canvas->emailInput = inputField(form, "QxCenterCanvas.EmailInput", {0, -50}, "CenterCanvas_QxPanel_Email_Placeholder");
    button(form, "QxCenterCanvas.SubmitInfo", {0, -220}, {560, 130}, k_Green, "CenterCanvas_QxPanel_SubmitButton", [canvas] { canvas->SubmitInfo(); });
    engine::Button* closeForm = nullptr;
    // Created with an empty action because the real one needs the button's own pointer, which
    // exists only after this call. The handler connected next captures it by value.
    closeForm = button(form, "QxCenterCanvas.CloseParent.Form", {0, -370}, {300, 100}, k_Grey, "X", [] {}, false);
    closeForm->onClick.connectForever([canvas, closeForm] { canvas->CloseParent(&closeForm->gameObject()); });
    canvas->qxPanel = form;

    // Wait, success and fail.
    GameObject* wait = layer(center, "WaitPanel");
    // The wait layer has no close button, so the player cannot dismiss it; the answer to the
    // request does.
    GameObject* spinner = box(wait, "Spin", {0, 0}, {160, 40}, Color::white(), 20.f);
    spinner->addComponent<QxUISpin>();
    canvas->waitPanel = wait;

    GameObject* success = messagePanel(center, "SuccessPanel");
    langText(success, "Title", {0, 220}, 64.f, k_Green, "CenterCanvas_SuccessPanel_Title");
    langText(success, "Text", {0, 90}, 30.f, k_Ink, "CenterCanvas_SuccessPanel_Text", 860);
    // Left empty until SubmitSuccess fills it, finding it by this name.
    text(success, "ReviewId", {0, -30}, 44.f, k_Blue, "");
    engine::Button* closeSuccess = button(success, "QxCenterCanvas.CloseParent.Success", {0, -220}, {300, 110}, k_Green, "OK", [] {}, false);
    closeSuccess->onClick.connectForever([canvas, closeSuccess] { canvas->CloseParent(&closeSuccess->gameObject()); });
    canvas->successPanel = success;

    GameObject* fail = messagePanel(center, "FailPanel");
    // Both labels start empty, since ShowFailWithTextID sets title and text for each kind of
    // failure.
    text(fail, "Title", {0, 220}, 60.f, k_Orange, "");
    text(fail, "Text", {0, 60}, 24.f, k_Ink, "", 860);
    engine::Button* closeFail = button(fail, "QxCenterCanvas.CloseParent.Fail", {0, -220}, {300, 110}, k_Orange, "OK", [] {}, false);
    closeFail->onClick.connectForever([canvas, closeFail] { canvas->CloseParent(&closeFail->gameObject()); });
    canvas->failPanel = fail;

    // Collect panel.
    GameObject* collect = layer(root, "QxCollectCanvas");
    // The component sits on the same layer it shows and hides, so closing the panel deactivates
    // its own object too. ShowCollectPanel is called through a pointer and activates it again.
    auto* collectPanel = collect->addComponent<QxCollectPanel>();
    box(collect, "Panel", {0, 0}, {900, 900}, k_Panel);
    langText(collect, "TopText", {0, 330}, 70.f, k_Orange, "CollectCanvas_TopText");
    collectPanel->amountText = text(collect, "AmountText", {0, 150}, 130.f, k_Green, "$0.00");
    engine::Button* collectButton =
        button(collect, "QxCollectPanel.ClickButton", {0, -80}, {560, 140}, k_Green, "CollectCanvas_Adbutton", [collectPanel] { collectPanel->ClickButton(); });
    // A child of the button, so it moves with it. ShowCollectPanel shows this mark only for offers
    // paid for by watching an ad.
    GameObject* adImage = box(&collectButton->gameObject(), "AdImage", {-220, 0}, {70, 50}, Color::white(), 10.f);
    box(adImage, "Play", {0, 0}, {26, 26}, k_Green, 13.f);
    collectPanel->collectButton = collectButton;
    collectPanel->adImage = adImage;
    button(collect, "QxCollectPanel.ClickNoThink", {0, -260}, {440, 100}, k_Grey, "CollectCanvas_NoThanks", [collectPanel] { collectPanel->ClickNoThink(); });
    collectPanel->panel = collect;
    ui->qxCollectPanel = collectPanel;

    // Hidden until the client opens and the player asks.
    icon->setActive(false);
    center->setActive(false);
    collect->setActive(false);
    // Registered last, when the references are set and the screens are hidden, so a call from the
    // client finds a complete tree.
    QxSdk::SetQxUIInterface(ui);
    return ui;
}

}  // namespace QxNS
