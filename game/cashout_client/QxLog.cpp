/*
 * Sends log lines through one switch, while trace events reach their listeners whatever that
 * switch says.
 */
#include "game/cashout_client/QxLog.h"

#include "engine/core/Log.h"

namespace QxNS {

void QxLog::Log(const std::string& i_Message) {
    if (s_Enabled) engine::Log::info("cash-out: " + i_Message);
}

void QxLog::Trace(const std::string& i_Event, nlohmann::ordered_json i_Args) { TraceListeners.raise(i_Event, i_Args); }

}  // namespace QxNS
