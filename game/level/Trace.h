#pragma once
// The QA trace: one JSON object per line for every raise of the game's events, with the frame,
// the game time, the event's name and its arguments.
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/Json.h"

namespace VN::Game::Level {

class Trace {
public:
    // Opens the file; returns false with o_Error set when it cannot be written.
    bool open(const std::string& i_Path, std::string& o_Error);
    bool isOpen() const { return m_Out.is_open(); }
    // Subscribes to every game event.
    void connectAll();
    // Writes one line: {"f":..,"t":..,"e":i_Name, ...i_Args}.
    void write(const std::string& i_Name, const nlohmann::ordered_json& i_Args = nlohmann::ordered_json::object());
    // Subscribes to the meta features' events (tasks, sign-in, prompts, promotion, files).
    void connectMeta();
    // Writes the state of the live board.
    void snapshot();
    // Closes the file; false when a line could not be written (full disk, /dev/full).
    bool close();
    // True once a write failed; later lines are dropped.
    bool failed() const { return m_Failed; }
    // Hears every event written (also with no file open): name and arguments.
    void setObserver(std::function<void(const std::string&, const nlohmann::ordered_json&)> i_Observer) { m_Observer = std::move(i_Observer); }

private:
    std::ofstream m_Out;
    bool m_Failed = false;
    engine::ConnectionList m_Connections;
    std::function<void(const std::string&, const nlohmann::ordered_json&)> m_Observer;
};

}  // namespace VN::Game::Level
