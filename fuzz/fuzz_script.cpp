// The QA script parser on arbitrary text: every input is refused with a line and a reason or
// parsed into commands whose numbers are in range; nothing crashes, hangs or grows without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    const std::string text(reinterpret_cast<const char*>(i_Data), i_Size);
    app::ScriptError error;
    const auto commands = app::parseScript(text, {"claim", "ads", "clock"}, error);
    if (!commands) {
        if (error.reason.empty()) std::abort();
        return 0;
    }
    for (const app::ScriptCommand& c : *commands) {
        using K = app::ScriptCommand::eKind;
        if (c.kind == K::Tap && (c.x < 0 || c.x > 4 || c.y < 0 || c.y > 4)) std::abort();
        if (c.kind == K::Wait && !(c.seconds >= 0 && c.seconds <= 3600)) std::abort();
        if (c.kind == K::Board && (c.cells.size() != 25 || c.coins.size() != 25)) std::abort();
    }
    return 0;
}
