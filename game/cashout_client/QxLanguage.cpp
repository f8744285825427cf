/*
 * Looks up panel texts by id in the current language and pushes them into registered labels.
 * AddText() records a label under its text id, and SetLanguage() switches the language and then
 * walks those labels, dropping the ones that no longer exist. GetText() serves both that walk and
 * direct callers, and Fill() puts an amount into a text that has a "$" in it. The language and the
 * label map are static, so all users share them.
 */
#include "game/cashout_client/QxLanguage.h"

#include "engine/display/TextLabel.h"

namespace QxNS {

// A function-local static: the table is built on the first call and the same object is returned
// from then on, so references into it stay valid. Both languages need an entry here, because
// GetText() reads them with at(), which throws for a missing key.
const std::map<QX_LANGUAGE, std::map<std::string, std::string>>& QxLanguage::config() {
    static const std::map<QX_LANGUAGE, std::map<std::string, std::string>> s_Config = {
        {QX_LANGUAGE::en,
         {
             {"CenterCanvas_ItemDetail_TopText", "It will be delivered within 72h"},
             {"CenterCanvas_ItemDetail_ClickButton", "Redeem"},
             {"CenterCanvas_QxPanel_Title", "Redeem"},
             {"CenterCanvas_QxPanel_Text", "Please enter your PayPal account and email address"},
             {"CenterCanvas_QxPanel_Account_Placeholder", "PayPal Account"},
             {"CenterCanvas_QxPanel_Email_Placeholder", "Email Address"},
             {"CenterCanvas_QxPanel_SubmitButton", "Submit"},
             {"CenterCanvas_SuccessPanel_Title", "Submitted"},
             {"CenterCanvas_SuccessPanel_Text", "Your redeem request has been submitted"},
             {"CenterCanvas_FailPanel_SubmitError_Title", "Fail to submit"},
             {"CenterCanvas_FailPanel_ServerNoResponse", "Server not responding"},
             {"CenterCanvas_FailPanel_InputError", "Input error"},
             {"CenterCanvas_FailPanel_PayPalFormatError", "Incorrect PayPal account format. It should be user@example.com aaa"},
             {"CenterCanvas_FailPanel_EmailFormatError", "Incorrect email address format. It should be user@example.com"},
             {"CollectCanvas_TopText", "Congratulations"},
             {"CollectCanvas_Adbutton", "Collect"},
             {"CollectCanvas_NoThanks", "No, thanks"},
             {"CenterCanvas_ConditionText_Amount", "cash need to reached $"},
             {"CenterCanvas_TargetAmount_TipsAmount", "You need to have $ USD to cash out."},
             {"CenterCanvas_TargetAmount_TipsAmount_Success", "You can cash out right now."},
             {"CenterCanvas_TargetAmount_MiddleTips", "$ more to cash out"},
             {"CenterCanvas_TargetAmount_TopTitle", "BANLANCE"},
             {"CenterCanvas_TargetAmount_RuleTitle", "Rule"},
             {"CenterCanvas_TargetAmount_RuleContent",
              "1. A certain amount of cash will be rewarded when reached the required level.\n\n"
              "2. Cash rewards remain accumulation and can be cashed out or redeemed for Amazon gift cards when aggregate of cash "
              "reaches a certain amount.\n\n"
              "3. The cash rewards can be cashed out by PayPal or exchanged into Amazon Gift Card after it reaches the cash-out "
              "standard.\n\n"
              "4. We own the right of final interpretation and the cash reward supplies by relevant Game App. Apple (Apple Inc) is "
              "not a sponsor."},
         }},
        {QX_LANGUAGE::zh,
         {
             {"CenterCanvas_ItemDetail_TopText", "将会在72小时内送达"},
             {"CenterCanvas_ItemDetail_ClickButton", "兑 换"},
             {"CenterCanvas_QxPanel_Title", "兑 换"},
             {"CenterCanvas_QxPanel_Text", "请输入PayPal账号和联系邮箱"},
             {"CenterCanvas_QxPanel_Account_Placeholder", "Paypal账号邮箱"},
             {"CenterCanvas_QxPanel_Email_Placeholder", "联系邮箱"},
             {"CenterCanvas_QxPanel_SubmitButton", "提交"},
             {"CenterCanvas_SuccessPanel_Title", "提 交 成 功"},
             {"CenterCanvas_SuccessPanel_Text", "你的兑换请求已经提交"},
             {"CenterCanvas_FailPanel_SubmitError_Title", "提 交 失 败"},
             {"CenterCanvas_FailPanel_ServerNoResponse", "服务器没响应"},
             {"CenterCanvas_FailPanel_InputError", "输 入 错 误"},
             {"CenterCanvas_FailPanel_PayPalFormatError", "paypal账号格式不正确，要求格式为 user@example.com"},
             {"CenterCanvas_FailPanel_EmailFormatError", "Email格式不正确，要求格式为 user@example.com"},
             {"CollectCanvas_TopText", "恭 喜 大 吉"},
             {"CollectCanvas_Adbutton", "收 集"},
             {"CollectCanvas_NoThanks", "谢 谢 不 用 了"},
             {"CenterCanvas_ConditionText_Amount", "需要金钱达到$"},
             {"CenterCanvas_TargetAmount_TipsAmount", "你需要 $ USD 才能提取."},
             {"CenterCanvas_TargetAmount_TipsAmount_Success", "你现在就可以提取!!"},
             {"CenterCanvas_TargetAmount_MiddleTips", "你还需要 $ 才能提取"},
             {"CenterCanvas_TargetAmount_TopTitle", "兑 换"},
             {"CenterCanvas_TargetAmount_RuleContent", "1. 中文xxxx\n2.xxxx\n3.xxx"},
         }},
    };
    return s_Config;
}

void QxLanguage::SetLanguage(QX_LANGUAGE i_Language) {
    // The language has to change before the labels are refreshed, since the refresh reads it
    // through GetText().
    lang = i_Language;
    ChangeAllStaticText();
}

// Tries the current language, then English. The Chinese table has no
// "CenterCanvas_TargetAmount_RuleTitle", for example, so that id reads "Rule" in both languages.
// The result is empty when the English table lacks the id too.
std::string QxLanguage::GetText(const std::string& i_TextId) {
    // An id the language lacks reads in English, so no button is left blank.
    for (QX_LANGUAGE l : {lang, QX_LANGUAGE::en}) {
        const auto& table = config().at(l);
        if (auto it = table.find(i_TextId); it != table.end()) return it->second;
    }
    return {};
}

// These codes are also the keys by which TextMap::GetText() picks a language from the service's
// texts, so changing them here changes that lookup as well.
std::string QxLanguage::GetLanguage() { return lang == QX_LANGUAGE::zh ? "zh" : "en"; }

// Registering does not set the label's text; that happens at the next ChangeAllStaticText(). One
// id holds one label, so two labels with the same text need different ids or the first is no
// longer refreshed.
void QxLanguage::AddText(const std::string& i_Name, engine::TextLabel* i_Label) { languageText[i_Name] = i_Label; }

void QxLanguage::ChangeAllStaticText() {
    for (auto it = languageText.begin(); it != languageText.end();) {
        // The map does not keep labels alive by itself: an entry whose label is gone, or was
        // registered as null, gives null here.
        if (engine::TextLabel* label = it->second.get()) {
            label->setText(GetText(it->first));
            ++it;
        } else {
            // erase() returns the entry after the removed one, so the loop must not advance the
            // iterator again in this branch.
            it = languageText.erase(it);
        }
    }
}

// Fills "$ more to cash out" with "12.50" to give "12.50 more to cash out". The inserted amount is
// not scanned again, so a "$" inside it stays. Going byte by byte is fine for the Chinese texts,
// because in UTF-8 the byte for "$" never occurs inside a longer character.
std::string QxLanguage::Fill(const std::string& i_Text, const std::string& i_Amount) {
    std::string out;
    for (char c : i_Text) {
        if (c == '$')
            out += i_Amount;
        else
            out += c;
    }
    return out;
}

}  // namespace QxNS
