#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool s_Enabled = true;
Log::Sink& sink() {
    static Log::Sink s_Sink;
    return s_Sink;
}
}  // namespace

void Log::setEnabled(bool i_Enabled) { s_Enabled = i_Enabled; }
bool Log::isEnabled() { return s_Enabled; }
void Log::setSink(Sink i_Sink) { sink() = std::move(i_Sink); }

void Log::write(eLevel i_Level, const std::string& i_Message) {
    if (!s_Enabled) return;
    if (sink()) {
        sink()(i_Level, i_Message);
        return;
    }
    const char* tag = i_Level == eLevel::Info ? "info" : (i_Level == eLevel::Warn ? "warning" : "error");
    std::fprintf(stderr, "[%s] %s\n", tag, i_Message.c_str());
}

}  // namespace engine
