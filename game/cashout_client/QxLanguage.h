#pragma once
// The panels' two-language text table and the labels registered under a text id.
#include <map>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class TextLabel;
}

namespace QxNS {

enum class QX_LANGUAGE { en = 0, zh = 1 };

class QxLanguage {
public:
    // Sets the language and gives every registered label its text in it.
    static void SetLanguage(QX_LANGUAGE i_Language);
    // The text of an id in the current language; the empty text for an id the language lacks.
    static std::string GetText(const std::string& i_TextId);
    // "en" or "zh".
    static std::string GetLanguage();
    static QX_LANGUAGE Language() { return lang; }
    // Registers a label under an id (a later one replaces an earlier one).
    static void AddText(const std::string& i_Name, engine::TextLabel* i_Label);
    static void ChangeAllStaticText();
    // Each "$" of a text replaced by i_Amount.
    static std::string Fill(const std::string& i_Text, const std::string& i_Amount);

    static const std::map<QX_LANGUAGE, std::map<std::string, std::string>>& config();

private:
    static inline std::map<std::string, engine::Ref<engine::TextLabel>> languageText;
    static inline QX_LANGUAGE lang = QX_LANGUAGE::en;
};

}  // namespace QxNS
