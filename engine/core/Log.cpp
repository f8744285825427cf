/*
 * Passes each message through an on/off switch, then through printable, and hands the result to
 * the installed sink, or to standard error when there is none. The switch and the sink are shared
 * by the whole program.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool s_Enabled = true;
// Built on first use, so a sink can already be set while other files' static objects are being
// initialised.
Log::Sink& sink() {
    static Log::Sink s_Sink;
    return s_Sink;
}
}  // namespace

void Log::setEnabled(bool i_Enabled) { s_Enabled = i_Enabled; }
bool Log::isEnabled() { return s_Enabled; }
void Log::setSink(Sink i_Sink) { sink() = std::move(i_Sink); }

std::string Log::printable(const std::string& i_Text) {
    static constexpr char k_Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(i_Text.size());
    auto escape = [&out](unsigned char i_Byte) {
        out += "\\x";
        out += k_Hex[i_Byte >> 4];
        out += k_Hex[i_Byte & 0xf];
    };
    for (size_t i = 0; i < i_Text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(i_Text[i]);
        // Stands at 0 past the end, so a lone 0xc2 as the last byte is copied unchanged.
        const auto next = i + 1 < i_Text.size() ? static_cast<unsigned char>(i_Text[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7f) {
            // A line feed, 0x0a, becomes the four characters \x0a: high digit 0, low digit a.
            escape(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            // U+0080..U+009F in UTF-8: C1 controls, CSI among them.
            escape(byte);
            escape(next);
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

void Log::write(eLevel i_Level, const std::string& i_Message) {
    if (!s_Enabled) return;
    const std::string shown = printable(i_Message);
    if (sink()) {
        sink()(i_Level, shown);
        return;
    }
    const char* tag = i_Level == eLevel::Info ? "info" : (i_Level == eLevel::Warn ? "warning" : "error");
    std::fprintf(stderr, "[%s] %s\n", tag, shown.c_str());
}

}  // namespace engine
