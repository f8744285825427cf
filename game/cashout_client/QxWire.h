#pragma once
// The service's wire formats: the request bodies (members in the order the service expects),
// the signature and the parsing of its answers. Every answer is outside input: anything that is
// not exactly the expected shape gives none, never an exception.
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/Json.h"
#include "game/cashout_client/QxTypes.h"

namespace QxNS {

class QxWire {
public:
    // Nesting deeper than this in an answer or a cached file is refused.
    static constexpr int k_MaxDepth = 32;

    // A decimal integer ("-12", "300") that fits an int; none for anything else.
    static std::optional<int> ParseDecimalInt(std::string_view i_Text);
    // Parses a JSON text of an answer; none when it is not JSON, is too deep or is not an object.
    static std::optional<nlohmann::json> ParseObject(const std::string& i_Text);
    // Why ParseObject refuses a text: "is nested deeper than 32 levels", "holds a number out of
    // range", "is not valid JSON (...)" or "is not a JSON object".
    static std::string WhyNotAnObject(const std::string& i_Text);

    // The configuration in an answer (or the cached file): with any code other than 0 only that
    // code; none when the text is not a well-formed configuration.
    static std::optional<QxConfig> ParseConfig(const std::string& i_Text);
    // "state"."code" of an answer; none when missing or not an integer.
    static std::optional<int64_t> ParseStateCode(const nlohmann::json& i_Answer);
    // The clock answer's milliseconds since 1970 UTC; none when malformed or out of range.
    static std::optional<int64_t> ParseTimestamp(const std::string& i_Text);

    // The signature header of a body: lowercase hexadecimal MD5 of body followed by the secret.
    static std::string Sign(std::string_view i_Body, std::string_view i_Secret);
    // JSON text of a body to send (invalid UTF-8 in any text is replaced, never thrown).
    static std::string Dump(const nlohmann::ordered_json& i_Body);

    // The configuration request body.
    static nlohmann::ordered_json ConfigRequest(const InitInfo& i_Info, const QxDeviceInfo& i_Device, const QxMoment& i_Now,
                                                const std::string& i_SdkVersion);
    // "+8", "-5", "+0": the local offset in whole hours.
    static std::string TimezoneText(int32_t i_LocalOffsetSeconds);
    // The review request body.
    static nlohmann::ordered_json ReviewRequest(const InitInfo& i_Info, const QxDeviceInfo& i_Device, int i_Balance,
                                                const std::string& i_Account, const std::string& i_Email, const QxItem& i_Item,
                                                const std::string& i_ConfigVersion,
                                                const std::map<std::string, std::string>& i_Achievements);
    // The same body with the payment account and the e-mail address masked, for the log.
    static nlohmann::ordered_json MaskedReview(nlohmann::ordered_json i_Body);
};

}  // namespace QxNS
