#pragma once
// One switch for all diagnostic output. Messages go to a sink (standard error by default);
// nothing in the game may depend on a log line being written.
#include <functional>
#include <string>

namespace engine {

class Log {
public:
    enum class eLevel { Info, Warn, Error };
    using Sink = std::function<void(eLevel, const std::string&)>;

    static void info(const std::string& i_Message) { write(eLevel::Info, i_Message); }
    static void warn(const std::string& i_Message) { write(eLevel::Warn, i_Message); }
    static void error(const std::string& i_Message) { write(eLevel::Error, i_Message); }

    // Switches every message on or off.
    static void setEnabled(bool i_Enabled);
    static bool isEnabled();
    // Replaces the sink; an empty sink restores standard error.
    static void setSink(Sink i_Sink);

    // i_Text with control bytes (line breaks, terminal escapes, C1 controls) written as \xNN, so
    // text from outside can neither forge a line nor steer the terminal. Every message passes
    // through it before it reaches the sink.
    static std::string printable(const std::string& i_Text);

private:
    static void write(eLevel i_Level, const std::string& i_Message);
};

}  // namespace engine
