#pragma once
// The client's log lines and its QA events. Log lines never carry the signing secret, an e-mail
// address, a payment account or a device identifier.
#include <string>

#include "engine/core/Event.h"
#include "engine/services/Json.h"

namespace QxNS {

class QxLog {
public:
    // Writes one line of the client's log (prefixed "cash-out: ") when the log switch is on.
    static void Log(const std::string& i_Message);
    static void SetEnabled(bool i_Enabled) { s_Enabled = i_Enabled; }
    static bool IsEnabled() { return s_Enabled; }

    // Every step of the client's flow, for the QA trace: event name and its arguments.
    static inline engine::Event<std::string, nlohmann::ordered_json> TraceListeners;
    static void Trace(const std::string& i_Event, nlohmann::ordered_json i_Args);

private:
    static inline bool s_Enabled = true;
};

}  // namespace QxNS
