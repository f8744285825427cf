#pragma once
// The client's ready-made panels: an entry icon with the balance, the cash-out centre (an amount
// target or a choice of targets, the account form, wait, success and fail panels) and the
// collect panel that offers an amount at a reward moment. A host that has no cash screens of its
// own registers QxUIImpl as the client's interface; this game registers its own bridge and uses
// these only through a development switch.
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/cashout_client/QxSdk.h"

namespace QxNS {

class QxCenterCanvas;

enum class CenterCanvasType { AmountTarget = 0, MulitTarget = 1 };

// The amount text of cents: "200.00", "0.05", "-2.50".
std::string CentToString(int i_Cent);
// Whether an achievement count meets a condition's comparison.
bool JudgeOp(int i_Ori, const std::string& i_Op, int i_Value);
// Whether a text is an address of the form user@example.com.
bool CheckEmail(const std::string& i_Text);

// A label that shows a text of the table in the current language.
class LanguageText : public engine::Component {
public:
    std::string textId;
    void awake() override;
    void start() override;
};

// Shows "$" + the balance in its child "Amount" every frame.
class QxCenterIcon : public engine::Component {
public:
    engine::Ref<engine::TextLabel> amount;
    void update() override;
};

// Turns its object about the view axis.
class QxUISpin : public engine::Component {
public:
    float rotateSpeed = 300;  // degrees per second, clockwise
    void update() override;
};

class QxCenterCanvasInterface {
public:
    virtual ~QxCenterCanvasInterface() = default;
    virtual void Init(QxCenterCanvas& i_Canvas, const QxConfig& i_Config) = 0;
    virtual void BeforeShowQxPanel() = 0;
    virtual QxItem GetSubmitItem() = 0;
    virtual void UpdateAmount() = 0;
};

class QxAmountTargetImpl : public engine::Component, public QxCenterCanvasInterface {
public:
    engine::Ref<engine::GameObject> rulePanel;
    engine::Ref<engine::TextLabel> amountText, middleTips, tipsAmountText;
    engine::Ref<engine::Button> paypalCashOutButton, awsCashOutButton;
    bool canCash = false;

    void Init(QxCenterCanvas& i_Canvas, const QxConfig& i_Config) override;
    void BeforeShowQxPanel() override {}
    QxItem GetSubmitItem() override;
    void UpdateAmount() override;
    void ClickCashOut();
    void OpenRule();
    void CloseRule();

private:
    QxConfig qxConfig;
    QxCenterCanvas* qxCenterCanvas = nullptr;
};

class QxMulitTargetImpl : public engine::Component, public QxCenterCanvasInterface {
public:
    engine::Ref<engine::TextLabel> amountText;
    engine::Ref<engine::GameObject> buttons;
    engine::Ref<engine::GameObject> itemDetailPanel;
    int currentClickIndex = 0;

    void Init(QxCenterCanvas& i_Canvas, const QxConfig& i_Config) override;
    void BeforeShowQxPanel() override;
    QxItem GetSubmitItem() override;
    void UpdateAmount() override;
    // Bound to each target button "g0" ... "g5".
    void ClickDH(const std::string& i_ButtonName);

private:
    void showDetail();
    QxConfig qxConfig;
};

class QxCenterCanvas : public engine::Component {
public:
    engine::Ref<QxAmountTargetImpl> amountTarget;
    engine::Ref<QxMulitTargetImpl> mulitTarget;
    engine::Ref<engine::GameObject> qxPanel, waitPanel, successPanel, failPanel;
    engine::Ref<engine::InputField> emailInput, accountInput;

    void ShowCenter(CenterCanvasType i_Type, const QxConfig& i_Config, QxCallbackManager& i_Manager);
    // Shows the account form at once with a host's own variant (the item and its checks). Without
    // a configuration or a callback manager (the client is not open) only the fail panel shows.
    void ShowForm(QxCenterCanvasInterface& i_Variant, const QxConfig* i_Config, QxCallbackManager* i_Manager);
    void CloseCenter();
    void ShowQxPanel();
    void CloseParent(engine::GameObject* i_Pressed);
    void SubmitInfo();
    void SubmitSuccess(const std::string& i_Result);
    void SubmitFail(long i_Code, const std::string& i_ErrorMsg);
    void ShowFailWithTextID(const std::string& i_Title, const std::string& i_Text);

    QxCallbackManager* CallbackManager() const { return qxCallbackManager; }
    // Whether a variant is in charge (the form can be shown again after a failure).
    bool HasVariant() const { return currentInterface != nullptr; }
    const QxConfig& Config() const { return qxConfig; }

private:
    QxCallbackManager* qxCallbackManager = nullptr;
    QxCenterCanvasInterface* currentInterface = nullptr;
    QxConfig qxConfig;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    void onDestroy() override { *m_Alive = false; }
};

class QxCollectPanel : public engine::Component {
public:
    engine::Ref<engine::Button> collectButton;
    engine::Ref<engine::TextLabel> amountText;
    engine::Ref<engine::GameObject> adImage;
    engine::Ref<engine::GameObject> panel;  // the object shown and hidden
    bool hasCollect = false;

    void SetCallbackManager(QxCallbackManager* i_Manager) { qxCallbackManager = i_Manager; }
    void ShowCollectPanel(const std::string& i_Event, const CanShowResult& i_Result);
    void ClickButton();
    void ClickNoThink();
    void ShowAd();
    void ShowCollectAnim();
    void CloseCollectPanel();
    void CollectAdFinish(bool i_IsSuccess);

    void start() override;
    void update() override;

private:
    QxCallbackManager* qxCallbackManager = nullptr;
    std::string currentEvent;
    CanShowResult canShowResult;
    engine::Vec2 worldFromPos;
    std::vector<engine::Ref<engine::GameObject>> m_Burst;
    float m_BurstTime = -1;
};

class QxUIImpl : public engine::Component, public QxUIInterface {
public:
    engine::Ref<engine::GameObject> qxEnterIcon;
    CenterCanvasType centerCanvasType = CenterCanvasType::AmountTarget;
    engine::Ref<QxCenterCanvas> qxCenterCanvas;
    engine::Ref<QxCollectPanel> qxCollectPanel;

    void awake() override;
    void onDestroy() override;
    void OpenQx(const QxConfig& i_Config, QxCallbackManager& i_Manager) override;
    void ShowCollectPanel(const std::string& i_Name, const CanShowResult& i_Result) override;
    void CollectAdFinish(bool i_IsSuccess) override;
    // The entry icon's press.
    void OpenCenter();

private:
    QxCallbackManager* qxCallbackManager = nullptr;
    QxConfig qxConfig;
};

// Builds the panels under a canvas object (1080 x 1920 reference units) and registers them as
// the client's interface.
QxUIImpl* BuildQxUIImpl(engine::GameObject* i_Canvas, CenterCanvasType i_Type);

}  // namespace QxNS
